#include "script/base_script.h"

#include "core/list_routines.h"
#include "core/scoped_value.h"
#include "core/text_hash.h"
#include "model/base_object.h"
#include "model/schema.h"
#include "project/map_list.h"
#include "project/options/options.h"
#include "script/script_manager.h"
#include "sqltext/map_parser.h"

#include <new>

namespace {

QString TrimRight(const QString& Text)
{
    qsizetype end = Text.size();
    while (end > 0 && Text.at(end - 1).isSpace()) {
        --end;
    }
    return Text.left(end);
}

QString TrimLeft(const QString& Text)
{
    qsizetype start = 0;
    while (start < Text.size() && Text.at(start).isSpace()) {
        ++start;
    }
    return Text.mid(start);
}

// The rows a text becomes when it is appended to a list's text: each line
// a row, a final line break adding none.
void AppendText(TStringList& List, const QString& Value)
{
    TStringList rows;
    rows.SetText(Value);
    List.AddStrings(rows);
}

// The batch separator of rows written to a forced list belongs to that list:
// the dialect's AddGo writes into the current one (its NOEXEC guard too), so
// the forced list is made current while it writes.
void AddGoTo(TBaseScript& Script, TToStringList Which)
{
    const TScopedValue<TToStringList> into(Script.CurrentSetMode, Which == ttNah ? Script.CurrentSetMode : Which);
    Script.AddGo(nullptr);
}

// "The table or compare options say so, else the internal ones decide":
// the options in force give false when their flag is set; otherwise the
// internal options, when present, decide; without them the answer is true.
template <class TPart, class TFlag>
bool AskInForceThenInternal(const TPart* InForce, const TPart* Internal, TFlag Flag)
{
    if (InForce && Flag(*InForce)) {
        return false;
    }
    if (Internal) {
        return !Flag(*Internal);
    }
    return true;
}

} // namespace

TBaseScript::TBaseScript(TSchema* ASchema, TSchema* ATargetSchema, TBasicObject* AScriptObject, TMapList* AMapList,
                         TScriptManager* ScriptMgr)
    : FSchema(ASchema),
      FTargetSchema(ATargetSchema),
      FScriptObject(AScriptObject),
      FMapList(AMapList),
      FScriptMgr(ScriptMgr)
{
    // Each script object says anew whether its text can run inside a
    // transaction.
    if (ScriptMgr) {
        ScriptMgr->StopTransaction = false;
    }
}

TBaseScript::~TBaseScript() = default;

// ---------------------------------------------------------------------------
// Settings

void TBaseScript::SetOptions(TOptions* Value)
{
    FOptions = Value;
    if (!Value) {
        return;
    }
    if (const TScriptOptions* script = Value->GetScriptOptions()) {
        ShowHints = script->AddComments;
        IndentSpaces = script->IndentSpaces;
    } else if (const TBaseViewOptions* display = Value->DisplayOptions()) {
        ShowHints = display->AddComments;
        IndentSpaces = display->IndentSpaces;
    }
}

QString TBaseScript::MapName(const QString& Value, bool IgnoreCase)
{
    return FMapList ? FMapList->MappedTargetValue(Value, IgnoreCase) : Value;
}

void TBaseScript::SetItems(const TBaseScript& Origin)
{
    AsAlter = Origin.AsAlter;
    SetOptions(Origin.FOptions);
    GenerateInlineConstraints = Origin.GenerateInlineConstraints;
    BasicMode = Origin.BasicMode;
    ShowHints = Origin.ShowHints;
    GenScriptAs = Origin.GenScriptAs;
    ScriptWithMapping = Origin.ScriptWithMapping;
    ShowPrint = Origin.ShowPrint;
    IgnoreClear = Origin.IgnoreClear;
    GenScriptMode = Origin.GenScriptMode;
    CurrentSetMode = Origin.CurrentSetMode;
    TempTableName = Origin.TempTableName;
}

