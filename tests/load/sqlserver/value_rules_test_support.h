#pragma once

#include "load/sqlserver/sql2005_load.h"
#include "load/sqlserver/sql_load_tables_support.h"
#include "model/alert_list.h"
#include "model/column.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_udt.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

// The loader with its table-type count open to the test.
class ValueRulesTestLoad : public TSQL2005Load {
public:
    using TSQL2005Load::TSQL2005Load;
    void SetTotalUTT(int Value) { FTotalUTT = Value; }
};

// A loader test over a schema the test builds: tables and table types with
// the columns the column loader would have left, and the loader's queries
// answered from the golden texts of check_queries.golden.
template <class TLoader>
class ValueRulesTest : public ReplayLoadTest {
protected:
    ValueRulesTest() { Loader.SetClock(&Clock); }

    TSQLSvrBaseSchema& Schema() const { return dynamic_cast<TSQLSvrBaseSchema&>(*Loader.Schema()); }

    // The query Golden answered with the rows of the fixture file Body.
    void Answer(const char* Golden, const char* Body) { AnswerText(Golden, ReadFixtureBody(Body)); }
    void AnswerText(const char* Golden, const QString& Body)
    {
        const auto Goldens = ReadQueryGoldens("check_queries.golden");
        ASSERT_TRUE(Goldens.contains(QString::fromLatin1(Golden))) << Golden;
        UseFixtureText(StatementFor(Goldens.value(QString::fromLatin1(Golden)), Body));
    }

    // A table of the schema's class with columns of ColumnClass named by
    // Columns, their catalog ids counting from 1.
    template <class TTable, class TColumnClass>
    TTable& AddTable(int ID, const QString& Name, const QStringList& Columns,
                     const QString& Owner = QStringLiteral("dbo"))
    {
        auto Table = std::make_unique<TTable>();
        TTable& Result = *Table;
        Table->SetID(ID);
        Table->SetName(Name);
        Table->SetOwner(Owner);
        AddColumns<TColumnClass>(Result, Columns);
        Schema().Tables()->AddByID(ID, std::move(Table));
        return Result;
    }

    template <class TColumnClass>
    TUDTTable& AddTableType(int TableID, const QString& Name, const QStringList& Columns)
    {
        auto Type = std::make_unique<TSQL2008UDT>();
        Type->AddTable(TableID, Name, QStringLiteral("dbo"), false);
        TUDTTable& Result = *Type->Table();
        AddColumns<TColumnClass>(Result, Columns);
        Schema().UDTs()->Add(std::move(Type));
        return Result;
    }

    template <class TColumnClass>
    static void AddColumns(TBaseTable& Table, const QStringList& Columns)
    {
        for (int Index = 0; Index < Columns.size(); ++Index) {
            auto Column = std::make_unique<TColumnClass>();
            Column->SetColPos(Index + 1);
            Column->SetColName(Columns[Index]);
            Column->InTable = &Table;
            Table.Columns()->Add(std::move(Column));
        }
    }

    static TColumn& ColumnOf(const TBaseTable& Table, int Index)
    {
        return *Table.Columns()->ItemAs<TColumn>(Index);
    }

    QStringList AlertTexts() const
    {
        QStringList Result;
        for (int Index = 0; Index < Loader.SchemaAlerts()->Count(); ++Index)
            Result << Loader.SchemaAlerts()->Items(Index)->Msg;
        return Result;
    }

    TLoader Loader{&Connect};
};
