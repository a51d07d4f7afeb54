#pragma once

#include "sqltext/model_enums.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TAlertList;
class TCompareResults;
class TMakeScriptEngine;
class TProjectListItem;
class TSchema;
class TSchemaCompareProject;
struct TResult;

// The make-script engine of a target schema's server type; nullptr for a
// type without one.
std::unique_ptr<TMakeScriptEngine> NewSchemaMakeScriptEngine(TLoadType TargetType);

// Fills StartList (emptied first) with the rows the engine scripts from:
// one per result that differs in its compared or its planned status, and
// the target-only objects of the groups the target does not support. The
// dependency lists are taken first and, unless IgnoreDependents, the
// unselected results that the selected ones need are brought in. The
// planning's marks on the results are cleared afterwards: the rows carry
// them.
void GenStartResultList(TMakeScriptEngine& Engine, TCompareResults* Results, bool IgnoreDependents,
                        std::vector<std::unique_ptr<TResult>>& StartList);

// The text shown instead of a script whose generation failed.
QString InternalScriptErrorText();

// The schema synchronisation script of a project item's run: the engine of
// the target's server type (the side the run project calls target, which
// is the source when the item is switched), the start list from the
// comparison's results, the planning and the text. One object serves one
// script; it owns the engine and the start list for as long as the caller
// shows or runs the script.
class TSchemaScript {
public:
    using TEngineFactory = std::function<std::unique_ptr<TMakeScriptEngine>(TLoadType TargetType)>;

    // The engines of NewSchemaMakeScriptEngine, or those Factory makes.
    TSchemaScript();
    explicit TSchemaScript(TEngineFactory Factory);
    ~TSchemaScript();
    TSchemaScript(const TSchemaScript&) = delete;
    TSchemaScript& operator=(const TSchemaScript&) = delete;

    // Plans and writes the script of Item's run project. False when there
    // is nothing to script from: no run project, a side without a schema,
    // or a target of a server type without an engine. A run project that
    // is not a schema comparison raises ESqlqrxError. A generation that
    // fails leaves InternalScriptErrorText as the text and an alert naming
    // the error.
    bool Make(const TProjectListItem& Item);

    TSchemaCompareProject* Project() const { return FProject; }
    TMakeScriptEngine* Engine() const { return FEngine.get(); }
    // The schema the script changes; its class picks the SQL dialect.
    TSchema* TargetSchema() const;
    const QString& Text() const { return FText; }
    bool GenerationFailed() const { return FGenerationFailed; }
    // The engine's alerts; nullptr before a run.
    TAlertList* Alerts() const;
    const std::vector<std::unique_ptr<TResult>>& StartResults() const { return FStartList; }

    // The objects the script drops for good (they exist in the target
    // only), as "kind name" texts in script order.
    QStringList DroppedObjects() const;

private:
    void Generate(bool AsSingleScript);
    void Failed(const QString& Reason);

    TEngineFactory FFactory;
    TSchemaCompareProject* FProject = nullptr;
    std::unique_ptr<TMakeScriptEngine> FEngine;
    std::vector<std::unique_ptr<TResult>> FStartList;
    std::vector<TResult*> FStartRows;
    QString FText;
    bool FGenerationFailed = false;
};

// The run-log lines of an unattended run that name each object its script
// drops: "Deployment Script drops <kind name>".
QStringList DroppedObjectLogLines(const QStringList& DroppedObjects);
