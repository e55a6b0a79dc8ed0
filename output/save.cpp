#include "output/save.h"

#include <new>
#include <string_view>

#include "model/quiz.h"
#include "output/files.h"
#include "output/render.h"

namespace {

// Lines gather in memory and go to the file a piece of this size at a time: a long quiz is never
// held twice, and each write is large enough to cost little.
constexpr size_t pieceSize = 256 * 1024;

// Why a file could not be saved: "open" or "write", and the system's code.
struct Failure {
    std::string_view operation;
    files::Code code = 0;
};

std::string errorText(std::string_view name, Failure failure) {
    std::string text(failure.operation);
    text.append(" ").append(name).append(": ");
    text.append(failure.code == files::isDirectory ? "is a directory"
                                                   : files::describe(failure.code));
    return text;
}

// Writes into `file`, begun already, what `start` appends and then what `render` appends for
// each record of qStore, and puts the file in place.
template <class Start, class Render>
files::Code writeFile(files::Replacement& file, Start start, Render render) {
    std::string piece;
    // Room for a piece and the line that completes it, taken once: a piece grown step by step
    // would take fresh memory at each step, and fresh memory costs more than the copying.
    piece.reserve(2 * pieceSize);
    start(piece);
    for (const quizSpm& q : qStore) {
        render(piece, q);
        if (piece.size() >= pieceSize) {
            if (files::Code code = files::writeBytes(file, piece)) return code;
            piece.clear();
        }
    }
    if (files::Code code = files::writeBytes(file, piece)) return code;
    return files::finishReplace(file);
}

// Replaces the file `name` with the text that `start` and `render` give. Returns the error text
// if the file cannot be opened or written; the old file then stays as it was (unless it was
// being written in place), and no temporary file is left. Memory that runs out on the way is
// such a failure too: "open" before the file is created, "write" after.
template <class Start, class Render>
std::optional<std::string> saveFile(std::string_view name, Start start, Render render) {
    files::Replacement file;
    Failure failure{"open"};
    try {
        failure.code = files::beginReplace(name, file);
        if (!failure.code) {
            failure.operation = "write";
            failure.code = writeFile(file, start, render);
        }
    } catch (const std::bad_alloc&) {
        // What the save had rendered is freed by now, so there is room for the error text.
        failure.code = files::outOfMemory;
    }
    if (!failure.code) return std::nullopt;
    files::abandonReplace(file);
    return errorText(name, failure);
}

}  // namespace

std::optional<std::string> saveToFile() {
    auto failure = saveFile(
        "config.js", [](std::string& out) { renderHeader(out, quizTitle); },
        [](std::string& out, const quizSpm& q) {
            if (renderQuestion(out, q)) out.push_back('\n');
        });
    if (failure) return failure;
    // One line per question whatever its kind, so that line n always belongs to question n.
    return saveFile(
        "bildeliste.txt", [](std::string&) {},
        [](std::string& out, const quizSpm& q) {
            out.append(q.pic);
            out.push_back('\n');
        });
}
