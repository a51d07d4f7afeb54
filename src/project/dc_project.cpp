/*
 * Implements the data comparison project. It owns the mapped and unmapped table-pair lists, the
 * notes, optional source and target data schemas and, while a comparison is open, a list of
 * per-table results. Ownership moves in through the unique_ptr setters and out through the Release
 * methods: ReleaseMappedTables leaves an empty list behind, while the schema releases leave null.
 * Saving writes a filtered copy of the mapped pairs, records deselected tables as unused names,
 * and then swaps the full list back. The sixteen selection flags live as 'X' or space characters
 * in InitialSelection, and destruction removes the results' row and index files unless the project
 * is a duplicate.
 */
#include "project/dc_project.h"

#include "model/base_list.h"
#include "model/base_schema.h"
#include "core/class_registry.h"
#include "core/string_list.h"
#include "project/connection.h"
#include "project/dc_result.h"
#include "project/persist/property_copier.h"
#include "project/project_options.h"

#include <QFile>
#include <QStringList>

namespace {

// The flags of automatic inclusion that only the semi-automatic mode keeps.
constexpr int AutoInclusionFlags[] = {6, 7, 8, 9, 13, 14};

} // namespace

TDataCompareProject::TDataCompareProject(QObject* Owner)
    : TSchemaCompareProject(Owner)
    , FMappedTables(std::make_unique<TDC_Tables>())
    , FUnMappedTables(std::make_unique<TDC_Tables>())
    , FNotes(std::make_unique<TStringList>())
{
    // CreateOptions picks the data-compare option types only while the project type is
    // ptDataCompare.
    SetProjectType(ptDataCompare);
}

TDataCompareProject::~TDataCompareProject()
{
    // Frees the results and removes their files when the project is destroyed.
    DeleteResultFiles();
}

// Result files are collected before the results are freed and deleted last
// to first, the row file before its index; a file that cannot be deleted is
// left behind.
void TDataCompareProject::DeleteResultFiles()
{
    QStringList files;
    // A duplicate shares its files with another project, so it collects none, though its result
    // list is still freed below.
    if (FDataCompareResults && !FIsDuplicate) {
        for (int i = 0; i < FDataCompareResults->Count(); ++i) {
            const auto* result = FDataCompareResults->ItemAs<TDC_Result>(i);
            if (result && !result->Filename.isEmpty()) {
                // Each result adds its row file and then its index, so even positions hold row
                // files and the loop below steps by two from size-2. Example: results a and b give
                // [a.dat, a.zex, b.dat, b.zex], and b's pair is removed first.
                files << result->Filename << result->IndexFilename();
            }
        }
    }
    FDataCompareResults.reset();
    for (qsizetype i = files.size() - 2; i >= 0; i -= 2) {
        QFile::remove(files.at(i));
        QFile::remove(files.at(i + 1));
    }
}

void TDataCompareProject::Assign(const TPersistent* Source)
{
    // The base copy runs first, so a Source of another class still hands over the schema-compare
    // part before the early return.
    TSchemaCompareProject::Assign(Source);
    const auto* source = dynamic_cast<const TDataCompareProject*>(Source);
    if (!source) {
        return;
    }
    FMappedTables->Assign(source->FMappedTables.get());
    FUnMappedTables->Assign(source->FUnMappedTables.get());
    FUnused.Assign(source->FUnused);
    if (source->FTargetDataSchema) {
        if (!FTargetDataSchema) {
            // A missing target schema is made from the source schema's own class and kept only if
            // it is a TBaseSchema; otherwise the made object is freed when made leaves scope.
            auto made = source->FTargetDataSchema->ClassType().CreateInstance();
            if (auto* schema = dynamic_cast<TBaseSchema*>(made.get())) {
                made.release();
                FTargetDataSchema.reset(schema);
            }
        }
        if (FTargetDataSchema) {
            CopyPublishedProperties(source->FTargetDataSchema.get(), FTargetDataSchema.get());
        }
    }
    // Only an empty result list of the same store class is made, and only when this project has
    // none; the source's results themselves are not copied.
    if (source->FDataCompareResults && !FDataCompareResults) {
        FDataCompareResults = std::make_unique<TBaseList>(QStringLiteral("TmpStore for DC results"),
                                                          source->FDataCompareResults->StoreClass());
    }
    FNotes->Clear();
    for (int i = 0; i < source->FNotes->Count(); ++i) {
        FNotes->Add(source->FNotes->Strings(i));
    }
    InitialSelection = source->InitialSelection;
    Undefined = source->Undefined;
    StoreDiffData = source->StoreDiffData;
    StoreInSourceData = source->StoreInSourceData;
    StoreIdenticalData = source->StoreIdenticalData;
    StoreInTargetData = source->StoreInTargetData;
    // Set directly rather than through SetUpdateMode, so the copied selection flags are not
    // cleared again.
    FUpdateMode = source->FUpdateMode;
    ShownSettings = source->ShownSettings;
}

