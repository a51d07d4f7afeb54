/*
 * Base for SQL Server scripts: it takes its flags from the options, quotes names and literals,
 * composes owner-qualified and mapped names, buffers rows with their batch ends, and supplies the
 * fixed texts for script start, end and transactions. SetOptions runs in a fixed order, so display
 * options and then internal options override what the script options set. Names and literals pass
 * through RefuseBatchBreak before quoting, so text holding a row that is only GO raises instead of
 * splitting the output. AddStr, AddRow and AddGo all consult WithGO to decide whether a batch ends
 * with GO, and AddGo follows each GO with the NOEXEC error test when a single scripted transaction
 * asks for it.
 */
#include "script/sqlserver/sql_svr_script.h"

#include "core/class_cast.h"
#include "core/format_invariant.h"
#include "model/base_object.h"
#include "model/base_schema.h"
#include "model/general_definition.h"
#include "model/object_type_names.h"
#include "project/map_list.h"
#include "project/options/compare_options.h"
#include "project/options/options.h"
#include "project/options/script_options.h"
#include "project/options/view_options.h"
#include "project/system_settings.h"
#include "script/sqlserver/sql_svr_names.h"
#include "sqltext/data_map_list.h"
#include "sqltext/map_parser.h"

#include <new>

namespace {

// Line break used to join the transaction texts, matching the CRLF inside their literals.
const QString CRLF = QStringLiteral("\r\n");

// Rows of Value appended to List, as appending to the list's text does.
void AppendText(TStringList& List, const QString& Value)
{
    TStringList rows;
    rows.SetText(Value);
    List.AddStrings(rows);
}

// A text for an error message, its line breaks visible.
QString OneLine(QString Text)
{
    // Escapes breaks so the error message stays on one line, e.g. "a\r\nGO" becomes a\r\nGO
    // written with visible backslashes.
    Text.replace(u'\r', QStringLiteral("\\r"));
    Text.replace(u'\n', QStringLiteral("\\n"));
    return Text;
}

} // namespace

// Falls back to a function-local default-constructed settings object when no global settings
// exist, so callers always get a reference that stays valid.
const TSystemSettings& ScriptSystemSettings()
{
    if (const TSystemSettings* settings = GlobalSystemSettings()) {
        return *settings;
    }
    static const TSystemSettings defaults;
    return defaults;
}

TSQLSvrScript::TSQLSvrScript(TSchema* ASchema, TSchema* ATargetSchema, TBasicObject* AScriptObject,
                             TMapList* AMapList, TScriptManager* ScriptMgr)
    : TBaseScript(ASchema, ATargetSchema, AScriptObject, AMapList, ScriptMgr)
{
}

// ClearAllScript here also empties FConstraints and FIndexes.
TSQLSvrScript::~TSQLSvrScript()
{
    ClearAllScript();
}

// ---------------------------------------------------------------------------
// Settings

const TSQLSvrScriptOptions* TSQLSvrScript::SqlSvrScriptOptions() const
{
    // Null when no options are set.
    return FOptions ? ClassCast<const TSQLSvrScriptOptions>(FOptions->GetScriptOptions()) : nullptr;
}

bool TSQLSvrScript::IgnoringOwners() const
{
    // Compare options of another dialect fail the cast and count as not ignoring owners.
    const auto* compare = FOptions ? dynamic_cast<const TSQLSvrCompareOptions*>(FOptions->GetCompareOptions())
                                   : nullptr;
    return compare && compare->IgnoreOwners;
}

bool TSQLSvrScript::SingleTransactionAsked() const
{
    const TScriptOptions* script = FOptions ? FOptions->GetScriptOptions() : nullptr;
    return script && script->SingleTransaction;
}

bool TSQLSvrScript::InTransactionList() const
{
    // Only the pre, standard and post lists lie inside the transaction; any other list, such as
    // ttNah, does not.
    return CurrentSetMode == ttPre || CurrentSetMode == ttStd || CurrentSetMode == ttPost;
}

