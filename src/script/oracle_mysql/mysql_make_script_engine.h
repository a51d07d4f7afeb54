#pragma once

#include "script/engine/make_script_engine.h"

#include <QDateTime>
#include <QString>

class TFullTextIndex;
class TMySQLTable;
class TMySQLTableOptions;
class TStringList;

// The make-script engine of a MySQL target. It turns the make list into
// steps for a MySQL script manager, lets the manager order and write them,
// and joins the manager's sections into its own. A changed definition of a
// MySQL object is always a drop followed by a create; only permissions,
// extended properties and function sub-items are altered in place. A table
// whose character set or collation changes is rebuilt with its rows copied,
// since MySQL converts every column's text on such a change.
class TMySQL_MakeScriptEngine : public TMakeScriptEngine {
    Q_GADGET

public:
    TMySQL_MakeScriptEngine() = default;
    ~TMySQL_MakeScriptEngine() override;

    // Binds the project and, the first time, makes the MySQL script
    // manager; a manager set before (a test's) is configured and kept.
    void SetProject(TBaseProject* Value, bool Switched) override;
    // The dependency lists the script's order rests on; a schema that was
    // never analysed (a plain load) is analysed first, so that a view is
    // created after the views it reads.
    void SetDependencyLists() override;
    // The whole script into the five sections.
    void GenerateScript() override;
    // One block per planned make item, then the manager's end text, as the
    // whole content of the main section.
    void GenerateSingleScript() override;
    QString ScriptText() override;

    // The planning pass over the make list. With a master list, the text of
    // every make item is written there as soon as it is planned.
    void CoreGenerateScript(TStringList* MasterList);
    // Joins the manager's sections into the engine's.
    void SetScripts(bool NoTrans);

    void RebindUDTColumns(TBaseObject* Table) override;

    // Table planning.
    bool ScriptModifiedTable(TCompareResult* ResValue, bool& ReCreate, bool CheckOnly) override;
    bool TableMod_CheckRemove(TCompareResult* Item, TCompareResult* ResValue, int& State) override;
    bool TableMod_CheckNew(TCompareResult* Item, TCompareResult* ResValue, int& State) override;
    bool TableMod_CheckModified(TCompareResult* Item, TCompareResult* ResValue, int& State) override;
    bool ProcessTableSubItems(TBaseList* AResGroup, TBaseObject* SrcTable, TBaseObject* TgtTable, int Flag) override;
    // Drops (Drop) and re-creates the full-text index of SrcTable; Alter
    // makes the create an alter. Without a target table only the create,
    // and only when the source table is not created whole. The indexes are
    // the tables' own full-text indexes unless given.
    void ScriptFullTextIndex(TBaseObject* SrcTable, TBaseObject* TgtTable, bool Alter, bool Drop,
                             TFullTextIndex* SrcIndex = nullptr, TFullTextIndex* TgtIndex = nullptr);
    bool TargetTableHasItem(const TBasicObject* Item, int Mode) override;
    // The index of the same name in the target table named as SourceTable.
    TIndex* FindTargetIndex(const TIndex* Index, const TBaseObject* SourceTable);

    // Dependants. The keys that reference a table are found by the base
    // through ForeignKeyRefersTo, by the tables' names: a table's identifier
    // means nothing in the other schema.
    bool ForeignKeyRefersTo(const TForeignKey* FK, const TBaseObject* Table, bool Referenced) override;
    void DropColumnConstraints(TColumn* Column, TBaseObject* Table, TBaseObject* SourceTable, bool DropOnly,
                               bool ByColumn) override;
    void DropPKDependants(TIndex* Index, TBaseTable* Table, bool KeepPK, bool DropOnly, bool Flag1,
                          bool Flag2) override;
    void DropColumnDependants(TColumn* Column, TColumn* SourceColumn, TBaseObject* SourceTable,
                              TBaseObject* TargetTable, bool AllItems, bool DropOnly, bool CreateIndexes,
                              bool KeepBindings, bool SkipConstraints, bool KeepPK, bool Reserved,
                              bool RecreateComputed) override;

    // The copy of a rebuilt table's rows: SrcCol is the new column, TgtCol
    // the old one whose rows it receives.
    bool ColTypesCompatible(const TColumn* SrcCol, const TColumn* TgtCol) override;
    bool CheckKeptColumn(TColumn* Col) override;
    bool SetNotNullFill(TColumn* Col) override;
    void SetCopyExpression(TColumn* SrcCol, TColumn* TgtCol) override;
    QString RecreateDataTypes() override;
    // A rebuilt table keeps its indexes until the old table is dropped.
    void ScriptReCreateTable(TCompareResult* ResValue, TDescription NewAction) override;

    // Planning of the objects other than tables.
    void ScriptModifiedTrigger(TCompareResult* ResValue);
    void ScriptModifiedFunction(TCompareResult* ResValue);
    bool ScriptModifiedObject(TCompareResult* ResValue, bool Force);

private:
    void PrepareRun();
    void PlanItem(TMakeItem& Item);
    void PlanDropped(TMakeItem& Item);
    void PlanCreated(TMakeItem& Item);
    void PlanModified(TMakeItem& Item);
    void AutoAddedAlert(const TMakeItem& Item);
    bool ScriptModifiedSubResult(TCompareResult* ResValue, TCompareResult* Sub);
    // Appends the manager's sections of the item just planned to Master.
    void SetSingleScripts(TStringList& Master, bool FirstTime);
    bool DropAndRecreateObjects() const;
    // The MySQL table options, when the project's table options are those.
    const TMySQLTableOptions* MySQLTableOptions() const;
    // Warns that a rebuild converts the table's text into a character set
    // that cannot hold every character.
    void AlertNarrowedCharSet(const TMySQLTable& Source, const TMySQLTable& Target);
    // The step that moves an altered table's columns into the source's order
    // and sets its comment, when either differs.
    void PlanTableAlterations(TMySQLTable& Source, TMySQLTable& Target);
    QString Folded(const QString& Text) const;
    // A target table with CHECK constraints or partitioning, which the model
    // does not hold, is not rebuilt: its planning so far is taken back and
    // an alert says why. True when refused.
    bool RefuseRebuildOfUnheldParts(const TCompareResult* ResValue);

    const TBaseTable* FRecreatedTable = nullptr;   // the target table being rebuilt, while it is planned
};

// The copy hooks' own answers, usable without an engine.
namespace MySQLCopy {
// Whether the rows of a column of OldType can be copied into one of NewType.
bool TypesCompatible(const QString& NewType, const QString& OldType);
// The value a new NOT NULL column of BaseType is filled with in the copy;
// empty when such a column cannot take part (ENUM and SET, whose allowed
// values are unknown here). Now is the moment used for date and time types.
QString NotNullFill(const QString& BaseType, const QDateTime& Now);
// Whether the copy from Old to New narrows a decimal's precision or scale.
bool NarrowsDecimal(const TColumn& New, const TColumn& Old);
// The expression that reads Old in the copy into New.
QString CopyExpression(const TColumn& New, const TColumn& Old);
} // namespace MySQLCopy
