/*
 * Turns the results of a data comparison into a SQL script file that makes the target's rows match
 * the source. GenerateScript keeps the completed results that have rows to script and orders them
 * so that referenced tables come before the tables that reference them. It then writes a header,
 * steps that drop keys, disable triggers and drop indexes through the scripter, deletes in reverse
 * order, updates and inserts in forward order, the steps that restore what was dropped, and a post
 * script. ScriptPhase walks one result's rows of one kind, builds each statement from FTable and
 * flushes text in blocks through AfterRowScript. All text collects in FScript and goes through
 * WriteAndClearScript into a QSaveFile, which replaces its target only when CloseStream commits
 * it.
 */
#include "datacompare/data_make_script_engine.h"

#include "core/name_quoting.h"
#include "core/sql_literals.h"
#include "model/alert_list.h"
#include "model/base_list.h"
#include "model/base_schema.h"
#include "model/base_table.h"
#include "model/foreign_key.h"
#include "model/trigger.h"
#include "project/dc_result.h"
#include "project/dc_tables.h"
#include "project/project.h"
#include "project/options/data_script_options.h"
#include "project/options/options.h"
#include "project/project_files.h"
#include "project/system_settings.h"
#include "project/window_messages.h"
#include "script/engine/data_project_access.h"
#include "script/script_manager.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringEncoder>

#include <algorithm>
#include <chrono>
#include <exception>

namespace {

// Both the plain null code and the null-that-differs code count as null, so a field that became
// NULL in the source is written as NULL and never as its display text.
bool IsNullCode(int Code)
{
    return Code == DisplayNull || Code == DisplayNullDiffers;
}

// Milliseconds of a monotonic clock, so a change of the wall-clock time can neither stall nor
// flood the progress messages that ProgressDue paces.
qint64 SteadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Shared by the delete, update and identity-change paths whenever BuildKeyWhere returns an empty
// predicate, so every such row is reported with the same wording.
QString NoKeyText(const TDC_Result* DR)
{
    return QStringLiteral("no key values for a row of %1; the row is not scripted").arg(DR->DisplayTarget());
}

// A message goes into a "--" comment line: a line break in it (a name, a
// value) would put the rest of it into the script as statements.
QString OneLine(QString Text)
{
    // Each character is replaced in place, so the length stays the same; NUL is replaced along
    // with CR and LF.
    for (QChar& c : Text) {
        if (c == u'\r' || c == u'\n' || c == QChar(0)) {
            c = u' ';
        }
    }
    return Text;
}

// Every exception text here ends up in a "--" line, so it is decoded as UTF-8 and flattened to one
// line first.
QString ExceptionText(const std::exception& Error)
{
    return OneLine(QString::fromUtf8(Error.what()));
}

} // namespace

// Only the address of this function-local static matters: it marks the notes that this engine
// adds, and its contents are never read.
TPersistent* DataScriptErrorNoteTag()
{
    static TPersistent tag;
    return &tag;
}

bool IsDataScriptErrorNote(const TStringList& Notes, int Index)
{
    // The index is checked before Objects is read, so an out-of-range index yields false instead
    // of reading past the list.
    return Index >= 0 && Index < Notes.Count() && Notes.Objects(Index) == DataScriptErrorNoteTag();
}

// ProgressDue reads the time only through FClock, which starts out as the steady clock above.
TData_MakeScriptEngine::TData_MakeScriptEngine()
    : FClock(SteadyMs)
{
    DData.BoolAsStr = false;
    // A script writes every float exactly: a value rounded for display
    // would change the target's data.
    DData.ScriptMode = true;
}

TData_MakeScriptEngine::~TData_MakeScriptEngine()
{
    // Any stream still open is cancelled, so an engine destroyed in the middle of a run does not
    // leave a partial script in place of the file.
    CloseStream(false);
}

void TData_MakeScriptEngine::SetProject(TBaseProject* Value, bool Switched)
{
    // The base class is set up first; for a data compare project both schema pointers then point
    // at the same schema, and ReplaceHeaderMacros reads the server and database names from it.
    TMakeScriptEngine::SetProject(Value, Switched);
    if (IsDataProject()) {
        TBaseSchema* schema = DataScriptSchema(Value, Switched);
        FSourceSchema = schema;
        FTargetSchema = schema;
    }
    DData.BoolAsStr = false;
}

bool TData_MakeScriptEngine::IsDataProject() const
{
    return IsDataCompareProject(FProject);
}

TBaseDataScriptOptions* TData_MakeScriptEngine::DataScriptOptions() const
{
    // A null result means default behaviour for callers: header comments are wanted, but there is
    // no comment text and no post script.
    return IsDataProject() && FProject->Options() ? FProject->Options()->GetDataScriptOptions() : nullptr;
}

TDCTable* TData_MakeScriptEngine::MappingOf(const TDC_Result* DR) const
{
    // The result's MappedTableIndex selects its table pair; a null result gives a null pair, and
    // every caller checks for that.
    return DR ? DataScriptMapping(FProject, DR->MappedTableIndex) : nullptr;
}

bool TData_MakeScriptEngine::HasRowsToScript(const TDC_Result* DR)
{
    // Any one kind of row is enough. For example, a result with 0 source-only rows, 0 selected
    // differences and 3 target-only rows is kept and gets only deletes.
    return DR && (DR->InSrcTotal > 0 || DR->DiffSelTotal > 0 || DR->InTgtTotal > 0);
}

// ---------------------------------------------------------------------------
// The whole generation