void TSQLSvrScript::SetOptions(TOptions* Value)
{
    // With a null Value only the base runs, so the flags keep their previous values.
    TBaseScript::SetOptions(Value);
    if (!Value) {
        return;
    }
    if (const TSQLSvrScriptOptions* script = SqlSvrScriptOptions()) {
        WithGO = script->AddGO;
        WithBrackets = script->ShowBrackets;
        IndentSpaces = script->IndentSpaces;
    }
    if (const auto* display = ClassCast<const TSQLSvrViewOptions>(Value->DisplayOptions())) {
        WithGO = display->AddGO;
        WithBrackets = display->ShowBrackets;
    }
    if (Value->UseInternalScriptOptions) {
        if (const TScriptOptions* internal = Value->InternalScriptOptions()) {
            WithBrackets = internal->ShowBrackets;
            WithGO = internal->AddGO;
            AddExistsDrops = internal->AddExistsDrops;
            ShowExtended = internal->ShowExtended;
            ShowProperties = internal->ShowProperties;
            ShowHints = internal->ShowHints;
        }
    }
}

void TSQLSvrScript::SetItems(const TBaseScript& Origin)
{
    TBaseScript::SetItems(Origin);
    // SQL Server flags are copied only from another TSQLSvrScript; the dependent list is adopted
    // only when none is set yet.
    const auto* origin = dynamic_cast<const TSQLSvrScript*>(&Origin);
    if (!origin) {
        return;
    }
    WithBrackets = origin->WithBrackets;
    IndentSpaces = origin->IndentSpaces;
    AddExistsDrops = origin->AddExistsDrops;
    AddNotExistCheck = origin->AddNotExistCheck;
    ShowExtended = origin->ShowExtended;
    ShowProperties = origin->ShowProperties;
    FNoNameConstraint = origin->FNoNameConstraint;
    TempIndexName = origin->TempIndexName;
    if (!DependentList()) {
        SetDependentList(origin->DependentList());
    }
}

QString TSQLSvrScript::LeftBracket() const
{
    return WithBrackets ? QStringLiteral("[") : QString();
}

QString TSQLSvrScript::RightBracket() const
{
    return WithBrackets ? QStringLiteral("]") : QString();
}