// ---------------------------------------------------------------------------
// What the dialect classes write

bool TBaseScript::Describe()
{
    throw EScriptError("Abstraction Error: Attempting to Describe an object that has not been defined as a known "
                       "class - internal error");
}

bool TBaseScript::DescribeDrop(TBasicObject* /*SchemaTargetObject*/)
{
    throw EScriptError("Abstraction Error: Attempting to Describe Drop an object that has not been defined as a "
                       "known class - internal error");
}

bool TBaseScript::DescribeAlter(TBasicObject* /*SchemaTargetObject*/, int /*SpecialAction*/)
{
    throw EScriptError("Abstraction Error: Attempting to Describe Alter an object that has not been defined as a "
                       "known class - internal error");
}

bool TBaseScript::GetDependentItems(TStringList& /*ADependList*/, bool /*IgnoreFK*/)
{
    return true;
}

bool TBaseScript::CheckForDependAction(TBasicObject* /*Item*/, TDependStyle /*DepStyle*/)
{
    return true;
}

void TBaseScript::ClearAllScript()
{
    if (IgnoreClear) {
        return;
    }
    FScript.Clear();
    FPreScript.Clear();
    FPostScript.Clear();
    FPreTransScript.Clear();
    FPostTransScript.Clear();
}

QString TBaseScript::LeftBracket() const
{
    return {};
}

QString TBaseScript::RightBracket() const
{
    return {};
}

QString TBaseScript::ISpaces() const
{
    return QString(std::max(IndentSpaces, 0), u' ');
}

unsigned TBaseScript::StripStyle() const
{
    return 0;
}

QString TBaseScript::GenRecreateTableName(const QString& StartName)
{
    // SQL Server refuses identifiers over 128 characters. A name that would
    // pass them keeps its start and ends in a hash of the whole name, so
    // that two long names with a common start still get names of their own.
    constexpr qsizetype maxLength = 128;
    const QString prefix = QStringLiteral("_zarvo_xxx_");
    if (prefix.size() + StartName.size() <= maxLength) {
        return prefix + StartName;
    }
    const QString hash =
        QStringLiteral("_%1").arg(static_cast<uint>(TextHash(StartName)), 8, 16, QLatin1Char('0'));
    QString start = StartName.left(maxLength - prefix.size() - hash.size());
    if (!start.isEmpty() && start.back().isHighSurrogate()) {
        start.chop(1);
    }
    return prefix + start + hash;
}

QString TBaseScript::ConvertDefinition(TCvtType From, const QString& Value, const QString& ObjectName, bool NoOwner,
                                       const QStringList* ASchemaList, int StripElements, bool& HasCreate)
{
    try {
        TMapParser parser;
        if (FOptions) {
            if (const TBaseCompareOptions* compare = FOptions->GetCompareOptions()) {
                parser.SetNiceMySQL(compare->FormatDefinitions);
            }
        }
        const QString expectedOwner = (From == ctMySQL && FSchema) ? FSchema->DatabaseName : QString();
        parser.ProcessObject(From, true, Value, nullptr, NoOwner, false, expectedOwner, ObjectName, ASchemaList,
                             StripElements, HasCreate, QString(), false);
        return parser.ProcessedScript();
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        // A definition the parser cannot read is scripted as it was loaded.
        return Value;
    }
}

QString TBaseScript::DescribeScriptStartSettings()
{
    FTransCount = 0;
    return {};
}

QString TBaseScript::DescribeScriptEndSettings()
{
    return {};
}

QString TBaseScript::DescribeStartTrans()
{
    ++FTransCount;
    return {};
}

QString TBaseScript::DescribeTestError(bool /*WasSingle*/)
{
    --FTransCount;
    return {};
}

QString TBaseScript::DescribeRestartTrans()
{
    ++FTransCount;
    return {};
}

QString TBaseScript::DescribeCommit()
{
    --FTransCount;
    return {};
}