void TData_MakeScriptEngine::GenerateScript()
{
    TMakeScriptEngine::GenerateScript();
    // The failure and stop state is reset after the base call, so that counts from an earlier run
    // cannot reach this run's summary line.
    FFailureCount = 0;
    FFailureLineWritten = false;
    FStopped = false;
    const TBaseList* results = DataScriptResults(FProject);
    // With nothing to compare, FScript holds only a comment, and no file is opened or created.
    if (!results || results->Count() == 0) {
        FScript.Clear();
        FScript.Add(QStringLiteral("-- Nothing to script, compare results are empty"));
        return;
    }
    // If the file cannot be opened, the message stays in FScript and counts as a failure; there is
    // no stream to commit or cancel.
    if (!CreateScriptStream()) {
        FScript.Clear();
        FScript.Add(QStringLiteral("-- Cannot generate the script file ") + OneLine(ScriptFileName));
        ++FFailureCount;
        return;
    }
    // The commit flag becomes false only when the run is stopped or the summary line cannot be
    // written. After an exception the file is still kept, because it holds the failure line.
    bool commit = true;
    try {
        WriteScriptHeader();
        if (!WriteAndClearScript()) {
            // Nothing usable can follow a header that could not be written.
            ++FFailureCount;
            CloseStream(false);
            return;
        }
        // The notes are cleared first: the selection of the results adds
        // notes of its own.
        if (TStringList* notes = DataCompareNotes(FProject)) {
            notes->Clear();
        }
        // Incomplete comparisons are dropped here and counted as failures; the counted failure is
        // what later adds the summary failure line.
        BuildActiveResults();
        const int n = static_cast<int>(FActiveResults.size());
        // The progress total is the number of active results; the per-table messages below report
        // their index against it.
        SendProcessMsg(QStringLiteral("Starting to build the script"), 0, n);
        WriteScriptPreamble();
        WriteAndClearScript();

        // These calls only queue drop and disable items in the scripter; AppendScripterSections
        // turns the queued items into text.
        for (TDC_Result* dr : FActiveResults) {
            if (dr->Options.testFlag(dcsoNoFK)) {
                DisableForeignKeys(dr);
            }
            if (dr->Options.testFlag(dcsoNoTrigger)) {
                DisableTriggers(dr);
            }
            if (dr->Options.testFlag(dcsoNoIndexCon)) {
                DropIndexes(dr);
            }
        }
        AppendScripterSections();
        // The disable items are written; the enable pass makes its own.
        if (DependentList()) {
            DependentList()->Clear();
        }
        WriteAndClearScript();

        // Deletes first, from the referencing tables to the referenced ones,
        // then updates and inserts from the referenced tables on.
        BeginDataChanges();
        // The loop stops early once ScriptPhase sets FStopped. Results without target-only rows
        // are skipped.
        for (int i = n - 1; i >= 0 && !FStopped; --i) {
            TDC_Result* dr = FActiveResults[static_cast<std::size_t>(i)];
            if (dr->InTgtTotal <= 0) {
                continue;
            }
            SendProcessMsg(QStringLiteral("Scripting deletes for %1 ").arg(dr->DisplayTarget()), n - 1 - i, n);
            // Deletes never switch identity insert on, so the final AfterRowScript call of the
            // delete phase does not script IdentityInsertOff or the post lists.
            CloseOptionScript = false;
            SendProcessMsg(QStringLiteral("Preparing %1 for scripting").arg(dr->DisplayTarget()), n - 1 - i, n);
            BeginTableTransaction();
            BeforeDeletes(dr);
            ScriptDeletes(dr);
        }
        for (int i = 0; i < n && !FStopped; ++i) {
            TDC_Result* dr = FActiveResults[static_cast<std::size_t>(i)];
            CloseOptionScript = false;
            // CloseOptionScript records that IdentityInsertOn ran for this result, so the final
            // step of the phase switches it off and flushes FPostScript and FTranPostScript.
            if (dr->DiffSelTotal > 0) {
                BeginTableTransaction();
                CloseOptionScript = true;
                IdentityInsertOn(dr);
                // The pre lists are written after the identity-insert line and are emptied, so
                // each list's text is used once.
                AppendAndClear(FTranPreScript);
                AppendAndClear(FPreScript);
                SendProcessMsg(QStringLiteral("Scripting updates for %1 ").arg(dr->DisplayTarget()), i, n);
                BeforeUpdates(dr);
                ScriptUpdates(dr);
            }
            if (dr->InSrcTotal > 0 && !FStopped) {
                // A second BeginTableTransaction is skipped only while the update step has left
                // CloseOptionScript set; the final AfterRowScript of a phase clears the flag.
                if (!CloseOptionScript) {
                    BeginTableTransaction();
                }
                CloseOptionScript = true;
                IdentityInsertOn(dr);
                AppendAndClear(FTranPreScript);
                AppendAndClear(FPreScript);
                SendProcessMsg(QStringLiteral("Scripting inserts for %1 ").arg(dr->DisplayTarget()), i, n);
                BeforeInserts(dr);
                ScriptInserts(dr);
            }
        }
        // When stopped, the enable steps and closing text are skipped and commit is false, so
        // CloseStream discards the whole file.
        if (FStopped) {
            commit = false;
        } else {
            EndDataChanges();
            SendProcessMsg(QStringLiteral("Finishing overall scripting"), n, n);
            WriteAndClearScript();
            // Foreign keys are restored last for each result. The first EnableForeignKeys call
            // also recreates every key held in FKList and then empties the list, so held keys of
            // other tables are created once.
            for (TDC_Result* dr : FActiveResults) {
                if (dr->Options.testFlag(dcsoNoTrigger)) {
                    EnableTriggers(dr);
                }
                if (dr->Options.testFlag(dcsoNoIndexCon)) {
                    CreateIndexes(dr);
                }
                if (dr->Options.testFlag(dcsoNoFK)) {
                    EnableForeignKeys(dr);
                }
            }
            AppendScripterSections();
            WriteAndClearScript();
            WriteScriptPostamble();
            WritePostScript();
            WriteAndClearScript();
            SendProcessMsg(QStringLiteral("Scripting complete"), n, n);
            WriteAndClearScript();
            // Scripter alerts become error notes only for a run that finished.
            MergeAlertsAsErrorNotes();
        }
    } catch (const std::exception& error) {
        // Pending text is dropped and replaced by the failure line; FFailureLineWritten records
        // whether that line actually reached the file.
        FScript.Clear();
        FScript.Add(QStringLiteral("-- Generating script process failed due to ") + ExceptionText(error));
        ++FFailureCount;
        FFailureLineWritten = WriteAndClearScript();
    }
    // Every failed script holds a failure line, also when the failure was
    // only a note, so that reading the file tells it must not run; a file
    // that cannot carry the line is not kept.
    if (commit && FFailureCount > 0 && !FFailureLineWritten) {
        // AddFailure raises the count by one, and the decrement undoes that, because the summary
        // line is not itself a failure. For example, 2 failures give the text "2 failure(s)" and
        // the count stays 2.
        FScript.Clear();
        AddFailure(QStringLiteral("%1 failure(s) while writing this script; it must not be run as it is")
                       .arg(FFailureCount));
        --FFailureCount;
        // If the summary line cannot be written, commit becomes false and the file is discarded.
        commit = WriteAndClearScript();
    }
    CloseStream(commit);
}

