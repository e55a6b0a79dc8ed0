#include "console/output.h"

#include <string>

#include "console/number.h"
#include "console/streams.h"

namespace {

// Written out whenever this much has gathered, so the output of a long scripted run goes out in
// pieces of about this size.
constexpr size_t flushSize = 64 * 1024;

std::string pending;

}  // namespace

void put(std::string_view text) {
    pending.append(text);
    if (pending.size() >= flushSize) flushOutput();
}

void say(std::string_view text) {
    pending.append(text);
    pending.push_back('\n');
    if (pending.size() >= flushSize) flushOutput();
}

void blank() {
    say({});
}

void putNumber(int64_t value) {
    put(decimal(value).view());
}

void flushOutput() {
    if (pending.empty()) return;
    writeOutput(pending);
    pending.clear();
}
