#include "cli/WriteResults.h"

#include <algorithm>
#include <array>
#include <utility>

#include "cli/Journal.h"
#include "protocol/AddressText.h"

namespace lanvero::cli {

namespace {

// The outcomes in the summary's order, each with its key there.
constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kOutcomes{{
    {"verified", "verified"},
    {"not-verified", "notVerified"},
    {"not-confirmed", "notConfirmed"},
    {"sent", "sent"},
    {"nothing-sent", "nothingSent"},
    {"dry-run", "dryRun"},
    {"failed", "failed"},
    {"refused", "refused"},
    {"interrupted", "interrupted"},
    {"skipped", "skipped"},
}};

bool Succeeded(std::string_view outcome) {
    return outcome == "verified" || outcome == "sent" || outcome == "nothing-sent" ||
           outcome == "dry-run";
}

std::string Text(std::string_view text) { return JsonQuote(text); }
std::string TextOrNull(const std::string& text) { return text.empty() ? "null" : JsonQuote(text); }

std::string Texts(const std::vector<std::string>& texts) {
    std::string out = "[";
    for (const std::string& t : texts) out += (out.size() > 1 ? "," : "") + JsonQuote(t);
    return out + "]";
}

std::string Hex(const std::vector<uint8_t>& bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (uint8_t b : bytes) {
        out += kDigits[b >> 4];
        out += kDigits[b & 0x0F];
    }
    return out;
}

// The members of `before` whose value `after` does not hold; a field the read
// after the writes did not read (null there) is not a change.
std::string Changed(const GatewayResult& g) {
    std::string out = "[";
    if (g.before && g.after) {
        for (const auto& [name, was] : *g.before) {
            for (const auto& [otherName, now] : *g.after) {
                if (otherName != name) continue;
                if (now.kind == JsonField::Kind::Null) break;
                const std::string wasText = WriteJsonLine({{"v", was}});
                const std::string nowText = WriteJsonLine({{"v", now}});
                if (wasText == nowText) break;
                // {"v":X} without its frame is X.
                auto value = [](const std::string& line) {
                    return line.substr(5, line.size() - 6);
                };
                out += std::string(out.size() > 1 ? "," : "") + "{\"field\":" + Text(name) +
                       ",\"before\":" + value(wasText) + ",\"after\":" + value(nowText) + "}";
                break;
            }
        }
    }
    return out + "]";
}

std::string GatewayLine(const GatewayResult& g) {
    std::string reason;
    for (const std::string& r : g.reasons) reason += (reason.empty() ? "" : "; ") + r;
    std::string differences = "[";
    for (const auto& d : g.differences)
        differences += std::string(differences.size() > 1 ? "," : "") +
                       "{\"field\":" + Text(d.field) + ",\"read\":" + Text(d.read) +
                       ",\"expected\":" + Text(d.expected) + "}";
    differences += "]";
    std::string telegrams = "[";
    for (const SetConfigTelegram& t : g.telegrams)
        telegrams += std::string(telegrams.size() > 1 ? "," : "") +
                     "{\"step\":" + Text(JournalStepName(t.step)) +
                     ",\"to\":" + Text(FormatDotted(t.to)) + ",\"port\":" + std::to_string(t.port) +
                     ",\"bytes\":" + Text(Hex(t.bytes)) + "}";
    telegrams += "]";
    return "{\"target\":" + Text(g.target) +
           ",\"line\":" + (g.line ? std::to_string(*g.line) : std::string("null")) +
           ",\"mac\":" + TextOrNull(g.mac) + ",\"addressBefore\":" + TextOrNull(g.addressBefore) +
           ",\"addressAfter\":" + TextOrNull(g.addressAfter) + ",\"outcome\":" + Text(g.outcome) +
           ",\"reason\":" + TextOrNull(reason) + ",\"asked\":" + Texts(g.asked) +
           ",\"changed\":" + Changed(g) + ",\"differences\":" + differences +
           ",\"sent\":" + Texts(g.sent) + ",\"telegrams\":" + telegrams + "}";
}

}  // namespace

GatewayResult Merged(const std::vector<GatewayResult>& lines) {
    if (lines.empty()) return {};
    GatewayResult out = lines.front();
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const GatewayResult& next = lines[i];
        if (out.mac.empty()) out.mac = next.mac;
        if (!next.addressAfter.empty()) out.addressAfter = next.addressAfter;
        if (next.after) out.after = next.after;
        if (Succeeded(out.outcome)) out.outcome = next.outcome;
        out.reasons.insert(out.reasons.end(), next.reasons.begin(), next.reasons.end());
        for (const std::string& key : next.asked) {
            if (std::find(out.asked.begin(), out.asked.end(), key) == out.asked.end())
                out.asked.push_back(key);
        }
        out.differences.insert(out.differences.end(), next.differences.begin(),
                               next.differences.end());
        out.sent.insert(out.sent.end(), next.sent.begin(), next.sent.end());
        out.telegrams.insert(out.telegrams.end(), next.telegrams.begin(), next.telegrams.end());
    }
    return out;
}

std::string WriteResultsJson(std::string_view command, bool dryRun,
                             const std::vector<GatewayResult>& gateways, int exitStatus) {
    std::string out = "{\n  \"command\": " + Text(command) +
                      ",\n  \"dryRun\": " + (dryRun ? "true" : "false") + ",\n  \"gateways\": [";
    for (std::size_t i = 0; i < gateways.size(); ++i)
        out += std::string(i == 0 ? "\n" : ",\n") + "    " + GatewayLine(gateways[i]);
    out += gateways.empty() ? "],\n" : "\n  ],\n";
    out += "  \"summary\": {\"gateways\":" + std::to_string(gateways.size());
    for (const auto& [outcome, key] : kOutcomes) {
        std::size_t count = 0;
        for (const GatewayResult& g : gateways) count += g.outcome == outcome ? 1 : 0;
        out += ",\"" + std::string(key) + "\":" + std::to_string(count);
    }
    out += ",\"exitStatus\":" + std::to_string(exitStatus) + "}\n}\n";
    return out;
}

}  // namespace lanvero::cli
