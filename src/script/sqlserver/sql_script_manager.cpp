/*
 * Implements the SQL Server script manager's factory of script objects and the sections that frame
 * a whole script: the header and start settings, the end, the transaction texts, database
 * creation, missing data spaces and the identity switches of data scripts. CreateObjectScript
 * looks up a registered class factory by kind and the source schema's version group, then copies
 * the manager's switches into the new script. PlainScript builds a base-class script directly for
 * texts that belong to no one object. The transaction writers share FTransactionCount
 * (transactions now running) and FTotalTrans (transactions closed), and Describe_End closes one
 * transaction that is still running.
 */
#include "script/sqlserver/sql_script_manager.h"

#include "core/class_cast.h"
#include "core/format_invariant.h"
#include "core/run_control.h"
#include "core/string_list.h"
#include "core/trace_checkpoints.h"
#include "model/base_list.h"
#include "model/base_object.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_storage.h"
#include "project/options/compare_options.h"
#include "project/options/options.h"
#include "project/options/script_options.h"
#include "project/options/view_options.h"
#include "script/sqlserver/sql_script_factory.h"
#include "script/sqlserver/sql_svr_names.h"
#include "script/sqlserver/sql_svr_script.h"

#include <new>

namespace {

// Every line of the generated text ends with a carriage return and line feed, not a bare newline.
const QString CRLF = QStringLiteral("\r\n");

// Holds an option switched to another value and puts it back, also when
// an error passes.
class TScopedFlag {
public:
    // The old value is saved before the flag is overwritten, so the destructor can put back
    // exactly what was there.
    TScopedFlag(bool& Flag, bool Value) : FFlag(Flag), FSaved(Flag) { FFlag = Value; }
    ~TScopedFlag() { FFlag = FSaved; }
    // Copying is refused so that only one guard restores a given flag, and it does so only once.
    TScopedFlag(const TScopedFlag&) = delete;
    TScopedFlag& operator=(const TScopedFlag&) = delete;

private:
    // A reference: the flag must outlive the guard.
    bool& FFlag;
    bool FSaved;
};

} // namespace

// The checkpoint is logged before the schema check, so a refused source is still recorded.
TSQLScriptManager::TSQLScriptManager(TSchema* SourceSchema, TSchema* TargetSchema, bool DetectSource)
    : TDialectScriptManager(SourceSchema, TargetSchema, DetectSource)
{
    LogCheckpoint(cpCreate);
    if (!dynamic_cast<TSQLSvrBaseSchema*>(SourceSchema)) {
        throw EScriptError(
            "Internal error - cannot create a schema script from a schema object that is not SQL Server");
    }
    // These defaults are copied into each script CreateObjectScript makes. CreateObjectScript may
    // later overwrite ShowProperties from the compare options.
    ShowExtended = true;
    ShowProperties = true;
    IncludeAddionalObjects = true;
    // The transaction writers compare this counter with zero, so it must start there.
    FTransactionCount = 0;
    FTotalTrans = 0;
}

TSQLScriptManager::~TSQLScriptManager() = default;

// The constructor raises for a source that is not a TSQLSvrBaseSchema.
TSQLSvrBaseSchema* TSQLScriptManager::SqlSource() const
{
    // Asked for each script made; the schema's class is the same each time.
    return ClassCast<TSQLSvrBaseSchema>(FSchema);
}

// The target may be absent or of another dialect; the result is then null.
TSQLSvrBaseSchema* TSQLScriptManager::SqlTarget() const
{
    return dynamic_cast<TSQLSvrBaseSchema*>(FTargetSchema);
}

// ---------------------------------------------------------------------------
// Factory

