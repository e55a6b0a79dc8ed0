#include "dialogue/not_a_quiz.h"

#include "console/advice.h"
#include "text/decimal.h"
#include "text/input_form.h"

namespace {

// The name of the file in its folder, as an editor's title shows it.
std::string_view baseName(std::string_view file) {
    if (size_t slash = file.find_last_of("/\\"); slash != std::string_view::npos) {
        file.remove_prefix(slash + 1);
    }
    return file;
}

}  // namespace

std::string unreadQuizMessage(std::string_view file, const QuizRead& read) {
    std::string_view base = baseName(file);
    std::string text = "Quizen i ";
    text.append(file).append(" kan ikke åpnes. Det er feil på linje ");
    text.append(decimalText(read.errorLine)).append(":\n");
    text.append(read.plain).append("\n");
    return text.append(mendingAdvice(base, read.errorLine)).append("\n");
}

std::string_view foreignKind(std::string_view bytes) {
    const struct {
        std::string_view start;
        std::string_view kind;
    } headers[] = {
        {"\x89PNG\r\n\x1A\n", "et PNG-bilde"},
        {"\xFF\xD8\xFF", "et JPEG-bilde"},
        {"GIF87a", "et GIF-bilde"},
        {"GIF89a", "et GIF-bilde"},
        {"%PDF-", "en PDF-fil"},
        {"PK\x03\x04", "en ZIP-fil"},
        {"PK\x05\x06", "en ZIP-fil"},
    };
    for (const auto& header : headers) {
        if (bytes.starts_with(header.start)) return header.kind;
    }
    // Two letters alone could begin a line of answers: these need the rest of their header.
    if (bytes.size() >= 12 && bytes.starts_with("RIFF") && bytes.substr(8, 4) == "WEBP") {
        return "et WebP-bilde";
    }
    // A bitmap's header: its size, then four bytes that are always 0.
    if (bytes.size() >= 14 && bytes.starts_with("BM") &&
        bytes.substr(6, 4) == std::string_view("\0\0\0\0", 4)) {
        return "et BMP-bilde";
    }
    // A program (.exe) begins with a DOS header of 64 bytes.
    if (bytes.size() >= 64 && bytes.starts_with("MZ")) return "et program";
    if (isUtf16(inputForm(bytes, true))) return {};
    std::string_view first = bytes.substr(0, bytes.find('\n'));
    if (first.find('\0') != std::string_view::npos) return "en fil som ikke er tekst";
    return {};
}

std::string foreignFileMessage(std::string_view file, std::string_view kind) {
    std::string text(baseName(file));
    text.append(" er ikke en quiz eller en svarfil, men ").append(kind);
    return text.append(
        ". Quizkonfig åpner quizens config.js og svarfilene svar.txt og "
        "svar-uferdig-….txt.\n");
}
