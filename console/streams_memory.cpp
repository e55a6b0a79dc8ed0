#include "console/streams_memory.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "console/streams.h"

namespace {
std::string input;
size_t inputAt = 0;
std::vector<size_t> inputChunks{1};
size_t reads = 0;
bool ended = false;
bool readAfterEnd = false;
std::string output;
std::string errors;
}  // namespace

void useMemoryInput(std::string_view bytes, size_t chunk) {
    useMemoryInput(bytes, std::vector<size_t>{chunk});
}

void useMemoryInput(std::string_view bytes, std::vector<size_t> chunks) {
    input.assign(bytes);
    inputAt = 0;
    if (chunks.empty()) chunks.push_back(1);
    for (size_t& chunk : chunks)
        chunk = std::max<size_t>(chunk, 1);
    inputChunks = std::move(chunks);
    reads = 0;
    ended = false;
    readAfterEnd = false;
}

size_t memoryInputReads() {
    return reads;
}
bool memoryInputReadAfterEnd() {
    return readAfterEnd;
}
std::string& memoryOutput() {
    return output;
}
std::string& memoryErrors() {
    return errors;
}

// Unit tests and fuzzing give the input in memory; a run that is to have a person at a console
// is told so in its start record.
Console prepareStreams() {
    return {};
}

size_t readInput(char* into, size_t room) {
    if (ended) readAfterEnd = true;
    size_t chunk = inputChunks[reads % inputChunks.size()];
    ++reads;
    size_t size = std::min({room, chunk, input.size() - inputAt});
    std::memcpy(into, input.data() + inputAt, size);
    inputAt += size;
    if (size == 0) ended = true;
    return size;
}

void writeOutput(std::string_view bytes) {
    output.append(bytes);
}
void writeError(std::string_view bytes) {
    errors.append(bytes);
}

void dropConsoleInput() {}

// No window here is the program's own.
void waitInOwnWindow(std::string_view) {}

// The width of the console that most windows open with.
size_t consoleWidth() {
    return 80;
}