void TData_MakeScriptEngine::AppendAndClear(TStringList& List)
{
    // The list is cleared even when it was empty, so every call leaves the source list empty.
    if (List.Count() > 0) {
        FScript.AddStrings(List);
    }
    List.Clear();
}

void TData_MakeScriptEngine::AppendScripterSections()
{
    TScriptManager* scripter = Scripter();
    if (!scripter) {
        return;
    }
    // The scripter's earlier text is cleared first, so each call writes only the items queued
    // since the last call. The sections go in the order pre-transaction, pre, main, post and
    // post-transaction.
    scripter->ClearAllScripts();
    scripter->GoMakeScripts();
    FScript.AddStrings(scripter->PreTransScript());
    FScript.AddStrings(scripter->PreScript());
    FScript.AddStrings(scripter->Script());
    FScript.AddStrings(scripter->PostScript());
    FScript.AddStrings(scripter->PostTransScript());
}

void TData_MakeScriptEngine::AddFailure(const QString& Message)
{
    // Setting FFailureLineWritten tells GenerateScript that the file already carries a failure
    // line, so no summary line is added.
    FScript.Add(QStringLiteral("-- Script Generation Failure: ") + OneLine(Message));
    ++FFailureCount;
    FFailureLineWritten = true;
}

void TData_MakeScriptEngine::AddErrorNote(const QString& Text)
{
    if (TStringList* notes = DataCompareNotes(FProject)) {
        // The tag lets IsDataScriptErrorNote tell these notes apart from the others in the same
        // list. Without a notes list, the note is dropped.
        notes->AddObject(Text, DataScriptErrorNoteTag());
    }
}

void TData_MakeScriptEngine::MergeAlertsAsErrorNotes()
{
    // A missing scripter or alert list adds nothing.
    const TAlertList* alerts = Scripter() ? Scripter()->Alerts() : nullptr;
    for (int i = 0; alerts && i < alerts->Count(); ++i) {
        AddErrorNote(alerts->Items(i)->Msg);
    }
}

// ---------------------------------------------------------------------------
// Active results and their order

void TData_MakeScriptEngine::BuildActiveResults()
{
    // Both lists are rebuilt from scratch, so results and keys from an earlier run are not carried
    // over.
    FActiveResults.clear();
    CheckFKList.clear();
    const TBaseList* results = DataScriptResults(FProject);
    for (int i = 0; results && i < results->Count(); ++i) {
        auto* dr = results->ItemAs<TDC_Result>(i);
        if (!HasRowsToScript(dr)) {
            continue;
        }
        // Counts of a comparison that failed or stopped midway name rows
        // that were merely not read: scripting them would delete or insert
        // rows wrongly.
        if (!dr->Completed) {
            // Only a note is added here, with no script line; the counted failure is what makes
            // GenerateScript write its summary failure line.
            AddErrorNote(QStringLiteral("%1 - the data comparison of the table did not complete; its rows are not "
                                        "scripted.")
                             .arg(dr->DisplayTarget()));
            ++FFailureCount;
            continue;
        }
        FActiveResults.push_back(dr);
        // The keys of each kept table are gathered before ordering, because FindReferencingResult
        // searches only CheckFKList.
        CollectForeignKeys(MappingOf(dr));
    }
    if (!FActiveResults.empty()) {
        OrderByForeignKeys(0);
    }
}

TBaseObject* TData_MakeScriptEngine::FindTargetTable(const TDCTable* Table) const
{
    const TBaseSchema* schema = DataScriptSchema(FProject, false);
    if (!Table || !schema || !schema->Tables()) {
        return nullptr;
    }
    QString owner;
    QString name;
    DataScriptTargetName(*Table, owner, name);
    for (int i = 0; i < schema->Tables()->Count(); ++i) {
        auto* table = schema->Tables()->ItemAs<TBaseObject>(i);
        if (table && table->Name() == name && table->Owner() == owner) {
            return table;
        }
    }
    return nullptr;
}

TBaseObject* TData_MakeScriptEngine::FindTgtObject(const TDCTable* DR, Qt::CaseSensitivity Sensitivity) const
{
    const TBaseSchema* schema = DataScriptSchema(FProject, false);
    if (!DR || !schema) {
        return nullptr;
    }
    // Owner and name together: a same-named table of another owner is not
    // this one, and keeps its triggers, keys and indexes.
    for (const TBaseList* list : {schema->Tables(), schema->Views()}) {
        for (int i = 0; list && i < list->Count(); ++i) {
            auto* object = list->ItemAs<TBaseObject>(i);
            if (object && object->Name().compare(DR->TgtTable, Sensitivity) == 0 &&
                object->Owner().compare(DR->TgtOwner, Sensitivity) == 0) {
                return object;
            }
        }
    }
    return nullptr;
}

TBaseObject* TData_MakeScriptEngine::LocateTgtObject(const TDCTable* DR)
{
    // The exact name first: a server with a case-sensitive collation may
    // hold two tables whose names differ in case only.
    if (TBaseObject* exact = FindTgtObject(DR, Qt::CaseSensitive)) {
        return exact;
    }
    return FindTgtObject(DR, Qt::CaseInsensitive);
}

// Each key is stored with its table's "owner.name"; a table that is not found or has no key list
// adds nothing.
void TData_MakeScriptEngine::CollectForeignKeys(const TDCTable* Table)
{
    auto* table = dynamic_cast<TBaseTable*>(FindTargetTable(Table));
    if (!table || !table->ForeignKeys()) {
        return;
    }
    const QString name = table->Owner() + QLatin1Char('.') + table->Name();
    for (int i = 0; i < table->ForeignKeys()->Count(); ++i) {
        if (auto* key = table->ForeignKeys()->ItemAs<TForeignKey>(i)) {
            CheckFKList.emplace_back(name, key);
        }
    }
}

