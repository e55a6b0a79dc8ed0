// The record of the temporary files that exist, kept for the handler that removes them when the
// program is told to end (a signal, a console event). The names stand in plain buffers, for
// such a handler may not allocate; the platform's file layer changes the record only while
// those events are deferred, so that a handler never sees a file without its name.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <string_view>

#include "files/files.h"

namespace files {

// A name in the system's own characters (char on POSIX, wchar_t on Windows), of at most
// `room` - 1 of them.
template <class Char, size_t room>
struct TempRecord {
    struct Place {
        // The replacement whose temporary file it is, or &oldAsideFile for the first file's old
        // one, kept aside during the renames; none: the place is free.
        const void* owner = nullptr;
        Char name[room]{};
    };
    // One save replaces two files, and keeps the first one's old file aside while it renames.
    Place places[3];
};

// The owner of the place that holds the first file's old one while the files are renamed: an
// address of its own, for a replacement's address is also that of its first field.
inline const char oldAsideFile = 0;

// The name must be shorter than `room` (the caller sees to it before it creates the file). A
// save never has more files at once than the record has places; one more would be a file that
// no handler removes, so the program stops at once rather than go on without its name.
template <class Char, size_t room>
void recordTemp(TempRecord<Char, room>& record, const void* owner,
                std::basic_string_view<Char> name) {
    for (auto& place : record.places) {
        if (place.owner == nullptr) {
            name.copy(place.name, name.size());
            place.name[name.size()] = Char{};
            place.owner = owner;
            return;
        }
    }
    std::abort();
}

// Needs no memory: it also serves after the memory has run out.
template <class Char, size_t room>
auto* recordOf(TempRecord<Char, room>& record, const void* owner) {
    for (auto& place : record.places) {
        if (place.owner == owner) return &place;
    }
    return static_cast<typename TempRecord<Char, room>::Place*>(nullptr);
}

template <class Char, size_t room>
void forgetTemp(TempRecord<Char, room>& record, const void* owner) {
    if (auto* place = recordOf(record, owner)) place->owner = nullptr;
}

template <class Char, size_t room>
void forgetAll(TempRecord<Char, room>& record) {
    for (auto& place : record.places)
        place.owner = nullptr;
}

}  // namespace files
