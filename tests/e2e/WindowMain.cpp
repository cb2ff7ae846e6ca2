// The main window on the end-to-end LAN: widgets on the offscreen platform, a
// per-user configuration folder of its own, the real network and the real clock.
#include <gtest/gtest.h>
#include <sys/prctl.h>

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdlib>

#include "resources/Strings.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    if (!config.isValid()) return 1;
    // Before the first QSettings object, which fixes the folders for the process.
    ::setenv("XDG_CONFIG_HOME", QDir(config.path()).absolutePath().toLocal8Bit().constData(), 1);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, config.path() + "/system");
    // English texts, chosen before the test cases (which hold expected texts) exist.
    lanvero::SetUiLanguage(lanvero::Language::English);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    // The simulators that the lab script starts outlive the script; as their
    // subreaper this process collects them and sees how they ended.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    return RUN_ALL_TESTS();
}
