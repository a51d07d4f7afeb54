#pragma once

#include "load/sqlserver/sql2005_load.h"
#include "load/sqlserver/sql_load_tables_support.h"
#include "model/alert_list.h"
#include "model/sqlserver/sql_schema.h"
#include "project/options/options.h"
#include "project/server_connections.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

// The settings a statement of the 2005-and-later loaders depends on.
enum LoadSetting : unsigned {
    lsDefaultSettings = 0,
    lsSystemObjects = 1,        // the connection loads shipped objects
    lsPropertiesIgnored = 2,    // extended properties cannot be read
    lsFiltered = 4,             // an object filter with a quote in its pattern
    lsSQLServerOptions = 8,     // SQL Server options are set for the load
    lsReplicationIgnored = 16,  // ... with IgnoreReplicationSettings
    lsInsteadIgnored = 32,      // ... with IgnoreINSTEAD_Triggers
    lsOrderIgnored = 64,        // ... with IgnoreDML_TriggerOrder
};

// One filter pattern per kind, each with a quote that must stay inside its
// literal.
inline QString QuotedPatternFilter()
{
    return QStringLiteral("\"<view>O'Brien%\",\"<stored procedure>O'Brien%\",\"<function>O'Brien%\","
                          "\"<trigger>O'Brien%\",\"<user defined type>O'Brien%\"");
}

// A loader test on the replay driver: the server version, the schema class
// it loads into, the settings, the goldens answered with rows, and what the
// loader reported.
class ModernLoadTest : public ReplayLoadTest {
protected:
    ModernLoadTest() { Loader.SetClock(&Clock); }

    TSQLSvrBaseSchema& UseVersion(const QString& Name)
    {
        const ServerVersionText& Version = VersionText(Name);
        UseServerVersion(QString::fromLatin1(Version.ProductVersion), QString::fromLatin1(Version.Edition));
        auto Made = SchemaForVersion(Name);
        Schema = Made.get();
        Loader.SetSchema(std::move(Made));
        return *Schema;
    }

    void UseSettings(unsigned Settings)
    {
        Info.LoadSystemDatabases = (Settings & lsSystemObjects) != 0;
        Schema->IgnoreExtendedProperties = (Settings & lsPropertiesIgnored) != 0;
        if (Settings & lsFiltered)
            Connect.SetObjFilter(QuotedPatternFilter());
        if (Settings & (lsSQLServerOptions | lsReplicationIgnored | lsInsteadIgnored | lsOrderIgnored)) {
            Options.SetOptionsType(otSSComp);
            Options.GetTableOptions()->IgnoreReplicationSettings = (Settings & lsReplicationIgnored) != 0;
            Options.GetCompareOptions()->IgnoreINSTEAD_Triggers = (Settings & lsInsteadIgnored) != 0;
            Options.GetCompareOptions()->IgnoreDML_TriggerOrder = (Settings & lsOrderIgnored) != 0;
            Loader.SetLoadOptions(&Options);
        }
    }

    // The statement of golden Name in File answered with the columns and
    // rows of Body (column: and row: lines).
    void Answer(const char* File, const QString& Name, const QString& Body)
    {
        const auto Goldens = ReadQueryGoldens(File);
        ASSERT_TRUE(Goldens.contains(Name)) << File << ": " << Name.toStdString();
        UseFixtureText(StatementFor(Goldens.value(Name), Body));
    }
    void AnswerFile(const char* File, const QString& Name, const char* RowsFile)
    {
        Answer(File, Name, ReadFixtureBody(RowsFile));
    }
    // The statement of golden Name failing with Message.
    void Fail(const char* File, const QString& Name, const QString& Message)
    {
        Answer(File, Name, QStringLiteral("error: 42000 208 \"%1\"\n").arg(Message));
    }

    // Every progress report, with the clock moved on so that none is held
    // back; the load is stopped at the report of StopAt.
    void RecordProgress(int StopAt = -1)
    {
        Loader.SetOnProcess([this, StopAt](const QString& Msg, int Count, int, TRunStatus) {
            Reports << Msg + QLatin1Char(' ') + QString::number(Count);
            Clock.Advance(1000);
            if (Count == StopAt)
                Loader.SetStopLoad(true);
        });
    }

    QStringList AlertTexts() const
    {
        QStringList Result;
        for (int Index = 0; Index < Loader.SchemaAlerts()->Count(); ++Index)
            Result << Loader.SchemaAlerts()->Items(Index)->Msg;
        return Result;
    }
    const TAlertListItem* Alert(int Index) const { return Loader.SchemaAlerts()->Items(Index); }

    TSQL2005Load Loader{&Connect};
    TSQLSvrBaseSchema* Schema = nullptr;
    TOptions Options;
    QStringList Reports;
};

// A statement case: the loader, the version, the settings, and the goldens
// of its statements in the order it runs them.
using LoaderStep = bool (TSQL2005Load::*)();

struct StatementCase {
    const char* Title;
    LoaderStep Step;
    const char* Version;
    unsigned Settings;
    std::vector<const char*> Goldens;
};

inline void PrintTo(const StatementCase& Case, std::ostream* Out)
{
    *Out << Case.Title << " on " << Case.Version;
}

// An empty result: the statement is answered, no row comes.
inline QString NoRows()
{
    return QStringLiteral("column: \"object_id\" int 10 0\n");
}