std::unique_ptr<TSQLSvrScript> TSQLScriptManager::CreateObjectScript(TBasicObject* SchemaObject, int Kind)
{
    LogCheckpoint(cpCreateObjectScript);
    const TSQLServerVersion version = SqlSource()->SchemaVersion;
    // With group None no factory is looked up, made stays empty and the check below raises.
    const TSqlVersionGroup group = SqlVersionGroup(version);
    std::unique_ptr<TBaseScript> made;
    if (group != TSqlVersionGroup::None) {
        // The class is the one the object names. An object that is not a TBaseObject has an empty
        // class name, and when that name finds nothing the error detail is "NA". Otherwise the
        // detail is the object's class name, a space, and the script class it named.
        if (Kind == skByObject) {
            const auto* named = dynamic_cast<const TBaseObject*>(SchemaObject);
            const QString className = named ? named->ScriptClass() : QString();
            const TScriptClassFactory* factory = FindScriptClass(className);
            if (!factory) {
                QString detail = QStringLiteral("NA");
                if (named) {
                    detail = named->ClassName() + u' ' + className;
                }
                throw EScriptError((UnknownClassPrefix(group) + detail).toStdString());
            }
            made = (*factory)(*this, SchemaObject);
        } else if (const TScriptClassFactory* factory = FindScriptClass(SqlScriptClassName(Kind, group))) {
            made = (*factory)(*this, SchemaObject);
        }
    }
    // Ownership passes to script only once the cast succeeds. If it fails, made still owns the
    // object and frees it as the error unwinds. release() comes after the check so the object is
    // never owned twice.
    std::unique_ptr<TSQLSvrScript> script(ClassCast<TSQLSvrScript>(made.get()));
    if (!script) {
        throw EScriptError(FormatInvariant(QStringLiteral("No Script Object for OType %d and SV %d"), Kind,
                                           int(version))
                               .toStdString());
    }
    made.release();

    script->SetOptions(FOptions);
    script->BasicMode = BasicMode;
    script->GenScriptMode = GenScriptMode;
    script->GenScriptAs = GenScriptAs;
    script->SetDependentList(FDependentList);
    script->AsFinalScript = AsFinalScript;
    script->SpecialFeature = SpecialFeature;
    script->SetAlerts(Alerts());
    script->ShowExtended = ShowExtended;
    script->IncludeAddionalObjects = IncludeAddionalObjects;
    script->WithBrackets = WithBrackets;
    // This overwrites the manager's own ShowProperties: once permissions are ignored, this script
    // and every later one get properties off.
    if (const TBaseCompareOptions* compare = FOptions ? FOptions->GetCompareOptions() : nullptr) {
        ShowProperties = !compare->IgnorePermissions;
    }
    script->ShowProperties = ShowProperties;

    // ShowHints comes from the display options when they exist, otherwise from the script options,
    // and in both cases needs comment hint mode. Any other mode forces it off. With no options in
    // comment mode, the script keeps its own value. ShowPrint is only ever cleared, never set
    // here.
    const bool asComment = ScriptHintMode == hmAsComment;
    if (const TBaseViewOptions* display = FOptions ? FOptions->DisplayOptions() : nullptr) {
        script->ShowHints = display->AddComments && asComment;
    } else if (const TScriptOptions* options = FOptions ? FOptions->GetScriptOptions() : nullptr) {
        script->ShowHints = options->AddComments && asComment;
    }
    if (!asComment) {
        script->ShowHints = false;
    }
    if (ScriptHintMode != hmAsPrint) {
        script->ShowPrint = false;
    }
    return script;
}

// Returns nullptr for an object that is not a TBaseObject, for an unregistered class, or for a
// class that is not a TSQLSvrScript. Fewer settings are copied than in CreateObjectScript: no
// alerts, hints, print, brackets or property switches.
std::unique_ptr<TSQLSvrScript> TSQLScriptManager::CreateScriptByClass(TBasicObject* SchemaObject)
{
    LogCheckpoint(cpCreateScriptByClass);
    const auto* named = dynamic_cast<const TBaseObject*>(SchemaObject);
    if (!named) {
        return nullptr;
    }
    const TScriptClassFactory* factory = nullptr;
    try {
        factory = FindScriptClass(named->ScriptClass());
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        throw EScriptError("Internal error! A request has been made to generate a script for an object that is of "
                           "unknown type. Please contact support");
    }
    if (!factory) {
        return nullptr;
    }
    std::unique_ptr<TBaseScript> made = (*factory)(*this, SchemaObject);
    std::unique_ptr<TSQLSvrScript> script(ClassCast<TSQLSvrScript>(made.get()));
    if (!script) {
        return nullptr;
    }
    made.release();
    script->SetOptions(FOptions);
    script->BasicMode = BasicMode;
    script->GenScriptMode = GenScriptMode;
    script->GenScriptAs = GenScriptAs;
    script->SetDependentList(FDependentList);
    script->SpecialFeature = SpecialFeature;
    return script;
}

