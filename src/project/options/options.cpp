/*
 * Builds an option set from the part objects its type calls for and routes every question about
 * options to the parts in force. SetOptionsType frees the old parts, builds new ones from the
 * type's record in OptionSetParts, then tries stored defaults. Where a set holds both an own and
 * an internal table, compare or script object, the Use flags choose which one the getters return.
 * Defaults, level setters and compare checks all go through the getters, and the set's Azure flags
 * are copied into parts as they are reached.
 */
#include "project/options/options.h"

#include "project/options/option_set_parts.h"
#include "project/persist/property_copier.h"

#include <array>
#include <stdexcept>

namespace {

// Indexed by the option type; the 17 texts end at otOraSSComp, so every later type gives an empty
// text.
constexpr std::array<QStringView, 17> OptionTypeTexts = {
    u"Type of options is not defined",
    u"SQL Server View",
    u"Oracle View",
    u"MySQL View",
    u"SQL Server Compare",
    u"Oracle Compare",
    u"MySQL Compare",
    u"SQL Server Data Compare",
    u"Oracle Data Compare",
    u"MySQL Data Compare",
    u"SQL Server and Oracle Compare",
    u"SQL Server and MySQL Compare",
    u"Oracle and MySQL Compare",
    u"SQL Server and Oracle Data Compare",
    u"SQL Server and MySQL Data Compare",
    u"Oracle and MySQL Data Compare",
    u"Oracle Compare and SQL Server Compare",
};

// A new part of the class Maker makes, which must be a T, with its defaults
// and help. The view flag comes first since it decides defaults and texts.
template <class T>
std::unique_ptr<T> MakePart(TPartMaker Maker, bool IsViewOptions)
{
    if (!Maker) {
        return nullptr;
    }
    std::unique_ptr<TBaseOptions> made = Maker();
    // A maker of the wrong class for its slot is a programming error and stops the build.
    auto* part = dynamic_cast<T*>(made.get());
    if (!part) {
        throw std::logic_error("an option set part is not of its slot's class");
    }
    // Ownership moves from the base pointer to the typed one; without the release both would
    // delete the part.
    made.release();
    std::unique_ptr<T> owned(part);
    owned->IsViewOptions = IsViewOptions;
    owned->LoadDefaults();
    return owned;
}

template <class T>
T* InForce(bool UseInternal, const std::unique_ptr<T>& Internal, const std::unique_ptr<T>& Own)
{
    return UseInternal ? Internal.get() : Own.get();
}

} // namespace

TOptions::TOptions() = default;

TOptions::~TOptions() = default;

void TOptions::Assign(const TPersistent* Source)
{
    // The type is copied first so that this set already has parts of the source's classes when the
    // base copy runs.
    if (const auto* options = dynamic_cast<const TOptions*>(Source)) {
        SetOptionsType(options->OptionsType());
    }
    TBaseOptions::Assign(Source);
}

void TOptions::SetOptionsType(TOptionsType Value)
{
    if (Value == FOptionsType) {
        return;
    }
    const TOptionSetParts* parts = OptionSetParts(Value);
    // Checked before anything is freed, so a failing call, such as one for otOraSSDataComp, leaves
    // the old type and parts in place.
    if (!parts) {
        throw EOptionsError("options not defined for this type");
    }
    FreeParts();
    FOptionsType = Value;
    // Set before the parts are built because BuildParts hands it to them.
    IsViewOptions = Value == otSSView || Value == otOraView || Value == otMySQLView;
    BuildParts(*parts);
    FAllowedList = parts->AllowedGroups.toString();
    // Every part already holds its factory defaults and help; stored
    // defaults of the type, where there are any, replace the published ones.
    LoadExternalDefaults();
}

void TOptions::FreeParts()
{
    FDataMapOptions.reset();
    FDataScriptOptions.reset();
    FScriptOptions.reset();
    FDataCompareOptions.reset();
    FCompareOptions.reset();
    FLoadOptions.reset();
    FTableOptions.reset();
    FDisplayOptions.reset();
    FInternalScriptOptions.reset();
    FInternalTableOptions.reset();
    FInternalCompareOptions.reset();
    FDataExportOptions.reset();
    // The Use flags are cleared with the parts so no getter goes on choosing an internal object
    // that was freed.
    UseInternalScriptOptions = false;
    UseInternalTableOptions = false;
    UseInternalCompareOptions = false;
}

// Every part gets its defaults and help when it is made, so that switches a
// class holds without publishing have their factory values even when
// stored defaults fill the published ones.
void TOptions::BuildParts(const TOptionSetParts& Parts)
{
    // Example: SSView has the flag and is a view set, so its table and compare objects get true;
    // SSComp has the flag but IsViewOptions is false, so they get false.
    const bool tableView = Parts.ViewFlagToTableAndCompare && IsViewOptions;
    FLoadOptions = MakePart<TBaseLoadOptions>(Parts.Load, IsViewOptions);
    FTableOptions = MakePart<TBaseTableOptions>(Parts.Table, tableView);
    FCompareOptions = MakePart<TBaseCompareOptions>(Parts.Compare, tableView);
    FDisplayOptions = MakePart<TBaseViewOptions>(Parts.Display, false);
    FScriptOptions = MakePart<TScriptOptions>(Parts.Script, false);
    FInternalScriptOptions = MakePart<TScriptOptions>(Parts.InternalScript, false);
    FDataMapOptions = MakePart<TBaseDataMapOptions>(Parts.DataMap, false);
    FDataCompareOptions = MakePart<TBaseDataCompareOptions>(Parts.DataCompare, false);
    FDataScriptOptions = MakePart<TBaseDataScriptOptions>(Parts.DataScript, false);
    FDataExportOptions = MakePart<TBaseDataExportOptions>(Parts.DataExport, false);
    FInternalTableOptions = MakePart<TBaseTableOptions>(Parts.InternalTable, false);
    FInternalCompareOptions = MakePart<TBaseCompareOptions>(Parts.InternalCompare, false);
    UseInternalScriptOptions = Parts.InternalScriptInUse;
    // Internal table and compare objects are in force whenever the type makes them.
    UseInternalTableOptions = FInternalTableOptions != nullptr;
    UseInternalCompareOptions = FInternalCompareOptions != nullptr;
}