int TData_MakeScriptEngine::FindReferencingResult(const TBaseObject* Table)
{
    if (!Table) {
        return -1;
    }
    // The earliest referencing result, so that a parent moved in front of
    // it is in front of every table that references it.
    const Qt::CaseSensitivity sensitivity = IgnoreObjectNameCase() ? Qt::CaseInsensitive : Qt::CaseSensitive;
    int found = -1;
    for (const auto& [name, key] : CheckFKList) {
        if (!ForeignKeyRefersTo(key, Table, true) || !key->FKTable) {
            continue;
        }
        for (std::size_t j = 0; j < FActiveResults.size(); ++j) {
            const TDC_Result* dr = FActiveResults[j];
            if (dr->TgtName.compare(key->FKTable->Name(), sensitivity) == 0 &&
                dr->TgtOwner.compare(key->FKTable->Owner(), sensitivity) == 0) {
                if (found < 0 || static_cast<int>(j) < found) {
                    found = static_cast<int>(j);
                }
                break;
            }
        }
    }
    return found;
}

void TData_MakeScriptEngine::OrderByForeignKeys(int Start)
{
    // A call with the same start as the previous call returns at once.
    if (Start == LastFKID) {
        return;
    }
    LastFKID = Start;
    // Each exchange moves a referenced table in front of a table that
    // references it; the rescan from there settles chains of keys. A cycle
    // of keys would exchange for ever, so the exchanges are bounded.
    const std::size_t count = FActiveResults.size();
    std::size_t exchanges = 0;
    const std::size_t maxExchanges = count * count + 1;
    // Example: with [Orders, Customers], where Orders references Customers, i=1 finds Orders at 0
    // and swaps to [Customers, Orders]. i then restarts at 0, finds no earlier referencing result,
    // and the loop ends. A self-reference gives j equal to i and no swap. With 3 results, at most
    // 10 exchanges are made.
    for (int i = Start; i < static_cast<int>(FActiveResults.size()); ++i) {
        const TBaseObject* table = FindTargetTable(MappingOf(FActiveResults[static_cast<std::size_t>(i)]));
        if (!table) {
            // A result whose target table is not found ends the ordering, and the results after it
            // keep their order.
            return;
        }
        const int j = FindReferencingResult(table);
        if (j >= 0 && j < i && exchanges < maxExchanges) {
            ++exchanges;
            std::swap(FActiveResults[static_cast<std::size_t>(i)], FActiveResults[static_cast<std::size_t>(j)]);
            i = j - 1;   // rescan from the place the parent moved to
        }
    }
}

// ---------------------------------------------------------------------------
// Disable and enable steps

bool TData_MakeScriptEngine::DisableStepsFor(const TDC_Result* DR) const
{
    // Marks a result that drops and recreates its own keys; DisableForeignKeys uses this to decide
    // who recreates a key.
    return HasRowsToScript(DR) && DR->Options.testFlag(dcsoNoFK);
}

void TData_MakeScriptEngine::DisableForeignKeys(TDC_Result* DR)
{
    auto* table = dynamic_cast<TBaseTable*>(LocateTgtObject(MappingOf(DR)));
    TScriptManager* scripter = Scripter();
    if (!table || !scripter) {
        return;
    }
    for (int i = 0; table->ForeignKeys() && i < table->ForeignKeys()->Count(); ++i) {
        scripter->NewDropScript(table->ForeignKeys()->ItemAs<TForeignKey>(i), table, tdDropRefFK);
    }
    const TBaseSchema* schema = DataScriptSchema(FProject, false);
    for (int t = 0; schema && schema->Tables() && t < schema->Tables()->Count(); ++t) {
        auto* other = schema->Tables()->ItemAs<TBaseTable>(t);
        if (!other || other == table || !other->ForeignKeys()) {
            continue;
        }
        // A key whose own table drops its keys itself is recreated by that
        // table's own enable step: holding it too would create it twice.
        const bool ownStep = std::any_of(FActiveResults.begin(), FActiveResults.end(), [&](const TDC_Result* R) {
            return DisableStepsFor(R) && LocateTgtObject(MappingOf(R)) == other;
        });
        for (int k = 0; k < other->ForeignKeys()->Count(); ++k) {
            auto* key = other->ForeignKeys()->ItemAs<TForeignKey>(k);
            if (!key || !ForeignKeyRefersTo(key, table, true) || ForeignKeyRefersTo(key, table, false)) {
                continue;
            }
            scripter->NewDropScript(key, other, tdDropRefFK);
            const bool held = std::any_of(FKList.begin(), FKList.end(), [&](const auto& E) { return E.first == key; });
            if (!ownStep && !held) {
                FKList.emplace_back(key, other);
            }
        }
    }
}

void TData_MakeScriptEngine::EnableForeignKeys(TDC_Result* DR)
{
    auto* table = dynamic_cast<TBaseTable*>(LocateTgtObject(MappingOf(DR)));
    TScriptManager* scripter = Scripter();
    if (!table || !scripter) {
        return;
    }
    for (int i = 0; table->ForeignKeys() && i < table->ForeignKeys()->Count(); ++i) {
        scripter->NewCreateScript(table->ForeignKeys()->ItemAs<TForeignKey>(i), table, tdNoCheckCreateRefFK);
    }
    for (const auto& [key, owner] : FKList) {
        scripter->NewCreateScript(key, owner, tdCreateRefFK);
    }
    FKList.clear();
}

void TData_MakeScriptEngine::DisableTriggers(TDC_Result* DR)
{
    auto* table = dynamic_cast<TBaseTable*>(LocateTgtObject(MappingOf(DR)));
    if (!table || !Scripter() || !table->Triggers()) {
        return;
    }
    for (int i = 0; i < table->Triggers()->Count(); ++i) {
        auto* trigger = table->Triggers()->ItemAs<TTrigger>(i);
        if (trigger && trigger->Enabled) {
            Scripter()->NewDropScript(trigger, table, tdDisableTrigger);
        }
    }
}

void TData_MakeScriptEngine::EnableTriggers(TDC_Result* DR)
{
    auto* table = dynamic_cast<TBaseTable*>(LocateTgtObject(MappingOf(DR)));
    if (!table || !Scripter() || !table->Triggers()) {
        return;
    }
    for (int i = 0; i < table->Triggers()->Count(); ++i) {
        auto* trigger = table->Triggers()->ItemAs<TTrigger>(i);
        if (trigger && trigger->Enabled) {
            Scripter()->NewCreateScript(trigger, table, tdEnableTrigger);
        }
    }
}

