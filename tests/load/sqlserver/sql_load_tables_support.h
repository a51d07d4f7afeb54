#pragma once

#include "load/sqlserver/replay_load.h"
#include "load/sqlserver/sql2005_load.h"
#include "model/sqlserver/sql_schema.h"

#include <QFile>
#include <QMap>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

// Server versions as the replay server reports them.
struct ServerVersionText {
    const char* Name;   // sv9, svAZ12, ...
    const char* ProductVersion;
    const char* Edition;
};

inline const ServerVersionText& VersionText(const QString& Name)
{
    static const ServerVersionText Versions[] = {
        {"sv9", "9.00.5000.00", "Standard Edition"},
        {"sv10", "10.50.6000.34", "Standard Edition (64-bit)"},
        {"svAZ", "11.0.9216.62", "SQL Azure"},
        {"sv11", "11.0.7001.0", "Standard Edition"},
        {"svAZ12", "12.0.2000.8", "SQL Azure"},
        {"sv14", "12.0.5000.0", "Enterprise Edition (64-bit)"},
        {"sv16", "13.0.5026.0", "Enterprise Edition (64-bit)"},
        {"sv17", "14.0.1000.169", "Developer Edition (64-bit)"},
        {"sv19", "15.0.2000.5", "Developer Edition (64-bit)"},
    };
    for (const ServerVersionText& Version : Versions) {
        if (Name == QLatin1String(Version.Name))
            return Version;
    }
    ADD_FAILURE() << "no such version " << Name.toStdString();
    return Versions[0];
}

// The schema class the load of a server version builds.
inline std::unique_ptr<TSQLSvrBaseSchema> SchemaForVersion(const QString& Name)
{
    if (Name == QLatin1String("sv9"))
        return std::make_unique<TSQL2005Schema>();
    if (Name == QLatin1String("sv10"))
        return std::make_unique<TSQL2008Schema>();
    if (Name == QLatin1String("svAZ"))
        return std::make_unique<TSQLAzureSchema>();
    if (Name == QLatin1String("sv11"))
        return std::make_unique<TSQL2012Schema>();
    if (Name == QLatin1String("svAZ12"))
        return std::make_unique<TSQLAzure12Schema>();
    if (Name == QLatin1String("sv14"))
        return std::make_unique<TSQL2014Schema>();
    return std::make_unique<TSQL2016Schema>();
}

// The golden query texts: "== name" opens a query, its lines follow up to
// a blank line.
inline QMap<QString, QStringList> ReadQueryGoldens(const char* FileName)
{
    QMap<QString, QStringList> Result;
    QFile File(QStringLiteral(SQLQRX_TEST_FIXTURES "/sqlserver_load/") + QString::fromLatin1(FileName));
    if (!File.open(QIODevice::ReadOnly | QIODevice::Text)) {
        ADD_FAILURE() << "cannot read " << FileName;
        return Result;
    }
    QString Current;
    for (const QString& Line : QString::fromUtf8(File.readAll()).split(QLatin1Char('\n'))) {
        if (Line.startsWith(QLatin1String("== "))) {
            Current = Line.mid(3).trimmed();
            Result[Current];
        } else if (Line.isEmpty() || Line.startsWith(QLatin1Char('#'))) {
            if (Line.isEmpty())
                Current.clear();
        } else if (!Current.isEmpty()) {
            Result[Current] << Line;
        }
    }
    return Result;
}

// A statement of the replay driver answering the query Lines with the
// columns and rows of the fixture file Body (column: and row: lines).
inline QString StatementFor(const QStringList& Lines, const QString& Body)
{
    QString Text = QStringLiteral("statement\n");
    for (const QString& Line : Lines)
        Text += QStringLiteral("sql: ") + Line + QLatin1Char('\n');
    return Text + Body + QStringLiteral("end\n");
}

inline QString ReadFixtureBody(const char* FileName)
{
    QFile File(QStringLiteral(SQLQRX_TEST_FIXTURES "/sqlserver_load/") + QString::fromLatin1(FileName));
    if (!File.open(QIODevice::ReadOnly | QIODevice::Text)) {
        ADD_FAILURE() << "cannot read " << FileName;
        return QString();
    }
    return QString::fromUtf8(File.readAll());
}

// The loader with its file-group count open to the test.
class TablesTestLoad : public TSQL2005Load {
public:
    using TSQL2005Load::TSQL2005Load;
    void SetTotalFileGroups(int Value) { FTotalFileGroups = Value; }
};
