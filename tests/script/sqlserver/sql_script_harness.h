#pragma once

#include "model/base_object.h"
#include "project/options/options.h"
#include "project/system_settings.h"
#include "script/sqlserver/sql_svr_script.h"

#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class TSQLSvrBaseSchema;
class TSQLSvrScriptOptions;
class TSQLSvrCompareOptions;

// Names that try to leave their quoting. Each that can carries the
// sentinel, which the well-formedness check proves to stand only inside
// literals, bracketed identifiers and comments; reserved words cannot carry
// it without ceasing to be reserved, so for them the script must show the
// name bracketed.
struct THostileName {
    const char* Label;
    QString Name;
    bool HasSentinel;
    // The name holds a line that is only GO: scripts refuse it.
    bool Refused;
};

inline const QString HostileSentinel = QStringLiteral("QzxSentinel");
const std::vector<THostileName>& HostileNames();

// The schemas, options, settings and objects of one test, kept alive
// together. Schemas are made at any server level; objects of any model
// class by name and owner.
class TSqlScriptFixture {
public:
    TSqlScriptFixture();
    ~TSqlScriptFixture();

    // A SQL Server schema of the level (2000, 2005, 2006, 2008, 2012, 2013,
    // 2014, 2016, 2017, 2019) named DatabaseName.
    TSQLSvrBaseSchema* Schema(int Level, const QString& DatabaseName = QStringLiteral("Target"));

    template <class T>
    T* Object(const QString& Owner, const QString& Name, TObjectType Kind)
    {
        auto object = std::make_unique<T>();
        object->SetOwner(Owner);
        object->SetName(Name);
        object->SetObjectType(Kind);
        T* result = object.get();
        FObjects.push_back(std::move(object));
        return result;
    }
    // Keeps an object made elsewhere alive with the fixture.
    template <class T>
    T* Keep(std::unique_ptr<T> Object)
    {
        T* result = Object.get();
        FObjects.push_back(std::move(Object));
        return result;
    }

    TOptions& Options() { return FOptions; }
    TSQLSvrScriptOptions& ScriptOptions();
    TSQLSvrCompareOptions& CompareOptions();
    TSystemSettings& Settings() { return *FSettings; }

    // A script over Source and Target, options set, in scripter mode with
    // PRINT messages on unless the test changes them.
    std::unique_ptr<TSQLSvrScript> Script(TBasicObject* Object, TSchema* Source = nullptr,
                                          TSchema* Target = nullptr);

private:
    TOptions FOptions;
    std::unique_ptr<TSystemSettings> FSettings;
    TSystemSettings* FPreviousSettings;
    std::vector<std::unique_ptr<TSchema>> FSchemas;
    std::vector<std::unique_ptr<TPersistent>> FObjects;
};

// The five lists of a script joined in script order.
QString AllLists(const TSQLSvrScript& Script);

// The golden file Name under tests/fixtures/script/sqlserver, byte for byte
// (UTF-8); empty when it cannot be read.
QString GoldenText(const QString& Name);
// Actual equals the golden file byte for byte; on a difference, the first
// differing place with its line ends shown.
::testing::AssertionResult MatchesGolden(const QString& Actual, const QString& Name);
