/*
 * Runs SQL Server script generation and collects its output. SetProject creates the script manager
 * once and configures it for each project. PrepareRun throws if no manager exists, so it needs
 * SetProject with a non-null project first. GenerateScript splits the manager's output into five
 * engine lists, and ScriptText joins them in order. GenerateSingleScript writes everything into a
 * single text with the not-exists option forced on for the run. SetSingleScripts appends one
 * manager's lists to a caller's master list and records their line counts.
 */
#include "script/sqlserver/sql_planning.h"

#include "core/sqlqrx_error.h"
#include "model/alert_list.h"
#include "model/base_list.h"
#include "project/options/options.h"
#include "project/options/script_options.h"
#include "project/project.h"
#include "script/sqlserver/sql_script_manager.h"

namespace {

// Returns null when the project or its options are missing. Every caller checks for null before
// reading options.
TScriptOptions* ScriptOptionsOf(const TBaseProject* Project)
{
    return Project && Project->Options() ? Project->Options()->GetScriptOptions() : nullptr;
}

void AppendLines(TStringList& To, const TStringList& From)
{
    To.AddStrings(From);
}

// Counts only the pre, main and post lists. The pre- and post-transaction lists are left out, so a
// count of zero means nothing would sit inside a transaction.
int LineCount(const TScriptManager& Manager)
{
    return Manager.PreScript().Count() + Manager.Script().Count() + Manager.PostScript().Count();
}

// Restores a script option when the run ends, however it ends.
class TOptionRestorer {
public:
    // Saves the current value before overwriting it with Value. With a null Option nothing is read
    // or written, and FSaved stays false.
    TOptionRestorer(bool* Option, bool Value) : FOption(Option), FSaved(Option ? *Option : false)
    {
        if (FOption) {
            *FOption = Value;
        }
    }
    // Writes the saved value back on destruction, so an exception thrown during generation still
    // restores the option.
    ~TOptionRestorer()
    {
        if (FOption) {
            *FOption = FSaved;
        }
    }
    // Copying is disabled so that only one object ever writes the saved value back.
    TOptionRestorer(const TOptionRestorer&) = delete;
    TOptionRestorer& operator=(const TOptionRestorer&) = delete;

private:
    bool* FOption;
    bool FSaved;
};

} // namespace

std::unique_ptr<TScriptManager> TSQLSvr_MakeScriptEngine::NewScriptManager()
{
    return std::make_unique<TSQLScriptManager>(FSourceSchema, FTargetSchema, false);
}

void TSQLSvr_MakeScriptEngine::SetProject(TBaseProject* Value, bool Switched)
{
    TMakeScriptEngine::SetProject(Value, Switched);
    if (!Value) {
        return;
    }
    // A manager is created only when none exists. A later project switch reuses it and only
    // re-applies the settings below.
    if (!Scripter()) {
        AdoptScripter(NewScriptManager());
    }
    TScriptManager* manager = Scripter();
    manager->SetOptions(Value->Options());
    manager->SetMapList(Value->MapList());
    manager->BasicMode = false;
    manager->ScriptHintMode = hmAsPrint;
    manager->GenScriptMode = gsmScripter;
    manager->AsSingleScript = AsSingleScript();
}

void TSQLSvr_MakeScriptEngine::PrepareRun(bool SingleScript)
{
    TScriptManager* manager = Scripter();
    if (!manager) {
        // This is reached when SetProject never received a non-null project, so no manager was
        // adopted.
        throw ESqlqrxError(QStringLiteral("Internal error, undefined script lists"));
    }
    // The base generation and the alert list come first. The alerts, dependent list and both
    // dependent-side lists are then handed to the manager before it builds the schema-bound
    // reference list and the DDL trigger dependencies.
    TMakeScriptEngine::GenerateScript();
    CreateAlerts();
    manager->SetAlerts(FAlerts.get());
    CheckDependViews = false;
    manager->SetDependentList(FDependentList.get());
    manager->SetSourceDependents(FSourceDepList.get());
    manager->SetTargetDependents(FTargetDepList.get());
    manager->AsSingleScript = SingleScript;
    manager->GenerateSchemaBoundRefList();
    manager->GenerateDDLTrigersDeps();
}

void TSQLSvr_MakeScriptEngine::GenerateScript()
{
    PrepareRun(false);
    CoreGenerateScript(nullptr);
    TScriptManager* manager = Scripter();
    // The manager's lists are emptied before and after script generation. SetScripts copies the
    // result into the engine's own lists in between, so the manager holds nothing afterwards.
    manager->ClearAllScripts();
    manager->GoMakeScripts();
    SetScripts(false);
    manager->ClearAllScripts();
}

