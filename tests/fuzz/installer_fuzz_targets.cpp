/*
 * Lists the installer's one fuzz target, its payload reader, by name.
 */
#include "fuzz_targets.h"

void FuzzInstallerPayload(TFuzzBytes Data);

std::span<const TFuzzTargetInfo> InstallerFuzzTargets()
{
    static constexpr TFuzzTargetInfo Targets[] = {
        {"installer_payload", FuzzInstallerPayload},
    };
    return Targets;
}