// Hints and print are chosen by the hint mode, so at most one of them is on. The SQL Server
// switches apply only when the script is a TSQLSvrScript.
void TSQLScriptManager::PrepareStepScript(TBaseScript& Script) const
{
    Script.IncludeTriggerinTable = true;
    Script.ShowHints = ScriptHintMode == hmAsComment;
    Script.ScriptWithMapping = true;
    Script.ShowPrint = ScriptHintMode == hmAsPrint;
    if (auto* sql = dynamic_cast<TSQLSvrScript*>(&Script)) {
        sql->ShowExtended = true;
        sql->WithGO = true;
        sql->AddExistsDrops = false;
        sql->AddNotExistCheck = false;
    }
}

std::unique_ptr<TSQLSvrScript> TSQLScriptManager::PlainScript(TBasicObject* SchemaObject)
{
    // Made directly rather than through the factory, so no class registration is needed. The
    // manager keeps ownership of the map list.
    auto script = std::make_unique<TSQLSvrScript>(FSchema, FTargetSchema, SchemaObject, FMapList.get(), this);
    script->SetOptions(FOptions);
    return script;
}

// ---------------------------------------------------------------------------
// Head and tail

QString TSQLScriptManager::ExpandHeaderLine(const QString& Line) const
{
    return ReplaceHeaderTokens(Line);
}

// Each line of the header comments becomes "-- line" plus CRLF after its placeholders are filled
// in. For example, Comments "A" and "B" on two lines, with no placeholders, give "-- A\r\n--
// B\r\n" ahead of the start settings.
QString TSQLScriptManager::Describe_Start()
{
    LogCheckpoint(cpDescribeStart);
    QString result;
    auto script = PlainScript();
    const TScriptOptions* options = FOptions ? FOptions->GetScriptOptions() : nullptr;
    if (options && options->AddHeaderComments) {
        TStringList lines;
        lines.SetText(options->Comments);
        for (int i = 0; i < lines.Count(); ++i) {
            result = FormatInvariant(QStringLiteral("%s-- %s%s"), result, ExpandHeaderLine(lines[i]), CRLF);
        }
    }
    return result + script->DescribeScriptStartSettings();
}

QString TSQLScriptManager::Describe_End()
{
    LogCheckpoint(cpDescribeEnd);
    auto script = PlainScript();
    QString result;
    const auto* options = FOptions ? dynamic_cast<const TSQLSvrScriptOptions*>(FOptions->GetScriptOptions()) : nullptr;
    // Only SQL Server script options can close a transaction here. Even with a count above one, a
    // single transaction is closed and counted.
    if (options && options->UseTransactions && FTransactionCount > 0) {
        result = script->DescribeTestError(false) + CRLF;
        --FTransactionCount;
        ++FTotalTrans;
    }
    return result + script->DescribeScriptEndSettings();
}

// ---------------------------------------------------------------------------
// Transactions

bool TSQLScriptManager::TransactionsOff() const
{
    // Missing options, or options of another class, count as transactions on, so the writers go
    // ahead.
    const auto* options = FOptions ? dynamic_cast<const TSQLSvrScriptOptions*>(FOptions->GetScriptOptions()) : nullptr;
    return options && !options->UseTransactions;
}

QString TSQLScriptManager::Describe_Start_Trans(bool ChangeState)
{
    LogCheckpoint(cpStartTrans);
    if (TransactionsOff()) {
        return {};
    }
    // The text is the same either way; ChangeState decides only whether the opening is counted.
    const QString text = PlainScript()->DescribeStartTrans();
    if (ChangeState) {
        ++FTransactionCount;
    }
    return text;
}

QString TSQLScriptManager::Describe_Top_Running_Trans(bool ChangeState)
{
    LogCheckpoint(cpTopRunningTrans);
    // A re-open is written only while no transaction runs, that is while the count is zero or
    // below.
    if (TransactionsOff() || FTransactionCount >= 1) {
        return {};
    }
    auto script = PlainScript();
    QString text = script->DescribeRestartTrans();
    if (ChangeState) {
        ++FTransactionCount;
    }
    // Any positive HasStoppedTrans appends GetTransIso(false) and a GO line after the re-open
    // text.
    if (HasStoppedTrans > 0) {
        text += CRLF + script->GetTransIso(false) + CRLF + QStringLiteral("GO");
    }
    return text;
}

QString TSQLScriptManager::Describe_Bot_Running_Trans(bool ChangeState)
{
    LogCheckpoint(cpBotRunningTrans);
    // The error test that closes a transaction is written only while one runs; closing adds it to
    // FTotalTrans.
    if (TransactionsOff() || FTransactionCount <= 0) {
        return {};
    }
    const QString text = PlainScript()->DescribeTestError(false);
    if (ChangeState) {
        --FTransactionCount;
        ++FTotalTrans;
    }
    return text;
}

