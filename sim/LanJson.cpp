/*
 * Turns JSON text into a LanDescription and back. Reading goes from LoadLanJson to ParseLanJson,
 * which lets Qt parse the text and then hands the root object to ReadLan; that walks the adapters,
 * gateways and taken ports through small typed readers. Each reader gets the value together with
 * its place in the document, and the first one that finds something wrong throws a JsonError,
 * which ParseLanJson turns into an error result. Writing goes from SaveLanJson through LanToJson
 * and WriteGateway, whose key names and number forms must stay in step with the readers so that a
 * saved file loads again.
 */
#include "sim/LanJson.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <limits>

#include "resources/Strings.h"

namespace lanvero::sim {

namespace {

// Thrown inside this file only, to unwind a parse with its message.
struct JsonError {
    // A path such as gateways[2].config.port, built up by the callers; ParseLanJson puts the
    // origin in front of it.
    std::string where;
    std::string reason;
};

// Does not return, so the readers below go straight on to convert the value after their check
// without an else branch.
[[noreturn]] void Fail(const std::string& where, const std::string& reason) {
    throw JsonError{where, reason};
}

std::string Str(const QString& s) { return s.toStdString(); }

// Rejects a misspelt key, which would otherwise leave its field at the default without a word. A
// new key must therefore be added both to the list passed here and to the code that reads it.
void OnlyKeys(const QJsonObject& o, const std::string& where,
              std::initializer_list<const char*> keys) {
    for (auto it = o.begin(); it != o.end(); ++it) {
        bool known = false;
        for (const char* k : keys) known = known || it.key() == QLatin1String(k);
        if (!known) Fail(where, "unknown key \"" + Str(it.key()) + "\"");
    }
}

// QJsonValue's own toObject gives an empty object for any other kind of value, so without the
// check a wrong type would pass as an object with no keys.
QJsonObject Object(const QJsonValue& v, const std::string& where) {
    if (!v.isObject()) Fail(where, "expected an object");
    return v.toObject();
}

QJsonArray Array(const QJsonValue& v, const std::string& where) {
    if (!v.isArray()) Fail(where, "expected an array");
    return v.toArray();
}

// Accepts lo to hi, both included. JSON numbers are read here as doubles, so 5.0 passes as 5 while
// 5.5 differs from its floor and is refused. The range check must come before the cast, because
// casting a double that does not fit the integer type is undefined. The limits used in this file
// are all below 2^53 in size and so exact as doubles.
int64_t Integer(const QJsonValue& v, const std::string& where, int64_t lo, int64_t hi) {
    if (!v.isDouble()) Fail(where, "expected a whole number");
    double d = v.toDouble();
    if (std::floor(d) != d || d < static_cast<double>(lo) || d > static_cast<double>(hi)) {
        Fail(where,
             "expected a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
    }
    return static_cast<int64_t>(d);
}

bool Bool(const QJsonValue& v, const std::string& where) {
    if (!v.isBool()) Fail(where, "expected true or false");
    return v.toBool();
}

std::string Text(const QJsonValue& v, const std::string& where) {
    if (!v.isString()) Fail(where, "expected a text");
    return Str(v.toString());
}

// Strict dotted quad: four decimal fields 0..255.
uint32_t Address(const QJsonValue& v, const std::string& where) {
    std::string t = Text(v, where);
    uint32_t value = 0;
    int fields = 0;
    std::size_t i = 0;
    while (fields < 4) {
        std::size_t start = i;
        uint32_t field = 0;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9' && i - start < 3)
            field = field * 10 + static_cast<uint32_t>(t[i++] - '0');
        // No digit at all, as in "1..2.3", or a field like 256 ends the loop early, and the field
        // count below then gives the error. Since at most three digits are taken, the field cannot
        // overflow; a fourth digit is met where a dot or the end must be.
        if (i == start || field > 255) break;
        value = (value << 8) | field;
        ++fields;
        if (fields < 4) {
            if (i >= t.size() || t[i] != '.') break;
            ++i;
        }
    }
    if (fields != 4 || i != t.size())
        Fail(where, "expected an IPv4 address like 192.168.1.10, got \"" + t + "\"");
    return value;
}

// A number, or a text "0x..." of hexadecimal digits, 32 bits.
uint32_t Code(const QJsonValue& v, const std::string& where) {
    // In JSON a number is decimal, so 196610 and the text "0x00030002" give the same code.
    if (v.isDouble()) return static_cast<uint32_t>(Integer(v, where, 0, 0xFFFFFFFFLL));
    std::string t = Text(v, where);
    // A text without the prefix leaves this empty and is refused below, so "30002" is not silently
    // taken as either decimal or hexadecimal.
    std::string digits =
        t.rfind("0x", 0) == 0 || t.rfind("0X", 0) == 0 ? t.substr(2) : std::string();
    // These checks also keep std::stoul from throwing: it gets at least one digit, only
    // hexadecimal ones, and no more than 32 bits' worth. Its exceptions are not JsonError and
    // would pass through ParseLanJson uncaught.
    if (digits.empty() || digits.size() > 8 ||
        digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
        Fail(where, "expected a number or a hexadecimal text like 0x00030002, got \"" + t + "\"");
    }
    return static_cast<uint32_t>(std::stoul(digits, nullptr, 16));
}

// "%X.%X" as the gateway table shows it: hexadecimal major and minor.
void Firmware(const QJsonValue& v, const std::string& where, GatewaySettings& g) {
    std::string t = Text(v, where);
    auto dot = t.find('.');
    // Takes one or two hexadecimal digits, so "1.A" gives major 1 and minor 10. The error quotes
    // the whole version text, not just the half that failed.
    auto hexByte = [&](const std::string& s) -> uint8_t {
        if (s.empty() || s.size() > 2 ||
            s.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
            Fail(where, "expected a firmware version like 1.A (hexadecimal major.minor), got \"" +
                            t + "\"");
        }
        return static_cast<uint8_t>(std::stoul(s, nullptr, 16));
    };
    // Without a dot there is nothing to split; the empty text makes hexByte fail with the usual
    // message, so the lines below run only with a valid position.
    if (dot == std::string::npos) hexByte("");
    g.firmwareMajor = hexByte(t.substr(0, dot));
    // The split is at the first dot, so in "1.2.3" the minor part is "2.3" and is refused.
    g.firmwareMinor = hexByte(t.substr(dot + 1));
}

// Keys that are absent leave their field in c as it was, here the default of GatewayConfig. The
// number ranges are those of the field types and not of sensible settings, so a description can
// hold odd values on purpose or by mistake.
void ReadConfig(const QJsonObject& o, const std::string& where, GatewayConfig& c) {
    OnlyKeys(o, where,
             {"mode", "port", "remoteIp", "allowedMask", "baud", "dataBits", "stopBits", "parity",
              "flow", "digest"});
    if (o.contains("mode"))
        c.mode = static_cast<uint8_t>(Integer(o["mode"], where + ".mode", 0, 255));
    if (o.contains("port"))
        c.port = static_cast<uint16_t>(Integer(o["port"], where + ".port", 0, 65535));
    if (o.contains("remoteIp")) c.remoteIp = Address(o["remoteIp"], where + ".remoteIp");
    if (o.contains("allowedMask"))
        c.allowedMask = Address(o["allowedMask"], where + ".allowedMask");
    if (o.contains("baud")) {
        // The full signed range is allowed, zero and negative values included.
        c.baud = static_cast<int32_t>(Integer(o["baud"], where + ".baud",
                                              std::numeric_limits<int32_t>::min(),
                                              std::numeric_limits<int32_t>::max()));
    }
    if (o.contains("dataBits"))
        c.dataBits = static_cast<uint8_t>(Integer(o["dataBits"], where + ".dataBits", 0, 255));
    if (o.contains("stopBits"))
        c.stopBits = static_cast<uint8_t>(Integer(o["stopBits"], where + ".stopBits", 0, 255));
    if (o.contains("parity"))
        c.parity = static_cast<uint8_t>(Integer(o["parity"], where + ".parity", 0, 255));
    if (o.contains("flow"))
        c.flow = static_cast<uint8_t>(Integer(o["flow"], where + ".flow", 0, 255));
    if (o.contains("digest")) c.digest = Code(o["digest"], where + ".digest");
}

// Like ReadConfig, changes only what the object names. The two drop counters take whole numbers up
// to a million, while the others are switches, apart from the list of muted telegrams.
void ReadFaults(const QJsonObject& o, const std::string& where, GatewayFaults& f) {
    OnlyKeys(o, where,
             {"silent", "badMarker", "wrongMac", "wrongType", "badChecksum", "duplicateReplies",
              "mute", "dropConfigWrites", "dropNetworkUpdates", "ignoreWrites"});
    if (o.contains("silent")) f.silent = Bool(o["silent"], where + ".silent");
    if (o.contains("badMarker")) f.badMarker = Bool(o["badMarker"], where + ".badMarker");
    if (o.contains("wrongMac")) f.wrongMac = Bool(o["wrongMac"], where + ".wrongMac");
    if (o.contains("wrongType")) f.wrongType = Bool(o["wrongType"], where + ".wrongType");
    if (o.contains("badChecksum")) f.badChecksum = Bool(o["badChecksum"], where + ".badChecksum");
    if (o.contains("duplicateReplies"))
        f.duplicateReplies = Bool(o["duplicateReplies"], where + ".duplicateReplies");
    if (o.contains("dropConfigWrites"))
        f.dropConfigWrites = static_cast<int>(
            Integer(o["dropConfigWrites"], where + ".dropConfigWrites", 0, 1000000));
    if (o.contains("dropNetworkUpdates"))
        f.dropNetworkUpdates = static_cast<int>(
            Integer(o["dropNetworkUpdates"], where + ".dropNetworkUpdates", 0, 1000000));
    if (o.contains("ignoreWrites"))
        f.ignoreWrites = Bool(o["ignoreWrites"], where + ".ignoreWrites");
    if (o.contains("mute")) {
        QJsonArray a = Array(o["mute"], where + ".mute");
        for (int i = 0; i < a.size(); ++i) {
            // The index goes into the place, so an unknown second name is reported at "mute[1]".
            std::string w = where + ".mute[" + std::to_string(i) + "]";
            std::string name = Text(a[i], w);
            auto t = TelegramFromName(name);
            if (!t) {
                Fail(w, "unknown telegram \"" + name +
                            "\" (search, identity, network, config, config-write, oem-write, "
                            "ip-setup, network-update)");
            }
            // Bits are added with OR, so the order of the names does not matter and a name given
            // twice counts once.
            f.muted |= MuteBit(*t);
        }
    }
}

GatewayDescription ReadGateway(const QJsonObject& o, const std::string& where) {
    OnlyKeys(
        o, where,
        {"name", "segment", "family", "type", "mac", "ip", "dhcp", "mask", "hostBits",
         "defaultGateway", "firmware", "oemText", "latencyMs", "config", "password", "faults"});
    GatewayDescription d;
    GatewaySettings& g = d.gateway;
    // Set before the key is looked at, so a gateway without "oemText" carries the program's own
    // text, whatever its family. An explicit empty text replaces it.
    g.oemText = std::string(OemIdentificationText());
    if (o.contains("name")) g.name = Text(o["name"], where + ".name");
    if (o.contains("segment"))
        d.segment = static_cast<int>(Integer(o["segment"], where + ".segment", 0, 1000));
    if (o.contains("family"))
        g.family = static_cast<int>(Integer(o["family"], where + ".family", 0, 1));
    if (o.contains("type")) g.typeCode = Code(o["type"], where + ".type");
    // The MAC and the IP address are the two keys a gateway must have; the others fall back to
    // defaults.
    if (!o.contains("mac")) Fail(where, "missing \"mac\"");
    std::string mac = Text(o["mac"], where + ".mac");
    if (!ParseMacText(mac, g.mac))
        Fail(where + ".mac", "expected six hex bytes like 00-11-22-33-44-55, got \"" + mac + "\"");
    if (!o.contains("ip")) Fail(where, "missing \"ip\"");
    g.ip = Address(o["ip"], where + ".ip");
    if (o.contains("dhcp")) g.dhcp = Bool(o["dhcp"], where + ".dhcp");
    // Both keys set the same field, so giving both is refused rather than letting one win by its
    // place in the code.
    if (o.contains("mask") && o.contains("hostBits"))
        Fail(where, "give \"mask\" or \"hostBits\", not both");
    if (o.contains("mask")) g.mask = Address(o["mask"], where + ".mask");
    if (o.contains("hostBits")) {
        auto n = Integer(o["hostBits"], where + ".hostBits", 0, 32);
        g.mask = n >= 32 ? 0 : 0xFFFFFFFFu << n;
    }
    if (o.contains("defaultGateway"))
        g.defaultGateway = Address(o["defaultGateway"], where + ".defaultGateway");
    if (o.contains("firmware")) Firmware(o["firmware"], where + ".firmware", g);
    if (o.contains("oemText")) {
        g.oemText = Text(o["oemText"], where + ".oemText");
        // The size is in UTF-8 bytes, so a letter outside ASCII uses up more than one of the 121.
        if (g.oemText.size() > 121) Fail(where + ".oemText", "longer than 121 characters");
    }
    if (o.contains("latencyMs"))
        g.latencyMs = static_cast<int>(Integer(o["latencyMs"], where + ".latencyMs", 0, 600000));
    if (o.contains("config"))
        ReadConfig(Object(o["config"], where + ".config"), where + ".config", g.config);
    if (o.contains("password")) {
        // Asks the JSON object and not g.config, where a digest that was given could not be told
        // from the default. A "config" of the wrong type has already failed above, and a missing
        // one reads as an empty object here, so a password alone is accepted.
        if (o["config"].toObject().contains("digest"))
            Fail(where, "give \"password\" or \"config.digest\", not both");
        // Only stored here; the digest is worked out when the gateway is built or run.
        d.lockPassword = Text(o["password"], where + ".password");
    }
    if (o.contains("faults"))
        ReadFaults(Object(o["faults"], where + ".faults"), where + ".faults", g.faults);
    return d;
}

// All three lists are optional and stay empty when absent. Entries keep the order of the file,
// which matters for adapters because the simulated LAN prefers the first one that fits.
LanDescription ReadLan(const QJsonObject& root) {
    OnlyKeys(root, "top level", {"adapters", "gateways", "takenPorts"});
    LanDescription lan;
    if (root.contains("adapters")) {
        QJsonArray a = Array(root["adapters"], "adapters");
        for (int i = 0; i < a.size(); ++i) {
            std::string where = "adapters[" + std::to_string(i) + "]";
            QJsonObject o = Object(a[i], where);
            OnlyKeys(o, where, {"address", "mask", "segment"});
            AdapterDescription ad;
            if (o.contains("address")) ad.address = Address(o["address"], where + ".address");
            if (o.contains("mask")) ad.mask = Address(o["mask"], where + ".mask");
            // Adapters may have -1 for not connected, unlike gateways, whose segment starts at 0
            // in ReadGateway.
            if (o.contains("segment"))
                ad.segment = static_cast<int>(Integer(o["segment"], where + ".segment", -1, 1000));
            lan.adapters.push_back(ad);
        }
    }
    if (root.contains("gateways")) {
        QJsonArray a = Array(root["gateways"], "gateways");
        for (int i = 0; i < a.size(); ++i) {
            std::string where = "gateways[" + std::to_string(i) + "]";
            lan.gateways.push_back(ReadGateway(Object(a[i], where), where));
        }
    }
    if (root.contains("takenPorts")) {
        QJsonArray a = Array(root["takenPorts"], "takenPorts");
        for (int i = 0; i < a.size(); ++i) {
            // Port 0 is refused because it names no port that a program could hold;
            // SimulatedLan::Open takes it as a request to pick one.
            lan.takenPorts.push_back(static_cast<uint16_t>(
                Integer(a[i], "takenPorts[" + std::to_string(i) + "]", 1, 65535)));
        }
    }
    return lan;
}

// The reverse of Address: 0xC0A8010A becomes 192.168.1.10.
QString Dotted(uint32_t v) {
    return QStringLiteral("%1.%2.%3.%4")
        .arg(v >> 24)
        .arg((v >> 16) & 0xFF)
        .arg((v >> 8) & 0xFF)
        .arg(v & 0xFF);
}

// Prefix and eight digits, the form Code reads back. That takes 10 characters and the closing
// null, which the buffer holds.
QString Hex32(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", v);
    return QString::fromLatin1(buf);
}

QJsonObject WriteGateway(const GatewayDescription& d) {
    // Written from the running gateway and not from d.gateway, so that a lock password has already
    // become the digest. The "password" key itself is left out, because ReadGateway refuses it
    // together with "config.digest". A description with a password therefore loads back with a
    // digest in its place and does not compare equal to the first.
    const SimGateway model = d.Running();
    const GatewaySettings g = model.Settings();
    QJsonObject o;
    o["name"] = QString::fromStdString(g.name);
    o["segment"] = d.segment;
    o["family"] = g.family;
    o["type"] = Hex32(g.typeCode);
    o["mac"] = QString::fromStdString(model.MacText());
    o["ip"] = Dotted(g.ip);
    o["dhcp"] = g.dhcp;
    // The mask is written as an address even if it was read from "hostBits"; writing both would
    // make the file unreadable for ReadGateway.
    o["mask"] = Dotted(g.mask);
    o["defaultGateway"] = Dotted(g.defaultGateway);
    char fw[8];
    // Two bytes in hexadecimal need at most "FF.FF", 5 characters and the null.
    std::snprintf(fw, sizeof fw, "%X.%X", g.firmwareMajor, g.firmwareMinor);
    o["firmware"] = QString::fromLatin1(fw);
    o["oemText"] = QString::fromStdString(g.oemText);
    o["latencyMs"] = g.latencyMs;
    QJsonObject c;
    c["mode"] = g.config.mode;
    c["port"] = g.config.port;
    c["remoteIp"] = Dotted(g.config.remoteIp);
    c["allowedMask"] = Dotted(g.config.allowedMask);
    c["baud"] = g.config.baud;
    c["dataBits"] = g.config.dataBits;
    c["stopBits"] = g.config.stopBits;
    c["parity"] = g.config.parity;
    c["flow"] = g.config.flow;
    c["digest"] = Hex32(g.config.digest);
    o["config"] = c;
    QJsonObject f;
    f["silent"] = g.faults.silent;
    f["badMarker"] = g.faults.badMarker;
    f["wrongMac"] = g.faults.wrongMac;
    f["wrongType"] = g.faults.wrongType;
    f["badChecksum"] = g.faults.badChecksum;
    f["duplicateReplies"] = g.faults.duplicateReplies;
    f["dropConfigWrites"] = g.faults.dropConfigWrites;
    f["dropNetworkUpdates"] = g.faults.dropNetworkUpdates;
    f["ignoreWrites"] = g.faults.ignoreWrites;
    QJsonArray mute;
    // Turns the bit set back into names. This relies on the telegram values running from 0 without
    // gaps up to Unknown, so a new telegram belongs before Unknown.
    for (int t = 0; t < static_cast<int>(Telegram::Unknown); ++t) {
        if (g.faults.muted & MuteBit(static_cast<Telegram>(t))) {
            // Only the pointer is passed on, so the name must end with a null, as a string literal
            // does.
            mute.append(QString::fromLatin1(TelegramName(static_cast<Telegram>(t)).data()));
        }
    }
    f["mute"] = mute;
    o["faults"] = f;
    return o;
}

}  // namespace

// Text that is no JSON, or whose top level is not an object, gives Syntax; a JsonError from the
// readers gives Content. Reading stops at the first problem, and the half-filled description is
// dropped.
Result<LanDescription> ParseLanJson(const std::string& text, const std::string& origin) {
    QJsonParseError pe;
    QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(text), &pe);
    if (pe.error != QJsonParseError::NoError)
        return Error(LanJsonProblem::Syntax, 0,
                     origin + ": not valid JSON at offset " + std::to_string(pe.offset) + ": " +
                         Str(pe.errorString()));
    if (!doc.isObject())
        return Error(LanJsonProblem::Syntax, 0, origin + ": top level: expected an object");
    try {
        return ReadLan(doc.object());
    } catch (const JsonError& e) {
        return Error(LanJsonProblem::Content, 0, origin + ": " + e.where + ": " + e.reason);
    }
}

Result<LanDescription> LoadLanJson(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return Error(LanJsonProblem::Unreadable, 0,
                     path + ": cannot read: " + Str(file.errorString()));
    // An empty file needs no check of its own, since the parser reports it as a syntax error.
    QByteArray bytes = file.readAll();
    return ParseLanJson(bytes.toStdString(), path);
}

// Writes the fields out even when they hold their defaults, so a saved file does not change its
// meaning if a default does.
std::string LanToJson(const LanDescription& lan) {
    QJsonObject root;
    QJsonArray adapters;
    for (const auto& a : lan.adapters) {
        QJsonObject o;
        o["address"] = Dotted(a.address);
        o["mask"] = Dotted(a.mask);
        o["segment"] = a.segment;
        adapters.append(o);
    }
    root["adapters"] = adapters;
    QJsonArray gateways;
    for (const auto& g : lan.gateways) gateways.append(WriteGateway(g));
    root["gateways"] = gateways;
    QJsonArray taken;
    for (uint16_t p : lan.takenPorts) taken.append(p);
    root["takenPorts"] = taken;
    return QJsonDocument(root).toJson(QJsonDocument::Indented).toStdString();
}

Result<void> SaveLanJson(const std::string& path, const LanDescription& lan) {
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly))
        return Error(LanJsonProblem::Unwritable, 0,
                     path + ": cannot write: " + Str(file.errorString()));
    std::string text = LanToJson(lan);
    // The commit runs only after every byte was accepted. If either step fails, the QSaveFile goes
    // away without replacing the target, so an earlier file at that path stays whole.
    if (file.write(text.data(), static_cast<qint64>(text.size())) !=
            static_cast<qint64>(text.size()) ||
        !file.commit())
        return Error(LanJsonProblem::Unwritable, 0,
                     path + ": cannot write: " + Str(file.errorString()));
    return Ok();
}

}  // namespace lanvero::sim
