#include "output/save.h"

#include <cstring>

#include "model/quiz.h"
#include "output/ahead.h"
#include "output/files.h"
#include "output/pieces.h"
#include "output/render.h"

namespace {

// The size of a piece written at once.
constexpr size_t pieceSize = 256 * 1024;

std::string errorText(std::string_view operation, std::string_view name, files::Code code) {
    std::string text(operation);
    text.append(" ").append(name).append(": ");
    text.append(code == files::isDirectory ? "is a directory" : files::describe(code));
    return text;
}

// For each record of qStore from `from` to `to`, what `write` writes after what `pieces` holds,
// in at most `room` bytes for the record; each full piece goes to `file`.
template <class Room, class Write>
files::Code writeRecords(files::Replacement& file, Pieces& pieces, size_t from, size_t to,
                         Room room, Write write) {
    if (pieces.bytes.size() < pieces.used + pieceSize * 2) {
        pieces.bytes.resize(pieces.used + pieceSize * 2);
    }
    for (size_t i = from; i < to; ++i) {
        const quizSpm& q = qStore[i];
        size_t need = room(q);
        if (pieces.bytes.size() - pieces.used < need) pieces.bytes.resize(pieces.used + need);
        char* start = pieces.bytes.data();
        pieces.used = static_cast<size_t>(write(start + pieces.used, q) - start);
        if (pieces.used >= pieceSize) {
            files::Code code = files::writeBytes(file, {start, pieces.used});
            pieces.used = 0;
            if (code) return code;
        }
    }
    return 0;
}

size_t configLineRoom(const quizSpm& q) {
    return questionRoom(q) + 1;
}

char* writeConfigLine(char* to, const quizSpm& q) {
    char* end = writeQuestion(to, q);
    if (end != to) *end++ = '\n';
    return end;
}

// Writes the rest of the file and replaces the old one with it; on failure, the old one stays.
std::optional<std::string> finish(std::string_view name, files::Replacement& file,
                                  files::Code code) {
    if (!code) code = files::finishReplace(file);
    if (code) {
        files::abandonReplace(file);
        return errorText("write", name, code);
    }
    return {};
}

std::optional<std::string> saveConfig() {
    files::Replacement file;
    files::Replacement written;
    if (finishWritingAhead(written)) {
        // The text is already written: it only needs its place.
        files::Code code = files::beginReplaceWith("config.js", file, written);
        if (code == 0) return finish("config.js", file, 0);
        if (code != files::cannot) return errorText("open", "config.js", code);
        file = {};
    }
    if (files::Code code = files::beginReplace("config.js", file)) {
        return errorText("open", "config.js", code);
    }
    Pieces pieces;
    startConfig(pieces);
    files::Code code = writeConfigLines(file, pieces, 0, qStore.size());
    if (!code) code = writeRest(file, pieces);
    return finish("config.js", file, code);
}

// One line per question whatever its kind, so line n always belongs to question n.
std::optional<std::string> savePictures() {
    files::Replacement file;
    if (files::Code code = files::beginReplace("bildeliste.txt", file)) {
        return errorText("open", "bildeliste.txt", code);
    }
    Pieces pieces;
    files::Code code = writeRecords(
        file, pieces, 0, qStore.size(), [](const quizSpm& q) { return q.pic.size() + 1; },
        [](char* to, const quizSpm& q) {
            if (!q.pic.empty()) std::memcpy(to, q.pic.data(), q.pic.size());
            to[q.pic.size()] = '\n';
            return to + q.pic.size() + 1;
        });
    if (!code) code = writeRest(file, pieces);
    return finish("bildeliste.txt", file, code);
}

}  // namespace

void startConfig(Pieces& pieces) {
    pieces.bytes.clear();
    renderHeader(pieces.bytes, quizTitle);
    pieces.used = pieces.bytes.size();
}

files::Code writeConfigLines(files::Replacement& file, Pieces& pieces, size_t from, size_t to) {
    return writeRecords(file, pieces, from, to, configLineRoom, writeConfigLine);
}

files::Code writeRest(files::Replacement& file, Pieces& pieces) {
    files::Code code = files::writeBytes(file, {pieces.bytes.data(), pieces.used});
    pieces.used = 0;
    return code;
}

std::optional<std::string> saveToFile() {
    if (auto failure = saveConfig()) return failure;
    return savePictures();
}
