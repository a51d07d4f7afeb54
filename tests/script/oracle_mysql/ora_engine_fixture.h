#pragma once

#include "model/base_list.h"
#include "model/base_schema.h"
#include "project/compare_results.h"
#include "project/project.h"
#include "script/recording_manager.h"
#include "script/oracle_mysql/ora_make_script_engine.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TBaseObject;
class TScriptOptions;

// The recording manager with the texts an Oracle manager gives around a
// script: a start and an end text, no transaction frame. It notes what
// the run looked like while it described the items.
class TOraRecorder : public TRecordingManager {
public:
    explicit TOraRecorder(int* SBListClears);

    using TRecordingManager::Describe;
    QString Describe(TDependItem* DependItem, bool IsDrop) override;
    QString Describe_Start() override { return QStringLiteral("-- start"); }
    QString Describe_End() override { return QStringLiteral("-- end"); }
    void ClearSBLists() override;

    // AddNotExistCheck as the items were described; empty before that.
    QList<bool> NotExistCheckSeen;

private:
    int* FSBListClears;
};

// The engine under test, with the recording manager adopted before the
// binding so that the binding configures it.
class TOraTestEngine : public TOracle_MakeScriptEngine {
public:
    TOraRecorder& UseRecorder(int* SBListClears);
};

// A schema compare project of two Oracle schemas built in memory, the
// results of a comparison made by hand, the start list of a script run and
// the engine bound to the project.
class TOraEngineFixture {
public:
    TOraEngineFixture();
    ~TOraEngineFixture();

    TSchemaCompareProject& Project() { return *FProject; }
    TBaseSchema& Source() { return *FSource; }
    TBaseSchema& Target() { return *FTarget; }
    TScriptOptions& ScriptOptions();

    // An object of a registered class, owned by the fixture (tables by the
    // schema's table list), in the owner "HR".
    TBaseObject* Object(const QString& ClassName, const QString& Name, int ID, bool InSource);
    template <class T>
    T* Make(const QString& ClassName, const QString& Name, int ID, bool InSource)
    {
        return dynamic_cast<T*>(Object(ClassName, Name, ID, InSource));
    }
    // A part of an object (a permission, an index...), owned by the
    // fixture.
    TBasicObject* Part(const QString& ClassName);
    template <class T>
    T* MakePart(const QString& ClassName)
    {
        return dynamic_cast<T*>(Part(ClassName));
    }
    // A record "Referencing uses Referenced" in the target's dependencies.
    void TargetDepends(int ReferencingID, int ReferencedID);

    // A top-level result, owned by the project's results.
    TCompareResult* Result(TObjectStatus Status, TBasicObject* Source, TBasicObject* Target, bool Selected = true);
    // A nested result in the named group of Parent.
    TCompareResult* SubResult(TCompareResult& Parent, const QString& Group, TObjectStatus Status,
                              TBasicObject* Source, TBasicObject* Target);
    // A start list row for a result.
    TResult* Record(TCompareResult* Result, TObjectType Kind, bool ForceRecreate = false, bool FromDepend = false);

    // The engine bound to the project with the recorder in place.
    TOraTestEngine& Engine();
    TOraRecorder& Recorder() { return *FRecorder; }
    int SBListClears() const { return FSBListClears; }
    // Selects the dependants and builds the make list.
    void Prepare();
    // Prepares and runs the planning walk only.
    void Plan();

    // The registered steps: "drop <step> <name>" for a drop half, "create
    // <step> <name>" for a create half, " from target" for a create half
    // written from the target; halves of one item joined by " + ".
    QStringList Steps() const;
    // The alerts as "level header: detail".
    QStringList Alerts() const;
    void DropEngine() { FEngine.reset(); }

private:
    std::unique_ptr<TSchemaCompareProject> FProject;
    TBaseSchema* FSource = nullptr;
    TBaseSchema* FTarget = nullptr;
    std::vector<std::unique_ptr<TPersistent>> FObjects;
    std::vector<std::unique_ptr<TResult>> FRecords;
    std::vector<TResult*> FStart;
    std::unique_ptr<TOraTestEngine> FEngine;
    TOraRecorder* FRecorder = nullptr;
    int FSBListClears = 0;
};
