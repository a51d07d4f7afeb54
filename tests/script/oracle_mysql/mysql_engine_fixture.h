#pragma once

#include "../engine/engine_test_support.h"
#include "../recording_manager.h"
#include "script/oracle_mysql/mysql_make_script_engine.h"

#include <QStringList>

#include <memory>
#include <vector>

class TIndex;
class TMySQLTable;
class TMySQLTableOptions;

// A recording manager with a start and an end text of its own.
class TMySQLRecordingManager : public TRecordingManager {
public:
    using TRecordingManager::TRecordingManager;

    QString Describe_Start() override { return QStringLiteral("-- start"); }
    QString Describe_End() override { return QStringLiteral("-- end"); }
};

// The MySQL engine writing through the recording manager.
class TRecordingMySQLEngine : public TMySQL_MakeScriptEngine {
public:
    TMySQLRecordingManager& UseRecording(TSchema* Source, TSchema* Target);
};

// A schema compare project of two MySQL schemas built in memory, with the
// MySQL engine bound to it through the recording manager.
class TMySQLEngineFixture {
public:
    TMySQLEngineFixture();
    ~TMySQLEngineFixture();

private:
    // Declared first so that it goes last: the results point at them.
    std::vector<std::unique_ptr<TBasicObject>> FLoose;

public:
    TEngineFixture Run;

    TRecordingMySQLEngine& Engine();
    TMySQLRecordingManager& Manager() { return *FManager; }
    // Builds the make list from the start list.
    void Prepare() { Engine().PreparePrimary(); }
    QStringList Steps() const { return TEngineFixture::StepsOf(FEngine ? FEngine->DependentList() : nullptr); }
    QStringList Alerts() const { return TEngineFixture::AlertsOf(FEngine ? FEngine->Alerts() : nullptr); }

    TMySQLTable* Table(TBaseSchema& Schema, const QString& Name, int ID, const QStringList& Columns = {});
    TIndex* Index(TBaseTable& Table, const QString& Name, TIndexType Type, const QStringList& Columns);
    // A key of From referencing To through its index IndexName, bound as a
    // loaded schema binds it.
    TForeignKey* Key(TBaseTable& From, const QString& Name, TBaseTable& To, const QString& IndexName);
    TMySQLTableOptions& TableOptions();

    // An object kept by the fixture, for the kinds the MySQL schema keeps
    // no list of.
    template <class T>
    T* Loose(const QString& Name)
    {
        auto made = std::make_unique<T>();
        if constexpr (requires { made->SetName(Name); }) {
            made->SetName(Name);
        } else {
            made->Column = Name;   // a permission shows its column
        }
        T* object = made.get();
        FLoose.push_back(std::move(made));
        return object;
    }

private:
    std::unique_ptr<TRecordingMySQLEngine> FEngine;
    TMySQLRecordingManager* FManager = nullptr;
};
