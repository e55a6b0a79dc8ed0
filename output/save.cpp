#include "output/save.h"

#include <cstring>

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

// Replaces the file `name` with `start` and then, for each record of qStore, what `write` writes
// at the end of the piece, in at most `room` bytes for the record.
template <class Room, class Write>
std::optional<std::string> replaceFile(std::string_view name, std::string start, Room room,
                                       Write write) {
    files::Replacement file;
    if (files::Code code = files::beginReplace(name, file)) return errorText("open", name, code);

    // piece[0, used) is what is still to be written; beyond it is room for the next record.
    std::string piece = std::move(start);
    size_t used = piece.size();
    piece.resize(used + pieceSize * 2);
    files::Code code = 0;
    for (const quizSpm& q : qStore) {
        size_t need = room(q);
        if (piece.size() - used < need) piece.resize(used + need);
        used = static_cast<size_t>(write(piece.data() + used, q) - piece.data());
        if (used >= pieceSize) {
            code = files::writeBytes(file, {piece.data(), used});
            used = 0;
            if (code) break;
        }
    }
    if (!code) code = files::writeBytes(file, {piece.data(), used});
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
    auto failure = replaceFile(
        "config.js", std::move(header), [](const quizSpm& q) { return questionRoom(q) + 1; },
        [](char* to, const quizSpm& q) {
            char* end = writeQuestion(to, q);
            if (end != to) *end++ = '\n';
            return end;
        });
    if (failure) return failure;

    // One line per question whatever its kind, so line n always belongs to question n.
    return replaceFile(
        "bildeliste.txt", {}, [](const quizSpm& q) { return q.pic.size() + 1; },
        [](char* to, const quizSpm& q) {
            if (!q.pic.empty()) std::memcpy(to, q.pic.data(), q.pic.size());
            to[q.pic.size()] = '\n';
            return to + q.pic.size() + 1;
        });
}