QString TSQLScriptManager::Describe_Pause_Running_Trans(bool ChangeState)
{
    LogCheckpoint(cpPauseRunningTrans);
    if (TransactionsOff()) {
        return {};
    }
    auto script = PlainScript();
    QString text;
    // The pause text goes into FPostScript even when ChangeState leaves the count alone.
    if (FTransactionCount > 0) {
        text = script->DescribePauseTrans();
        if (ChangeState) {
            --FTransactionCount;
        }
        FPostScript.Add(text);
    }
    // This holds only when HasStoppedTrans is exactly 1, whether or not a transaction ran, so the
    // result can be just the GetTransIso(true) line and GO.
    if (HasStoppedTrans == 1) {
        text += CRLF + script->GetTransIso(true) + CRLF + QStringLiteral("GO");
    }
    return text;
}

QString TSQLScriptManager::Describe_End_Trans(bool TheLast, bool ChangeState)
{
    LogCheckpoint(cpEndTrans);
    if (TransactionsOff()) {
        return {};
    }
    TScriptOptions* options = FOptions ? FOptions->GetScriptOptions() : nullptr;
    const bool single = options && options->SingleTransaction;
    QString text;
    {
        // The closing text of a single-transaction script is made with the
        // option off; it is on again however making the text ends.
        bool unused = false;
        // The guard binds to the real option only on the last call of a single-transaction script,
        // and otherwise to a local dummy. single was read before the switch, so DescribeTestError
        // still receives true.
        TScopedFlag off(options && TheLast && single ? options->SingleTransaction : unused, false);
        // Closing text is written while a transaction runs, or on the last call of a
        // single-transaction script even when none is counted.
        if (FTransactionCount > 0 || (TheLast && single)) {
            text = PlainScript()->DescribeTestError(single);
            if (ChangeState) {
                --FTransactionCount;
                ++FTotalTrans;
            }
        }
    }
    // FPostScript receives the text even when it is empty. Each single-transaction call also
    // queues the NOEXEC reset for the script's no-transaction tail.
    FPostScript.Add(text);
    if (single) {
        FPostNoTransScript.Add(QStringLiteral("SET NOEXEC OFF") + CRLF + QStringLiteral("GO"));
    }
    return text;
}

// ---------------------------------------------------------------------------
// Database and data spaces

QString TSQLScriptManager::Describe_CreateDB(const QString& Details)
{
    LogCheckpoint(cpCreateDB);
    // PlainScript has already set the options; the dependent list and modes are added for the
    // database text.
    auto script = PlainScript();
    script->SetDependentList(FDependentList);
    script->BasicMode = BasicMode;
    script->GenScriptMode = GenScriptMode;
    return script->Describe_CreateDB(Details);
}

bool TSQLScriptManager::FileSpaceInTarget(const TSQLFileSpace& Space)
{
    const auto* target = dynamic_cast<const TSQLSvrSchema*>(FTargetSchema);
    const TBaseList* spaces = target ? target->FileSpaces() : nullptr;
    if (!spaces) {
        return false;
    }
    // A source space with type code "FX" counts as present when any target space has that type,
    // whatever its name. Other spaces match by name, ignoring case. The first name match decides:
    // with type codes X and Y for source and target, the alert names both and the space counts as
    // missing.
    for (int i = 0; i < spaces->Count(); ++i) {
        const auto* other = spaces->ItemAs<TSQLFileSpace>(i);
        if (!other) {
            continue;
        }
        if (Space.TypeCode == other->TypeCode && Space.TypeCode == u"FX") {
            return true;
        }
        if (Space.Name().compare(other->Name(), Qt::CaseInsensitive) == 0) {
            if (Space.TypeCode == other->TypeCode) {
                return true;
            }
            AddAlert(esBad, QStringLiteral("Conflicted Data Space Name"),
                     FormatInvariant(QStringLiteral("Data Space Name %s was found in source and target however the "
                                                    "type is %s for source and %s for target. This may create script "
                                                    "problems."),
                                     Space.Name(), Space.TypeCode, other->TypeCode),
                     -1, QString(), false);
            return false;
        }
    }
    return false;
}

