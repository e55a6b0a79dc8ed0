/*
 * Reads config.js through a wait that reports back via sayWaiting, and words a failed read's code
 * for the screen.
 */
#include "dialogue/config_now.h"

#include "console/output.h"

namespace {

// Flushed here so that the message is not left buffered while the wait goes on.
void sayWaiting(std::string_view file) {
    put(file);
    say(" er i bruk av et annet program. Venter til den blir ledig.");
    flushOutput();
}

}  // namespace

files::Code readConfigNow(std::string& bytes) {
    return files::readWholeWaiting("config.js", bytes, sayWaiting);
}

std::string whyUnread(files::Code code) {
    if (files::isHeld(code)) return "er i bruk av et annet program";
    std::string text = "kan ikke leses (";
    return text.append(files::reasonText(code)).append(")");
}