QString TBaseScript::DescribePauseTrans()
{
    --FTransCount;
    return {};
}

QString TBaseScript::Describe_AlterAuth()
{
    return QStringLiteral("Int error autler auth");
}

QString TBaseScript::Describe_Common_Alter()
{
    return {};
}

void TBaseScript::AddGo(TStringList* /*AddTo*/)
{
}

void TBaseScript::AddNoExec(TStringList* /*AddList*/)
{
}

bool TBaseScript::DescribeIndexesWithoutPK()
{
    return true;
}

QString TBaseScript::DescribeSetIdent(TBasicObject* /*SchemaObject*/, bool /*ToOff*/)
{
    return {};
}

QString TBaseScript::DescribeIfExists(const QString& /*ItemName*/, bool /*IsCreate*/, int /*FromWhere*/,
                                      const QString& /*OtherName*/)
{
    return {};
}

QString TBaseScript::Describe_IfE_Def(TBaseObject* /*ItemName*/, const QString& DefText, int /*FromWhere*/)
{
    return DefText;
}

// ---------------------------------------------------------------------------
// Owner names

QString TBaseScript::BracketName(const QString& Name) const
{
    const QString close = RightBracket();
    if (close.isEmpty()) {
        return LeftBracket() + Name;
    }
    QString escaped = Name;
    escaped.replace(close, close + close);
    return LeftBracket() + escaped + close;
}

QString TBaseScript::MapOwner(const QString& Value, bool IgnoreCase, bool IgnoreBrackets, bool NoDot)
{
    const TBaseCompareOptions* compare = FOptions ? FOptions->GetCompareOptions() : nullptr;
    if (compare && compare->IgnoreOwners) {
        return {};
    }
    const QString mapped = MapName(Value, IgnoreCase);
    const QString owner = IgnoreBrackets ? mapped : BracketName(mapped);
    return NoDot ? owner : owner + u'.';
}

QString TBaseScript::DisplayOwnerName(const QString& AOwner, const QString& AName)
{
    const TBaseCompareOptions* compare = FOptions ? FOptions->GetCompareOptions() : nullptr;
    if (AOwner.isEmpty() || (compare && compare->IgnoreOwners)) {
        return BracketName(AName);
    }
    return MapOwner(AOwner, true, false, false) + BracketName(AName);
}

// ---------------------------------------------------------------------------
// Lists and lines

TStringList& TBaseScript::GetStringList(TToStringList Which)
{
    return const_cast<TStringList&>(std::as_const(*this).GetStringList(Which));
}

const TStringList& TBaseScript::GetStringList(TToStringList Which) const
{
    if (Which == ttNah) {
        Which = CurrentSetMode;
    }
    switch (Which) {
    case ttTranPre:
        return FPreTransScript;
    case ttPre:
        return FPreScript;
    case ttPost:
        return FPostScript;
    case ttTranPost:
        return FPostTransScript;
    default:
        return FScript;
    }
}

QString TBaseScript::ScriptAsSingleLine() const
{
    return TrimRight(FScript.Text());
}

void TBaseScript::AppendValue(TStringList& List, const QString& Value)
{
    AppendText(List, Value);
}

void TBaseScript::AddRow(const QString& Value, bool /*ClearEnding*/, bool /*NoGo*/, bool AddSemi)
{
    TStringList& list = GetStringList(ttNah);
    AppendValue(list, Value);
    if (!AddSemi || list.Count() == 0) {
        return;
    }
    const int last = list.Count() - 1;
    // A semicolon behind a comment line would be part of the comment.
    if (TrimLeft(list[last]).startsWith(u"--")) {
        list.Add(QStringLiteral(";"));
        return;
    }
    const QString row = TrimRight(list[last]);
    if (!row.isEmpty() && !row.endsWith(u';')) {
        list.Put(last, row + u';');
    }
}

