#pragma once

#include "project/dc_tables.h"
#include "project/project.h"

#include <functional>
#include <memory>

class TBaseList;
class TBaseSchema;
class TStringList;

// A data comparison: a schema compare project that also holds the table
// pairs to compare with their column pairs and keys, what result rows to
// keep, sixteen settings flags and the update mode; while a comparison is
// open, its per-table results, whose row and index files it deletes when it
// is freed unless it is a duplicate sharing them.
class TDataCompareProject : public TSchemaCompareProject {
    Q_GADGET
    Q_PROPERTY(bool Undefined MEMBER Undefined)
    Q_PROPERTY(TDC_Tables* MappedTables READ MappedTables)
    Q_PROPERTY(bool StoreDiffData MEMBER StoreDiffData)
    Q_PROPERTY(bool StoreInSourceData MEMBER StoreInSourceData)
    Q_PROPERTY(bool StoreInTargetData MEMBER StoreInTargetData)
    Q_PROPERTY(bool StoreIdenticalData MEMBER StoreIdenticalData)
    Q_PROPERTY(QString InitialSelection MEMBER InitialSelection)
    Q_PROPERTY(int UpdateMode READ UpdateMode WRITE SetUpdateMode)
    Q_PROPERTY(bool ShownSettings MEMBER ShownSettings)
    Q_PROPERTY(TList* Unused READ Unused)

public:
    static constexpr int SelectionFlagCount = 16;

    explicit TDataCompareProject(QObject* Owner = nullptr);
    ~TDataCompareProject() override;

    void Assign(const TPersistent* Source) override;
    // Writes only the selected tables and remembers the others as unused.
    bool SaveProject() override;
    void CreateOptions() override;

    TDC_Tables* MappedTables() const { return FMappedTables.get(); }
    TDC_Tables* UnMappedTables() const { return FUnMappedTables.get(); }
    // Frees the current table pairs and takes AMappedTables.
    void SetMap(std::unique_ptr<TDC_Tables> AMappedTables);
    std::unique_ptr<TDC_Tables> ReleaseMappedTables();
    int SelectedMapped() const;

    // Hashes of deselected tables from older data.
    TList* Unused() const { return FUnused.LegacyHashes(); }
    const TUnusedNames& UnusedNames() const { return FUnused; }
    bool IsUnSelectedTable(const TDCTable& Table) const;
    void RemoveUnselected(const TDCTable& Table);

    // Position N counts from 1; outside 1 to 16 gives false and sets
    // nothing.
    bool GetSelectionFlag(int N);
    void SetSelectionFlag(int N, bool Flag);
    int UpdateMode() const { return FUpdateMode; }
    // 1 automatic, 2 manual, 3 semi-automatic; the first two clear the flags
    // of automatic inclusion.
    void SetUpdateMode(int Value);

    TBaseSchema* SourceDataSchema() const { return FSourceDataSchema.get(); }
    TBaseSchema* TargetDataSchema() const { return FTargetDataSchema.get(); }
    void SetSourceDataSchema(std::unique_ptr<TBaseSchema> NewSchema);
    void SetTargetDataSchema(std::unique_ptr<TBaseSchema> NewSchema);
    std::unique_ptr<TBaseSchema> ReleaseSourceSchema();
    std::unique_ptr<TBaseSchema> ReleaseTargetSchema();
    void ClearDataSchema();

    // The per-table results (TDC_Result) of the open comparison; nullptr
    // while none is open.
    TBaseList* DataCompareResults() const { return FDataCompareResults.get(); }
    void SetDataCompareResults(std::unique_ptr<TBaseList> Value);

    // Calls ProcessFunc for every table list the project stores; false as
    // soon as one call is.
    bool BaseListLoop(const std::function<bool(TDC_Tables&, void*, void*)>& ProcessFunc, void* Item2,
                      void* Item3);

    TStringList* Notes() const { return FNotes.get(); }

    bool Undefined = true;
    bool StoreDiffData = true;
    bool StoreInSourceData = true;
    bool StoreIdenticalData = true;
    bool StoreInTargetData = true;
    QString InitialSelection = QString(SelectionFlagCount, u' ');
    bool ShownSettings = false;
    bool FSchemaLoaded = false;
    int FTotalMapped = 0;   // tables at the last save, kept and left out
    QString FErrorMsg;
    bool FIsDuplicate = false;   // another project shares the result files

private:
    void PadSelection();
    void DeleteResultFiles();

    std::unique_ptr<TBaseSchema> FSourceDataSchema;
    std::unique_ptr<TBaseSchema> FTargetDataSchema;
    std::unique_ptr<TDC_Tables> FMappedTables;
    std::unique_ptr<TDC_Tables> FUnMappedTables;
    std::unique_ptr<TBaseList> FDataCompareResults;
    TUnusedNames FUnused;
    int FUpdateMode = 1;
    std::unique_ptr<TStringList> FNotes;
};

void RegisterDataCompareProjectClasses();
