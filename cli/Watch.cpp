#include "cli/Watch.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <map>
#include <set>

#include "cli/Diff.h"
#include "cli/GatewayView.h"
#include "cli/Json.h"
#include "cli/Options.h"
#include "cli/TextIds.h"
#include "platform/Clock.h"
#include "resources/Strings.h"

namespace lanvero::cli {

namespace {

constexpr int kWakeMs = 100;
// A flood's senders named under the table at most.
constexpr std::size_t kMostFloodLines = 10;

// JSON lines get date and time in UTC, so logs from different time zones compare; the table gets
// local time of day. The longer form takes 20 characters and its closing zero.
std::string TimeText(bool utcIso) {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts{};
    char text[32];
    if (utcIso) {
        gmtime_r(&now, &parts);
        std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    } else {
        localtime_r(&now, &parts);
        std::strftime(text, sizeof text, "%H:%M:%S", &parts);
    }
    return text;
}

using Key = std::pair<int, std::string>;

Key KeyOf(const WatchedGateway& g) { return {g.family, g.mac}; }

const char* KindName(WatchEvent::Kind kind) {
    switch (kind) {
        case WatchEvent::Kind::Added:
            return "added";
        case WatchEvent::Kind::Removed:
            return "removed";
        case WatchEvent::Kind::Changed:
            break;
    }
    return "changed";
}

class TableView {
public:
    TableView(std::ostream& out, bool inPlace, int periodMs)
        : out_(out), inPlace_(inPlace), periodMs_(periodMs), since_(TimeText(false)) {}

