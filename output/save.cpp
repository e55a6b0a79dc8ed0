#include "output/save.h"

#include "model/quiz.h"
#include "output/files.h"
#include "output/render.h"

namespace {

// The files are written in pieces of about this size, so that a long quiz is never held twice
// in memory.
constexpr size_t pieceSize = 256 * 1024;

std::string errorText(std::string_view operation, std::string_view name, files::Code code) {
    std::string text(operation);
    text.append(" ").append(name).append(": ");
    text.append(code == files::isDirectory ? "is a directory" : files::describe(code));
    return text;
}

// Replaces the file `name` with the text that `addRecord` appends for each record of qStore,
// after `start`.
template <class AddRecord>
std::optional<std::string> replaceFile(std::string_view name, std::string start,
                                       AddRecord addRecord) {
    files::Replacement file;
    if (files::Code code = files::beginReplace(name, file)) return errorText("open", name, code);

    std::string piece = std::move(start);
    piece.reserve(pieceSize * 2);
    files::Code code = 0;
    for (const quizSpm& q : qStore) {
        addRecord(piece, q);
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
    return {};
}

}  // namespace

std::optional<std::string> saveToFile() {
    std::string header;
    renderHeader(header, quizTitle);
    auto failure =
        replaceFile("config.js", std::move(header), [](std::string& out, const quizSpm& q) {
            if (renderQuestion(out, q)) out.push_back('\n');
        });
    if (failure) return failure;

    // One line per question whatever its kind, so line n always belongs to question n.
    return replaceFile("bildeliste.txt", {}, [](std::string& out, const quizSpm& q) {
        out.append(q.pic);
        out.push_back('\n');
    });
}
