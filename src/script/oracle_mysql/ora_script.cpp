#include "script/oracle_mysql/ora_script.h"

#include "core/format_invariant.h"
#include "core/name_quoting.h"
#include "core/text_hash.h"
#include "core/text_routines.h"
#include "model/base_list.h"
#include "model/base_schema.h"
#include "model/constraint_col.h"
#include "model/oracle/ora_name_quoting.h"
#include "model/oracle/ora_schema.h"
#include "model/principals.h"
#include "project/options/options.h"


namespace {

template <class T, class TFrom>
const T* As(const TFrom* Value)
{
    return dynamic_cast<const T*>(Value);
}

} // namespace

TOracleScript::TOracleScript(TSchema* ASchema, TSchema* ATargetSchema, TBasicObject* AScriptObject,
                             TMapList* AMapList, TScriptManager* ScriptMgr)
    : TBaseScript(ASchema, ATargetSchema, AScriptObject, AMapList, ScriptMgr)
{
    AddExistsDrops = true;
    AddNotExistCheck = true;
}

TOracleScript::~TOracleScript() = default;

// ---------------------------------------------------------------------------
// Settings

void TOracleScript::SetOptions(TOptions* Value)
{
    TBaseScript::SetOptions(Value);
    if (!Value) {
        return;
    }
    if (const auto* script = As<TOraScriptOptions>(Value->GetScriptOptions())) {
        WithSemi = script->AddSemi;
        WithBrackets = script->ShowBrackets;
        IndentSpaces = script->IndentSpaces;
    }
    if (const auto* display = As<TOraViewOptions>(Value->DisplayOptions())) {
        WithSemi = display->AddSemi;
        WithBrackets = display->ShowBrackets;
    }
    if (Value->UseInternalScriptOptions) {
        if (const TScriptOptions* internal = Value->InternalScriptOptions()) {
            WithBrackets = internal->ShowBrackets;
            WithSemi = internal->AddSemi;
            AddExistsDrops = internal->AddExistsDrops;
            ShowHints = internal->ShowHints;
        }
    }
}

void TOracleScript::SetItems(const TBaseScript& Origin)
{
    TBaseScript::SetItems(Origin);
    if (const auto* oracle = dynamic_cast<const TOracleScript*>(&Origin)) {
        WithBrackets = oracle->WithBrackets;
        IndentSpaces = oracle->IndentSpaces;
        AddExistsDrops = oracle->AddExistsDrops;
        AddNotExistCheck = oracle->AddNotExistCheck;
    }
}

void TOracleScript::ClearAllScript()
{
    TBaseScript::ClearAllScript();
    if (IgnoreClear) {
        return;
    }
    Indexes.Clear();
    FullTextIndexes.Clear();
}

bool TOracleScript::WantOraAttribute(TOraAttribute Kind) const
{
    const auto* compare = As<TOraCompareOptions>(FOptions ? FOptions->GetCompareOptions() : nullptr);
    if (!compare || compare->IgnoreAttributes) {
        return false;
    }
    switch (Kind) {
    case oaLogging:
        return !compare->IgnoreLogging;
    case oaTablespace:
        return !compare->IgnoreTablespaces;
    case oaPhysicalAttributes:
        return !compare->IgnorePhysicalAttributes;
    case oaStorage:
        return !compare->IgnoreStorage;
    }
    return false;
}

bool TOracleScript::IgnoreCommentProperties() const
{
    const auto* compare = As<TOraCompareOptions>(FOptions ? FOptions->GetCompareOptions() : nullptr);
    return compare && compare->IgnoreCommentProperties;
}

// ---------------------------------------------------------------------------
// Text output

void TOracleScript::AppendValue(TStringList& List, const QString& Value)
{
    List.Add(Value);
}

int TOracleScript::AddStr(const QString& Value, TEOC EOC, TToStringList ForceSetTo, bool /*Raw*/)
{
    if (EOC == teGO) {
        EOC = teSemi;
    } else if (EOC == teNone && WithSemi) {
        EOC = teSemi;
    }
    return TBaseScript::AddStr(Value, EOC, ForceSetTo, false);
}

