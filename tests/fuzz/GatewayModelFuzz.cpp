// A simulated gateway fed any datagrams: only what Classify names changes it or
// gets an answer; requests change nothing and are answered with replies the
// program's decoders take, for this gateway; the writes addressed to one gateway
// are never applied from a broadcast; a silent gateway does nothing at all.
#include "FuzzInput.h"
#include "protocol/Telegrams.h"
#include "sim/GatewayModel.h"

using namespace lanvero;
using sim::Telegram;

namespace {

// A telegram of `kind` for `family` as the program would send it, to start from.
std::vector<uint8_t> Template(Telegram kind, int family) {
    switch (kind) {
        case Telegram::Search:
        case Telegram::Identity:
        case Telegram::Network:
        case Telegram::Config: {
            // The bare requests, in the order of Telegram's first four.
            constexpr Request kRequests[] = {Request::Search, Request::Identity, Request::Network,
                                             Request::Config};
            // The cast is an index, so Search, Identity, Network and Config must keep the values 0
            // to 3 in that order.
            const auto h = RequestHeader(kRequests[static_cast<int>(kind)], family);
            return {h.begin(), h.end()};
        }
        case Telegram::ConfigWrite: {
            const auto w = BuildConfigWrite(family, {0x00, 0x11, 0x22, 0x33, 0x44, 0x55}, 1, {},
                                            false, "", nullptr);
            return {w.begin(), w.end()};
        }
        case Telegram::OemWrite: {
            const auto w = BuildOemWrite(family, 1, "text");
            return {w.begin(), w.end()};
        }
        case Telegram::IpSetup:
            return BuildIpSetup(family, 0x0A000001u, 0x4455);
        case Telegram::NetworkUpdate: {
            // An update is derived from a network reply, so a blank one is made first: 16 bytes
            // starting 00 01 01 BD for family 1, 124 bytes starting 00 00 00 F9 for family 0. The
            // builder's result is dereferenced at once, so length and header must stay ones it
            // takes.
            std::vector<uint8_t> reply(family == 1 ? 16 : 124, 0);
            reply[3] = family == 1 ? 0xBD : 0xF9;
            if (family == 1) reply[1] = reply[2] = 1;
            return BuildNetworkUpdate(reply.data(), reply.size(), 0xFFFF0000u, 0x0A000001u)->bytes;
        }
        case Telegram::Unknown:
            break;
    }
    return {};
}

// NetworkUpdate is answered too but stays out, because it may change the settings and these four
// may not.
bool IsRequest(Telegram t) {
    return t == Telegram::Search || t == Telegram::Identity || t == Telegram::Network ||
           t == Telegram::Config;
}

// Compares a reply with the gateway's state after Handle. Each decoder result is tested first in
// its check; a failed check aborts, so the later lines may dereference it.
void CheckReply(const sim::SimGateway& gw, Telegram t, const std::vector<uint8_t>& r) {
    switch (t) {
        case Telegram::Search: {
            const auto d = DecodeSearchReply(r.data(), r.size());
            FUZZ_CHECK(d && d->family == gw.Family() && d->mac == gw.Mac());
            FUZZ_CHECK(d->firmwareMajor == gw.FirmwareMajor() &&
                       d->firmwareMinor == gw.FirmwareMinor());
            break;
        }
        case Telegram::Identity: {
            const auto d = DecodeIdentityReply(r.data(), r.size());
            FUZZ_CHECK(d && d->family == gw.Family() && d->typeCode == gw.TypeCode());
            // The input's text can have 130 characters, but the reply is held to the first 121
            // only.
            const std::string text = gw.OemText().substr(0, 121);
            FUZZ_CHECK(IdentityOemMatches(r.data(), r.size(), text));
            break;
        }
        case Telegram::Network: {
            const auto d = DecodeNetworkReply(r.data(), r.size());
            FUZZ_CHECK(d && d->family == gw.Family());
            if (gw.Family() == 0) {
                // The address setting is zero for DHCP, and so for a fixed address 0.0.0.0.
                FUZZ_CHECK(d->dhcp == (gw.Dhcp() || gw.Ip() == 0));
                // A reply that reads as DHCP has to give 0 host bits, whatever mask is set; that
                // includes the fixed address 0.0.0.0.
                FUZZ_CHECK(d->hostBits == (d->dhcp ? 0 : gw.HostBits()));
            }
            break;
        }
        case Telegram::Config: {
            const auto& f = gw.Faults();
            const bool spoilt = f.badMarker || f.wrongMac || f.wrongType || f.badChecksum;
            // With protection off and no password, only a record without a digest can open. A
            // spoilt record must be reported as bad even when it also carries a digest.
            const ConfigCheck c =
                CheckConfigReply(r.data(), r.size(), gw.Mac(), gw.TypeCode(), false, "");
            if (spoilt) {
                FUZZ_CHECK(c.result == ConfigCheck::Result::BadRecord);
            } else {
                FUZZ_CHECK(c.result == (gw.Config().digest == 0 ? ConfigCheck::Result::Accepted
                                                                : ConfigCheck::Result::Locked));
            }
            break;
        }
        case Telegram::NetworkUpdate:
            FUZZ_CHECK(IsNetworkUpdateAck(r.data(), r.size()));
            break;
        default:
            // A negated string literal is false, so this fails for each kind without a case above,
            // and the macro prints the text.
            FUZZ_CHECK(!"no reply expected");
    }
}

}  // namespace