void TData_MakeScriptEngine::DropIndexes(TDC_Result* DR)
{
    TBaseObject* table = LocateTgtObject(MappingOf(DR));
    if (table && Scripter()) {
        Scripter()->NewDropScript(table, table, tdDropAllIndexes);
    }
}

void TData_MakeScriptEngine::CreateIndexes(TDC_Result* DR)
{
    TBaseObject* table = LocateTgtObject(MappingOf(DR));
    if (table && Scripter()) {
        Scripter()->NewCreateScript(table, table, tdCreateAllIndexes);
    }
}

// ---------------------------------------------------------------------------
// Row phases

bool TData_MakeScriptEngine::ScriptPhase(TPhase Phase, TDC_Result* DR)
{
    // Only insert and update values reach ScriptLargeValueParts, so the list is left alone for
    // deletes.
    if (Phase != TPhase::Deletes) {
        FLargeData.Clear();
    }
    int rowDone = 0;
    // The caller has already begun the phase's block, so even when the data file will not open,
    // the failure line is written and the final AfterRowScript closes the block.
    if (!DData.Open(DR->Filename, true)) {
        FScript.Add(QStringLiteral("-- Script Generation Failure: File not found %1").arg(OneLine(DR->Filename)));
        ++FFailureCount;
        FFailureLineWritten = true;
        WriteAndClearScript();
        // The phase's begin block is written: its end block must follow.
        AfterRowScript(rowDone, DR, true);
        return false;
    }
    bool ok = true;
    try {
        TDCTable* table = MappingOf(DR);
        if (!table) {
            throw std::runtime_error("the table pair of the result is missing");
        }
        FTable = DescribeDataScriptTable(*table, true);
        DData.ResetIndex();
        // The phase picks which rows are read: rows only in the source for inserts, rows only in
        // the target for deletes, and differing rows for updates.
        int status = DataCompareIndex::StatusInSource;
        bool defaultSelect = DR->InSourceSel();
        int state = DR->InSrcSelState;
        QString itemText = QStringLiteral("Scripting insert item %1 for %2");
        if (Phase == TPhase::Deletes) {
            status = DataCompareIndex::StatusInTarget;
            defaultSelect = DR->InTargetSel();
            state = DR->InTgtSelState;
            itemText = QStringLiteral("Scripting delete item %1 for %2 ");
        } else if (Phase == TPhase::Updates) {
            status = DataCompareIndex::StatusDiffSource;
            defaultSelect = DR->DiffSel();
            state = DR->DiffSelState;
            itemText = QStringLiteral("Scripting update item %1 for %2");
        }
        DData.RestrictValue = status;
        DData.RestrictToType = true;
        DData.DefaultSelect = defaultSelect;
        DData.IncludeNotSelected = state != TDC_Result::SomeSelected;
        DData.IgnoreTargetDiff = Phase == TPhase::Updates;
        // The index chain of the chosen status links that status's rows; NextOf steps along it,
        // and 0 ends it.
        const DataCompareIndex::TDCChain chain = *DataCompareIndex::ChainOfStatus(status);
        // Progress timing restarts and the block size is counted again from the text still
        // pending, so the first row's check starts fresh.
        ProgressDue(true);
        AddBlockSize(true);

        qint64 row = 0;
        qint64 handled = 0;
        while (DData.GetRowByNumber(row) && !DData.IsEOF()) {
            // When the application is closing, the phase stops without closing its block. FStopped
            // makes GenerateScript discard the file, so an open block is never kept.
            if (AppClosing) {
                FStopped = true;
                DData.Close();
                return false;
            }
            if (ProgressDue(false)) {
                // Deletes show the data row number; updates show the count of rows handled so far
                // plus one, and inserts show the count without it.
                const qint64 shown = Phase == TPhase::Deletes ? row : Phase == TPhase::Updates ? handled + 1 : handled;
                SendProcessMsg(itemText.arg(shown).arg(DR->TgtName), 1, 1);
            }
            bool built = true;
            if (Phase == TPhase::Deletes) {
                built = ScriptDeleteRow(DR, table);
            } else if (Phase == TPhase::Updates) {
                // A changed identity value cannot be set by an update, so the row is deleted by
                // its old key and inserted again. Without a key, the row gets a failure line and
                // is not scripted.
                if (IdentityValueChanged(DR, DData.DRecord)) {
                    // Without the delete the insert would add a second row.
                    if (BuildKeyWhere(DR, DData.DRecord, false).isEmpty()) {
                        AddFailure(NoKeyText(DR));
                    } else {
                        built = ScriptDeleteRow(DR, table) && ScriptInsertRow(DR, table);
                    }
                } else {
                    built = ScriptUpdateRow(DR, table);
                }
            } else {
                built = ScriptInsertRow(DR, table);
            }
            ++handled;
            // The three row methods always return true, so the loop ends at the end of the chain,
            // on a stop or on an exception.
            if (!built) {
                break;
            }
            ++rowDone;
            AfterRowScript(rowDone, DR, false);
            const quint32 next = DData.IDx.NextOf(chain);
            // For updates, the walk also ends when the next row is the index's last row.
            if (next == 0 || (Phase == TPhase::Updates && static_cast<qint64>(next) == DData.LastIndexRow())) {
                break;
            }
            row = next;
        }
    } catch (const std::exception& error) {
        AddFailure(ExceptionText(error));
        WriteAndClearScript();
        ok = false;
    }
    // Also after a failure: the begin block must not stay open.
    AfterRowScript(rowDone, DR, true);
    DData.Close();
    return ok;
}

void TData_MakeScriptEngine::AddBlockSize(bool Reset)
{
    // Each line counts its characters plus 2 for the CRLF it gets in the file. For example, lines
    // "abc" and "de" count 5 + 4 = 9. Characters are counted, not bytes.
    qint64 size = 0;
    for (int i = 0; i < FScript.Count(); ++i) {
        size += FScript[i].size() + 2;
    }
    FInProcScriptSz = Reset ? size : FInProcScriptSz + size;
}