void TSQLSvr_MakeScriptEngine::GenerateSingleScript()
{
    PrepareRun(true);
    TStringList master;
    TScriptOptions* options = ScriptOptionsOf(FProject);
    // Every block carries its own existence test; the option is the user's
    // again when the run ends, also by an error.
    const TOptionRestorer restore(options ? &options->AddNotExistCheck : nullptr, true);
    CoreGenerateScript(&master);
    // The closing text is appended once, after every block that the core generation wrote into
    // master.
    master.Add(Scripter()->Describe_End());
    // Only FScript receives the single script. The pre and post lists are not filled here.
    FScript.SetText(master.Text());
}

void TSQLSvr_MakeScriptEngine::SetScripts(bool NoTrans)
{
    TScriptManager* manager = Scripter();
    const TScriptOptions* options = ScriptOptionsOf(FProject);
    FPreNoTransScript.Add(manager->Describe_Start());
    // A user pre-script made only of whitespace is skipped.
    if (options && !options->PreScript.trimmed().isEmpty()) {
        FPreNoTransScript.Add(options->PreScript);
    }
    // The missing file space text is added only when non-empty. SetSingleScripts adds it without
    // this check.
    const QString fileSpaces = manager->Describe_MissingFileSpaces();
    if (!fileSpaces.isEmpty()) {
        FPreNoTransScript.Add(fileSpaces);
    }
    AppendLines(FPreNoTransScript, manager->PreTransScript());
    AppendLines(FPreScript, manager->PreScript());
    AppendLines(FScript, manager->Script());
    AppendLines(FPostScript, manager->PostScript());
    const auto* sqlOptions = dynamic_cast<const TSQLSvrScriptOptions*>(options);
    // The end-of-transaction text needs four things: transactions allowed, SQL Server script
    // options, SingleTransaction set, and at least one line in the pre, main or post list. For
    // example, 0 pre, 0 main and 0 post lines means no end text is written.
    if (!NoTrans && sqlOptions && sqlOptions->SingleTransaction && LineCount(*manager) > 0) {
        FPostScript.Add(manager->Describe_End_Trans(true, true));
    }
    AppendLines(FPostNoTransScript, manager->PostTransScript());
    // The closing text comes before the user's post-script, which is the last text of the whole
    // run.
    FPostNoTransScript.Add(manager->Describe_End());
    if (options && !options->PostScript.trimmed().isEmpty()) {
        FPostNoTransScript.Add(options->PostScript);
    }
}

void TSQLSvr_MakeScriptEngine::SetSingleScripts(TStringList& Master, bool NoTrans, bool FirstTime)
{
    TScriptManager* manager = Scripter();
    // The header, the file space text and, when there are lines, the transaction start are written
    // only on the first call for a master.
    if (FirstTime) {
        Master.Add(manager->Describe_Start());
        Master.Add(manager->Describe_MissingFileSpaces());
        if (!NoTrans && LineCount(*manager) > 0) {
            Master.Add(manager->Describe_Start_Trans(true));
        }
    }
    // An object with text outside the transaction gets its post lines after
    // its whole block, where they cannot end up inside the open
    // transaction's text; none of its statements is left out.
    const bool postLast =
        !NoTrans && (manager->PreTransScript().Count() > 0 || manager->PostTransScript().Count() > 0);
    AppendLines(Master, manager->PreTransScript());
    AppendLines(Master, manager->PreScript());
    AppendLines(Master, manager->Script());
    if (!postLast) {
        AppendLines(Master, manager->PostScript());
    }
    AppendLines(Master, manager->PostTransScript());
    if (postLast) {
        AppendLines(Master, manager->PostScript());
    }
    // Both counts are overwritten on each call. For example, 2 pre-transaction, 1
    // post-transaction, 3 pre, 10 main and 0 post lines give FLastNonTransCount 3 and
    // FLastTransCount 13.
    FLastNonTransCount = manager->PreTransScript().Count() + manager->PostTransScript().Count();
    FLastTransCount = LineCount(*manager);
}

QString TSQLSvr_MakeScriptEngine::ScriptText()
{
    // The order is fixed: pre without transaction, pre, main, post, then post without transaction.
    return FPreNoTransScript.Text() + FPreScript.Text() + FScript.Text() + FPostScript.Text() +
           FPostNoTransScript.Text();
}
