// End-to-end tests: the socket layer dispatches through the Qt event loop, so the
// tests run with an application object.
#include <gtest/gtest.h>
#include <sys/prctl.h>

#include <QCoreApplication>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    // The simulators that the lab script starts outlive the script; as their
    // subreaper this process collects them and sees how they ended.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    return RUN_ALL_TESTS();
}
