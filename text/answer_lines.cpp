/*
 * Writes answer lines and tells whether a file's bytes stop mid-line, taking the line feed's width
 * from the byte-order mark.
 */
#include "text/answer_lines.h"

#include "text/input_form.h"

void appendAnswerLine(std::string& out, std::string_view line) {
    out.append(line);
    if (line.size() < longestAnswerLine) out.push_back('\r');
    out.push_back('\n');
}

bool endsInsideLine(std::string_view file) {
    std::string_view feed = "\n";
    size_t mark = 0;
    switch (inputForm(file.substr(0, 3), true)) {
        case InputForm::utf8Marked:
            mark = 3;
            break;
        case InputForm::utf16le:
            // The length is given because the literal alone would stop before its zero byte.
            feed = {"\n\0", 2};
            mark = 2;
            break;
        case InputForm::utf16be:
            feed = {"\0\n", 2};
            mark = 2;
            break;
        default:
            break;
    }
    return file.size() > mark && !file.ends_with(feed);
}
