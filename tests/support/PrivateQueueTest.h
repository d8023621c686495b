// A test suite over one private scheduler, started before its first test and
// stopped after its last: starting cupsd takes longer than most tests.
#pragma once

#include "tests/support/PrivateCups.h"

#include <gtest/gtest.h>

namespace testsupport {

// Base: the fixture the suite needs besides the scheduler.
template <class Base = ::testing::Test> class PrivateQueueTest : public Base {
protected:
    // raw: a queue without a driver (AddRawQueue), else one that takes PDF.
    explicit PrivateQueueTest(const char* queue, bool raw = false) : FQueue(queue), FRaw(raw) {}

    static void SetUpTestSuite() { cups = new PrivateCups; }
    static void TearDownTestSuite() {
        delete cups;
        cups = nullptr;
    }

    // Each test: the queue is the default and has no stored jobs. A test
    // that was skipped or failed here stops before its own set-up.
    void SetUp() override {
        Base::SetUp();
        if (!Ready()) return;
        VANTREL_REQUIRE_CUPS(*cups);
        ASSERT_TRUE(FRaw ? cups->AddRawQueue(FQueue, true) : cups->AddQueue(FQueue, true)) << cups->Reason();
        cups->ClearStoredJobs();
    }
    // Whether the set-up so far let the test go on.
    bool Ready() const { return !this->IsSkipped() && !this->HasFatalFailure(); }

    inline static PrivateCups* cups = nullptr;

private:
    const char* FQueue;
    bool FRaw;
};

} // namespace testsupport