void TOracleScript::AddRow(const QString& Value, bool ClearEnding, bool /*NoGo*/, bool AddSemi)
{
    TBaseScript::AddRow(Value, ClearEnding, true, AddSemi);
    ++LastRowsAdded;
}

void TOracleScript::DoShowPrint(const QString& PrintText, bool ItsADrop)
{
    if (!ShowPrint) {
        return;
    }
    // A line break inside a quoted name would end the REM line and run the
    // rest of it.
    QString text = PrintText;
    text.replace(u'\r', u' ').replace(u'\n', u' ');
    AddStr(OraCRLF, teNo);
    if (ItsADrop) {
        AddStr(QStringLiteral("REM ") + text, teNo);
    } else if (AsAlter) {
        AddStr(QStringLiteral("REM Altering ") + text, teNo);
    } else {
        AddStr(QStringLiteral("REM Creating ") + text, teNo);
    }
}

// ---------------------------------------------------------------------------
// Names

QString TOracleScript::QName(const QString& AName, bool ForceQuotes) const
{
    if (!ForceQuotes) {
        return QuoteOracleName(AName);
    }
    // A stored quoted name passes as it is; any other is enclosed with its
    // inner double quotes doubled, so it cannot leave its quoting.
    return IsQuotedOracleName(AName) ? AName : QuoteWith(AName, u'"');
}

QString TOracleScript::LeftBracket() const
{
    return WithBrackets ? QStringLiteral("\"") : QString();
}

QString TOracleScript::RightBracket() const
{
    return LeftBracket();
}

QString TOracleScript::MapOwner(const QString& Value, bool IgnoreCase, bool IgnoreBrackets, bool NoDot)
{
    if (const auto* compare = As<TOraCompareOptions>(FOptions ? FOptions->GetCompareOptions() : nullptr)) {
        if (compare->IgnoreOwners) {
            return {};
        }
    }
    const QString mapped = MapName(Value, IgnoreCase);
    // No owner gives no qualifier rather than an empty quoted one.
    if (mapped.trimmed().isEmpty()) {
        return {};
    }
    const QString owner = IgnoreBrackets ? mapped : QName(mapped, true);
    return NoDot ? owner : owner + u'.';
}

QString TOracleScript::DisplayOwnerName(const QString& AOwner, const QString& AName)
{
    const TBaseCompareOptions* compare = FOptions ? FOptions->GetCompareOptions() : nullptr;
    if (AOwner.isEmpty() || (compare && compare->IgnoreOwners)) {
        return QName(AName, true);
    }
    return MapOwner(AOwner, true, false, false) + QName(AName, true);
}

QString TOracleScript::ObjectScriptName(const TBasicObject* AObject, bool NoOwner, bool RuleQuote)
{
    const auto* object = dynamic_cast<const TBaseObject*>(AObject);
    if (!object) {
        return {};
    }
    QString name = TempTableName.isEmpty() ? object->Name() : TempTableName;
    if (const auto* script = As<TOraScriptOptions>(FOptions ? FOptions->GetScriptOptions() : nullptr)) {
        if (script->ForceLowercase) {
            name = name.toLower();
        }
    }
    const bool storedQuoted = IsQuotedOracleName(name);
    const QString owner = object->Owner().trimmed();
    if (NoOwner || owner.isEmpty()) {
        if (RuleQuote) {
            return QName(name, false);
        }
        return storedQuoted ? name : BracketName(name);
    }
    if (RuleQuote) {
        return MapOwner(owner, false, true) + QName(name, false);
    }
    return MapOwner(owner) + (storedQuoted ? name : BracketName(name));
}

QString TOracleScript::DisplayColumns(const TBaseList* AList, bool UseBrackets, bool IgnoreSort) const
{
    QStringList parts;
    for (int i = 0; AList && i < AList->Count(); ++i) {
        const auto* column = AList->ItemAs<TConstraintCol>(i);
        if (!column) {
            continue;
        }
        if (!column->ColName().isEmpty()) {
            QString part = UseBrackets ? QuoteOracleName(column->ColName()) : column->ColName();
            if (column->SortDir == sdDesc && !IgnoreSort) {
                part += QStringLiteral(" DESC");
            }
            parts.append(part);
        } else if (!column->Expression.isEmpty()) {
            parts.append(column->Expression);
        }
    }
    return parts.join(QStringLiteral(", "));
}