QString TOptions::OptionTypeAsText() const
{
    const auto index = static_cast<std::size_t>(FOptionsType);
    return index < OptionTypeTexts.size() ? OptionTypeTexts[index].toString() : QString();
}

bool TOptions::ThisOptionAllowed(QStringView OptionName) const
{
    // Example: with the compare groups, "TableOptions" finds ",TableOptions," while "Options"
    // finds no comma-framed match.
    return FAllowedList.contains(u',' + OptionName.toString() + u',');
}

// The parts in force in the order defaults and levels reach them; the data
// export options are not among them.
template <class Visit>
void TOptions::ForEachPartInForce(Visit&& Run) const
{
    // The getters pick internal or own objects, so only the parts in force are visited.
    TBaseOptions* const parts[] = {FLoadOptions.get(),       GetTableOptions(),         GetCompareOptions(),
                                   FDisplayOptions.get(),    GetScriptOptions(),        FDataMapOptions.get(),
                                   GetDataCompareOptions(),  GetDataScriptOptions()};
    for (TBaseOptions* part : parts) {
        if (part) {
            Run(*part);
        }
    }
}

void TOptions::LoadDefaults()
{
    // Stored defaults, when they load, come from the cached set through Assign and the factory
    // path is skipped.
    if (LoadExternalDefaults()) {
        return;
    }
    ForEachPartInForce([](TBaseOptions& Part) { Part.LoadDefaults(); });
    // The export options are outside ForEachPartInForce, so their defaults are reset here.
    if (FDataExportOptions) {
        FDataExportOptions->LoadDefaults();
    }
}

void TOptions::CopyDataScriptToScript()
{
    const TBaseDataScriptOptions* data = GetDataScriptOptions();
    TScriptOptions* script = GetScriptOptions();
    // Nothing is copied unless the set has both objects; for data sets the script object in force
    // is the internal one.
    if (!data || !script) {
        return;
    }
    script->TransactionIsolation = data->TransactionIsolation;
    script->StopOnErrors = data->StopOnErrors;
    script->PreScript = data->PreScript;
    script->PostScript = data->PostScript;
    script->IndentSpaces = data->IndentSpaces;
}

void TOptions::SetSourceOriginalLevel(int Value)
{
    // The set's own level is set before each part in force gets the same value.
    TBaseOptions::SetSourceOriginalLevel(Value);
    ForEachPartInForce([Value](TBaseOptions& Part) { Part.SetSourceOriginalLevel(Value); });
}

void TOptions::SetTargetOriginalLevel(int Value)
{
    TBaseOptions::SetTargetOriginalLevel(Value);
    ForEachPartInForce([Value](TBaseOptions& Part) { Part.SetTargetOriginalLevel(Value); });
}

void TOptions::ShareAzureFlags(TBaseOptions& Part) const
{
    Part.AzureActive = AzureActive;
    Part.Azure12Active = Azure12Active;
}

bool TOptions::AllowCompare(const QString& SourcePropName, const QString& TargetPropName,
                            const QString& ListName) const
{
    // Properties of different names are allowed without asking any part.
    if (SourcePropName != TargetPropName) {
        return true;
    }
    TBaseCompareOptions* compare = GetCompareOptions();
    // The compare object's list check runs before any part's own check.
    if (compare && !compare->AllowListCompare(SourcePropName, TargetPropName, ListName)) {
        return false;
    }
    TBaseOptions* const parts[] = {FLoadOptions.get(), GetTableOptions(), compare, GetDataCompareOptions()};
    for (TBaseOptions* part : parts) {
        if (part) {
            ShareAzureFlags(*part);
            // Each part gets the set's Azure flags just before it is asked, and the first part
            // that refuses decides.
            if (!part->AllowCompare(SourcePropName, TargetPropName, ListName)) {
                return false;
            }
        }
    }
    return true;
}

TBaseTableOptions* TOptions::GetTableOptions() const
{
    TBaseTableOptions* table = InForce(UseInternalTableOptions, FInternalTableOptions,
                                                          FTableOptions);
    if (table) {
        // Every read of the table object refreshes its Azure flags from the set.
        ShareAzureFlags(*table);
    }
    return table;
}

TBaseCompareOptions* TOptions::GetCompareOptions() const
{
    return InForce(UseInternalCompareOptions, FInternalCompareOptions, FCompareOptions);
}

TScriptOptions* TOptions::GetScriptOptions() const
{
    return InForce(UseInternalScriptOptions, FInternalScriptOptions, FScriptOptions);
}
