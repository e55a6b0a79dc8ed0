#include "text/fold_case.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FoldCase, CapitalsOfAsciiAndLatin1BecomeSmall) {
    const struct {
        std::string name, folded;
    } cases[] = {
        {"SVAR-UFERDIG-2026-12-15-1432.TXT", "svar-uferdig-2026-12-15-1432.txt"},
        {"Svar.Txt", "svar.txt"},
        {"\xC3\x86\xC3\x98\xC3\x85\xC3\x89.PNG", "\xC3\xA6\xC3\xB8\xC3\xA5\xC3\xA9.png"},  // ÆØÅÉ
        {"\xC3\xA6\xC3\xB8\xC3\xA5", "\xC3\xA6\xC3\xB8\xC3\xA5"},  // small ones stay
        {"2\xC3\x97"
         "3",
         "2\xC3\x97"
         "3"},                     // the multiplication sign stays
        {"\xC3\x9F", "\xC3\x9F"},  // ß has no capital here
        {"\xC5\xB8", "\xC5\xB8"},  // nor do letters past Latin-1
        {"@[`{", "@[`{"},          // beside A-Z, nothing changes
        {"A\xC3", "a\xC3"},        // a lead byte at the very end
    };
    for (const auto& c : cases) {
        EXPECT_EQ(foldCase(c.name), c.folded) << c.name;
    }
}

}  // namespace