unsigned TSQLSvrScript::StripStyle() const
{
    return (GenScriptAs == 2006 || GenScriptAs == 2013) ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Quoting

void TSQLSvrScript::RefuseBatchBreak(const QString& Text) const
{
    if (!HasBatchSeparatorRow(Text)) {
        return;
    }
    const auto* object = dynamic_cast<const TBaseObject*>(FScriptObject);
    const QString name = object ? object->DisplayName() : QString();
    throw EScriptError(FormatInvariant(QStringLiteral("Cannot script %s: the name or text \"%s\" holds a line that "
                                                      "is only GO, which would split the script there"),
                                       OneLine(name), OneLine(Text))
                           .toStdString());
}

QString TSQLSvrScript::QuoteName(const QString& Name) const
{
    RefuseBatchBreak(Name);
    // Brackets are added when WithBrackets is on or the name is not regular, e.g. with brackets
    // off "Orders" stays bare while a name with a space is bracketed. The GO-row check runs before
    // either form.
    return (WithBrackets || !IsRegularSqlSvrName(Name)) ? SqlSvrBracketed(Name) : Name;
}

QString TSQLSvrScript::BracketName(const QString& Name) const
{
    // Defers to QuoteName, so with WithBrackets off a regular name still comes back bare.
    return QuoteName(Name);
}

QString TSQLSvrScript::Literal(const QString& Value) const
{
    RefuseBatchBreak(Value);
    return SqlSvrLiteral(Value);
}

QString TSQLSvrScript::ExecuteAsClause(const QString& Principal) const
{
    // A blank or whitespace-only principal yields no clause at all.
    if (Principal.trimmed().isEmpty()) {
        return {};
    }
    // Only the keywords themselves stand bare: a list of them is no
    // keyword, and is quoted like any other principal's name.
    for (const char* keyword : {"OWNER", "SELF", "CALLER"}) {
        // Exact, case-sensitive match: "owner" in lower case is not a keyword and goes through
        // Literal.
        if (Principal == QLatin1StringView(keyword)) {
            return QStringLiteral("WITH EXECUTE AS ") + Principal;
        }
    }
    return QStringLiteral("WITH EXECUTE AS ") + Literal(Principal);
}

QString TSQLSvrScript::JoinedExternalName(const QString& Assembly, const QString& Class,
                                          const QString& Method) const
{
    QStringList parts;
    // Empty parts are skipped so dots appear only between parts present: Assembly "A", Class "",
    // Method "M" gives A.M, each part quoted by QuoteName; all three empty gives an empty string.
    for (const QString& part : {Assembly, Class, Method}) {
        if (!part.isEmpty()) {
            parts << QuoteName(part);
        }
    }
    return parts.join(u'.');
}

// ---------------------------------------------------------------------------
// Buffers

int TSQLSvrScript::AddStr(const QString& Value, TEOC EOC, TToStringList ForceSetTo, bool /*Raw*/)
{
    // WithGO turns teNone into teGO and its absence turns teGO into teNone; other endings such as
    // teNo pass unchanged, and Raw is always sent as false.
    if (WithGO && EOC == teNone) {
        EOC = teGO;
    } else if (!WithGO && EOC == teGO) {
        EOC = teNone;
    }
    return TBaseScript::AddStr(Value, EOC, ForceSetTo, false);
}

void TSQLSvrScript::AddRow(const QString& Value, bool ClearEnding, bool NoGo, bool /*AddSemi*/)
{
    // The base is told NoGo so it never adds GO itself; GO is added here only when WithGO is on
    // and FoundGo finds none in the ttNah list.
    TBaseScript::AddRow(Value, ClearEnding, true, false);
    if (!NoGo && WithGO && !FoundGo(&GetStringList(ttNah))) {
        AddGo(nullptr);
    }
}

void TSQLSvrScript::AddGo(TStringList* AddTo)
{
    // With WithGO off neither GO nor the NOEXEC test is written.
    if (!WithGO) {
        return;
    }
    // A given list receives GO directly; otherwise it goes through AddStr with teNo so no second
    // batch end is attached. AddNoExec then writes to the same target.
    if (AddTo) {
        AddTo->Add(QStringLiteral("GO"));
    } else {
        AddStr(QStringLiteral("GO"), teNo);
    }
    AddNoExec(AddTo);
}

void TSQLSvrScript::AddNoExec(TStringList* AddList)
{
    const TScriptOptions* script = FOptions ? FOptions->GetScriptOptions() : nullptr;
    // Every condition must hold: options present, scripter mode, a transaction list,
    // SingleTransaction, the system NoExec setting and UseTransactions.
    if (!script || GenScriptMode != gsmScripter || !InTransactionList() || !script->SingleTransaction ||
        !ScriptSystemSettings().NoExec || !script->UseTransactions) {
        return;
    }
    // The rows of NoExecStr are appended, which re-checks mode, list and single transaction
    // itself.
    if (AddList) {
        AppendText(*AddList, NoExecStr());
        return;
    }
    // Without a list, the error test and its GO go out as two rows with teNo.
    AddStr(QStringLiteral("IF (@@ERROR <> 0) SET NOEXEC ON"), teNo);
    AddStr(QStringLiteral("GO"), teNo);
}

QString TSQLSvrScript::NoExecStr() const
{
    // Empty outside scripter mode, outside the transaction lists or without a single transaction.
    if (FOptions && FOptions->GetScriptOptions() && GenScriptMode == gsmScripter && InTransactionList() &&
        SingleTransactionAsked()) {
        return QStringLiteral("\r\nIF (@@ERROR <> 0) SET NOEXEC ON\r\nGO\r\n");
    }
    return {};
}

void TSQLSvrScript::ClearAllScript()
{
    TBaseScript::ClearAllScript();
    FConstraints.Clear();
    FIndexes.Clear();
}

void TSQLSvrScript::DoShowPrint(const QString& PrintText, bool ItsADrop)
{
    // With ShowPrint off no PRINT is written.
    if (!ShowPrint) {
        return;
    }
    QString message = PrintText;
    // A drop prints its text as given; otherwise AsAlter picks the prefix, e.g. "Table dbo.T"
    // becomes PRINT of the literal 'Creating Table dbo.T'.
    if (!ItsADrop) {
        message = (AsAlter ? QStringLiteral("Altering ") : QStringLiteral("Creating ")) + PrintText;
    }
    AddStr(QStringLiteral("PRINT ") + Literal(message), teNo);
    AddStr(QStringLiteral("GO"), teNo);
}

// ---------------------------------------------------------------------------
// Naming

QString TSQLSvrScript::AdjustForMapping(const QString& Value)
{
    // The value is returned unchanged unless the schema is a TBaseSchema with a FuncMapList.
    const auto* schema = dynamic_cast<const TBaseSchema*>(FSchema);
    if (!schema || !schema->FuncMapList) {
        return Value;
    }
    const std::unique_ptr<TStringList> owners = schema->GetSchemaList();
    const QStringList ownerNames = owners ? owners->ToStringList() : QStringList();
    TMapParser parser;
    return parser.ConvertForMap(Value, ctSqlSvr, false, schema->FuncMapList->MapNames(), &ownerNames);
}

QString TSQLSvrScript::QualifiedName(const TBaseObject* Obj, bool NoOwner, bool UseRealName, bool NoBrackets,
                                     bool Mapped)
{
    if (!Obj) {
        return {};
    }
    // TempTableName replaces the object's name unless UseRealName asks for the real one.
    const QString name = (!TempTableName.isEmpty() && !UseRealName) ? TempTableName : Obj->Name();
    const QString owner = Obj->Owner().trimmed();
    // FOverrideNoOwner writes the owner even when NoOwner or ignored owners would drop it; a blank
    // owner is never written, e.g. "  " gives no owner while " dbo " becomes dbo.
    const bool withOwner = (FOverrideNoOwner || !(NoOwner || IgnoringOwners())) && !owner.isEmpty();
    if (NoBrackets) {
        // The bare form goes into literals and messages, never into a
        // statement as a name.
        RefuseBatchBreak(name);
        if (!withOwner) {
            return name;
        }
        return MappedOwner(owner, Mapped, true) + name;
    }
    if (!withOwner) {
        return QuoteName(name);
    }
    // E.g. owner dbo, name Orders, unmapped, brackets on: [dbo].[Orders].
    return MappedOwner(owner, Mapped, false) + QuoteName(name);
}

QString TSQLSvrScript::MappedOwner(const QString& Owner, bool Mapped, bool NoBrackets)
{
    // Unmapped owners get the GO-row check and a dot appended here, bracketed unless NoBrackets.
    if (!Mapped) {
        RefuseBatchBreak(Owner);
        return (NoBrackets ? Owner : QuoteName(Owner)) + u'.';
    }
    const QString owner = MapOwner(Owner, true, NoBrackets, false);
    // MapOwner leaves the owner out where owners are ignored; a drop names
    // it all the same.
    if (owner.isEmpty() && FOverrideNoOwner) {
        const QString mapped = MapName(Owner, true);
        RefuseBatchBreak(mapped);
        return (NoBrackets ? mapped : QuoteName(mapped)) + u'.';
    }
    // A bare mapped owner gets the same GO-row check as the bare name in QualifiedName.
    if (NoBrackets) {
        RefuseBatchBreak(owner);
    }
    return owner;
}

QString TSQLSvrScript::ObjectScriptName(const TBaseObject* Obj, bool NoOwner, bool UseRealName, bool NoBrackets)
{
    // Mapped variant: the owner goes through MapOwner.
    return QualifiedName(Obj, NoOwner, UseRealName, NoBrackets, true);
}

QString TSQLSvrScript::ObjectUnmappedName(const TBaseObject* Obj, bool NoOwner, bool UseRealName, bool NoBrackets)
{
    // Unmapped variant: the owner is quoted as it stands.
    return QualifiedName(Obj, NoOwner, UseRealName, NoBrackets, false);
}

QString TSQLSvrScript::ObjectPrintName(const TBaseObject* Obj)
{
    if (!Obj) {
        return {};
    }
    // Message form: TempTableName is preferred whenever set, nothing is bracketed, and only the
    // owner is mapped.
    const QString name = TempTableName.isEmpty() ? Obj->Name() : TempTableName;
    const QString owner = Obj->Owner().trimmed();
    return owner.isEmpty() ? name : MapName(Obj->Owner(), true) + u'.' + name;
}

QString TSQLSvrScript::OwnerQualifiedName(const QString& Owner, const QString& Name)
{
    // Unlike QualifiedName, FOverrideNoOwner is not consulted, so ignored owners always drop the
    // owner here.
    if (Owner.isEmpty() || IgnoringOwners()) {
        return QuoteName(Name);
    }
    return MapOwner(Owner, true, false, false) + QuoteName(Name);
}

QString TSQLSvrScript::KindName(TObjectType Kind) const
{
    // The source schema's wording wins, then the target's, then the generic type text.
    if (FSchema) {
        return FSchema->CvtObjectType(Kind, false, true);
    }
    if (FTargetSchema) {
        return FTargetSchema->CvtObjectType(Kind, false, true);
    }
    return ObjectTypeText(Kind, false);
}

// ---------------------------------------------------------------------------
// Definitions

void TSQLSvrScript::CheckSets(const TComplexDefinition* CItem, bool Before)
{
    // Compare mode writes no settings.
    if (!CItem || GenScriptMode == gsmCompare) {
        return;
    }
    // Before writes the OFF settings; afterwards the ON restore is written only in scripter mode,
    // e.g. a definition without AnsiNulls in scripter mode gets SET ANSI_NULLS OFF before and SET
    // ANSI_NULLS ON after, in other modes only the OFF.
    const bool write = Before || GenScriptMode == gsmScripter;
    if (!CItem->AnsiNulls && write) {
        AddStr(Before ? QStringLiteral("SET ANSI_NULLS OFF") : QStringLiteral("SET ANSI_NULLS ON"), teGO);
    }
    if (!CItem->Quoted && write) {
        AddStr(Before ? QStringLiteral("SET QUOTED_IDENTIFIER OFF") : QStringLiteral("SET QUOTED_IDENTIFIER ON"),
               teGO);
    }
}

QString TSQLSvrScript::ConvertDefinition(TCvtType From, const QString& Value, const QString& ObjectName, bool NoOwner,
                                         const QStringList* /*ASchemaList*/, int StripElements, bool& HasCreate)
{
    // Without compare options the definition is returned unchanged.
    const TBaseCompareOptions* compare = FOptions ? FOptions->GetCompareOptions() : nullptr;
    if (!compare) {
        return Value;
    }
    const bool noMapping = !FMapList || FMapList->Count() == 0;
    // Parsing is skipped when nothing would change: owner kept, owners neither ignored nor
    // ensured, no elements stripped and no map entries.
    if (!NoOwner && !compare->IgnoreOwners && !compare->EnsureOwner && StripElements == 0 && noMapping) {
        return Value;
    }
    const auto* schema = dynamic_cast<const TBaseSchema*>(FSchema);
    const std::unique_ptr<TStringList> owners = schema ? schema->GetSchemaList() : nullptr;
    const QStringList ownerNames = owners ? owners->ToStringList() : QStringList();
    const auto* object = dynamic_cast<const TBaseObject*>(FScriptObject);
    // The owner the parser should find, mapped from the scripted object's own owner.
    const QString expectedOwner = object ? MapOwner(object->Owner(), true, false, true) : QString();
    try {
        TMapParser parser;
        const TMapName* names = (schema && schema->FuncMapList) ? schema->FuncMapList->MapNames() : nullptr;
        // A false result falls through to return the text as loaded; HasCreate is set by the
        // parser.
        if (parser.ProcessObjectV2(From, true, Value, names, compare->IgnoreOwners, !compare->No_Owner_Change,
                                   expectedOwner, ObjectName, &ownerNames, StripElements, HasCreate, QString(), false,
                                   compare->EnsureOwner)) {
            return parser.ProcessedScript();
        }
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        // A definition the parser cannot read is scripted as it was loaded.
    }
    return Value;
}

// ---------------------------------------------------------------------------
// Whole-script texts

QString TSQLSvrScript::DescribeScriptStartSettings()
{
    // The base runs for its side effects; its returned text is not used.
    TBaseScript::DescribeScriptStartSettings();
    QString result = QStringLiteral("SET ANSI_NULLS, ANSI_PADDING, ANSI_WARNINGS, ARITHABORT, "
                                    "CONCAT_NULL_YIELDS_NULL, QUOTED_IDENTIFIER ON\r\nGO\r\n"
                                    "SET NUMERIC_ROUNDABORT OFF\r\nGO");
    const TSQLSvrScriptOptions* script = SqlSvrScriptOptions();
    // USE is added only when AddUseInSchema is set and a target schema exists.
    if (script && script->AddUseInSchema && FTargetSchema) {
        // Bracketed whatever WithBrackets says.
        RefuseBatchBreak(FTargetSchema->DatabaseName);
        result += FormatInvariant(QStringLiteral("\r\nUSE %s\r\nGO\r\n"), SqlSvrBracketed(FTargetSchema->DatabaseName));
    }
    return result;
}

QString TSQLSvrScript::DescribeScriptEndSettings()
{
    return QStringLiteral("PRINT 'Script deployment completed'\r\nGO\r\n");
}

QString TSQLSvrScript::GetTransIso(bool IsMem) const
{
    QString level;
    // Memory-optimized use always gets READ COMMITTED; otherwise the option's value is looked up
    // by name, and SERIALIZABLE is used when it is empty or no options exist.
    if (IsMem) {
        level = QStringLiteral("READ COMMITTED");
    } else {
        if (const TSQLSvrScriptOptions* script = SqlSvrScriptOptions()) {
            level = script->GetOptionsValueByName(script->TransactionIsolation, QStringLiteral("TransactionIsolation"));
        }
        if (level.isEmpty()) {
            level = QStringLiteral("SERIALIZABLE");
        }
    }
    return FormatInvariant(QStringLiteral("SET TRANSACTION ISOLATION LEVEL %s"), level);
}

QString TSQLSvrScript::DescribeStartTrans()
{
    TBaseScript::DescribeStartTrans();
    // Schema levels below 2008 get a bare BEGIN TRANSACTION, with no XACT_ABORT or isolation
    // setting.
    if (FTargetSchema && FTargetSchema->SchemaLevel() < 2008) {
        return QStringLiteral("BEGIN TRANSACTION\r\nGO");
    }
    const TSystemSettings& settings = ScriptSystemSettings();
    const TSQLSvrScriptOptions* script = SqlSvrScriptOptions();
    // XActState alone decides normally; a single transaction also needs XActSingle off, e.g.
    // XActState and XActSingle both set give SET XACT_ABORT OFF.
    bool abortOn = settings.XActState;
    if (script && script->SingleTransaction) {
        abortOn = !settings.XActSingle && settings.XActState;
    }
    const QString xact = abortOn ? QStringLiteral("SET XACT_ABORT ON\r\nGO\r\n")
                                 : QStringLiteral("SET XACT_ABORT OFF\r\nGO\r\n");
    return xact + GetTransIso(false) + CRLF + QStringLiteral("GO") + CRLF + QStringLiteral("BEGIN TRANSACTION") +
           CRLF + QStringLiteral("GO");
}

QString TSQLSvrScript::DescribeTestError(bool WasSingle)
{
    TBaseScript::DescribeTestError(WasSingle);
    // One transaction spanning the script gets a single-space text instead of an error test;
    // otherwise WasSingle chooses the commit-and-report block and anything else ends with
    // ForceStopTrans.
    if (SingleTransactionAsked()) {
        return QStringLiteral(" ");
    }
    if (WasSingle) {
        // SET NOEXEC takes effect as the batch is parsed, so after an earlier error turned NOEXEC
        // on the assignment is skipped, the flag stays NULL, and once NOEXEC is off the ELSE
        // branch rolls back and turns NOEXEC on again.
        return QStringLiteral("IF @@TRANCOUNT > 0 -- Effective only if NOEXEC OFF\r\n"
                              "   COMMIT TRANSACTION\r\n"
                              "GO\r\n"
                              "DECLARE @ZarvoDone bit\r\n"
                              "SET @ZarvoDone = 1\r\n"
                              "SET NOEXEC OFF -- Even in error ensure following executes\r\n"
                              "IF @ZarvoDone = 1 \r\n"
                              "   PRINT 'Transaction Section Completed'\r\n"
                              "ELSE\r\n"
                              "BEGIN\r\n"
                              "   IF @@TRANCOUNT > 0\r\n"
                              "      ROLLBACK TRANSACTION\r\n"
                              "   PRINT 'Transaction Section Failed and rollback applied'\r\n"
                              "   SET NOEXEC ON\r\n"
                              "END\r\n"
                              "GO");
    }
    return ForceStopTrans();
}

QString TSQLSvrScript::DescribeRestartTrans()
{
    TBaseScript::DescribeRestartTrans();
    const TSQLSvrScriptOptions* script = SqlSvrScriptOptions();
    // A single transaction gets a single-space text; otherwise a transaction is begun only when
    // none is open.
    if (script && script->SingleTransaction) {
        return QStringLiteral(" ");
    }
    return QStringLiteral("IF (@@TRANCOUNT = 0) BEGIN TRANSACTION\r\nGO");
}

QString TSQLSvrScript::DescribeCommit()
{
    TBaseScript::DescribeCommit();
    return QStringLiteral("IF (@@TRANCOUNT > 0)\r\n   COMMIT TRANSACTION\r\nGO\r\n");
}

QString TSQLSvrScript::DescribePauseTrans()
{
    TBaseScript::DescribePauseTrans();
    // Commits whatever is open so the statements that follow run outside a transaction; nothing
    // here begins a new one.
    return QStringLiteral("-- Transactions must be disabled \r\n") + QStringLiteral("IF (@@TRANCOUNT > 0)") + CRLF +
           QStringLiteral("   COMMIT TRANSACTION") + CRLF + QStringLiteral("GO") + CRLF;
}

QString TSQLSvrScript::ForceStartTrans() const
{
    return QStringLiteral("BEGIN TRANSACTION\r\nGO");
}

QString TSQLSvrScript::ForceStopTrans() const
{
    // Ends an open transaction, rolling back when @@ERROR is nonzero at that point and committing
    // otherwise; with none open nothing happens.
    return QStringLiteral("IF (@@TRANCOUNT > 0)\r\n"
                          "  IF (@@ERROR <> 0) ROLLBACK TRANSACTION ELSE COMMIT TRANSACTION\r\n"
                          "GO");
}

bool TSQLSvrScript::TransActive() const
{
    // Depends only on UseTransactions and is false without SQL Server script options.
    const TSQLSvrScriptOptions* script = SqlSvrScriptOptions();
    return script && script->UseTransactions;
}
