#include "console/output.h"

#include <cstring>

#include "console/number.h"
#include "console/streams.h"

namespace {

// What has gathered since the last flush. It goes out when it is full, so the output of a long
// scripted run is written in pieces of this size and not one prompt at a time.
char pending[64 * 1024];
size_t used = 0;

void append(std::string_view text) {
    // An empty text may have no bytes behind it at all (an empty alternative is kept that way),
    // and memcpy must not be handed its null pointer, even for no bytes.
    if (text.empty()) return;
    if (used + text.size() > sizeof pending) {
        flushOutput();
        if (text.size() > sizeof pending) {
            writeOutput(text);
            return;
        }
    }
    std::memcpy(pending + used, text.data(), text.size());
    used += text.size();
}

}  // namespace

void put(std::string_view text) {
    append(text);
}

void say(std::string_view text) {
    append(text);
    append("\n");
}

void blank() {
    append("\n");
}

void putNumber(int64_t value) {
    append(decimal(value).view());
}

void flushOutput() {
    if (used == 0) return;
    writeOutput({pending, used});
    used = 0;
}
