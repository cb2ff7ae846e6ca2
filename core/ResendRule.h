#pragma once
// When a read request without its reply goes again: after kRetryAfterMs, at most
// kMaxSends in all. The fast read's rows and the verified write's read-back follow
// this one rule; each request a reply moved on to starts its count afresh.
#include <cstdint>

namespace lanvero {

class ResendRule {
public:
    static constexpr int kRetryAfterMs = 120;
    static constexpr int kMaxSends = 6;

    ResendRule() = default;
    ResendRule(int retryAfterMs, int maxSends) : retryAfterMs_(retryAfterMs), maxSends_(maxSends) {}

    // The request went out (first or again) at `nowMs`.
    void Sent(int64_t nowMs) {
        ++sends_;
        sentAt_ = nowMs;
    }
    // A reply moved the read on: the next request has not been sent yet.
    void NextRequest() { sends_ = 0; }
    // The request went out without its reply long enough ago, and may go again.
    bool Due(int64_t nowMs) const { return sends_ < maxSends_ && nowMs - sentAt_ >= retryAfterMs_; }
    // Sends of the current request so far.
    int Sends() const { return sends_; }

private:
    int retryAfterMs_ = kRetryAfterMs;
    int maxSends_ = kMaxSends;
    int sends_ = 0;
    int64_t sentAt_ = 0;
};

}  // namespace lanvero
