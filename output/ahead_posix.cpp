#include <condition_variable>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "model/quiz.h"
#include "output/ahead.h"
#include "output/pieces.h"

namespace {

// Questions are handed to the writer in batches of this many, and the writer starts with the
// first batch: a quiz of a few thousand questions is saved in a blink anyway. Waking the writer
// for every question would cost the dialogue more than the writer saves it (measured with the
// benchmark in bench/).
constexpr size_t batch = 8192;

// What the dialogue and the writer share; `lock` guards the fields below it.
struct Writer {
    std::thread thread;
    files::Replacement file;  // the writer's own until it has stopped
    bool complete = false;    // set by the writer when the file holds the whole text

    std::mutex lock;
    std::condition_variable changed;
    size_t stored = 0;     // how many records of qStore the writer may read
    bool ending = false;   // no more records will come: write the rest and stop
    bool dropped = false;  // stop at once
};

Writer writer;
bool running = false;
bool over = false;  // the writer has stopped, or could not start: there is no head start

// The writer's thread. Records below `stored` are finished and never change; the dialogue only
// appends, and a record's chunk never moves, so they are read without the lock.
void writeAhead() {
    try {
        Pieces pieces;
        startConfig(pieces);
        size_t written = 0;
        for (;;) {
            size_t ready = 0;
            bool ending = false;
            {
                std::unique_lock<std::mutex> hold(writer.lock);
                writer.changed.wait(hold, [&] {
                    return writer.stored > written || writer.ending || writer.dropped;
                });
                if (writer.dropped) return;
                ready = writer.stored;
                ending = writer.ending;
            }
            if (writeConfigLines(writer.file, pieces, written, ready)) return;
            written = ready;
            if (ending) {
                writer.complete = writeRest(writer.file, pieces) == 0;
                return;
            }
        }
    } catch (const std::bad_alloc&) {
        // No memory for the pieces: the save will try again when the author is done.
    }
}

void start() {
    over = true;  // one attempt only
    if (files::beginUnnamed(writer.file) != 0) return;
    writer.stored = qStore.size();
    try {
        writer.thread = std::thread(writeAhead);
    } catch (const std::system_error&) {
        files::abandonReplace(writer.file);
        return;
    }
    running = true;
}

// Tells the writer to stop (`drop`: at once; otherwise once every stored question is written)
// and waits for it.
void stop(bool drop) {
    {
        std::lock_guard<std::mutex> hold(writer.lock);
        writer.stored = qStore.size();
        (drop ? writer.dropped : writer.ending) = true;
    }
    writer.changed.notify_one();
    writer.thread.join();
    running = false;
}

}  // namespace

void questionStored() {
    if (qStore.size() % batch != 0) return;
    if (!running) {
        if (!over) start();
        return;
    }
    {
        std::lock_guard<std::mutex> hold(writer.lock);
        writer.stored = qStore.size();
    }
    writer.changed.notify_one();
}

bool finishWritingAhead(files::Replacement& written) {
    if (!running) return false;
    stop(false);
    if (!writer.complete) {
        files::abandonReplace(writer.file);
        return false;
    }
    written = writer.file;
    writer.file = {};
    return true;
}

void dropWritingAhead() {
    if (!running) return;
    stop(true);
    files::abandonReplace(writer.file);
}
