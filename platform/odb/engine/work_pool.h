#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace odb {

// Passes over many objects already in memory (judging a query over a list,
// a level of a walk) wait on memory, not on arithmetic: several cores
// waiting on misses at once get through a long list sooner than one does.
//
// forEachChunk calls fn(begin, end) for chunks that cover [0, count), each
// at least `minChunk` long (but the last), on the caller's thread and on the
// pool's workers, and returns when every chunk is done. Work given here must
// only read what no other chunk writes: it must not take the engine's mutex
// (the caller holds it for the whole call and waits), fault objects in, or
// change shared state. If a chunk throws, chunks not yet started are skipped
// and the first exception is rethrown to the caller.
//
// Everything runs on the caller's thread when the pool has no workers, when
// there is only one chunk, when the call comes from inside a chunk, when
// another thread is using the pool, or in a child process forked after the
// workers started.
void forEachChunk(std::size_t count, std::size_t minChunk,
                  const std::function<void(std::size_t begin, std::size_t end)>& fn);

// Runs `side` on one of the pool's workers while `main` runs on the caller's
// thread, and returns true when both are done: a producer and a consumer
// that hand work to each other (main may wait for side, and side for main).
// Returns false at once, running neither, when no worker can be had (the
// pool has none, the call comes from inside a chunk or from another
// runAlongside, another thread is using the pool, or a child process forked
// after the workers started); the caller then does the work its own way.
// An exception from main is rethrown once side has finished; side must not
// throw (one that does is rethrown after main, if main did not throw).
// forEachChunk called from main runs on the caller's thread.
bool runAlongside(const std::function<void()>& side, const std::function<void()>& main);

// As runAlongside, and besides calls `step` over and over on every other
// worker of the pool (several at once: step must be safe for that), until
// a step returns false or main has returned (steps under way finish first):
// work that helps main without main waiting for it, such as making ready
// memory main is about to use. With no worker to spare step is not called at
// all. A step that throws ends the steps on every worker; the first
// exception is rethrown as side's would be.
bool runAlongside(const std::function<void()>& side, const std::function<void()>& main,
                  const std::function<bool()>& step);

// Threads that take part in forEachChunk, the caller included (at least 1).
// Set by "VOSKARE_WORKERS" in the environment (1: the caller alone); by
// default the processors the process may run on (its affinity, as taskset or
// a container's CPU set leaves it), at most 4: a thread more than the
// processors only takes turns with the others and adds their waits.
std::size_t workerThreads();

// Replaces the pool by one with `threads` threads in all (0: the default
// above). Waits for a running forEachChunk to finish. For tests and bench
// programs that compare one thread with several.
void setWorkerThreads(std::size_t threads);

// What the threads of the pool spent waiting for one another, summed over the
// process's life (a bench prints the difference over what it times): the
// time from a wait's first look until what it waited for was there, spinning
// and sleeping alike, and how often it went to sleep.
struct ThreadWaits {
    std::uint64_t forRowsNs = 0;    // threads that make objects, waiting for the reader's rows
    std::uint64_t forRoomNs = 0;    // the reader, waiting for a batch of the ring to be free
    std::uint64_t forOthersNs = 0;  // the caller of a pass, done with its own share, waiting for the workers
    std::uint64_t sleeps = 0;       // waits that went to sleep
};
ThreadWaits threadWaits() noexcept;

enum class WaitFor { Rows, Room, Others };
// Adds a wait of ns nanoseconds (slept: it went to sleep) to threadWaits.
void addWait(WaitFor kind, std::uint64_t ns, bool slept) noexcept;

}  // namespace odb