int TBaseScript::AddStr(const QString& Value, TEOC EOC, TToStringList ForceSetTo, bool Raw)
{
    TStringList& list = GetStringList(ForceSetTo);
    if (EOC == tePreComma && list.Count() > 1) {
        const int last = list.Count() - 1;
        if (!list[last].trimmed().endsWith(u',')) {
            list.Put(last, list[last] + u',');
        }
    }
    if (EOC == tePreSemi && list.Count() > 1) {
        for (int i = list.Count() - 1; i >= 0; --i) {
            const QString row = list[i].trimmed();
            if (row.isEmpty()) {
                continue;
            }
            if (!row.endsWith(u';')) {
                list.Put(i, list[i] + u';');
            }
            break;
        }
    }
    const int result = list.Count() - 1;
    QString value = Value;
    if ((EOC == teSemiGo || EOC == teSemi || EOC == teSemiCRLF) && !FoundSemi(value)) {
        value += u';';
    }
    if (Raw) {
        QString joined;
        for (int i = 0; i < list.Count(); ++i) {
            joined += list[i];
        }
        joined += value;
        list.Clear();
        if (!joined.isEmpty()) {
            list.Add(joined);
        }
    } else {
        AppendValue(list, value);
    }
    if ((EOC == teGO || EOC == teSemiGo) && !FoundGo(&list)) {
        AddGoTo(*this, ForceSetTo);
    }
    return result;
}

void TBaseScript::AddStrs(const TStringList& Value, TEOC EOC, TToStringList ForceSetTo)
{
    TStringList& list = GetStringList(ForceSetTo);
    list.AddStrings(Value);
    if ((EOC == teGO || EOC == teSemiGo) && !FoundGo(&list)) {
        AddGoTo(*this, ForceSetTo);
    }
}

void TBaseScript::DelStr(int Row, TToStringList ForceSetTo)
{
    TStringList& list = GetStringList(ForceSetTo);
    if (Row >= 0 && Row < list.Count()) {
        list.Delete(Row);
    }
}

void TBaseScript::AddAllStrs(const TBaseScript& PS, bool IncludeStd, bool AlwaysInGroups)
{
    if (AlwaysInGroups || GenScriptMode == gsmScripter) {
        FPreTransScript.AddStrings(PS.FPreTransScript);
        FPreScript.AddStrings(PS.FPreScript);
        if (IncludeStd) {
            FScript.AddStrings(PS.FScript);
        }
        FPostScript.AddStrings(PS.FPostScript);
        FPostTransScript.AddStrings(PS.FPostTransScript);
        return;
    }
    FScript.AddStrings(PS.FPreTransScript);
    FScript.AddStrings(PS.FPreScript);
    if (IncludeStd) {
        FScript.AddStrings(PS.FScript);
    }
    FScript.AddStrings(PS.FPostScript);
    FScript.AddStrings(PS.FPostTransScript);
}

void TBaseScript::SetUpTriggerChild(TBaseScript& Child)
{
    Child.SetOptions(FOptions);
    Child.SetItems(*this);
    Child.BasicMode = BasicMode;
    Child.GenScriptAs = GenScriptAs;
    Child.SetDependentList(DependentList());
    Child.SetAlerts(Alerts());
    CopyChildSwitches(Child);
    Child.ShowHints = false;
}

void TBaseScript::DescribeTriggerChild(TBaseScript& Child)
{
    SetUpTriggerChild(Child);
    Child.Describe();
    AddAllStrs(Child, true, false);
}

void TBaseScript::CopyChildSwitches(TBaseScript& /*Child*/) const
{
}

void TBaseScript::MergeAllStrs(const TToStringLists& ExcludeItems)
{
    if (!ExcludeItems.Contains(ttTranPre)) {
        InsertStringsAtTop(FScript, FPreTransScript);
        FPreTransScript.Clear();
    }
    if (!ExcludeItems.Contains(ttPre)) {
        InsertStringsAtTop(FScript, FPreScript);
        FPreScript.Clear();
    }
    if (!ExcludeItems.Contains(ttPost)) {
        FScript.AddStrings(FPostScript);
        FPostScript.Clear();
    }
    if (!ExcludeItems.Contains(ttTranPost)) {
        FScript.AddStrings(FPostTransScript);
        FPostTransScript.Clear();
    }
}

