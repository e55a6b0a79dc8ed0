// Files in memory, for tests and fuzzing that run the whole dialogue in-process and check what
// it saved.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

// The files of the "folder", by name: what a finished replacement left. Tests may put old
// contents here first and clear it between runs.
std::map<std::string, std::string>& memoryFiles();

// The code that an injected failure returns (EIO).
constexpr long long memoryFileFailure = 5;

// Makes the n-th call from now (1 for the next) fail with memoryFileFailure; 0 makes none fail.
// The calls counted are beginReplace, writeReplace, flushReplace and, in commitReplaces, the rename
// of each file. Counting starts again with each call.
void failMemoryFileCall(size_t n);

// Whether putting the first file's old one back, after a later rename failed, fails too: the
// files before the failed one then stay new, and commitReplaces reports the pair split. Stays
// until changed.
void failMemoryPutBack(bool fail);

// How many replacements are begun but neither committed nor abandoned.
size_t memoryReplacementsOpen();

// The pauses that the file layer took (files::sleepFor), in milliseconds, in order: in memory
// nothing waits. Tests may clear it.
std::vector<unsigned>& memoryPauses();
