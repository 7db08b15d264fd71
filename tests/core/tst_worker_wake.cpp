/*
 * Checks that all 100000 worker hand-overs finish, so no wake is lost.
 */
#include "tests/core/worker_wake_rounds.h"

#include <gtest/gtest.h>

TEST(WorkerWake, NoWakeIsLost)
{
    EXPECT_EQ(veska::test::workerWakeRounds(100000, std::chrono::seconds(60)), 100000);
}
