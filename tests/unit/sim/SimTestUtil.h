/*
 * Gives the simulator tests byte builders, a work queue drained by hand and a host endpoint that
 * records what it receives. A network built on the queue's poster puts its notifications there, so
 * a HostSocket hears nothing until the test drains the queue; each notification then makes it read
 * once and append to its list. The queue must outlive whatever may still post to it, and the
 * network must outlive the sockets opened on it.
 */
#pragma once
// Small helpers shared by the simulator tests.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DatagramNetwork.h"

namespace lanvero::sim::test {

// "00 11 aa" -> bytes; blanks are ignored.
inline std::vector<uint8_t> Hex(std::string_view text) {
    // Digits are paired across blanks, and a last digit without a partner is dropped. The text
    // must hold only hex digits and blanks, since nothing rejects other characters.
    std::vector<uint8_t> out;
    auto digit = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return c - 'A' + 10;
    };
    int pending = -1;
    for (char c : text) {
        if (c == ' ') continue;
        if (pending < 0) {
            pending = digit(c);
        } else {
            // "F6" leaves 15 pending, then gives 15 * 16 + 6 = 246.
            out.push_back(static_cast<uint8_t>(pending * 16 + digit(c)));
            pending = -1;
        }
    }
    return out;
}

// `head` padded with zero bytes to `length`.
inline std::vector<uint8_t> Padded(std::vector<uint8_t> head, std::size_t length) {
    // A head longer than `length` is cut to it.
    head.resize(length, 0);
    return head;
}

inline std::vector<uint8_t> Cat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline constexpr uint32_t Ip(int a, int b, int c, int d) {
    // Ip(192, 168, 1, 10) is 0xC0A8010A. The casts come before the shifts because 192 << 24 does
    // not fit a signed int.
    return (static_cast<uint32_t>(a) << 24) | (static_cast<uint32_t>(b) << 16) |
           (static_cast<uint32_t>(c) << 8) | static_cast<uint32_t>(d);
}

// The UI thread's queue, as a plain FIFO the test drains.
class PostQueue {
public:
    std::function<void(std::function<void()>)> Poster() {
        return [this](std::function<void()> fn) { queue_.push_back(std::move(fn)); };
    }
    std::size_t Size() const { return queue_.size(); }
    // Runs posted work, including work posted meanwhile; bounded.
    int RunAll(int limit = 10000) {
        int n = 0;
        while (!queue_.empty() && n < limit) {
            // Taken off the queue before it runs, so a call that drains the queue itself does not
            // meet its own entry again.
            auto fn = std::move(queue_.front());
            queue_.pop_front();
            fn();
            ++n;
        }
        return n;
    }

private:
    std::deque<std::function<void()>> queue_;
};

struct Received {
    uint32_t address;
    uint16_t port;
    std::vector<uint8_t> bytes;
};

// A host socket that reads one datagram per notification, like the socket class.
class HostSocket : public DatagramSink {
public:
    // The network is handed `this`, so the object must stay in place until Close. A negative
    // handle means the port was not opened.
    HostSocket(DatagramNetwork& net, uint16_t port) : net_(net) { handle_ = net_.Open(port, this); }
    ~HostSocket() override { Close(); }
    bool IsOpen() const { return handle_ >= 0; }
    int Handle() const { return handle_; }
    bool AllowBroadcast() { return net_.SetBroadcast(handle_, true); }
    bool Send(const std::vector<uint8_t>& bytes, uint32_t address, uint16_t port) {
        return net_.SendTo(handle_, bytes.data(), bytes.size(), address, port);
    }
    void Close() {
        if (handle_ >= 0) net_.Close(handle_);
        // Makes a second Close, such as the destructor's, do nothing.
        handle_ = -1;
    }
    void Readable() override {
        ++notifications;
        uint8_t buffer[32000];
        uint32_t address = 0;
        uint16_t port = 0;
        int n = net_.ReceiveFrom(handle_, buffer, sizeof buffer, &address, &port);
        // Zero is an empty datagram and is recorded; a negative result only raises the
        // notification count.
        if (n >= 0)
            received.push_back(Received{address, port, std::vector<uint8_t>(buffer, buffer + n)});
    }
    // Received datagrams of one length (drops the host's own looped-back requests).
    std::vector<Received> OfLength(std::size_t length) const {
        std::vector<Received> out;
        for (const auto& r : received) {
            if (r.bytes.size() == length) out.push_back(r);
        }
        return out;
    }

    int notifications = 0;
    std::vector<Received> received;

private:
    DatagramNetwork& net_;
    int handle_ = -1;
};

}  // namespace lanvero::sim::test