bool TBaseScript::FoundGo(const TStringList* AScript) const
{
    if (!AScript) {
        if (CurrentSetMode == ttNah) {
            return false;
        }
        AScript = &GetStringList(ttNah);
    }
    for (int i = AScript->Count() - 1; i >= 0; --i) {
        const QString row = (*AScript)[i].trimmed();
        if (row.isEmpty()) {
            continue;
        }
        return row.toUpper() == u"GO";
    }
    return false;
}

bool TBaseScript::FoundSemi(const QString& AScript)
{
    return !AScript.trimmed().isEmpty() && AScript.endsWith(u';');
}

void TBaseScript::KillUnwantedComma()
{
    TStringList& list = GetStringList(ttNah);
    for (int i = list.Count() - 1; i >= 0; --i) {
        const QString row = TrimRight(list[i]);
        if (row.isEmpty()) {
            continue;
        }
        if (row.endsWith(u',')) {
            QString changed = list[i];
            changed.remove(row.size() - 1, 1);
            list.Put(i, changed);
        }
        return;
    }
}

QString TBaseScript::ClearFirstBlankLines(const QString& Value)
{
    TStringList rows;
    rows.SetText(Value);
    while (rows.Count() > 0 && rows[0].trimmed().isEmpty()) {
        rows.Delete(0);
    }
    return rows.Text();
}

// ---------------------------------------------------------------------------
// Option questions

bool TBaseScript::Want_CheckConstraints() const
{
    if (!FOptions) {
        return true;
    }
    return AskInForceThenInternal(FOptions->GetTableOptions(), FOptions->InternalTableOptions(),
                                  [](const TBaseTableOptions& Options) { return Options.IgnoreCheckConstraints; });
}

bool TBaseScript::Want_ExtProperties() const
{
    if (GenScriptAs == 2006) {
        return false;
    }
    if (!FOptions) {
        return true;
    }
    return AskInForceThenInternal(FOptions->GetCompareOptions(), FOptions->InternalCompareOptions(),
                                  [](const TBaseCompareOptions& Options) { return Options.IgnoreExtendedProperties; });
}

bool TBaseScript::Want_FKNames() const
{
    if (GenScriptMode == gsmScripter || !FOptions) {
        return true;
    }
    return AskInForceThenInternal(FOptions->GetTableOptions(), FOptions->InternalTableOptions(),
                                  [](const TBaseTableOptions& Options) { return Options.IgnoreForeignKeyNames; });
}

bool TBaseScript::Want_IndConsNames() const
{
    if (GenScriptMode == gsmScripter || !FOptions) {
        return true;
    }
    return AskInForceThenInternal(
        FOptions->GetTableOptions(), FOptions->InternalTableOptions(),
        [](const TBaseTableOptions& Options) { return Options.IgnoreIndexAndConstraintNames; });
}

bool TBaseScript::Want_IndexConstraints(bool All) const
{
    if (!FOptions) {
        return true;
    }
    return AskInForceThenInternal(FOptions->GetTableOptions(), FOptions->InternalTableOptions(),
                                  [All](const TBaseTableOptions& Options) {
                                      return Options.IgnoreAllIndexesAndConstraints ||
                                             (!All && Options.IgnoreIndexesAndConstraints);
                                  });
}

bool TBaseScript::Want_PK_Only() const
{
    if (!FOptions) {
        return false;
    }
    if (const TBaseTableOptions* table = FOptions->GetTableOptions()) {
        return table->IgnoreIndexesAndConstraints;
    }
    if (const TBaseTableOptions* internal = FOptions->InternalTableOptions()) {
        return internal->IgnoreIndexesAndConstraints;
    }
    return false;
}
