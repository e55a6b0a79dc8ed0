/*
 * Checks how the first bytes of an input settle its form, with the same start tried both while
 * more may come and after the end.
 */
#include "text/input_form.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// EF BB is undecided while a third byte may complete the mark, but plain once the input has ended.
// EF BF BD is plain at once, since its second byte already rules the mark out, and a mark counts
// only at the very start.
TEST(InputForm, DecidesOnlyWhenTheStartCanNoLongerChange) {
    struct Case {
        std::string start;
        bool ended;
        InputForm form;
    } cases[] = {
        {"", false, InputForm::undecided},
        {"", true, InputForm::plain},
        {"j\n", false, InputForm::plain},
        {"\xEF", false, InputForm::undecided},
        {"\xEF\xBB", false, InputForm::undecided},
        {"\xEF\xBB", true, InputForm::plain},
        {"\xEF\xBBj", false, InputForm::plain},
        {"\xEF\xBF\xBD", false, InputForm::plain},
        {"\xEF\xBB\xBF", false, InputForm::utf8Marked},
        {"\xEF\xBB\xBFj\n", true, InputForm::utf8Marked},
        {"\xFF", false, InputForm::undecided},
        {"\xFF", true, InputForm::plain},
        {"\xFF\xFE", false, InputForm::utf16le},
        {"\xFF\xFF", false, InputForm::plain},
        {"\xFE", false, InputForm::undecided},
        {"\xFE\xFF", true, InputForm::utf16be},
        {"\xFE\xFE", false, InputForm::plain},
        {"\xBB\xBF", false, InputForm::plain},
        {"j\xFF\xFE", false, InputForm::plain},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(inputForm(c.start, c.ended), c.form)
            << "start \"" << c.start << "\"" << (c.ended ? ", ended" : "");
    }
}

}  // namespace