bool TData_MakeScriptEngine::AfterRowScript(int& RowDone, TDC_Result* DR, bool Final)
{
    // The size is counted before the flush, because WriteAndClearScript empties FScript and a
    // later count would add nothing.
    if (!Final) {
        AddBlockSize(false);
        if (FInProcScriptSz <= BlockLimit) {
            WriteAndClearScript();
            return false;
        }
        // Example: if the total first passes BlockLimit on the 40th row, EndRowBlock gets 40 and
        // both the size and the row count start again from 0.
        EndRowBlock(RowDone);
        // The row that crossed the limit belongs to the block just ended.
        FInProcScriptSz = 0;
        RowDone = 0;
        WriteAndClearScript();
        return true;
    }
    bool ended = false;
    // EndRowBlock is called only when rows were added since the last block ended, so an empty
    // block is never closed twice.
    if (RowDone > 0) {
        EndRowBlock(0);
        ended = true;
    }
    if (CloseOptionScript) {
        IdentityInsertOff(DR);
        AppendAndClear(FPostScript);
        AppendAndClear(FTranPostScript);
        CloseOptionScript = false;
    }
    // The transaction is ended on every final call, including after a failed or empty phase.
    EndTableTransaction(DR->TgtName);
    AddBlockSize(true);
    RowDone = 0;
    WriteAndClearScript();
    return ended;
}

bool TData_MakeScriptEngine::ProgressDue(bool Force)
{
    const qint64 now = FClock();
    // A negative start time means no message has been shown yet, so the first check is always due;
    // after that, checks are due once per ProgressIntervalMs.
    if (!Force && MsgUpdStartTime >= 0 && now - MsgUpdStartTime < ProgressIntervalMs) {
        return false;
    }
    MsgUpdStartTime = now;
    return true;
}

// ---------------------------------------------------------------------------
// Row statements

bool TData_MakeScriptEngine::ScriptDeleteRow(TDC_Result* DR, TDCTable* Table)
{
    try {
        const QString where = BuildKeyWhere(DR, DData.DRecord, false);
        // A row without a usable key gets a failure line and is skipped, and the phase goes on
        // with the next row.
        if (where.isEmpty()) {
            AddFailure(NoKeyText(DR));
            return true;
        }
        FScript.Add(QStringLiteral("%1 WHERE %2%3").arg(DeleteHead(DR, Table), where, LineTerm));
    } catch (const std::exception& error) {
        AddFailure(ExceptionText(error));
    }
    return true;
}

bool TData_MakeScriptEngine::ScriptUpdateRow(TDC_Result* DR, TDCTable* Table)
{
    try {
        // Whatever is placed in AddOnText while this row is built is written after its statement,
        // so text left over from an earlier row is cleared first.
        AddOnText.clear();
        const QString head = UpdateHead(DR, Table);
        const QString setList = UpdateSetList(DR, DData.DRecord);
        // A row with no differing scriptable column gets a plain comment line, not a failure.
        if (setList.isEmpty()) {
            FScript.Add(QStringLiteral("-- There are no columns available to be updated"));
            return true;
        }
        const QString where = BuildKeyWhere(DR, DData.DRecord, false);
        if (where.isEmpty()) {
            AddFailure(NoKeyText(DR));
            return true;
        }
        const QString statement = QStringLiteral("%1 SET %2 WHERE %3").arg(head, setList, where);
        // DoAsExec applies to one statement only and is reset once used.
        if (DoAsExec) {
            // The statement's quotes are doubled once, names and values alike;
            // nothing else in it is touched.
            FScript.Add(QStringLiteral("EXEC(N'%1')%2").arg(EscapeSqlString(statement, false), LineTerm));
            DoAsExec = false;
        } else {
            FScript.Add(statement + LineTerm);
        }
        if (!AddOnText.isEmpty()) {
            FScript.Add(AddOnText);
        }
    } catch (const std::exception& error) {
        AddFailure(ExceptionText(error));
        // The failure line is flushed at once, before the phase writes anything more.
        WriteAndClearScript();
    }
    return true;
}

bool TData_MakeScriptEngine::ScriptInsertRow(TDC_Result* DR, TDCTable* Table)
{
    try {
        AddOnText.clear();
        // The statement is the head, then the values, then a closing parenthesis added below.
        ScriptTxt = InsertHead(DR, Table);
        const TDCRecord& record = DData.DRecord;
        const int fields = static_cast<int>(record.size());
        QString values;
        for (std::size_t k = 0; k < FTable.Columns.size(); ++k) {
            const TDataScriptColumn& column = FTable.Columns[k];
            if (!column.Scriptable) {
                continue;
            }
            // A converted column's own value, never its converted one.
            const int i = column.Value;
            // A column that points outside the record ends the value list, and the columns after
            // it are left out.
            if (i < 0 || i >= fields) {
                break;
            }
            const TDCText& field = record[static_cast<std::size_t>(i)];
            QString value;
            if (IsNullCode(field.Code)) {
                value = NullLiteral(i, DR, Table);
            } else {
                value = FormatValue(field.Text, *column.Column, false, column.TgtClr, field.Code);
                if (FLargeData.Count() > 0) {
                    ScriptLargeValueParts(DR, Table, i, static_cast<int>(k));
                }
            }
            // Empty values are skipped without a comma, and a whitespace-only first value is
            // replaced by the next one. For example, "1", "" and "'x'" give "1,'x'".
            if (values.trimmed().isEmpty()) {
                values = value;
            } else if (!value.isEmpty()) {
                values += QLatin1Char(',') + value;
            }
        }
        if (values.isEmpty()) {
            FScript.Add(QStringLiteral("-- There are no columns available to be inserted"));
            return true;
        }
        if (DoAsExec) {
            const QString statement = ScriptTxt + values + QLatin1Char(')');
            FScript.Add(QStringLiteral("EXEC(N'%1')%2").arg(EscapeSqlString(statement, false), LineTerm));
            DoAsExec = false;
        } else {
            FScript.Add(QStringLiteral("%1%2)%3").arg(ScriptTxt, values, LineTerm));
        }
        if (!AddOnText.isEmpty()) {
            FScript.Add(AddOnText);
        }
    } catch (const std::exception& error) {
        AddFailure(ExceptionText(error));
    }
    return true;
}

