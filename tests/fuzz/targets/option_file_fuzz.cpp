// The option files a user saves from the options page and the stored
// defaults read when a project of that kind is made: one of each kind that
// has a file, read through the run's cache of defaults.

#include "../fuzz_targets.h"

#include "project/options/default_option_files.h"
#include "project/options/global_options.h"
#include "project/options/options.h"

#include <QFileInfo>

#include <memory>

namespace {

// The run's cache of defaults, emptied however the read ends.
struct TDefaultsCache {
    TDefaultsCache() { TGlobalOptions::Create(); }
    ~TDefaultsCache() { TGlobalOptions::Free(); }
};

std::unique_ptr<TOptions> NewSet(TOptionsType Type, const QString& Folder)
{
    auto options = std::make_unique<TOptions>();
    options->ExternalFolder = Folder;
    options->SetOptionsType(Type);
    return options;
}

} // namespace

void FuzzOptionFile(TFuzzBytes Data)
{
    // The kinds that have a file of defaults: the first byte is the kind's
    // number less one.
    const auto type = static_cast<TOptionsType>(otSSView + TakeChoice(Data, otOraSSComp - otSSView + 1));
    const QString folder = QFileInfo(WriteFuzzFile(DefaultOptionsFileName(type), Data)).path();
    ExpectOnlyProjectErrors([&] {
        bool loaded = false;
        {
            TDefaultsCache cache;
            const std::unique_ptr<TOptions> options = NewSet(type, folder);
            loaded = options->LoadExternalDefaults();
            // What was read is written back as the program would save it.
            if (loaded && !options->SaveExternalDefaults()) {
                throw EFuzzInvariant("options read from a file could not be saved");
            }
        }
        // A file the program wrote reads back.
        if (loaded) {
            TDefaultsCache cache;
            if (!NewSet(type, folder)->LoadExternalDefaults()) {
                throw EFuzzInvariant("saved options do not read back");
            }
        }
    });
}
