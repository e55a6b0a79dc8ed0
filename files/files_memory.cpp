#include "files/files_memory.h"

#include <cerrno>
#include <optional>
#include <string_view>

#include "files/files.h"
#include "text/decimal.h"

namespace {

std::map<std::string, std::string> folder;
// The bytes written to each replacement so far, by handle, until it is finished or abandoned.
std::map<intptr_t, std::string> pending;
intptr_t nextHandle = 0;
size_t callsToFailure = 0;
bool putBackFails = false;
std::vector<unsigned> pauses;

// Counts one file call; true when it is the one that is to fail.
bool injectedFailure() {
    if (callsToFailure == 0) return false;
    return --callsToFailure == 0;
}

}  // namespace

std::map<std::string, std::string>& memoryFiles() {
    return folder;
}

void failMemoryFileCall(size_t n) {
    callsToFailure = n;
}

void failMemoryPutBack(bool fail) {
    putBackFails = fail;
}

size_t memoryReplacementsOpen() {
    return pending.size();
}

std::vector<unsigned>& memoryPauses() {
    return pauses;
}

namespace files {

const Code outOfMemory = 12;  // ENOMEM, as on Linux

void sleepFor(unsigned milliseconds) {
    pauses.push_back(milliseconds);
}

void beginSave(const Watch&) {}
void endSave() {}

Code beginReplace(std::string_view name, Replacement& file) {
    file.name = name;
    if (injectedFailure()) return memoryFileFailure;
    file.target.assign(name);
    file.handle = nextHandle++;
    pending[file.handle];
    return 0;
}

Code writeReplace(Replacement& file, std::string_view bytes) {
    if (injectedFailure()) return memoryFileFailure;
    return writeAll(file.handle, bytes);
}

Code writeAll(intptr_t handle, std::string_view bytes) {
    auto file = pending.find(handle);
    if (file == pending.end()) return EBADF;
    file->second.append(bytes);
    return 0;
}

Code flushReplace(Replacement&) {
    if (injectedFailure()) return memoryFileFailure;
    return 0;
}

Failure commitReplaces(std::span<Replacement> files, FollowingRename* following) {
    // The old files, kept until every rename has gone through, as the real layers keep them.
    std::map<std::string, std::optional<std::string>> aside;
    for (size_t i = 0; i < files.size(); ++i) {
        Replacement& file = files[i];
        if (injectedFailure()) {
            bool split = i > 0 && putBackFails;
            for (auto& [name, content] : aside) {
                if (split) break;
                if (content) {
                    folder[name] = std::move(*content);
                } else {
                    folder.erase(name);  // it had none: neither has it now
                }
            }
            return {"write", file.name, memoryFileFailure, split};
        }
        auto old = folder.find(file.target);
        aside[file.target] = old == folder.end() ? std::nullopt : std::optional(old->second);
        auto written = pending.find(file.handle);
        folder[file.target] = std::move(written->second);
        pending.erase(written);
        file.handle = -1;
    }
    if (following != nullptr) renameFollowing(*following);
    return {};
}

void abandonReplace(Replacement& file) {
    if (file.handle != -1) pending.erase(file.handle);
    file.handle = -1;
}

namespace {

// The in-memory folder's rename: the file `from` under the name `to`, over whatever stood there.
Code moveInFolder(std::string_view from, std::string_view to) {
    auto file = folder.find(std::string(from));
    if (file == folder.end()) return ENOENT;
    folder[std::string(to)] = std::move(file->second);
    folder.erase(file);
    return 0;
}

}  // namespace

Code takeTurn(WaitNotice) {
    return 0;
}
void endTurn() {}

Code readWhole(std::string_view name, std::string& bytes) {
    auto file = folder.find(std::string(name));
    if (file == folder.end()) return ENOENT;
    bytes = file->second;
    return 0;
}

Code readWholeWaiting(std::string_view name, std::string& bytes, WaitNotice) {
    return readWhole(name, bytes);
}

bool isHeld(Code) {
    return false;
}

bool isMissing(Code code) {
    return code == ENOENT;
}

bool isFile(std::string_view name) {
    return folder.count(std::string(name)) != 0;
}

std::string currentFolder() {
    return "/minne";
}

std::string describe(Code code) {
    if (code == memoryFileFailure) return "Input/output error";
    if (code == outOfMemory) return "Cannot allocate memory";
    return "error " + decimalText(code);
}

// Unit tests and fuzzing have no person at a console and so never write an answer log: a plain
// file cannot be created here, as in a folder that takes no file.
const bool namesIgnoreCase = false;

Code createNew(std::string_view, intptr_t&, bool& exists) {
    exists = false;
    return EACCES;
}
bool inUse(std::string_view) {
    return false;
}
Code syncFile(intptr_t) {
    return 0;
}
Code cutBack(intptr_t, uint64_t) {
    return 0;
}
void closeFile(intptr_t&) {}
bool holdExisting(std::string_view, intptr_t& handle) {
    handle = -1;
    return false;
}
Code renameHeld(intptr_t, std::string_view from, std::string_view to, bool& taken) {
    taken = folder.count(std::string(to)) != 0;
    if (taken) return EEXIST;
    return moveInFolder(from, to);
}
Code removeHeld(intptr_t&, std::string_view name) {
    folder.erase(std::string(name));
    return 0;
}
void removeFile(std::string_view) {}
std::vector<Found> findFiles(std::string_view, std::string_view) {
    return {};
}
std::vector<std::string> fileNames() {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : folder)
        names.push_back(name);
    return names;
}

}  // namespace files
