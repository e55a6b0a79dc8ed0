#include "quiz_file/save.h"

#include <new>
#include <string_view>

#include "files/files.h"
#include "model/quiz.h"
#include "quiz_file/render.h"

namespace {

// Lines gather in memory and go to the file a piece of this size at a time: a long quiz is never
// held twice, and each write is large enough to cost little.
constexpr size_t pieceSize = 256 * 1024;

// The files in the order in which they are written and renamed into place.
constexpr QuizFile quizFiles[] = {QuizFile::config, QuizFile::pictures};
constexpr size_t fileCount = sizeof quizFiles / sizeof quizFiles[0];

std::string_view nameOf(QuizFile file) {
    return file == QuizFile::config ? "config.js" : "bildeliste.txt";
}

// Writes the whole of `which` into its replacement, begun already, and sends it to the disk.
files::Code writeWhole(files::Replacement& file, QuizFile which, const Quiz& quiz) {
    std::string piece;
    // Room for a piece and the line that completes it, taken once: a piece grown step by step
    // would take fresh memory at each step, and fresh memory costs more than the copying.
    piece.reserve(2 * pieceSize);
    renderStart(piece, which, quiz.quizTitle);
    for (const quizSpm& q : quiz.qStore) {
        renderLine(piece, which, q);
        if (piece.size() >= pieceSize) {
            if (files::Code code = files::writeReplace(file, piece)) return code;
            piece.clear();
        }
    }
    if (files::Code code = files::writeReplace(file, piece)) return code;
    return files::flushReplace(file);
}

// Writes every file beside its old one and then puts them all in place. A file written in place
// (the folder takes no new file) is cut at its first write, so it waits until every file of the
// save has been begun: one that cannot be opened leaves all of them old. A temporary file is
// written as soon as it exists, and closed before the next file is opened. On a failure,
// `failure` says where; memory that runs out is thrown on, with `failure` saying what was being
// done.
void saveAll(const Quiz& quiz, files::Replacement (&replacements)[fileCount],
             files::Failure& failure, files::FollowingRename* following) {
    for (size_t i = 0; i < fileCount; ++i) {
        failure = {"open", nameOf(quizFiles[i])};
        if ((failure.code = files::beginReplace(nameOf(quizFiles[i]), replacements[i]))) return;
        if (replacements[i].direct) continue;
        failure.operation = "write";
        if ((failure.code = writeWhole(replacements[i], quizFiles[i], quiz))) return;
    }
    for (size_t i = 0; i < fileCount; ++i) {
        if (!replacements[i].direct) continue;
        failure = {"write", nameOf(quizFiles[i])};
        if ((failure.code = writeWhole(replacements[i], quizFiles[i], quiz))) return;
    }
    // A rename that fails names its file; unless the old files could not be put back, all are
    // old again.
    failure = files::commitReplaces(replacements, following);
}

}  // namespace

std::optional<files::Failure> beginSaveTurn(files::WaitNotice notice) {
    files::Code code = files::takeTurn(notice);
    if (!code) return std::nullopt;
    return files::Failure{"write", nameOf(QuizFile::config), code};
}

void endSaveTurn() {
    files::endTurn();
}

std::optional<files::Failure> saveToFile(const Quiz& quiz, const files::Watch& watch,
                                         files::FollowingRename* following) {
    files::Replacement replacements[fileCount];
    files::Failure failure;
    files::beginSave(watch);
    try {
        saveAll(quiz, replacements, failure, following);
    } catch (const std::bad_alloc&) {
        // What the save had rendered is freed by now, so there is room for the error text.
        failure.code = files::outOfMemory;
    }
    if (failure.code) {
        for (files::Replacement& replacement : replacements)
            files::abandonReplace(replacement);
    }
    files::endSave();
    if (!failure.code) return std::nullopt;
    return failure;
}