QString TSQLScriptManager::Describe_MissingFileSpaces()
{
    LogCheckpoint(cpMissingFileSpaces);
    QString result;
    const auto* source = dynamic_cast<const TSQLSvrSchema*>(FSchema);
    const auto* target = dynamic_cast<const TSQLSvrSchema*>(FTargetSchema);
    // Nothing is written when GenScriptAs is below 2005 or equals 2006, when either schema is not
    // a TSQLSvrSchema or lacks a space list, or when the target has no spaces at all.
    if (GenScriptAs < 2005 || GenScriptAs == 2006 || !source || !target || !source->FileSpaces() ||
        !target->FileSpaces() || target->FileSpaces()->Count() == 0) {
        return result;
    }
    try {
        // The data space script class writes each missing space; until it
        // is registered nothing is written.
        const TScriptClassFactory* factory = FindScriptClass(QStringLiteral("TSQLFileSpaceScript"));
        if (!factory) {
            return result;
        }
        const TBaseList* spaces = source->FileSpaces();
        for (int i = 0; i < spaces->Count(); ++i) {
            auto* space = spaces->ItemAs<TSQLFileSpace>(i);
            if (!space || FileSpaceInTarget(*space)) {
                continue;
            }
            // Each missing space gets its own script. It is made without an object, configured,
            // and only then pointed at the space; the texts are concatenated in source-list order.
            std::unique_ptr<TBaseScript> script = (*factory)(*this, nullptr);
            script->SetMapList(nullptr);
            script->SetDependentList(FDependentList);
            script->SetOptions(FOptions);
            script->BasicMode = BasicMode;
            script->GenScriptMode = GenScriptMode;
            script->GenScriptAs = GenScriptAs;
            script->ShowPrint = true;
            script->ScriptWithMapping = true;
            script->SetScriptObject(space);
            script->Describe();
            result += script->ScriptAsText();
        }
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& error) {
        // The spaces written so far stand; the rest is left to the user.
        AddAlert(esWarning, QStringLiteral("Missing data spaces"), QString::fromStdString(error.what()), -1, QString(),
                 false);
    }
    return result;
}

// ---------------------------------------------------------------------------
// Data scripts

QString TSQLScriptManager::Describe_DataAction(TBasicObject* SchemaObject, TDescDataAction DataAction)
{
    LogCheckpoint(cpDataAction);
    // The script class is the one the object names, so an unregistered class raises in
    // CreateObjectScript.
    std::unique_ptr<TSQLSvrScript> script = CreateObjectScript(SchemaObject, skByObject);
    script->ShowHints = ScriptHintMode == hmAsComment;
    script->ShowPrint = ScriptHintMode == hmAsPrint;
    script->AddExistsDrops = false;
    script->AddNotExistCheck = false;
    script->WithGO = true;
    script->ShowExtended = true;
    script->ShowProperties = true;
    script->ScriptWithMapping = true;
    // Only ddaSetIdentOFF passes true; every other action passes false. The text is both added to
    // FScript with a GO line and returned.
    const QString result = script->DescribeSetIdent(SchemaObject, DataAction == ddaSetIdentOFF);
    FScript.Add(result);
    FScript.Add(QStringLiteral("GO"));
    return result;
}

QString TSQLScriptManager::Describe_DataCompare_Identity(const QString& ObjectOwner, const QString& ObjectName,
                                                         bool IsOn)
{
    LogCheckpoint(cpDataCompareIdentity);
    // GO on its own line is SQL Server's batch separator, so such a name would split the written
    // statement.
    if (HasBatchSeparatorRow(ObjectOwner) || HasBatchSeparatorRow(ObjectName)) {
        throw EScriptError(FormatInvariant(QStringLiteral("Cannot script the identity switch of %s.%s: a name holds "
                                                          "a line that is only GO"),
                                           ObjectOwner, ObjectName)
                               .toStdString());
    }
    // The owner is written as given, blanks and all, when it is not blank.
    const QString table = ObjectOwner.trimmed().isEmpty()
                              ? SqlSvrBracketed(ObjectName)
                              : SqlSvrBracketed(ObjectOwner) + u'.' + SqlSvrBracketed(ObjectName);
    // The statement and its GO line go only into FScript; the return value is always empty.
    FScript.Add(FormatInvariant(QStringLiteral("SET IDENTITY_INSERT %s %s"), table,
                                IsOn ? QStringLiteral("ON") : QStringLiteral("OFF")));
    FScript.Add(QStringLiteral("GO"));
    return {};
}
