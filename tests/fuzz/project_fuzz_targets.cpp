/*
 * Lists the project layer's file readers as fuzz targets. Each name also names the corpus and
 * kept-input folders. The libFuzzer entry and the project replay test both find targets through
 * this table, so a renamed entry no longer finds its inputs.
 */
#include "fuzz_targets.h"

void FuzzFastXmlReader(TFuzzBytes Data);
void FuzzSnapshotFile(TFuzzBytes Data);
void FuzzProjectFile(TFuzzBytes Data);
void FuzzSettingsFile(TFuzzBytes Data);
void FuzzProjectListFile(TFuzzBytes Data);
void FuzzLayoutsFile(TFuzzBytes Data);
void FuzzFilterFile(TFuzzBytes Data);
void FuzzV5ProjectFile(TFuzzBytes Data);
void FuzzOptionFile(TFuzzBytes Data);

std::span<const TFuzzTargetInfo> ProjectFuzzTargets()
{
    static constexpr TFuzzTargetInfo Targets[] = {
        {"fast_xml_reader", FuzzFastXmlReader},
        {"snapshot_file", FuzzSnapshotFile},
        {"project_file", FuzzProjectFile},
        {"settings_file", FuzzSettingsFile},
        {"project_list_file", FuzzProjectListFile},
        {"layouts_file", FuzzLayoutsFile},
        {"filter_file", FuzzFilterFile},
        {"v5_project_file", FuzzV5ProjectFile},
        {"option_file", FuzzOptionFile},
    };
    return Targets;
}
