#include "fuzz_targets.h"

void FuzzResultFiles(TFuzzBytes Data);
void FuzzBrowserReply(TFuzzBytes Data);

std::span<const TFuzzTargetInfo> DataCompareFuzzTargets()
{
    static constexpr TFuzzTargetInfo Targets[] = {
        {"result_files", FuzzResultFiles},
        // The load layer's readers of network answers; this library links
        // the load layer too.
        {"browser_reply", FuzzBrowserReply},
    };
    return Targets;
}