QString TData_MakeScriptEngine::InsertColumnList(TDC_Result* DR)
{
    TDCTable* table = MappingOf(DR);
    if (!table) {
        return {};
    }
    try {
        QStringList names;
        for (const TDataScriptColumn& column : DescribeDataScriptTable(*table, false).Columns) {
            if (column.Scriptable) {
                names.append(QuoteIdentifier(column.TgtCol));
            }
        }
        return names.join(QLatin1Char(','));
    } catch (const std::exception& error) {
        AddFailure(QStringLiteral("Insert ColNames: ") + ExceptionText(error));
        return {};
    }
}

QString TData_MakeScriptEngine::UpdateSetList(TDC_Result* DR, const TDCRecord& DataList)
{
    TDCTable* table = MappingOf(DR);
    if (!table) {
        return {};
    }
    const int fields = static_cast<int>(DataList.size());
    QStringList items;
    for (std::size_t k = 0; k < FTable.Columns.size(); ++k) {
        const TDataScriptColumn& column = FTable.Columns[k];
        if (!column.Scriptable) {
            continue;
        }
        if (column.Value < 0 || column.Value >= fields) {
            break;
        }
        // The compared field says whether the column differs; the value
        // written is the column's own one.
        if (!IsDifferenceCode(DataList[static_cast<std::size_t>(column.Compare)].Code)) {
            continue;
        }
        const TDCText& field = DataList[static_cast<std::size_t>(column.Value)];
        QString value;
        if (IsNullCode(field.Code)) {
            value = QStringLiteral("NULL");
        } else {
            value = FormatValue(field.Text, *column.Column, false, column.TgtClr, field.Code);
            if (FLargeData.Count() > 0) {
                ScriptLargeValueParts(DR, table, column.Value, static_cast<int>(k));
            }
        }
        if (!value.isEmpty()) {
            items.append(QuoteIdentifier(column.TgtCol) + QLatin1Char('=') + value);
        }
    }
    return items.join(QLatin1Char(','));
}

QString TData_MakeScriptEngine::BuildKeyWhere(TDC_Result* DR, const TDCRecord& DataList, bool Quote)
{
    Q_UNUSED(DR);
    const int fields = static_cast<int>(DataList.size());
    QStringList predicates;
    for (const TDataScriptKey& key : FTable.Keys) {
        // A predicate without one of the key's columns could match other
        // rows as well: no predicate at all then.
        if (key.Value < 0 || key.Value >= fields) {
            return {};
        }
        const TDCText& field = DataList[static_cast<std::size_t>(key.Value)];
        const QString predicate =
            IsNullCode(field.Code) ? QStringLiteral(" %1").arg(IsNull_Stmt)
                                   : QStringLiteral("=") + FormatValue(field.Text, *key.Column, Quote, key.TgtClr, -1);
        predicates.append(QuoteIdentifier(key.TgtCol) + predicate);
    }
    return predicates.join(QStringLiteral(" AND "));
}

