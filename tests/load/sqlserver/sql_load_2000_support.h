/*
 * Sets up a `TSQLLoad` on a SQL Server 2000 schema and server version, reading the golden query
 * texts of one file once at construction. A test answers a golden query by name with fixture rows,
 * adds tables and views to the schema by hand, runs a load, then reads the loader's alerts as
 * plain message texts.
 */
#pragma once

#include "load/sqlserver/sql_load.h"
#include "load/sqlserver/sql_load_tables_support.h"
#include "model/alert_list.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_tables.h"
#include "model/sqlserver/sql_views.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

// A SQL Server 2000 loader over a replayed catalog, with a schema of its
// own and the golden query texts of one file.
class Load2000Test : public ReplayLoadTest {
protected:
    explicit Load2000Test(const char* GoldenFile)
        : Goldens(ReadQueryGoldens(GoldenFile))
    {
        Loader.SetClock(&Clock);
        Loader.SetSchema(std::make_unique<TSQL2000Schema>());
        UseServerVersion(QStringLiteral("8.00.2039"), QStringLiteral("Standard Edition"));
    }

    // The `dynamic_cast` to a reference throws `std::bad_cast` if the loader's schema is not a
    // `TSQLSvrBaseSchema`.
    TSQLSvrBaseSchema& Schema() { return dynamic_cast<TSQLSvrBaseSchema&>(*Loader.Schema()); }

    // An unknown name fails the test and prints that name, but still returns an empty list,
    // because `QMap::value` gives a default value for a missing key.
    QStringList Golden(const QString& Name)
    {
        EXPECT_TRUE(Goldens.contains(Name)) << Name.toStdString();
        return Goldens.value(Name);
    }
    // Answers the golden query Name with the columns and rows of Body.
    void Answer(const QString& Name, const QString& Body) { UseFixtureText(StatementFor(Golden(Name), Body)); }
    // Answers with one unnamed int column and a single row, so `Count` 3 yields the row "3".
    void AnswerCount(const QString& Name, int Count)
    {
        Answer(Name, QStringLiteral("column: \"\" int 10 0\nrow: \"%1\"\n").arg(Count));
    }

    QStringList AlertTexts() const
    {
        QStringList Result;
        for (int Index = 0; Index < Loader.SchemaAlerts()->Count(); ++Index)
            Result << Loader.SchemaAlerts()->Items(Index)->Msg;
        return Result;
    }

    // The reference is taken before the move, so it still points at the table once the schema's
    // list owns it.
    TSQL2000Table& AddTable(int ID, const QString& Name, const QString& Owner = QStringLiteral("dbo"))
    {
        auto Table = std::make_unique<TSQL2000Table>();
        TSQL2000Table& Result = *Table;
        Table->SetID(ID);
        Table->SetName(Name);
        Table->SetOwner(Owner);
        Schema().Tables()->Add(std::move(Table));
        return Result;
    }
    TSQLView& AddView(int ID, const QString& Name, const QString& Owner = QStringLiteral("dbo"))
    {
        auto View = std::make_unique<TSQLView>();
        TSQLView& Result = *View;
        View->SetID(ID);
        View->SetName(Name);
        View->SetOwner(Owner);
        Schema().Views()->Add(std::move(View));
        return Result;
    }

    QMap<QString, QStringList> Goldens;
    // `Connect` is a base-class member, so it already exists when this initializer runs.
    TSQLLoad Loader{&Connect};
};
