#include "fuzz_targets.h"

void FuzzResultFiles(TFuzzBytes Data);

std::span<const TFuzzTargetInfo> DataCompareFuzzTargets()
{
    static constexpr TFuzzTargetInfo Targets[] = {
        {"result_files", FuzzResultFiles},
    };
    return Targets;
}
