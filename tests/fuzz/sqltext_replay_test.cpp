/*
 * Replays every SQL text target's corpus and kept inputs with no environment set up.
 */
#include "replay_test.h"

std::shared_ptr<void> MakeReplayEnvironment()
{
    return nullptr;
}

INSTANTIATE_TEST_SUITE_P(SqlText, FuzzInputReplayTest,
                         ::testing::ValuesIn(SqlTextFuzzTargets().begin(), SqlTextFuzzTargets().end()),
                         FuzzTargetName);
