// The record of the temporary files that exist, kept for the handler that removes them when the
// program is told to end (a signal, a console event). The names stand in plain buffers, for
// such a handler may not allocate; the platform's file layer changes the record only while
// those events are held back, so that a handler never sees a file without its name.
#pragma once

#include <cstddef>
#include <string_view>

#include "output/files.h"

namespace files {

// A name in the system's own characters (char on POSIX, wchar_t on Windows), of at most
// `room` - 1 of them.
template <class Char, size_t room>
struct TempRecord {
    struct Place {
        const Replacement* owner = nullptr;  // none: the place is free
        Char name[room];
    };
    // One save replaces two files.
    Place places[2];
};

template <class Char, size_t room>
bool nothingRecorded(const TempRecord<Char, room>& record) {
    for (const auto& place : record.places) {
        if (place.owner != nullptr) return false;
    }
    return true;
}

// The name must be shorter than `room` (the caller sees to it before it creates the file).
template <class Char, size_t room>
void recordTemp(TempRecord<Char, room>& record, const Replacement& file,
                std::basic_string_view<Char> name) {
    for (auto& place : record.places) {
        if (place.owner == nullptr) {
            name.copy(place.name, name.size());
            place.name[name.size()] = Char{};
            place.owner = &file;
            return;
        }
    }
}

// Needs no memory: it also serves after the memory has run out.
template <class Char, size_t room>
auto* recordOf(TempRecord<Char, room>& record, const Replacement& file) {
    for (auto& place : record.places) {
        if (place.owner == &file) return &place;
    }
    return static_cast<typename TempRecord<Char, room>::Place*>(nullptr);
}

template <class Char, size_t room>
void forgetTemp(TempRecord<Char, room>& record, const Replacement& file) {
    if (auto* place = recordOf(record, file)) place->owner = nullptr;
}

}  // namespace files
