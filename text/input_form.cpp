#include "text/input_form.h"

#include "text/utf16.h"

InputForm inputForm(std::string_view start, bool sourceDone) {
    constexpr struct {
        std::string_view mark;
        InputForm form;
    } marks[] = {
        {"\xEF\xBB\xBF", InputForm::utf8Marked},
        {"\xFF\xFE", InputForm::utf16le},
        {"\xFE\xFF", InputForm::utf16be},
    };
    for (const auto& m : marks) {
        if (start.starts_with(m.mark)) return m.form;
    }
    // A pipe may hand out one byte at a time: a start that a mark begins with is not yet plain.
    for (const auto& m : marks) {
        if (!sourceDone && m.mark.starts_with(start)) return InputForm::undecided;
    }
    return InputForm::plain;
}

std::string textOfFile(std::string_view bytes) {
    InputForm form = inputForm(bytes, true);
    if (form == InputForm::utf8Marked) return std::string(bytes.substr(3));
    if (!isUtf16(form)) return std::string(bytes);
    Utf16Bytes state;
    state.bigEndian = form == InputForm::utf16be;
    std::string text;
    utf16BytesToUtf8(state, bytes.substr(2), text);
    finishUtf16Bytes(state, text);
    return text;
}
