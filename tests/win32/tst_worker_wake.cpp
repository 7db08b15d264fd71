/*
 * Checks that workerWakeRounds reports all 100000 rounds within a 60-second limit.
 */
#include "tests/core/worker_wake_rounds.h"
#include "tests/win32/harness.h"

VESKA_TEST(noWakeIsLost)
{
    CHECK_EQ(veska::test::workerWakeRounds(100000, std::chrono::seconds(60)), 100000);
}

VESKA_TEST_MAIN()
