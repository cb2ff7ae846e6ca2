#pragma once
// The auxiliary dialogs against a widgetless main window, an edition profile in
// the test's configuration folder, the simulated LAN under the virtual clock and
// recorded message boxes, beeps and wait cursor. Dialogs run through a modal
// runner: a script that works the dialog's controls as the user would.
#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "app/Settings.h"
#include "platform/Clock.h"
#include "platform/DatagramNetwork.h"
#include "platform/UiThread.h"
#include "platform/dialog/UiServices.h"
#include "resources/Strings.h"
#include "sim/SimulatedLan.h"
#include "tests/support/MapOwner.h"
#include "ui/dialogs/ModalRunner.h"

namespace lanvero::test {

constexpr uint32_t Ip(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    return (a << 24) | (b << 16) | (c << 8) | d;
}

class DialogsTest : public ::testing::Test {
protected:
    DialogsTest() {
        SetUiLanguage(Language::German);
        UseClock(&clock);
        UseNetwork(&lan);
        SetUiServices(&ui);
        // Two adapters on two segments: the adapter broadcast list has two entries.
        lan.AddAdapter(Ip(192, 168, 1, 10), 0xFFFFFF00u, 0);
        lan.AddAdapter(Ip(10, 0, 0, 5), 0xFF000000u, 1);
        window.BuildAdapterBroadcastList();
        QFile::remove(QString::fromStdString(profile.FileName()));
    }
    ~DialogsTest() override {
        SetModalRunner(nullptr);
        PumpMessages();
        SetUiServices(nullptr);
        UseNetwork(nullptr);
        UseClock(nullptr);
    }

    // The next dialogs run this script instead of a window.
    void Script(std::function<void(DialogCore&)> script) { SetModalRunner(std::move(script)); }

    // A profile value as it is on disk; "<absent>" when there is none.
    std::string Stored(const char* name) const {
        QSettings file(QString::fromStdString(profile.FileName()), QSettings::IniFormat);
        const QString key = QStringLiteral("Settings/") + name;
        return file.contains(key) ? file.value(key).toString().toStdString() : "<absent>";
    }

    // A profile that cannot be written: its folder's name is taken by a file.
    Settings UnwritableProfile() {
        const std::filesystem::path folder =
            std::filesystem::path(std::getenv("XDG_CONFIG_HOME")) / "TVXCNFG0005";
        std::filesystem::remove_all(folder);
        std::ofstream(folder) << "not a folder";
        return Settings(5, "lanvero_dialogs_tests");
    }

    VirtualClock clock;
    sim::SimulatedLan lan{clock, PostToUiThread};
    RecordingUiServices ui;
    MapOwner window;
    Settings profile{0, "lanvero_dialogs_tests"};
};

}  // namespace lanvero::test