bool TData_MakeScriptEngine::IdentityValueChanged(TDC_Result* DR, const TDCRecord& DataList)
{
    Q_UNUSED(DR);
    const int fields = static_cast<int>(DataList.size());
    for (const TDataScriptColumn& column : FTable.Columns) {
        if (!column.Scriptable || column.Compare < 0 || column.Compare >= fields) {
            continue;
        }
        if (column.TgtIdentity && IsDifferenceCode(DataList[static_cast<std::size_t>(column.Compare)].Code)) {
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// Header and the base dialect

bool TData_MakeScriptEngine::WantHeaderComments() const
{
    // Without options, comments are wanted, but GetHeaderComments then returns nothing, so no
    // header is written.
    const TBaseDataScriptOptions* options = DataScriptOptions();
    return !options || options->AddHeaderComments;
}

QString TData_MakeScriptEngine::GetHeaderComments()
{
    const TBaseDataScriptOptions* options = DataScriptOptions();
    return options ? options->Comments : QString();
}

void TData_MakeScriptEngine::WriteScriptHeader()
{
    if (!WantHeaderComments()) {
        return;
    }
    const QString comments = GetHeaderComments();
    if (comments.isEmpty()) {
        return;
    }
    // Any line-break style splits the text, and each line is flattened after its macros are
    // replaced, because a replaced server or database name could itself contain a break.
    for (const QString& line : comments.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
        FScript.Add(QStringLiteral("-- ") + OneLine(ReplaceHeaderMacros(line)));
    }
}

QString TData_MakeScriptEngine::ReplaceHeaderMacros(const QString& Line)
{
    QString result = Line;
    const TSchema* target = FTargetSchema;
    result.replace(QStringLiteral("%ApplyServer%"), target ? target->ServerName : QString(), Qt::CaseInsensitive);
    result.replace(QStringLiteral("%ApplyDatabase%"), target ? target->DatabaseName : QString(), Qt::CaseInsensitive);
    if (result.contains(QStringLiteral("%TimeStamp%"), Qt::CaseInsensitive)) {
        const QDateTime now = QDateTime::currentDateTime();
        const QLocale locale;
        const QString stamp = locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                              locale.toString(now.time(), QLocale::LongFormat);
        result.replace(QStringLiteral("%TimeStamp%"), stamp, Qt::CaseInsensitive);
    }
    return result;
}

void TData_MakeScriptEngine::WritePostScript()
{
    const TBaseDataScriptOptions* options = DataScriptOptions();
    // The post script is added as one entry without a "--" prefix, so it runs as statements; text
    // that is only whitespace is left out.
    if (options && !options->PostScript.trimmed().isEmpty()) {
        FScript.Add(options->PostScript);
    }
}

// These steps write nothing here. GenerateScript and ScriptPhase call them at fixed points, so any
// text they add lands at those points.
void TData_MakeScriptEngine::WriteSessionSettings() {}
void TData_MakeScriptEngine::BeginTableTransaction() {}
void TData_MakeScriptEngine::EndTableTransaction(const QString& TableName) { Q_UNUSED(TableName); }
void TData_MakeScriptEngine::BeginDataChanges() {}
void TData_MakeScriptEngine::EndDataChanges() {}
void TData_MakeScriptEngine::WriteScriptPreamble() {}
void TData_MakeScriptEngine::WriteScriptPostamble() {}
void TData_MakeScriptEngine::IdentityInsertOn(TDC_Result* DR) { Q_UNUSED(DR); }
void TData_MakeScriptEngine::IdentityInsertOff(TDC_Result* DR) { Q_UNUSED(DR); }

QString TData_MakeScriptEngine::QuoteIdentifier(const QString& Name)
{
    // With no LeftBracket, names are written as they are; otherwise only its first character is
    // passed to QuoteWith.
    return LeftBracket.isEmpty() ? Name : QuoteWith(Name, LeftBracket.at(0));
}

QString TData_MakeScriptEngine::FormatValue(const QString& Value, const TDCColumn& Column, bool Quote, bool Clr,
                                            int Code)
{
    Q_UNUSED(Column);
    Q_UNUSED(Quote);
    Q_UNUSED(Clr);
    Q_UNUSED(Code);
    // The text is returned unchanged here, so values appear in statements exactly as they were
    // read.
    return Value;
}

void TData_MakeScriptEngine::ScriptLargeValueParts(TDC_Result* DR, TDCTable* Table, int RecIndex, int ColIndex)
{
    Q_UNUSED(DR);
    Q_UNUSED(Table);
    Q_UNUSED(RecIndex);
    Q_UNUSED(ColIndex);
}

QString TData_MakeScriptEngine::InsertHead(TDC_Result* DR, TDCTable* Table)
{
    Q_UNUSED(DR);
    Q_UNUSED(Table);
    return {};
}

QString TData_MakeScriptEngine::UpdateHead(TDC_Result* DR, TDCTable* Table)
{
    Q_UNUSED(DR);
    Q_UNUSED(Table);
    return {};
}

QString TData_MakeScriptEngine::DeleteHead(TDC_Result* DR, TDCTable* Table)
{
    Q_UNUSED(DR);
    Q_UNUSED(Table);
    return {};
}

QString TData_MakeScriptEngine::NullLiteral(int RecIndex, TDC_Result* DR, TDCTable* Table)
{
    Q_UNUSED(RecIndex);
    Q_UNUSED(DR);
    Q_UNUSED(Table);
    // Used for insert values only; update set lists write NULL themselves.
    return QStringLiteral("NULL");
}

void TData_MakeScriptEngine::BeforeDeletes(TDC_Result* DR) { Q_UNUSED(DR); }
void TData_MakeScriptEngine::BeforeInserts(TDC_Result* DR) { Q_UNUSED(DR); }
void TData_MakeScriptEngine::BeforeUpdates(TDC_Result* DR) { Q_UNUSED(DR); }
void TData_MakeScriptEngine::EndRowBlock(int RowsInBlock) { Q_UNUSED(RowsInBlock); }

// ---------------------------------------------------------------------------
// The script file

bool TData_MakeScriptEngine::CreateScriptStream()
{
    try {
        // A name that is already set is kept. Otherwise it is built from the target database name,
        // or DataScript, and is numbered from 2 while a file of that name exists: if Sales.sql
        // exists, Sales_2.sql and then Sales_3.sql are tried. The folder is joined with no
        // separator added.
        if (ScriptFileName.isEmpty()) {
            const TBaseSchema* target = DataScriptSchema(FProject, false);
            if (!SysSettings || !SysSettings->ValidateScriptFolder() || !target) {
                return false;
            }
            const QString folder = SysSettings->Scriptfolder;
            QString name = CleanFileName(target->DatabaseName, false, false);
            if (name.trimmed().isEmpty()) {
                name = QStringLiteral("DataScript");
            }
            const QString ext = QStringLiteral(".sql");
            QString candidate = folder + name + ext;
            for (int n = 2; QFileInfo::exists(candidate); ++n) {
                candidate = QStringLiteral("%1%2_%3%4").arg(folder, name).arg(n).arg(ext);
            }
            ScriptFileName = candidate;
        }
        if (!FScriptStream) {
            auto stream = std::make_unique<QSaveFile>(ScriptFileName);
            if (!stream->open(QIODevice::WriteOnly)) {
                return false;
            }
            FScriptStream = std::move(stream);
            // The size restarts at 0 so that the first flush writes the byte order mark.
            FCurStreamSize = 0;
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TData_MakeScriptEngine::WriteAndClearScript()
{
    try {
        QString text;
        for (int i = 0; i < FScript.Count(); ++i) {
            // Every line gets CRLF, and FScript is emptied before the write, so a failed write
            // loses those lines.
            text += FileLine(FScript[i]);
            text += QStringLiteral("\r\n");
        }
        FScript.Clear();
        // With nothing to write or no open stream, the call reports success and the text is
        // discarded.
        if (text.isEmpty() || !FScriptStream) {
            return true;
        }
        QByteArray bytes;
        if (FCurStreamSize == 0) {
            // The UTF-16LE byte order mark opens the file and is written only once, at size 0.
            bytes.append("\xFF\xFE", 2);
        }
        QStringEncoder encoder(QStringConverter::Utf16LE);
        bytes.append(encoder.encode(text));
        // A short write is reported as failure; FCurStreamSize grows only with bytes that were
        // fully written.
        if (FScriptStream->write(bytes) != bytes.size()) {
            return false;
        }
        FCurStreamSize += bytes.size();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void TData_MakeScriptEngine::CloseStream(bool Commit)
{
    if (FScriptStream) {
        // QSaveFile replaces the target only on commit, and a failed commit is counted. Cancelling
        // leaves any earlier file untouched.
        if (Commit) {
            if (!FScriptStream->commit()) {
                ++FFailureCount;
            }
        } else {
            FScriptStream->cancelWriting();
        }
        FScriptStream.reset();
    }
    FCurStreamSize = 0;
}

bool TData_MakeScriptEngine::IsNumberLiteral(QStringView Text)
{
    // Accepts an optional sign, digits with an optional fraction or a fraction alone, and an
    // optional exponent. "-12.5e3", ".5" and "1." match, while ".", "1e" and "" do not. The
    // expression is built once.
    static const QRegularExpression number(
        QStringLiteral("^[+-]?(?:[0-9]+(?:\\.[0-9]*)?|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?$"));
    return number.match(Text.toString()).hasMatch();
}
