#include "console/lines.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "console/output.h"
#include "console/streams.h"

CutResult cutLine(std::string_view pending, bool inputEnded) {
    size_t feed = pending.substr(0, lineLimit).find('\n');
    if (feed != std::string_view::npos) {
        size_t length = feed > 0 && pending[feed - 1] == '\r' ? feed - 1 : feed;
        return {Cut::line, length, feed + 1};
    }
    // A line without its line feed fills the whole buffer: it cannot be read.
    if (pending.size() >= lineLimit) return {Cut::tooLong};
    if (!inputEnded) return {Cut::needMore};
    if (pending.empty()) return {Cut::none};
    size_t length = pending.back() == '\r' ? pending.size() - 1 : pending.size();
    return {Cut::line, length, pending.size()};
}

const char* findLineFeed(const char* bytes, size_t size, size_t readable) {
#if defined(__SSE2__)
    // Most answers are short, and a call to memchr costs more than their search: one step of
    // sixteen bytes finds the end of most of them. Bytes past `size` are masked off.
    if (readable >= 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
        unsigned mask =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('\n'))));
        if (size < 16) mask &= (1u << size) - 1;
        if (mask != 0) return bytes + std::countr_zero(mask);
        if (size <= 16) return nullptr;
    }
#endif
    return static_cast<const char*>(std::memchr(bytes, '\n', size));
}

void readFromWhole(LineReader& in, std::string_view whole) {
    in.bytes = whole.data();
    in.readable = whole.size();
    in.begin = 0;
    in.end = whole.size();
    in.inputEnded = true;  // nothing is ever read
}

bool readLineWaiting(LineReader& in, std::string_view& line) {
    while (in.stop == InputStop::none) {
        std::string_view pending(in.bytes + in.begin, in.end - in.begin);
        CutResult cut = cutLine(pending, in.inputEnded);
        switch (cut.kind) {
            case Cut::line:
                line = pending.substr(0, cut.length);
                in.begin += cut.consumed;
                return true;
            case Cut::tooLong:
                in.stop = InputStop::tooLong;
                break;
            case Cut::none:
                in.stop = InputStop::ended;
                break;
            case Cut::needMore: {
                // Keep the unfinished line at the front so that a whole line always fits.
                std::memmove(in.buffer.get(), pending.data(), pending.size());
                in.begin = 0;
                in.end = pending.size();
                // The author has to see the prompt before we wait for the answer.
                flushOutput();
                size_t got = readInput(in.buffer.get() + in.end, lineLimit - in.end);
                if (got == 0) in.inputEnded = true;
                in.end += got;
                break;
            }
        }
    }
    return false;
}
