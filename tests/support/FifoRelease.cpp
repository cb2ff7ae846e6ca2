/*
 * A background thread tries the FIFO's write side every ten seconds until the destructor sets the
 * stop flag, wakes it and joins it.
 */
#include "tests/support/FifoRelease.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>

namespace lanvero::test {

FifoRelease::FifoRelease(std::string path) : path_(std::move(path)) {
    thread_ = std::thread([this] {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!stop_.wait_for(lock, std::chrono::seconds(10), [this] { return stopping_; })) {
            // With no reader, O_NONBLOCK makes this open fail at once, so success means a reader
            // was there.
            const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                released_ = true;
                ::close(fd);
            }
        }
    });
}

FifoRelease::~FifoRelease() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    stop_.notify_all();
    thread_.join();
}

}  // namespace lanvero::test
