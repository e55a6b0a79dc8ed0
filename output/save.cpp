#include "output/save.h"

#include <string_view>

#include "model/quiz.h"
#include "output/files.h"
#include "output/render.h"

namespace {

// Lines gather in memory and go to the file a piece of this size at a time: a long quiz is never
// held twice, and each write is large enough to cost little.
constexpr size_t pieceSize = 256 * 1024;

std::string errorText(std::string_view operation, std::string_view name, files::Code code) {
    std::string text(operation);
    text.append(" ").append(name).append(": ");
    text.append(code == files::isDirectory ? "is a directory" : files::describe(code));
    return text;
}

// Replaces the file `name` with the text that `render` appends for each record of qStore, after
// `start`. Returns the error text if the file cannot be opened or written; the old file then
// stays as it was.
template <class Render>
std::optional<std::string> saveFile(std::string_view name, std::string start, Render render) {
    files::Replacement file;
    if (files::Code code = files::beginReplace(name, file)) return errorText("open", name, code);

    std::string piece = std::move(start);
    files::Code code = 0;
    for (const quizSpm& q : qStore) {
        render(piece, q);
        if (piece.size() >= pieceSize) {
            code = files::writeBytes(file, piece);
            piece.clear();
            if (code) break;
        }
    }
    if (!code) code = files::writeBytes(file, piece);
    if (!code) code = files::finishReplace(file);
    if (code) {
        files::abandonReplace(file);
        return errorText("write", name, code);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> saveToFile() {
    std::string header;
    renderHeader(header, quizTitle);
    auto failure = saveFile("config.js", std::move(header), [](std::string& out, const quizSpm& q) {
        if (renderQuestion(out, q)) out.push_back('\n');
    });
    if (failure) return failure;
    // One line per question whatever its kind, so that line n always belongs to question n.
    return saveFile("bildeliste.txt", {}, [](std::string& out, const quizSpm& q) {
        out.append(std::string_view(q.pic));
        out.push_back('\n');
    });
}
