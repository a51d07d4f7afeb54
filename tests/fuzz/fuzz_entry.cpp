// The libFuzzer entry of one target, named by SQLQRX_FUZZ_TARGET_NAME; the
// classes of the layers the executable links are registered once, as at
// the program's start, and the home folder points at a private folder.

#include "fuzz_targets.h"

#include "core/core_classes.h"
#include "sqltext/sqltext_classes.h"
#ifdef SQLQRX_FUZZ_PROJECT_LAYER
#include "model/model_classes.h"
#include "project/persist/persist_classes.h"
#include "project/project_layer_classes.h"
#endif
#ifdef SQLQRX_FUZZ_DATACOMPARE_LAYER
#include "compare/compare_layer_classes.h"
#include "datacompare/datacompare_layer_classes.h"
#include "load/load_layer_classes.h"
#include "script/script_layer_classes.h"
#endif

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Picks the target table of the highest layer built in (installer, then data comparison, then
// project, else SQL text) and returns the Run of the first entry whose Name matches exactly, or
// nullptr when none matches.
TFuzzTarget FindTarget(const char* Name)
{
#if defined(SQLQRX_FUZZ_INSTALLER_LAYER)
    const std::span<const TFuzzTargetInfo> targets = InstallerFuzzTargets();
#elif defined(SQLQRX_FUZZ_DATACOMPARE_LAYER)
    const std::span<const TFuzzTargetInfo> targets = DataCompareFuzzTargets();
#elif defined(SQLQRX_FUZZ_PROJECT_LAYER)
    const std::span<const TFuzzTargetInfo> targets = ProjectFuzzTargets();
#else
    const std::span<const TFuzzTargetInfo> targets = SqlTextFuzzTargets();
#endif
    for (const TFuzzTargetInfo& target : targets) {
        if (std::strcmp(target.Name, Name) == 0) {
            return target.Run;
        }
    }
    return nullptr;
}

// Set once by LLVMFuzzerInitialize and then read for every input.
TFuzzTarget Target = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Static, so the private home folder lives for the whole run; HOME and XDG_CONFIG_HOME are set
    // before the QCoreApplication is made and before any class is registered.
    static std::unique_ptr<QTemporaryDir> home = std::make_unique<QTemporaryDir>();
    qputenv("HOME", home->path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home->path() + QStringLiteral("/.config")).toLocal8Bit());
    // Static because it must outlive this call and last for every input; Qt takes argc by
    // reference.
    static QCoreApplication app(*argc, *argv);
    RegisterCoreClasses();
    RegisterSQLTextClasses();
#ifdef SQLQRX_FUZZ_PROJECT_LAYER
    RegisterModelClasses();
    RegisterPersistClasses();
    RegisterProjectLayerClasses();
#endif
#ifdef SQLQRX_FUZZ_DATACOMPARE_LAYER
    RegisterLoadLayerClasses();
    RegisterCompareLayerClasses();
    RegisterScriptLayerClasses();
    RegisterDataCompareLayerClasses();
#endif
    // An unknown name aborts here, at start, rather than calling a null Target on the first input.
    Target = FindTarget(SQLQRX_FUZZ_TARGET_NAME);
    if (Target == nullptr) {
        std::fprintf(stderr, "no fuzz target named %s\n", SQLQRX_FUZZ_TARGET_NAME);
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    // The bytes go to the target unchanged; an escaping exception ends the run and libFuzzer keeps
    // the input, so the return is always 0.
    Target(TFuzzBytes(Data, Size));
    return 0;
}
