#pragma once
// A bound for tests that hand a FIFO to a reader: a reader that opens it and
// waits for a writer would hang the test. The watchdog gives the call a few
// seconds; after them it opens the FIFO's writing end and closes it again,
// over and over, so that a waiting reader gets the end of the file and the
// call returns. The test then knows the reader waited.

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace rtftest {

// True when the call returned by itself, false when it waited on the FIFO
// and had to be released.
template <class Call>
bool returnsWithoutWaiting(const std::string& fifo, Call call)
{
    using namespace std::chrono_literals;
    std::atomic<bool> done{false};
    std::atomic<bool> released{false};
    std::thread watchdog([&] {
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (!done && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(10ms);
        while (!done) {
            // Opens only while a reader waits; the reader then reads nothing.
            const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                released = true;
                ::close(fd);
            }
            std::this_thread::sleep_for(10ms);
        }
    });
    call();
    done = true;
    watchdog.join();
    return !released;
}

}  // namespace rtftest