QString TOracleScript::ProgStyleName(int /*ProgType*/, const TBaseObject* Value)
{
    return Value ? MapOwner(Value->Owner()) + Value->Name() : QString();
}

QString TOracleScript::DefaultScriptTablespace(const QString& AOwner, const QString& ATablespace)
{
    const auto* target = dynamic_cast<const TBaseSchema*>(FTargetSchema);
    if (GenScriptMode != gsmScripter || !target || AOwner.isEmpty() || !target->Users() ||
        target->Users()->Count() == 0) {
        return ATablespace;
    }
    if (const auto* oracle = dynamic_cast<const TOracleSchema*>(target)) {
        const TBaseList* tablespaces = oracle->Tablespaces();
        if (tablespaces && tablespaces->Count() > 0 && tablespaces->GetDict(ATablespace)) {
            return ATablespace;
        }
    }
    const QString owner = QuoteOracleName(MapName(AOwner, true));
    const TBaseList* users = target->Users();
    for (int i = 0; i < users->Count(); ++i) {
        const auto* user = users->ItemAs<TBaseUser>(i);
        if (user && SameText(QuoteOracleName(user->Name()), owner)) {
            return user->DefaultSchema;
        }
    }
    return ATablespace;
}

QString TOracleScript::GenRecreateTableName(const QString& StartName)
{
    constexpr int bound = 999;
    // Without a source of its own the number comes from the name: the same
    // plan always gives the same script.
    const int number = RandomSource ? RandomSource(bound) : TextHash(StartName + QStringLiteral("#copy")) % bound;
    const QString name = FormatInvariant(QStringLiteral("zarvo_%d_%-3d"), {TextHash(StartName), number}).trimmed();
    return QuoteWith(name, u'"');
}

QString TOracleScript::GenRecreateKeyName(const QString& TableName, const QString& KeyName) const
{
    const int number = TextHash(KeyName + QStringLiteral("#key")) % 1000;
    return QuoteWith(FormatInvariant(QStringLiteral("zarvo_%d_%d"),
                                     {TextHash(TableName + QLatin1Char('.') + KeyName), number}),
                     u'"');
}

QString TOracleScript::KindName(const TBasicObject* AObject, bool AsDisplay) const
{
    const auto* object = dynamic_cast<const TBaseObject*>(AObject);
    if (!object || !FSchema) {
        return {};
    }
    const QString name = FSchema->CvtObjectType(object->ObjectType(), false, AsDisplay);
    return AsDisplay ? name : name.toUpper();
}

// ---------------------------------------------------------------------------
// Script frame

QString TOracleScript::DescribeScriptStartSettings()
{
    const auto* script = As<TOraScriptOptions>(FOptions ? FOptions->GetScriptOptions() : nullptr);
    if (!script) {
        return QStringLiteral("SET DEFINE OFF;");
    }
    QStringList lines;
    if (script->EchoOn) {
        lines.append(QStringLiteral("SET ECHO ON;"));
    }
    lines.append(script->Define ? QStringLiteral("SET DEFINE ON;") : QStringLiteral("SET DEFINE OFF;"));
    if (script->BlankLines) {
        lines.append(QStringLiteral("SET SQLBLANKLINES ON;"));
    }
    return lines.join(OraCRLF);
}

QString TOracleScript::DescribeScriptEndSettings()
{
    return OraCRLF + QStringLiteral("REM Script complete") + OraCRLF;
}

QString TOracleScript::DescribeStartTrans()
{
    return {};
}

QString TOracleScript::DescribeTestError(bool /*WasSingle*/)
{
    return {};
}

QString TOracleScript::DescribeRestartTrans()
{
    return {};
}

QString TOracleScript::DescribeCommit()
{
    return {};
}

QString TOracleScript::Describe_CreateDB(const QString& /*Details*/)
{
    return QStringLiteral("SQL Zarvo current cannot generate a CREATE DATABASE script for Oracle Database Server");
}