// The order of the reads is the input format: a field added or moved here shifts the meaning of
// all bytes after it in saved inputs.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::Reader in(data, size);
    sim::GatewaySettings s;
    s.family = in.Byte() & 1;
    s.typeCode = in.U32();
    for (auto& b : s.mac) b = in.Byte();
    s.ip = in.U32();
    const uint8_t flags = in.Byte();
    s.dhcp = (flags & 0x01) != 0;
    // Needs both bits, since a silent gateway skips most checks below: 0x02 alone still answers,
    // 0x82 does not.
    s.faults.silent = (flags & 0x02) != 0 && (flags & 0x80) != 0;
    s.faults.badMarker = (flags & 0x04) != 0;
    s.faults.wrongMac = (flags & 0x08) != 0;
    s.faults.wrongType = (flags & 0x10) != 0;
    s.faults.badChecksum = (flags & 0x20) != 0;
    s.faults.duplicateReplies = (flags & 0x40) != 0;
    s.faults.muted = in.Byte();
    s.mask = in.U32();
    s.defaultGateway = in.U32();
    s.firmwareMajor = in.Byte();
    s.firmwareMinor = in.Byte();
    s.oemText = in.Text(130);
    s.config.mode = in.Byte();
    s.config.port = in.U16();
    // The digest's four bytes are consumed only after an odd byte; otherwise the record stays
    // unlocked.
    s.config.digest = in.Byte() & 1 ? in.U32() : 0;
    sim::SimGateway gw(s);

    // One gateway takes all the datagrams, so a write can affect later replies. The cap of 64
    // bounds the work on long inputs.
    for (int i = 0; i < 64 && !in.Empty(); ++i) {
        // Bits 0 to 3 pick the kind, bit 4 the template's family, bits 5 and 6 the overlay, bit 7
        // the broadcast. So 0x93 is an unaltered Config request for family 1, sent by broadcast.
        // Kinds 8 to 15 send the input's bytes as they are.
        const uint8_t how = in.Byte();
        const bool viaBroadcast = (how & 0x80) != 0;
        std::vector<uint8_t> bytes = in.Bytes();
        const unsigned kind = how & 0x0F;
        if (kind < 8) {
            // Start from a real telegram of one family; the input's bytes lie over it.
            std::vector<uint8_t> t = Template(static_cast<Telegram>(kind), (how >> 4) & 1);
            const unsigned overlay =
                (how >> 5) & 3;  // 0: none, else the first bytes after the header
            // Starting at offset 4 keeps the header, so the telegram's kind survives; bytes beyond
            // the template's end are dropped.
            for (std::size_t k = 0; k < bytes.size() && overlay != 0 && 4 + k < t.size(); ++k)
                t[4 + k] = bytes[k];
            bytes = std::move(t);
        }

        const sim::GatewaySettings before = gw.Settings();
        const auto replies = gw.Handle(bytes.data(), bytes.size(), viaBroadcast);
        const Telegram t = gw.LastTelegram();
        const sim::GatewaySettings after = gw.Settings();

        // Comes before the comparison with Classify, because a silent gateway reports Unknown even
        // for a telegram that Classify would name.
        if (s.faults.silent) {
            FUZZ_CHECK(replies.empty() && after == before && t == Telegram::Unknown);
            continue;
        }
        FUZZ_CHECK(t == sim::Classify(bytes.data(), bytes.size(), gw.Family()));
        // Holds in one direction only: a write may count as a change although it stores equal
        // values. IpSetup is held to both directions below.
        if (!gw.LastChanged()) FUZZ_CHECK(after == before);
        if (t == Telegram::Unknown || IsRequest(t))
            FUZZ_CHECK(after == before && !gw.LastChanged());
        // IpSetup is not in this list, so it may take effect from a broadcast.
        if (viaBroadcast &&
            (t == Telegram::ConfigWrite || t == Telegram::OemWrite || t == Telegram::NetworkUpdate))
            FUZZ_CHECK(after == before && replies.empty());
        if (t == Telegram::IpSetup) FUZZ_CHECK(gw.LastChanged() == (after != before));

        const bool answers = IsRequest(t) || (t == Telegram::NetworkUpdate && !viaBroadcast);
        const bool muted = (s.faults.muted & sim::MuteBit(t)) != 0;
        // Muting wins over duplication: a Search with duplicateReplies set expects 2 replies, but
        // 0 once its mute bit is set.
        const std::size_t expected = !answers || muted ? 0 : (s.faults.duplicateReplies ? 2 : 1);
        FUZZ_CHECK(replies.size() == expected);
        for (const auto& r : replies) CheckReply(gw, t, r.bytes);
    }

    // Names and MAC texts read back.
    for (int k = 0; k < 8; ++k) {
        const auto t = static_cast<Telegram>(k);
        FUZZ_CHECK(sim::TelegramFromName(sim::TelegramName(t)) == t);
    }
    std::array<uint8_t, 6> mac{};
    FUZZ_CHECK(sim::ParseMacText(gw.MacText(), mac) && mac == gw.Mac());
    // The OEM text doubles as free input for the MAC parser. If it parses, the bytes must survive
    // formatting and a second parse; the spelling may differ.
    if (sim::ParseMacText(s.oemText, mac)) {
        s.mac = mac;
        std::array<uint8_t, 6> again{};
        FUZZ_CHECK(sim::ParseMacText(sim::SimGateway(s).MacText(), again) && again == mac);
    }
    return 0;
}
