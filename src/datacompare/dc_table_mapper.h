#pragma once

#include "project/dc_tables.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

class TBaseDataMapOptions;
class TBaseObject;
class TBaseSchema;
class TColumn;
class TConstraintObject;
class TDataCompareProject;
class TOptions;
class TPersistent;
class TScriptManager;
struct TColumnCompareTexts;

// Makes the script manager that describes one side's columns; the default
// picks the SQL Server, MySQL or Oracle manager by the schema's server type.
using TDCScripterFactory = std::function<std::unique_ptr<TScriptManager>(TBaseSchema* Schema)>;

// Pairs the tables, views and columns of a data comparison's two data
// schemas and chooses each pair's row key. It writes the pairs into the
// project's MappedTables and the one-sided tables into UnMappedTables; it
// owns neither the project nor its lists, only its two script managers, its
// alert list and its work lists, and is used by one thread.
class TDC_DataMapper {
public:
    // Throws ESqlqrxError when AProject is nullptr. Both data schemas
    // must be loaded; a side without one gets no script manager.
    explicit TDC_DataMapper(TDataCompareProject* AProject, const TDCScripterFactory& ScripterFactory = {});
    ~TDC_DataMapper();
    TDC_DataMapper(const TDC_DataMapper&) = delete;
    TDC_DataMapper& operator=(const TDC_DataMapper&) = delete;

    // Refreshes the pairs (WithUpdate), then rebuilds the unmapped list and
    // pairs equal names as the update mode and flags allow. False when a
    // data schema is missing, or when a Manual run that stops on a missing
    // table meets one.
    bool Map(bool WithUpdate);
    // Checks every pair against the schemas. A pair whose object is gone is
    // kept, marked not available and reported; a pair whose key is gone is
    // kept deselected and reported. False only in a Manual run that stops on
    // a missing table.
    bool UpdateMapped();

    // Pairs unmapped entries of equal (AutoMapTables) or similar
    // (GuessMapTables) names; the number of pairs made.
    int AutoMapTables(bool Force);
    int GuessMapTables(bool Force);
    void AutoMapColumns(TDCTable* MapItem);
    void GuessMapColumns(TDCTable* MapItem) { AutoMapColumns(MapItem); }

    bool AddNewMapEntry(TDCTable* ASrc, TDCTable* ATgt, bool RemoveUnmap, bool Force, bool BestGuess);
    // Fills a one-sided entry from the schema object of one side.
    void AddNewEntry(TDCTable* MapItem, TBaseObject* SrcTable, TBaseObject* TgtTable, int ItemPos);
    void RemoveMapTable(int MapItemIndex);
    void UnMapTable(TDCTable* MTable);
    void RemoveUnMapTable(TDCTable* UnMapItem);
    int RemoveAutoMapTables();
    void TransferUnmapCols(TDCTable* MTable, TDCTable* UnMapSrc, TDCTable* UnMapTgt);
    void DoMapCol(TDCTable* MTable, const TDCColumn* ASrcCol, const TDCColumn* ATgtCol, bool RemoveUnmap);
    void DoUnMapCol(TDCTable* MTable, int AMapColPos, TDCTable* NewSrc, TDCTable* NewTgt);

    // The quoted names of the source table's keys and indexes joined by ",".
    QString GetIndexList(const TDCTable* MTable) const;
    void SetIndexTo(const QString& AIndexName, TDCTable* MTable);
    void ClearIndexForCustom(TDCTable* MTable);
    void AddIndexForCustom(int MapColPos, TDCTable* MTable);
    void RemoveIndexForCustom(int MapColPos, TDCTable* MTable);
    int CustomIndexColsSelected(const TDCTable* MTable) const;
    void NoIndex(TDCTable* MTable);
    void SetSrcMapNotAvail();
    void SortMapCols(TDCTable* MTable);

    int NumMappedSelected() const;
    int NumNotIncluded() const;
    int NumUnavailSrc() const;
    int NumUnavailTgt() const;
    int NumNoKey() const;
    int NumUnmappedObjects() const;

    // The name as every name match sees it under the project's options.
    QString NormaliseName(const QString& AName) const;
    // The first primary key of the object's keys, else its first unique key.
    static TConstraintObject* ChooseKeyIndex(const TBaseObject* AObject);

    TDataCompareProject* Project() const { return FProject; }
    const QStringList& AlertList() const { return FAlertList; }
    bool SrcIsMySQL() const { return FSrcIsMySQL; }
    bool TgtIsMySQL() const { return FTgtIsMySQL; }
    TScriptManager* SrcScripter() const { return FSrcScripter.get(); }
    TScriptManager* TgtScripter() const { return FTgtScripter.get(); }

