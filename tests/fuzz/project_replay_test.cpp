#include "replay_test.h"

#include "project/temp_home.h"

// The readers of settings and projects look into the user's folders.
std::shared_ptr<void> MakeReplayEnvironment()
{
    return std::make_shared<TTempHome>();
}

INSTANTIATE_TEST_SUITE_P(Project, FuzzInputReplayTest,
                         ::testing::ValuesIn(ProjectFuzzTargets().begin(), ProjectFuzzTargets().end()),
                         FuzzTargetName);
