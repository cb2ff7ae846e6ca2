#pragma once
// The set configuration command's form as plain texts, as a window holds it.
#include <cstdint>
#include <optional>
#include <string>

#include "core/SetConfiguration.h"

namespace lanvero::test {

// The window's form as plain texts, to run the command as the window does
// without widgets: the communication and serial texts as the configuration write
// reads them, and the rest of the form.
struct SetConfigValues : FormTexts {
    std::string mac;
    std::string ip;
    std::string subnetMask;
    std::string defaultGateway;
    bool modeOffered = true;
    bool oemChecked = false;
    std::string oemTypeEntry;
    bool serialOffered = false;  // the form shows the serial lists (checked as the window's)
    // A planned write's TCP-Client mask bytes as the gateway held them (WritePlan).
    std::optional<uint32_t> hiddenAllowedMask;
};

// SetConfigForm over a SetConfigValues the caller owns; write-backs land in it.
class PlainSetConfigForm : public SetConfigForm {
public:
    explicit PlainSetConfigForm(SetConfigValues& values) : v_(values) {}
    std::string MacText() const override { return v_.mac; }
    std::string IpText() const override { return v_.ip; }
    void SetIpText(std::string text) override { v_.ip = std::move(text); }
    std::string SubnetMask() const override { return v_.subnetMask; }
    std::string DefaultGateway() const override { return v_.defaultGateway; }
    bool ModeOffered() const override { return v_.modeOffered; }
    int ModeIndex() const override { return v_.modeIndex; }
    std::string Port() const override { return v_.port; }
    std::string RemoteIp() const override { return v_.remoteIp; }
    std::string AllowedMask() const override { return v_.allowedMask; }
    std::string Baud() const override { return v_.baud; }
    std::string DataBits() const override { return v_.dataBits; }
    std::string StopBits() const override { return v_.stopBits; }
    int ParityIndex() const override { return v_.parityIndex; }
    int FlowIndex() const override { return v_.flowIndex; }
    bool OemChecked() const override { return v_.oemChecked; }
    void SetOemChecked(bool checked) override { v_.oemChecked = checked; }
    std::string OemTypeEntry() const override { return v_.oemTypeEntry; }
    bool SerialOffered() const override { return v_.serialOffered; }
    std::optional<uint32_t> HiddenAllowedMask() const override { return v_.hiddenAllowedMask; }

private:
    SetConfigValues& v_;
};

}  // namespace lanvero::test
