#pragma once

#include "model/base_list.h"
#include "model/base_schema.h"
#include "project/compare_results.h"
#include "project/project.h"
#include "script/engine/make_script_engine.h"
#include "script/script_manager.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TAlertList;
class TBaseTable;
class TBaseView;
class TColumn;
class TDependency;
class TForeignKey;
class TUserFunction;

// A script manager for the engine's tests: it answers the dependency
// question from a table set by the test and checks nothing schema-bound.
class TStandInManager : public TScriptManager {
public:
    using TScriptManager::TScriptManager;

    bool GetDependentItems(TBasicObject* SchemaObject, TStringList& ADependList, bool IgnoreFK) override;
    void SchemaBoundCheck(TBasicObject* FindObject) override;

    QHash<const TBasicObject*, QStringList> Answers;
};

// The engine under test, with the stand-in manager as its collector. Its
// column hooks answer as a server engine would for the type names the test
// lists: two columns of one listed type take each other's data, a NOT NULL
// column gets the fill value "0" when FillNotNull is set, and every copy
// is recorded as "new<-old".
class TTestEngine : public TMakeScriptEngine {
public:
    TStandInManager& UseStandIn();

    bool ColTypesCompatible(const TColumn* SrcCol, const TColumn* TgtCol) override;
    bool SetNotNullFill(TColumn* Col) override;
    void SetCopyExpression(TColumn* SrcCol, TColumn* TgtCol) override;

    QStringList CompatibleTypes;
    bool FillNotNull = false;
    QStringList Copies;
};

// A top-level result of Results in the group of its object kind (the kind
// followed by " not supported" for a not-supported group), the group made
// when missing; owned by Results.
TCompareResult* AddGroupedResult(TCompareResults& Results, TObjectStatus Status, TBasicObject* Source,
                                 TBasicObject* Target, bool Selected, bool NotSupportedGroup = false);

// A schema compare project of two SQL Server schemas built in memory, the
// results of a comparison made by hand, the start list of a script run,
// and an engine bound to the project.
class TEngineFixture {
public:
    explicit TEngineFixture(const QString& TargetClass = QStringLiteral("TSQL2019Schema"),
                            const QString& SourceClass = QStringLiteral("TSQL2019Schema"),
                            const QString& ConnectionType = QStringLiteral("TSQLConnection"));
    ~TEngineFixture();

    TSchemaCompareProject& Project() { return *FProject; }
    TBaseSchema& Source() { return *FSource; }
    TBaseSchema& Target() { return *FTarget; }

    // Objects, given an identifier; every table has the columns named.
    TBaseObject* Add(TBaseList* List, const QString& Name, int ID, const QString& Owner = QStringLiteral("dbo"));
    TBaseTable* Table(TBaseSchema& Schema, const QString& Name, int ID, const QStringList& Columns = {},
                      const QString& Owner = QStringLiteral("dbo"));
    TBaseView* View(TBaseSchema& Schema, const QString& Name, int ID, const QString& Owner = QStringLiteral("dbo"));
    TUserFunction* Function(TBaseSchema& Schema, const QString& Name, int ID);
    TColumn* Column(TBaseTable& Table, const QString& Name);
    // A column from a short description: "name type [size | precision,scale]
    // [null] [default] [computed] [identity]"; NOT NULL without a default
    // unless said otherwise, the size 10 unless given.
    TColumn* TypedColumn(TBaseTable& Table, const QString& Spec);
    // A key of From referencing To by name, on the named columns.
    TForeignKey* ForeignKey(TBaseTable& From, const QString& Name, const TBaseTable& To,
                            const QString& Column = QStringLiteral("id"));
    // A record "Referencing uses Referenced" on the schema's dependency
    // copy list.
    void Depends(TBaseSchema& Schema, int ReferencingID, int ReferencedID);

    // A top-level result in the group of the object kind; owned by the
    // project's results.
    TCompareResult* Result(TObjectStatus Status, TBasicObject* Source, TBasicObject* Target, bool Selected = true);
    // A nested result in the named group of Parent.
    TCompareResult* SubResult(TCompareResult& Parent, const QString& Group, TObjectStatus Status,
                              TBasicObject* Source, TBasicObject* Target, bool Selected = true);
    // A start list row for a result.
    TResult* Record(TCompareResult* Result, TObjectType Kind, bool Selected = true);

    // The engine bound to the project, its dependency copies made, the
    // stand-in manager in place.
    TTestEngine& Engine();
    TStandInManager& Manager() { return *FManager; }
    // Binds Engine to the project in place of the test engine, with the
    // manager its SetProject makes; the fixture keeps it.
    template <class E>
    E& BindEngine(std::unique_ptr<E> Engine)
    {
        E& bound = *Engine;
        bound.SetProject(FProject.get(), false);
        bound.SetDependencyLists();
        bound.SetStartResultList(&FStart);
        FOtherEngine = std::move(Engine);
        return bound;
    }
    // Builds the make list from the start list.
    void Prepare();
    // Compares the project's two schemas and puts every result that is not
    // equal on the start list: selected, or as the comparison left it when
    // AsCompared is set.
    void CompareAndRecord(bool AsCompared = false);

    // The steps registered so far, as "drop/create name" texts with a "*"
    // for an item created from the target.
    QStringList Steps() const;
    // The alerts raised so far, as "level header: detail", with " [drop]"
    // for an alert about lost data.
    QStringList Alerts() const;
    // The same for another engine's dependent list and alerts.
    static QStringList StepsOf(const TBaseList* DependentList);
    static QStringList AlertsOf(const TAlertList* Alerts);
    // The start list, for an engine of the test's own.
    const std::vector<TResult*>* StartList() const { return &FStart; }

private:
    std::unique_ptr<TSchemaCompareProject> FProject;
    TBaseSchema* FSource = nullptr;
    TBaseSchema* FTarget = nullptr;
    std::vector<std::unique_ptr<TResult>> FRecords;
    std::vector<TResult*> FStart;
    std::unique_ptr<TTestEngine> FEngine;
    std::unique_ptr<TMakeScriptEngine> FOtherEngine;
    TStandInManager* FManager = nullptr;

    const TMakeScriptEngine* ActiveEngine() const;
};