    bool Running = false;

private:
    struct TNameIndex;
    enum class TSide { Source, Target };

    TBaseDataMapOptions* MapOptions() const;
    bool IgnoreCaseInNames() const;
    bool Flag(int N) const;
    bool IsAutomatic() const;
    bool ManualRun() const;

    std::unique_ptr<TScriptManager> MakeScripter(TBaseSchema* Schema, const TDCScripterFactory& Factory,
                                                 bool& IsMySQL) const;
    TScriptManager* Scripter(TSide Side) const;

    // The project's options as the scripters use them; declared before the
    // scripters, which keep a pointer to them.
    std::unique_ptr<TOptions> FScripterOptions;
    TBaseSchema* Schema(TSide Side) const;

    // Fills the side's fields of Column from the schema column.
    void DescribeColumn(TDCColumn& Column, TSide Side, TColumn* SchemaColumn, int Place, bool FirstListing);
    QString SelectExpression(TSide Side, TColumn* SchemaColumn, bool& ClrFilled) const;
    // A CLR column is read as binary when the comparison's options say so.
    bool ReadsRaw(const TColumn* SchemaColumn) const;
    // The column's type and, WithSelect, its select expression as the
    // side's scripter writes them.
    TColumnCompareTexts ColumnTexts(TSide Side, TColumn* SchemaColumn, bool WithSelect) const;
    void LoadEntryColumns(TDCTable* MapItem, const TBaseObject* AObject, TSide Side);
    void CopyColumnSide(TDCColumn& To, const TDCColumn& From, TSide Side) const;

    // The object of the side's table or view list with the pair's normalised
    // name and owner; Pos gets its index or -1.
    TBaseObject* FindSchemaObject(TSide Side, const QString& AName, const QString& AOwner, bool IsView,
                                  int& Pos) const;
    TBaseObject* FindSourceTable(const TDCTable* MTable) const;
    bool ColumnExcluded(const TColumn* SchemaColumn) const;
    // The first unused column of Columns whose normalised target name
    // (TargetNames) is ASrcName's, unless the column is excluded; -1.
    int FindColumnMatch(const std::vector<const TDCColumn*>& Columns, const std::vector<QString>& TargetNames,
                        const std::vector<bool>& Used, const QString& ASrcName) const;
    // Pairs source-only with target-only columns of Columns into MapItem;
    // Used marks the columns paired.
    void PairColumns(TDCTable* MapItem, const std::vector<const TDCColumn*>& Columns, std::vector<bool>& Used);
    TColumn* FindSchemaColumn(const TBaseObject* AObject, TSide Side, const QString& AName) const;

    QString AutoMatchKey(const QString& AName, const QString& AOwner) const;
    QString GuessMatchKey(const QString& AName) const;
    int MapTables(bool Force, bool Guess);

    void SetKeyFromSchema(TDCTable* Pair, const TBaseObject* Src, const TBaseObject* Tgt);
    void ApplyNewPairSelection(TDCTable* Pair, bool Force);
    void KeepUnavailablePair(TDCTable* Pair, const TBaseObject* Src, const TBaseObject* Tgt);
    enum class TColumnRefresh { Done, LostColumn, LostKeyColumn };
    TColumnRefresh RefreshColumns(TDCTable* Pair, const TBaseObject* Src, const TBaseObject* Tgt);
    void RefreshColumn(TDCTable* Pair, TDCColumn& Column, TColumn* SrcCol, TColumn* TgtCol);
    void RefreshColumnSide(TDCTable* Pair, TDCColumn& Column, TSide Side, TColumn* SchemaColumn);
    void AddNewSchemaColumns(TDCTable* Pair, const TBaseObject* AObject, TSide Side,
                             const std::unordered_set<const TColumn*>& Found);
    bool CheckKey(TDCTable* Pair, const TBaseObject* Src);
    void DeselectWithAlert(TDCTable* Pair, const QString& Alert);

    void BuildUnmappedTables();
    void AddUnmappedViews();
    void AddUnmappedObjects(TSide Side, bool Views);

    TDataCompareProject* FProject;
    std::unique_ptr<TScriptManager> FSrcScripter;
    std::unique_ptr<TScriptManager> FTgtScripter;
    QStringList FAlertList;
    std::unordered_set<const TPersistent*> FSrcFoundList;
    std::unordered_set<const TPersistent*> FTgtFoundList;
    bool FSrcIsMySQL = false;
    bool FTgtIsMySQL = false;
    // The name look-ups of both schemas while Map runs.
    std::unique_ptr<TNameIndex> FNameIndex;
};
