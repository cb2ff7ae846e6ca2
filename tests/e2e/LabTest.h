#pragma once
// A test on the lab's LAN (netlab.sh with the gateways of LabGateways()): the lab is
// up before the test and down after it, and a failed test prints every telegram the
// gateways received. Where the lab cannot run (no root, no iproute2) the test is
// skipped with the reason.
#include <gtest/gtest.h>

#include <cstddef>
#include <iostream>
#include <string>

#include "LabGateways.h"
#include "NetLab.h"
#include "platform/UiThread.h"

namespace lanvero::e2e {

template <class Base = ::testing::Test>
class LabTest : public Base {
protected:
    // A fixture's own set-up goes on only while LabIsUp().
    void SetUp() override {
        const Result<void> up = lab.Up(Gateways());
        if (up) return;
        if (up.error().Is(LabProblem::Unavailable)) GTEST_SKIP() << up.error().text;
        FAIL() << up.error().text;
    }

    void TearDown() override {
        PumpMessages();  // anything still posted does nothing now
        if (this->HasFailure()) std::cout << "Telegrams the gateways received:\n" << lab.Report();
        EXPECT_EQ(lab.Down(), "");
    }

    // The lab's hosts; a fixture may change a gateway of them.
    virtual std::map<std::string, sim::LanDescription> Gateways() const { return LabGateways(); }

    bool LabIsUp() const { return !this->IsSkipped() && !this->HasFatalFailure(); }
    std::size_t LogSize(const char* host) { return lab.Received(host).size(); }

    NetLab lab;
};

}  // namespace lanvero::e2e