bool TDataCompareProject::SaveProject()
{
    auto selected = std::make_unique<TDC_Tables>();
    selected->Assign(FMappedTables.get());
    int removed = 0;
    // Runs backward so Delete(i) never shifts a table not yet visited. Selected tables leave the
    // unused names in both forms; unselected ones join them and are dropped from the copy.
    for (int i = selected->Count() - 1; i >= 0; --i) {
        const TDCTable* table = selected->GetItem(i);
        const QString name = UnusedTableName(table->SrcOwner, table->SrcTable);
        if (table->Selected()) {
            FUnused.Remove(name, UnusedTableLegacyForm(table->SrcOwner, table->SrcTable));
        } else {
            FUnused.Add(name);
            selected->Delete(i);
            ++removed;
        }
    }
    // Counts the kept and the left-out tables. Example: 5 pairs with 2 unselected write 3 and
    // store 5.
    FTotalMapped = selected->Count() + removed;
    // The project's own pairs go back however the write ends.
    std::swap(FMappedTables, selected);
    struct TPutBack {
        std::unique_ptr<TDC_Tables>& Current;
        std::unique_ptr<TDC_Tables>& Own;
        ~TPutBack() { std::swap(Current, Own); }
    } putBack{FMappedTables, selected};
    // The base save reads FMappedTables, which at this point is the filtered copy; the names added
    // to FUnused stay after the save.
    return TSchemaCompareProject::SaveProject();
}

void TDataCompareProject::CreateOptions()
{
    // Falls back to the schema-compare options unless this is a data comparison with both
    // connections set; the option type then follows the two connections' load types.
    if (GetProjectType() != ptDataCompare || !SourceConnection() || !TargetConnection()) {
        TSchemaCompareProject::CreateOptions();
        return;
    }
    UseOptionsType(DataCompareOptionsType(SourceConnection()->GetLoadType(), TargetConnection()->GetLoadType()));
}

void TDataCompareProject::SetMap(std::unique_ptr<TDC_Tables> AMappedTables)
{
    FMappedTables = std::move(AMappedTables);
}

std::unique_ptr<TDC_Tables> TDataCompareProject::ReleaseMappedTables()
{
    // Leaves a fresh empty list behind, so MappedTables stays non-null after a release.
    return std::exchange(FMappedTables, std::make_unique<TDC_Tables>());
}

int TDataCompareProject::SelectedMapped() const
{
    // Counts the selected pairs; a list that SetMap set to null gives 0.
    return FMappedTables ? FMappedTables->ActiveCount() : 0;
}

bool TDataCompareProject::IsUnSelectedTable(const TDCTable& Table) const
{
    // Matches either the current separator form of the name or a stored hash of the older
    // owner-plus-table form.
    return FUnused.Contains(UnusedTableName(Table.SrcOwner, Table.SrcTable),
                            UnusedTableLegacyForm(Table.SrcOwner, Table.SrcTable));
}

void TDataCompareProject::RemoveUnselected(const TDCTable& Table)
{
    FUnused.Remove(UnusedTableName(Table.SrcOwner, Table.SrcTable),
                   UnusedTableLegacyForm(Table.SrcOwner, Table.SrcTable));
}

void TDataCompareProject::PadSelection()
{
    // Shorter text is padded with spaces to sixteen characters; longer text is kept as it is.
    if (InitialSelection.size() < SelectionFlagCount) {
        InitialSelection = InitialSelection.leftJustified(SelectionFlagCount, u' ');
    }
}

bool TDataCompareProject::GetSelectionFlag(int N)
{
    PadSelection();
    // An 'X' at index N-1 means set; for example, N of 3 reads the third character.
    return N >= 1 && N <= InitialSelection.size() && InitialSelection.at(N - 1) == u'X';
}

void TDataCompareProject::SetSelectionFlag(int N, bool Flag)
{
    PadSelection();
    // Positions past 16 are ignored, even when the text is longer.
    if (N >= 1 && N <= SelectionFlagCount) {
        InitialSelection[N - 1] = Flag ? u'X' : u' ';
    }
}

void TDataCompareProject::SetUpdateMode(int Value)
{
    // Setting the same mode again leaves the flags alone.
    if (Value == FUpdateMode) {
        return;
    }
    FUpdateMode = Value;
    // Modes 1 and 2 clear flags 6, 7, 8, 9, 13 and 14; mode 3 and any other value keep them.
    if (Value == 1 || Value == 2) {
        for (const int flag : AutoInclusionFlags) {
            SetSelectionFlag(flag, false);
        }
    }
}

void TDataCompareProject::SetSourceDataSchema(std::unique_ptr<TBaseSchema> NewSchema)
{
    FSourceDataSchema = std::move(NewSchema);
}

void TDataCompareProject::SetTargetDataSchema(std::unique_ptr<TBaseSchema> NewSchema)
{
    FTargetDataSchema = std::move(NewSchema);
}

std::unique_ptr<TBaseSchema> TDataCompareProject::ReleaseSourceSchema()
{
    // Hands ownership out and leaves the member null, unlike ReleaseMappedTables.
    return std::move(FSourceDataSchema);
}

std::unique_ptr<TBaseSchema> TDataCompareProject::ReleaseTargetSchema()
{
    return std::move(FTargetDataSchema);
}

void TDataCompareProject::ClearDataSchema()
{
    FSourceDataSchema.reset();
    FTargetDataSchema.reset();
}

void TDataCompareProject::SetDataCompareResults(std::unique_ptr<TBaseList> Value)
{
    FDataCompareResults = std::move(Value);
}

bool TDataCompareProject::BaseListLoop(const std::function<bool(TDC_Tables&, void*, void*)>& ProcessFunc,
                                       void* Item2, void* Item3)
{
    // Only the mapped pairs are passed, not the unmapped ones; with no list, ProcessFunc is not
    // called and the result is true.
    return !FMappedTables || ProcessFunc(*FMappedTables, Item2, Item3);
}

void RegisterDataCompareProjectClasses()
{
    RegisterDCTableClasses();
    RegisterClass<TDataCompareProject>();
}