    void Show(const std::vector<WatchedGateway>& now, const std::vector<WatchEvent>& events,
              const std::vector<std::pair<std::string, std::size_t>>& flooding) {
        const std::string time = TimeText(false);
        for (const WatchEvent& e : events) lastChange_[KeyOf(e.gateway)] = time;
        std::vector<std::vector<std::string>> rows;
        // Headers the window uses (type, address, MAC, mode) and ours.
        rows.push_back({Str(137), Str(136), Str(txt::kHeadFamily), Str(135), Str(138),
                        Str(txt::kHeadState), Str(txt::kHeadLastChange)});
        for (const WatchedGateway& g : now)
            rows.push_back({g.mac, g.ip, std::to_string(g.family), g.typeName, g.mode, g.state,
                            lastChange_[KeyOf(g)]});
        std::string text = Msg(txt::kWatchSince, {since_, std::to_string(periodMs_ / 1000)}) +
                           "\n" + TextColumns(rows, ColumnWidths(rows));
        int lines = static_cast<int>(rows.size()) + 1;
        // A flood's senders below the table, one line each, a bounded number.
        for (std::size_t i = 0; i < flooding.size(); ++i, ++lines) {
            if (i + 1 == kMostFloodLines && flooding.size() > kMostFloodLines) {
                text += Msg(txt::kWatchSuppressed, {std::to_string(flooding.size() - i)}) + "\n";
                ++lines;
                break;
            }
            text += Msg(txt::kWatchFlood, {flooding[i].first, std::to_string(flooding[i].second)}) +
                    "\n";
        }
        // Back over the table drawn before, and everything below it cleared.
        if (inPlace_ && linesShown_ > 0) out_ << "\x1b[" << linesShown_ << "F\x1b[J";
        out_ << text << std::flush;
        linesShown_ = lines;
    }

private:
    std::ostream& out_;
    bool inPlace_;
    int periodMs_;
    std::string since_;
    std::map<Key, std::string> lastChange_;
    int linesShown_ = 0;
};

}  // namespace

std::vector<WatchedGateway> WatchedGateways(const GatewayTable& table) {
    std::vector<WatchedGateway> out;
    for (const ListedGateway& listed : PlantGateways(table)) {
        auto text = [&](const char* name) {
            const std::string* value = listed.Field(name);
            // A missing field becomes an empty string, which EventLine later writes as null.
            return value ? *value : std::string();
        };
        WatchedGateway g;
        g.mac = text("mac");
        // Any text but "1" counts as family 0, a missing field included.
        g.family = text("family") == "1" ? 1 : 0;
        g.ip = text("ip");
        g.mode = text("mode");
        g.state = text("state");
        g.typeName = text("typeName");
        out.push_back(std::move(g));
    }
    return out;
}

// Takes each current gateway out of a map of the old ones as it is matched; whatever is left in
// the map at the end has disappeared.
std::vector<WatchEvent> CompareReads(const std::vector<WatchedGateway>& before,
                                     const std::vector<WatchedGateway>& now) {
    std::map<Key, const WatchedGateway*> old;
    // The map points into `before`, which is not altered here, so the pointers hold for the whole
    // call.
    for (const WatchedGateway& g : before) old.emplace(KeyOf(g), &g);
    std::vector<WatchEvent> events;
    for (const WatchedGateway& g : now) {
        auto it = old.find(KeyOf(g));
        if (it == old.end()) {
            events.push_back({WatchEvent::Kind::Added, g, {}});
            continue;
        }
        const WatchedGateway& was = *it->second;
        // Erasing drops only the map's pointer; `was` refers to the element in `before` and stays
        // valid.
        old.erase(it);
        WatchEvent event{WatchEvent::Kind::Changed, g, {}};
        const std::array<std::pair<const char*, std::string WatchedGateway::*>, 4> fields{{
            {"ip", &WatchedGateway::ip},
            {"mode", &WatchedGateway::mode},
            {"state", &WatchedGateway::state},
            {"typeName", &WatchedGateway::typeName},
        }};
        for (const auto& [name, member] : fields) {
            if (was.*member != g.*member) event.changes.push_back({name, was.*member, g.*member});
        }
        // A gateway with four equal fields produces no event, so a quiet plant gives an empty
        // result.
        if (!event.changes.empty()) events.push_back(std::move(event));
    }
    // Walks `before` and not the map, so removed gateways come in the order of the earlier read
    // and not sorted by key.
    for (const WatchedGateway& g : before) {
        if (old.count(KeyOf(g)) != 0) events.push_back({WatchEvent::Kind::Removed, g, {}});
    }
    return events;
}

std::string EventLine(const WatchEvent& event, const std::string& time) {
    const WatchedGateway& g = event.gateway;
    // An empty text means the table had no value for the field, and null says so in the JSON.
    auto quoted = [](const std::string& text) {
        return text.empty() ? std::string("null") : JsonQuote(text);
    };
    std::string line =
        "{\"time\": " + JsonQuote(time) + ", \"event\": " + JsonQuote(KindName(event.kind)) +
        ", \"mac\": " + JsonQuote(g.mac) + ", \"family\": " + std::to_string(g.family) +
        ", \"ip\": " + quoted(g.ip) + ", \"mode\": " + quoted(g.mode) +
        ", \"state\": " + quoted(g.state) + ", \"typeName\": " + quoted(g.typeName);
    if (!event.changes.empty()) {
        line += ", \"changes\": {";
        for (std::size_t i = 0; i < event.changes.size(); ++i) {
            const auto& [field, was, now] = event.changes[i];
            line +=
                (i ? ", " : "") + JsonQuote(field) + ": [" + quoted(was) + ", " + quoted(now) + "]";
        }
        line += "}";
    }
    return line + "}";
}

std::vector<std::pair<std::string, std::size_t>> FloodingSenders(
    const std::vector<WatchedGateway>& now) {
    std::map<std::string, std::set<std::string>> macsOf;
    for (const WatchedGateway& g : now) macsOf[g.ip].insert(g.mac);
    std::vector<std::pair<std::string, std::size_t>> out;
    for (const auto& [ip, macs] : macsOf) {
        if (macs.size() > kMostMacsPerSender) out.emplace_back(ip, macs.size());
    }
    return out;
}

namespace {

// The gateways not answering from a flooding sender (of this read or the last).
std::vector<WatchedGateway> Without(const std::vector<WatchedGateway>& gateways,
                                    const std::set<std::string>& senders) {
    std::vector<WatchedGateway> out;
    for (const WatchedGateway& g : gateways) {
        if (senders.count(g.ip) == 0) out.push_back(g);
    }
    return out;
}

std::set<std::string> Senders(const std::vector<std::pair<std::string, std::size_t>>& flooding) {
    std::set<std::string> out;
    for (const auto& f : flooding) out.insert(f.first);
    return out;
}

}  // namespace

std::vector<std::string> PeriodLines(const std::vector<WatchedGateway>& before,
                                     const std::vector<WatchedGateway>& now,
                                     const std::string& time) {
    const auto flooding = FloodingSenders(now);
    std::set<std::string> senders = Senders(flooding);
    const std::set<std::string> earlier = Senders(FloodingSenders(before));
    senders.insert(earlier.begin(), earlier.end());
    std::vector<std::string> lines;
    for (const auto& [ip, macs] : flooding) {
        lines.push_back("{\"time\": " + JsonQuote(time) + ", \"event\": \"flood\", \"ip\": " +
                        JsonQuote(ip) + ", \"macs\": " + std::to_string(macs) + "}");
    }
    for (const WatchEvent& event : CompareReads(Without(before, senders), Without(now, senders)))
        lines.push_back(EventLine(event, time));
    if (lines.size() > kMostEventsPerPeriod) {
        const std::size_t left = lines.size() - (kMostEventsPerPeriod - 1);
        lines.resize(kMostEventsPerPeriod - 1);
        lines.push_back("{\"time\": " + JsonQuote(time) +
                        ", \"event\": \"suppressed\", \"events\": " + std::to_string(left) + "}");
    }
    return lines;
}

int RunWatch(const WatchSettings& settings, const std::function<const GatewayTable&()>& read,
             std::ostream& out, const std::function<bool()>& interrupted) {
    Clock& clock = ActiveClock();
    TableView table(out, settings.inPlace, settings.periodMs);
    std::vector<WatchedGateway> before;
    const int64_t start = clock.NowMs();
    for (int64_t round = 1; !interrupted(); ++round) {
        std::vector<WatchedGateway> now = WatchedGateways(read());
        if (settings.table) {
            const auto flooding = FloodingSenders(now);
            const std::set<std::string> senders = Senders(flooding);
            std::vector<WatchedGateway> shown = Without(now, senders);
            const std::vector<WatchEvent> events = CompareReads(Without(before, senders), shown);
            if (round == 1 || !events.empty() || !flooding.empty())
                table.Show(shown, events, flooding);
        } else {
            for (const std::string& line : PeriodLines(before, now, TimeText(true)))
                out << line << '\n';
            out << std::flush;
        }
        before = std::move(now);
        // The next read starts a whole number of periods after the first.
        const int64_t next = start + round * settings.periodMs;
        while (!interrupted()) {
            const int64_t left = next - clock.NowMs();
            if (left <= 0) break;
            clock.SleepMs(static_cast<int>(std::min<int64_t>(left, kWakeMs)));
        }
    }
    return 0;
}

}  // namespace lanvero::cli
