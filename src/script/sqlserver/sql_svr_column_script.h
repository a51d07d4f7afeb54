#pragma once

#include "script/sqlserver/sql_svr_script.h"

#include <QString>

#include <typeinfo>

class TColumn;
class TSQLColumn;
class TSQL2008Column;

// The text of one column: its definition line inside CREATE or ALTER TABLE
// (name, type, attributes, default) in the standard list, the bindings of
// legacy defaults and rules in the post list, its form in a select list
// and its dependencies. This class writes the 7.0/2000 dialect.
class TSQLSvrColumnScript : public TSQLSvrScript {
    Q_GADGET

public:
    TSQLSvrColumnScript(TSchema* ASchema, TSchema* ATargetSchema, TBasicObject* AScriptObject, TMapList* AMapList,
                        TScriptManager* ScriptMgr);

    bool Describe() override;
    bool GetDependentItems(TStringList& ADependList, bool IgnoreFK) override;

    virtual QString DescribeColName(bool AsSelect);
    virtual QString CastColToString();
    virtual QString DescribeDataType(bool ForceWithBaseType);
    // Raises when the column holds what cannot be written safely (a
    // collation that is no collation name); nothing is swallowed.
    virtual QString DescribeAdditional(bool IgnoreNull, bool AsAlter);
    // Mode 1: the inline default of a new column; 3: the same while the
    // table is recreated; 2: the ALTER TABLE form of a default step.
    virtual QString DescribeDefault(int Mode);
    virtual QString DescribeLegacyDefault(bool Force);
    virtual QString DescribeAsAlter();
    virtual bool DescribeRule();
    virtual QString GetAName(const TColumn* CItem, bool AsDefault);

    QString DescribeBaseDataType();

    bool DefaultHintDone() const { return FDefaultHintDone; }
    void SetDefaultHintDone(bool Value) { FDefaultHintDone = Value; }
    bool DefaultRuleDone() const { return FDefaultRuleDone; }
    void SetDefaultRuleDone(bool Value) { FDefaultRuleDone = Value; }
    bool DoingRecreate() const { return FDoingRecreate; }
    void SetDoingRecreate(bool Value) { FDoingRecreate = Value; }
    bool StopAdvancedAdditional() const { return FStopAdvancedAdditional; }
    void SetStopAdvancedAdditional(bool Value) { FStopAdvancedAdditional = Value; }
    bool StopEncCode() const { return FStopEncCode; }
    void SetStopEncCode(bool Value) { FStopEncCode = Value; }
    // A named inline default takes a temporary name (kind 3), while the
    // table the new one replaces still holds the real one.
    bool TempDefaultName() const { return FTempDefaultName; }
    void SetTempDefaultName(bool Value) { FTempDefaultName = Value; }

protected:
    // The described column; nullptr when the script object is none.
    TColumn* Column() const;
    // The same column as a SQL Server column and as one of the 2008 level
    // or later; nullptr when it is none.
    const TSQLColumn* SqlColumn() const { return Casts().Sql; }
    const TSQL2008Column* Sql2008Column() const { return Casts().Sql2008; }
    // The owner through the owner map, bracketed, with its dot; empty when
    // owners are ignored.
    QString MappedOwnerOf(const QString& Owner);
    // A type, size, collation or expression text that stands in the
    // statement as it is: refused when it holds a batch separator row.
    QString Raw(const QString& Text) const;
    QString MappedExpression(const QString& Text);
    bool IsCollatableType() const;
    // " COLLATE name" for the column's own collation, refused when the
    // collation is no collation name.
    QString CollateClause(const QString& Collation) const;
    // The table's reference in a binding's literal: owner, then the table
    // (or the temporary table of a recreate) and the column, each in
    // brackets.
    QString BindingTarget(const TColumn& Col);
    bool TargetIsAzure() const { return GenScriptAs == 2006 || GenScriptAs == 2013; }

    bool FDefaultHintDone = false;
    bool FDefaultRuleDone = false;
    bool FDoingRecreate = false;
    bool FStopAdvancedAdditional = false;
    bool FStopEncCode = false;
    bool FTempDefaultName = false;

private:
    // The script object cast to each column class the writers ask for, cast
    // again only when the script object changes: a table script asks a
    // dozen times per column, and each dynamic_cast walks the column's deep
    // class hierarchy.
    struct TColumnCasts {
        const TBasicObject* Of = nullptr;
        const std::type_info* Type = nullptr;
        TColumn* Column = nullptr;
        const TSQLColumn* Sql = nullptr;
        const TSQL2008Column* Sql2008 = nullptr;
    };
    const TColumnCasts& Casts() const;

    mutable TColumnCasts FCasts;
};

// SQL Server 2005 and later and Azure SQL: typed XML, sparse, filestream,
// masked, generated and encrypted columns, the max sizes and the select
// forms of the newer types.
class TSQLSvr2005ColumnScript : public TSQLSvrColumnScript {
    Q_GADGET

public:
    using TSQLSvrColumnScript::TSQLSvrColumnScript;

    bool GetDependentItems(TStringList& ADependList, bool IgnoreFK) override;
    QString CastColToString() override;
    QString DescribeDataType(bool ForceWithBaseType) override;
    QString DescribeAdditional(bool IgnoreNull, bool AsAlter) override;

private:
    QString AdvancedAdditional(bool IgnoreNull, bool AsAlter);
    QString CollationFor2005();
};

// Whether the column is of the 2005 level or Azure SQL's first generation,
// which the 2005 writers treat alike.
bool IsSqlSvr2005LevelColumn(const TColumn* Column);
