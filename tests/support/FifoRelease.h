#pragma once
// For tests that a FIFO is never waited on: opens its write side once a reader has
// waited far longer than any open takes, so that a reader that blocks is released
// and the test fails instead of hanging.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace lanvero::test {

class FifoRelease {
public:
    explicit FifoRelease(std::string path);
    ~FifoRelease();
    FifoRelease(const FifoRelease&) = delete;
    FifoRelease& operator=(const FifoRelease&) = delete;

    // Whether a reader had to be released.
    bool Released() const { return released_; }

private:
    std::string path_;
    std::mutex mutex_;
    std::condition_variable stop_;
    bool stopping_ = false;
    std::atomic<bool> released_{false};
    std::thread thread_;
};

}  // namespace lanvero::test
