#include "replay_test.h"

// The payloads are read and extracted in scratch folders alone.
std::shared_ptr<void> MakeReplayEnvironment()
{
    return nullptr;
}

INSTANTIATE_TEST_SUITE_P(Installer, FuzzInputReplayTest,
                         ::testing::ValuesIn(InstallerFuzzTargets().begin(), InstallerFuzzTargets().end()),
                         FuzzTargetName);
