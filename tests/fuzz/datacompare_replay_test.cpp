#include "replay_test.h"

// The result files are read from the scratch folder alone.
std::shared_ptr<void> MakeReplayEnvironment()
{
    return nullptr;
}

INSTANTIATE_TEST_SUITE_P(DataCompare, FuzzInputReplayTest,
                         ::testing::ValuesIn(DataCompareFuzzTargets().begin(), DataCompareFuzzTargets().end()),
                         FuzzTargetName);
