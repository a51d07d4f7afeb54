#pragma once

#include "script/engine/make_script_engine.h"

#include <memory>

class TBaseList;
class TCompareResult;
class TStringList;

// The planner of a synchronisation script for an Oracle target. It walks
// the make list, registers the drop, create and alter steps of every entry
// with its script manager (the Oracle manager unless one was adopted
// before the binding), lets the manager order and write them, and joins
// the manager's sections into its own. An Oracle script has no
// transaction frame.
//
// Sequences that exist on both sides are altered, never dropped and
// created: a new sequence would hand out key values the target has
// already used.
//
// A single-script run writes one block per make item as soon as the item
// is planned, so that every object's block stands on its own; the end
// text follows the last block.
class TOracle_MakeScriptEngine : public TMakeScriptEngine {
    Q_GADGET

public:
    TOracle_MakeScriptEngine();
    // Clears the manager's schema-bound lists before the manager goes.
    ~TOracle_MakeScriptEngine() override;

    // Binds the project and configures the script manager for it; makes
    // the Oracle manager when none was adopted yet.
    void SetProject(TBaseProject* Value, bool Switched) override;
    // Plans and writes the whole script into the five sections. Throws
    // EScriptError when a section list is missing; the planning's own
    // errors (a catalog or a type missing on one side of a change) end the
    // run and reach the caller.
    void GenerateScript() override;
    // Plans and writes one block per make item into the main section.
    // AddNotExistCheck is on while it runs and comes back as it was, also
    // when the run fails.
    void GenerateSingleScript() override;
    // The five sections joined in script order.
    QString ScriptText() override;

    // The planning walk; with a master list every make item's block is
    // written into it as soon as the item is planned.
    void CoreGenerateScript(TStringList* MasterList);
    // Moves the manager's written sections into the engine's, with the
    // start and end texts and the PreScript and PostScript options.
    void SetScripts(bool NoTrans);

    // The planning of modified objects, per kind.
    void ScriptModifiedUser(TCompareResult* ResValue);
    void ScriptModifiedCatalog(TCompareResult* ResValue);
    void ScriptModifiedDDLTrigger(TCompareResult* ResValue);
    void ScriptModifiedFunction(TCompareResult* ResValue);
    void ScriptModifiedSchema(TCompareResult* ResValue, bool Force);
    void ScriptModifiedUDT(TCompareResult* ResValue, bool Force);
    void ScriptModifiedSequence(TCompareResult* ResValue, bool Force);
    // The general case: the sub-results one by one, then the object's own
    // definition. True when something was planned.
    bool ScriptModifiedObject(TCompareResult* ResValue, bool Force);
    // Appends a make item, recreated, for every unchanged target object
    // that depends on Object and is not scripted otherwise; the walk under
    // way plans them.
    void AddTargetDependants(TBaseObject* Object);
    // The columns of target tables typed by the dropped type of ResValue.
    virtual void AlterDownUDTColumns(TCompareResult* ResValue);

private:
    // The sub-results of a modified object. WholeAlter, when given, is set
    // once a modified part of a materialized view alters the view whole.
    bool ScriptSubResults(TCompareResult* ResValue, bool* WholeAlter);
    void PlanDrop(TMakeItem& Item);
    void PlanCreate(TMakeItem& Item);
    void PlanModified(TMakeItem& Item);
    void ScriptNewSchemas();
    // Writes what was registered since the last block into Master.
    void WriteSingleBlock(TStringList& Master, bool FirstTime);
    bool DropAndRecreateObjects() const;
    TBaseList* TargetTables() const;

    // The items of the blocks written so far in a single-script run; they
    // go back to the dependent list when the run ends.
    std::unique_ptr<TBaseList> FWrittenItems;
    bool FInModifiedFunction = false;
};
