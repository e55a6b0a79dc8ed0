#include "console/streams_memory.h"

#include <algorithm>
#include <cstring>

#include "console/streams.h"

namespace {
std::string input;
size_t inputAt = 0;
size_t inputChunk = 1;
size_t reads = 0;
std::string output;
std::string errors;
}  // namespace

void useMemoryInput(std::string_view bytes, size_t chunk) {
    input.assign(bytes);
    inputAt = 0;
    inputChunk = std::max<size_t>(chunk, 1);
    reads = 0;
}

size_t memoryInputReads() {
    return reads;
}
std::string& memoryOutput() {
    return output;
}
std::string& memoryErrors() {
    return errors;
}

void prepareStreams() {}

size_t readInput(char* into, size_t room) {
    ++reads;
    size_t size = std::min({room, inputChunk, input.size() - inputAt});
    std::memcpy(into, input.data() + inputAt, size);
    inputAt += size;
    return size;
}

void writeOutput(std::string_view bytes) {
    output.append(bytes);
}
void writeError(std::string_view bytes) {
    errors.append(bytes);
}
