#include "core/Exchange.h"

namespace lanvero {

namespace {
// A level-triggered notifier reports the same datagram on every pass of the event
// loop; far more than a reply wait ever gets is enough.
constexpr int kMostWaiting = 256;
}  // namespace

void ExchangeSocket::OnReceive(int error) {
    if (!held_) {
        CTavrix_NetSocket::OnReceive(error);
        return;
    }
    if (error == 0 && waiting_ < kMostWaiting) ++waiting_;
}

void ExchangeSocket::Release() {
    held_ = false;
    while (waiting_ > 0 && IsOpen()) {
        --waiting_;
        CTavrix_NetSocket::OnReceive(0);
    }
    waiting_ = 0;
}

}  // namespace lanvero
