/*
 * Base of the MySQL scripts. It maps the shared script options onto MySQL switches and writes
 * backtick-quoted names. It builds the statements for indexes, drops, replaced views, routines and
 * triggers, and frames a whole script with session settings that are saved at the start and
 * restored at the end. Text goes through AddStr and AddRow, which turn the generic statement ends
 * into semicolons. Standalone index statements collect in the Indexes list, which ClearAllScript
 * empties unless IgnoreClear is set. DescribeNeededInlineConstraints turns
 * GenerateInlineConstraints on for one pass so that primary and spatial keys join the table body.
 * Triggers are written by a separate trigger script that the registered factory makes.
 */
#include "script/oracle_mysql/mysql_script.h"

#include "core/mysql_session_mode.h"
#include "core/name_quoting.h"
#include "core/sql_literals.h"
#include "core/text_routines.h"
#include "model/base_list.h"
#include "model/base_schema.h"
#include "model/constraint.h"
#include "model/constraint_col.h"
#include "model/general_definition.h"
#include "model/mysql/mysql_definitions.h"
#include "model/mysql/mysql_keys.h"
#include "model/mysql/mysql_schema.h"
#include "model/mysql/mysql_table.h"
#include "model/routines.h"
#include "model/views.h"
#include "project/options/options.h"
#include "script/script_manager.h"
#include "sqltext/sql_token_list.h"
#include "sqltext/sql_tokenizer.h"

namespace {

// Typed dynamic cast of a pointer; the result is null when Value is null or of another type.
template <class T, class TFrom>
const T* As(const TFrom* Value)
{
    return dynamic_cast<const T*>(Value);
}

const QString CRLF = QStringLiteral("\r\n");

// Only ASCII letters, ASCII digits and "_" count, and an empty value is not a plain word. For
// example, "latin1" is written as it is, while "my-set" or a name with accented letters gets
// backticks.
bool IsPlainWord(const QString& Value)
{
    if (Value.isEmpty()) {
        return false;
    }
    for (const QChar c : Value) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'_') {
            return false;
        }
    }
    return true;
}

// The word must fill the start of the trimmed text and be followed by whitespace. The size test
// keeps at() in range, so "create" with nothing after it does not match.
bool StartsWithWord(const QString& Text, QLatin1StringView Word)
{
    const QString text = Text.trimmed();
    return text.size() > Word.size() && SameText(QStringView(text).left(Word.size()), Word) &&
           text.at(Word.size()).isSpace();
}

} // namespace

// Plain words pass unquoted; every other value is wrapped in backticks by QuoteWith.
QString MySqlWord(const QString& Value)
{
    return IsPlainWord(Value) ? Value : QuoteWith(Value, u'`');
}

// True only when the whole text is one single-quoted literal. Inside it a backslash escapes the
// next character and "''" stands for one quote. For example, "'it''s'" is true, while "'a'||'b'"
// is false because the quote after a ends the literal early.
bool IsMySqlStringLiteral(const QString& Text)
{
    if (Text.size() < 2 || !Text.startsWith(u'\'') || !Text.endsWith(u'\'')) {
        return false;
    }
    const qsizetype last = Text.size() - 1;
    for (qsizetype i = 1; i < last; ++i) {
        const QChar c = Text.at(i);
        if (c == u'\\') {
            ++i;   // the escaped character, whatever it is
            if (i >= last) {
                return false;   // the backslash escapes the closing quote
            }
        } else if (c == u'\'') {
            // A quote directly before the closing one has no partner, so it counts as lone. "''''"
            // is accepted: it is one literal holding a single quote.
            if (i + 1 >= last || Text.at(i + 1) != u'\'') {
                return false;   // a lone quote ends the literal early
            }
            ++i;
        }
    }
    return true;
}

TMySQLScript::TMySQLScript(TSchema* ASchema, TSchema* ATargetSchema, TBasicObject* AScriptObject,
                           TMapList* AMapList, TScriptManager* ScriptMgr)
    : TBaseScript(ASchema, ATargetSchema, AScriptObject, AMapList, ScriptMgr)
{
    // By default drops carry IF EXISTS and creates carry a not-exists check. Of these two, only
    // AddExistsDrops can be changed later by SetOptions, and only through the internal options.
    AddExistsDrops = true;
    AddNotExistCheck = true;
}

TMySQLScript::~TMySQLScript() = default;

// ---------------------------------------------------------------------------
// Settings

void TMySQLScript::SetOptions(TOptions* Value)
{
    // The sources are applied in order and later ones win: script options first, then display
    // options, then the internal options when UseInternalScriptOptions is set. Only the script
    // options set IndentSpaces, and only the internal ones set AddExistsDrops and ShowHints.
    TBaseScript::SetOptions(Value);
    if (!Value) {
        return;
    }
    if (const auto* script = As<TMySQLScriptOptions>(Value->GetScriptOptions())) {
        WithSemi = script->AddSemi;
        WithBrackets = script->ShowBrackets;
        IndentSpaces = script->IndentSpaces;
    }
    if (const auto* display = As<TMySQLViewOptions>(Value->DisplayOptions())) {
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

void TMySQLScript::SetItems(const TBaseScript& Origin)
{
    TBaseScript::SetItems(Origin);
    // The MySQL switches are copied only when Origin is itself a MySQL script.
    if (const auto* mysql = dynamic_cast<const TMySQLScript*>(&Origin)) {
        WithBrackets = mysql->WithBrackets;
        IndentSpaces = mysql->IndentSpaces;
        AddExistsDrops = mysql->AddExistsDrops;
        AddNotExistCheck = mysql->AddNotExistCheck;
    }
}

void TMySQLScript::ClearAllScript()
{
    TBaseScript::ClearAllScript();
    // With IgnoreClear set, the MySQL index lists are kept.
    if (IgnoreClear) {
        return;
    }
    Indexes.Clear();
    FullTextIndexes.Clear();
}

bool TMySQLScript::GetDependentItems(TStringList& /*ADependList*/, bool /*IgnoreFK*/)
{
    // No dependants are collected, and the call always reports success.
    return true;
}

QString TMySQLScript::ConvertDefinition(TCvtType From, const QString& Value, const QString& ObjectName, bool NoOwner,
                                        const QStringList* /*ASchemaList*/, int StripElements, bool& HasCreate)
{
    // The schema list is always dropped: the base conversion gets nullptr.
    return TBaseScript::ConvertDefinition(From, Value, ObjectName, NoOwner, nullptr, StripElements, HasCreate);
}

QString TMySQLScript::LeftBracket() const
{
    // Both brackets are a backtick when WithBrackets is set, and empty otherwise.
    return WithBrackets ? QStringLiteral("`") : QString();
}

QString TMySQLScript::RightBracket() const
{
    return LeftBracket();
}

bool TMySQLScript::IgnoreKeyNames() const
{
    // True only when options exist, they have table options, and those table options ignore index
    // and constraint names.
    const TBaseTableOptions* table = FOptions ? FOptions->GetTableOptions() : nullptr;
    return table && table->IgnoreIndexAndConstraintNames;
}

QString TMySQLScript::KindName(const TBasicObject* AObject, bool AsDisplay) const
{
    const auto* object = dynamic_cast<const TBaseObject*>(AObject);
    if (!object || !FSchema) {
        return {};
    }
    // The schema's name for the object type: upper case for statements, as given for display. It
    // is empty without a schema or for an object that is not a TBaseObject.
    const QString name = FSchema->CvtObjectType(object->ObjectType(), false, true);
    return AsDisplay ? name : name.toUpper();
}

// ---------------------------------------------------------------------------
// Text output

void TMySQLScript::AddRow(const QString& Value, bool ClearEnding, bool /*NoGo*/, bool AddSemi)
{
    // NoGo is ignored and true is always passed on. LastRowsAdded counts every call.
    TBaseScript::AddRow(Value, ClearEnding, true, AddSemi);
    ++LastRowsAdded;
}

int TMySQLScript::AddStr(const QString& Value, TEOC EOC, TToStringList ForceSetTo, bool /*Raw*/)
{
    // MySQL has no GO separator, so teGO becomes a semicolon, and teNone becomes one only when
    // WithSemi is set. Raw is ignored and false is always passed.
    if (EOC == teGO || (EOC == teNone && WithSemi)) {
        EOC = teSemi;
    }
    return TBaseScript::AddStr(Value, EOC, ForceSetTo, false);
}

void TMySQLScript::DoShowPrint(const QString& PrintText, bool ItsADrop)
{
    // The progress row is a SELECT of a quoted string, so the client prints it while the script
    // runs. Drop text is kept as given; other text is prefixed with "Altering " or "Creating "
    // according to AsAlter, for example "Creating orders View".
    if (!ShowPrint) {
        return;
    }
    QString text = PrintText;
    if (!ItsADrop) {
        text = (AsAlter ? QStringLiteral("Altering ") : QStringLiteral("Creating ")) + text;
    }
    AddStr(CRLF, teNo);
    AddStr(QStringLiteral("SELECT ") + QuoteMySqlString(text), teSemi);
}

// ---------------------------------------------------------------------------
// Names

QString TMySQLScript::ObjectScriptName(const TBasicObject* AObject, bool /*Unused*/)
{
    const auto* object = dynamic_cast<const TBaseObject*>(AObject);
    if (!object) {
        return {};
    }
    // While TempTableName is set, it replaces the name of any object passed in. ForceLowercase
    // lowercases the name before QName quotes it.
    QString name = TempTableName.isEmpty() ? object->Name() : TempTableName;
    if (const auto* script = As<TMySQLScriptOptions>(FOptions ? FOptions->GetScriptOptions() : nullptr)) {
        if (script->ForceLowercase) {
            name = name.toLower();
        }
    }
    return QName(name);
}

QString TMySQLScript::KeyColumns(const TBaseList* AList, bool WithPrefix)
{
    QStringList parts;
    // Each column is backtick-quoted whether or not WithBrackets is set, and columns without a
    // name are skipped. For example, name with Size "10" and id descending give "`name`(10), `id`
    // DESC".
    for (int i = 0; AList && i < AList->Count(); ++i) {
        const auto* column = AList->ItemAs<TConstraintCol>(i);
        if (!column || column->ColName().isEmpty()) {
            continue;
        }
        QString part = QuoteWith(column->ColName(), u'`');
        // A key on a part of a text column needs its prefix length back.
        if (const auto* mysql = WithPrefix ? dynamic_cast<const TMySQLConstraintCol*>(column) : nullptr) {
            bool isNumber = false;
            // A prefix length is added only when Size parses as an integer; any other size adds no
            // prefix.
            mysql->Size.toInt(&isNumber);
            if (isNumber) {
                part += u'(' + mysql->Size.trimmed() + u')';
            }
        }
        if (column->SortDir == sdDesc) {
            part += QStringLiteral(" DESC");
        }
        parts.append(part);
    }
    return parts.join(QStringLiteral(", "));
}

// ---------------------------------------------------------------------------
// Start and end of a script

QString TMySQLScript::DescribeScriptStartSettings()
{
    // The script adds to the session's mode and never replaces it: strict
    // mode is what makes a rebuild's copy fail before its DROP when a value
    // does not fit, and STRICT_ALL_TABLES extends that to tables without
    // transactions. A key of 0 is copied as 0, and the literals' backslashes
    // are read as escapes.
    QString result = QStringLiteral("SET @OLD_ZARVO_SQLMODE=@@SQL_MODE, SQL_MODE=") +
                     MySqlModeExpression(u"@@SQL_MODE",
                                         {QStringLiteral("NO_AUTO_VALUE_ON_ZERO"), QStringLiteral("STRICT_ALL_TABLES")},
                                         {QStringLiteral("NO_BACKSLASH_ESCAPES")}) +
                     u';';
    // Unique checks are turned off for the run and their old value is saved; the end settings
    // restore this value and the SQL mode.
    result += CRLF + QStringLiteral("SET @OLD_ZARVO_UNQCHKS_MODE=@@UNIQUE_CHECKS, UNIQUE_CHECKS=0;") + CRLF;
    const auto* script = As<TMySQLScriptOptions>(FOptions ? FOptions->GetScriptOptions() : nullptr);
    // USE is written only when the option asks for it and a target schema exists. Its database
    // name is always backtick-quoted.
    if (script && script->AddUseInSchema && FTargetSchema) {
        result += CRLF + QStringLiteral("USE ") + QuoteWith(FTargetSchema->DatabaseName, u'`') + u';';
    }
    return result;
}

QString TMySQLScript::DescribeScriptEndSettings()
{
    // The completion row is a SELECT so the client prints it. The two session values saved at the
    // start are then put back.
    return CRLF + QStringLiteral("SELECT 'Script complete';") + CRLF + CRLF +
           QStringLiteral("SET UNIQUE_CHECKS=@OLD_ZARVO_UNQCHKS_MODE;") + CRLF +
           QStringLiteral("SET SQL_MODE=@OLD_ZARVO_SQLMODE;");
}

QString TMySQLScript::DescribeStartTrans()
{
    // MySQL scripts get no transaction text: this and the next three return empty, so no begin,
    // error test, restart or commit is written.
    return {};
}

QString TMySQLScript::DescribeTestError(bool /*WasSingle*/)
{
    return {};
}

QString TMySQLScript::DescribeRestartTrans()
{
    return {};
}

QString TMySQLScript::DescribeCommit()
{
    return {};
}

QString TMySQLScript::Describe_CreateDB(const QString& Details)
{
    // Details must split into exactly four entries: entry 0 is the database name, 2 the character
    // set and 3 the collation, while entry 1 is not read. "NONE" leaves out the matching clause.
    // Any other count returns only the failure comment.
    FScript.Clear();
    TStringList entries;
    entries.SetStrictDelimiter(true);
    entries.SetDelimitedText(Details);
    if (entries.Count() != 4) {
        return QStringLiteral("-- Failed: The Scripter could not find the Database Name");
    }
    // The database name is always quoted: it is the one name of the script
    // that WithBrackets does not govern.
    AddStr(QStringLiteral("CREATE DATABASE ") + QuoteWith(entries[0].trimmed(), u'`'), teNo);
    if (entries[2] != QLatin1StringView("NONE")) {
        AddStr(QStringLiteral("   DEFAULT CHARACTER SET = ") + MySqlWord(entries[2]), teNo);
    }
    if (entries[3] != QLatin1StringView("NONE")) {
        AddStr(QStringLiteral("   DEFAULT COLLATE = ") + MySqlWord(entries[3]), teNo);
    }
    // The empty string with teSemiCRLF ends the CREATE DATABASE statement.
    AddStr(QString(), teSemiCRLF);
    return ScriptAsText();
}

// ---------------------------------------------------------------------------
// Indexes and constraints

QString TMySQLScript::IndexCommentClause(const TMySQLIndex& Index)
{
    // Empty when the index has no comment; otherwise " COMMENT" and the comment as a quoted
    // string.
    return Index.Comment.isEmpty() ? QString() : QStringLiteral(" COMMENT ") + QuoteMySqlString(Index.Comment);
}

QString TMySQLScript::DescribeIndex(const TMySQLIndex* IItem, const QString& SourceName, bool ForceInline,
                                    bool DescriptOnly, int PKMode, bool /*NoNames*/)
{
    // PKMode chooses what is written: a primary key for 0 or 1, an ordinary index for 0 or 2, and
    // a spatial index for any mode. When ForceInline is false, GenerateInlineConstraints decides
    // instead.
    if (!IItem || DescriptOnly) {
        return {};
    }
    if (!ForceInline) {
        ForceInline = GenerateInlineConstraints;
    }
    const QString indent(IndentSpaces, u' ');
    const QString table = QName(SourceName);
    const bool noNames = IgnoreKeyNames();
    // With key names ignored and outside scripter mode, the index is written without a name ("ON t
    // ") so the server names it. Scripter mode always keeps the name.
    const QString namePart = noNames && GenScriptMode != gsmScripter
                                 ? QStringLiteral("ON ") + table + u' '
                                 : QName(IItem->IndexName()) + QStringLiteral(" ON ") + table + u' ';
    switch (IItem->IndexType) {
    case itPrimary: {
        if (PKMode != 0 && PKMode != 1) {
            return {};
        }
        // Inline, only the indent is written, for a line inside CREATE TABLE; otherwise a separate
        // ALTER TABLE ... ADD is written. An empty name, or "primary" in any case, gives a bare
        // PRIMARY KEY.
        QString text = ForceInline ? indent : QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ADD ");
        if (noNames || IItem->IndexName().isEmpty() || SameText(IItem->IndexName(), u"primary")) {
            text += QStringLiteral("PRIMARY KEY ");
        } else {
            text += QStringLiteral("CONSTRAINT ") + QName(IItem->IndexName()) + QStringLiteral(" PRIMARY KEY ");
        }
        return text + u'(' + KeyColumns(IItem->Columns()) + u')' + IndexCommentClause(*IItem);
    }
    case itIndex: {
        if (PKMode != 0 && PKMode != 2) {
            return {};
        }
        QString text = QStringLiteral("CREATE ") + (IItem->IsUnique ? QStringLiteral("UNIQUE ") : QString()) +
                       QStringLiteral("INDEX ") + namePart + u'(' + KeyColumns(IItem->Columns()) + u')';
        const auto* owner = dynamic_cast<const TMySQLTable*>(IItem->InTableView);
        // USING is written only for a table on the MEMORY engine whose index has a style.
        if (owner && SameText(owner->Engine, u"MEMORY") && !IItem->IndexStyle.isEmpty()) {
            text += QStringLiteral(" USING ") + MySqlWord(IItem->IndexStyle);
        }
        return text + IndexCommentClause(*IItem);
    }
    case itSpatial: {
        // Spatial columns are written without prefix lengths (false). Inline, the index becomes a
        // SPATIAL KEY line of the table body.
        const QString head = ForceInline ? indent + QStringLiteral("SPATIAL KEY ") + QName(IItem->IndexName()) + u' '
                                         : QStringLiteral("CREATE SPATIAL INDEX ") + namePart;
        return head + u'(' + KeyColumns(IItem->Columns(), false) + u')' + IndexCommentClause(*IItem);
    }
    default:
        return {};
    }
}

QString TMySQLScript::DescribeConstraint(const TConstraint* IItem, const QString& SourceName, bool /*ForceInline*/,
                                         bool DescriptOnly)
{
    if (!IItem || DescriptOnly) {
        return {};
    }
    const QString table = QName(SourceName);
    // A unique constraint becomes a CREATE UNIQUE INDEX and any other kind a plain index.
    // ForceInline has no effect here.
    const QString namePart = IgnoreKeyNames() && GenScriptMode != gsmScripter
                                 ? QStringLiteral("ON ") + table + u' '
                                 : QName(IItem->ConstraintName) + QStringLiteral(" ON ") + table + u' ';
    // A constraint has no index style, so a MEMORY table's constraint takes
    // the engine's default index type: no USING clause.
    return QStringLiteral("CREATE ") + (IItem->ConstraintType == ctUnique ? QStringLiteral("UNIQUE ") : QString()) +
           QStringLiteral("INDEX ") + namePart + u'(' + KeyColumns(IItem->Columns()) + u')';
}

bool TMySQLScript::DescribeIndexes()
{
    if (!FScriptObject) {
        return false;
    }
    const auto* table = dynamic_cast<const TMySQLTable*>(FScriptObject);
    if (!table || !table->Indexes()) {
        return true;
    }
    const TBaseList* indexes = table->Indexes();
    // Inline mode clears FPostScript and appends the primary and spatial keys to FScript. Before
    // each one, a comma is added to the last line so that the key joins the column list. Ordinary
    // indexes are left to the other mode.
    if (GenerateInlineConstraints) {
        FPostScript.Clear();
        for (int i = 0; i < indexes->Count(); ++i) {
            const auto* index = indexes->ItemAs<TMySQLIndex>(i);
            if (!index || (index->IndexType != itPrimary && index->IndexType != itSpatial)) {
                continue;
            }
            const QString text = DescribeIndex(index, table->Name(), true, false, 1, false);
            if (text.isEmpty()) {
                continue;
            }
            if (FScript.Count() > 0) {
                const int last = FScript.Count() - 1;
                FScript.Put(last, FScript[last] + u',');
            }
            FScript.Add(text);
        }
        return true;
    }
    QString previous;
    for (int i = 0; i < indexes->Count(); ++i) {
        const auto* index = indexes->ItemAs<TMySQLIndex>(i);
        if (!index || index->IndexType == itPrimary || index->IndexType == itSpatial) {
            continue;
        }
        // The heading is added when the index before produced no text, and that is always so for
        // the first index.
        if (previous.isEmpty()) {
            Indexes.Add(CRLF + QStringLiteral("-- Indexes"));
        }
        previous = DescribeIndex(index, table->Name(), false, false, 0, false);
        if (!previous.isEmpty()) {
            Indexes.Add(WithSemi ? previous + u';' : previous);
        }
    }
    return true;
}

bool TMySQLScript::DescribeConstraints()
{
    return true;
}

bool TMySQLScript::DescribeNeededInlineConstraints()
{
    // The flag is on only for this pass, so later index calls write standalone statements again.
    GenerateInlineConstraints = true;
    DescribeIndexes();
    AddStrs(Indexes, teNone, CurrentSetMode);
    GenerateInlineConstraints = false;
    return true;
}

// ---------------------------------------------------------------------------
// Drops

bool TMySQLScript::DescribeDrop(TBasicObject* SchemaTargetObject)
{
    const auto* object = dynamic_cast<const TBaseObject*>(SchemaTargetObject);
    if (!object) {
        return false;
    }
    // Statements read like "DROP VIEW name", with the kind in upper case from KindName.
    DoShowPrint(QStringLiteral("Dropping %1 %2").arg(KindName(object, true), object->DisplayName()), true);
    AddStr(QStringLiteral("DROP ") + KindName(object, false) + u' ' + ObjectScriptName(object), teSemiCRLF);
    return true;
}

bool TMySQLScript::DescribeDropIndex(TBasicObject* CItem)
{
    // The drop goes to the ttPre set, and CurrentSetMode stays ttPre for later text of this
    // script.
    CurrentSetMode = ttPre;
    const auto* index = dynamic_cast<const TIndex*>(CItem);
    if (!index) {
        return true;
    }
    const TBaseObject* table = index->InTableView;
    const QString tableDisplay = table ? table->DisplayName() : QString();
    // A primary key is dropped with DROP PRIMARY KEY and no name; every other index is dropped by
    // its name.
    if (index->IndexType == itPrimary) {
        DoShowPrint(QStringLiteral("Dropping Primary Key %1 from %2").arg(index->IndexName(), tableDisplay), true);
        AddStr(QStringLiteral("ALTER TABLE ") + ObjectScriptName(table) + QStringLiteral(" DROP PRIMARY KEY"),
               teSemiCRLF);
    } else {
        DoShowPrint(QStringLiteral("Dropping Index %1 from %2").arg(index->IndexName(), tableDisplay), true);
        AddStr(QStringLiteral("ALTER TABLE ") + ObjectScriptName(table) + QStringLiteral(" DROP INDEX ") +
                   QName(index->IndexName()),
               teSemiCRLF);
    }
    return true;
}

bool TMySQLScript::DescribeDropFullTextIndex(TBasicObject* CItem)
{
    CurrentSetMode = ttPre;
    const auto* index = dynamic_cast<const TMySQLFullTextIndex*>(CItem);
    if (!index) {
        return true;
    }
    const TBaseObject* table = index->InTable;
    DoShowPrint(QStringLiteral("Dropping Full Text Index %1 from %2")
                    .arg(index->IndexName, table ? table->DisplayName() : QString()),
                true);
    AddStr(QStringLiteral("ALTER TABLE ") + ObjectScriptName(table) + QStringLiteral(" DROP INDEX ") +
               QName(index->IndexName),
           teSemiCRLF);
    return true;
}

bool TMySQLScript::DescribeDropConstraint(TBasicObject* CItem)
{
    const auto* constraint = dynamic_cast<const TConstraint*>(CItem);
    // Nothing is written unless index constraints are wanted. teGO still ends the statement with a
    // semicolon through AddStr.
    if (!constraint || !Want_IndexConstraints(true)) {
        return false;
    }
    DoShowPrint(QStringLiteral("Dropping Constraint %1").arg(constraint->ConstraintName), true);
    AddStr(QStringLiteral("ALTER TABLE ") + ObjectScriptName(constraint->InTable) +
               QStringLiteral(" DROP CONSTRAINT ") + QName(constraint->ConstraintName),
           teGO);
    return true;
}

bool TMySQLScript::DescribeDropTrigger(TBasicObject* AObject)
{
    return DescribeDrop(AObject);
}

// ---------------------------------------------------------------------------
// Stored definitions

bool TMySQLScript::DescribeAlter(TBasicObject* SchemaTargetObject, int /*SpecialAction*/)
{
    // A null object or an object that is not a definition throws instead of writing anything.
    if (!SchemaTargetObject) {
        throw EScriptError("cannot have a nil object for describe alter");
    }
    auto* definition = dynamic_cast<TGeneralDefinition*>(SchemaTargetObject);
    if (!definition) {
        throw EScriptError("Basic Describe Alter must use a definition type object");
    }
    DoShowPrint(QStringLiteral("ALTER %1 %2").arg(KindName(definition, true), definition->DisplayName()), false);
    const QString name = ObjectScriptName(definition);
    QString text = (GenScriptMode == gsmScripter && !definition->MappedDef.isEmpty() ? definition->MappedDef
                                                                                      : definition->Definition())
                       .trimmed();
    // As in a created view, the source's own database is not named: the
    // view would read the source's tables from the target.
    if (dynamic_cast<TBaseView*>(definition) && FSchema && !FSchema->DatabaseName.isEmpty()) {
        text = WithoutMySqlDatabaseQualifier(text, FSchema->DatabaseName);
    }
    // hasCreate is tested after the database qualifier is removed, on the trimmed text.
    const bool hasCreate = StartsWithWord(text, QLatin1StringView("create"));

    // A view is replaced in one statement.
    if (dynamic_cast<TBaseView*>(definition)) {
        // Trailing semicolons are removed because teSemi adds the statement's own. For example,
        // "SELECT 1;;" becomes "SELECT 1".
        while (text.endsWith(u';')) {
            text.chop(1);
            text = text.trimmed();
        }
        QString statement;
        if (!hasCreate) {
            statement = QStringLiteral("CREATE OR REPLACE VIEW ") + name + QStringLiteral(" AS ") + text;
        } else {
            // mid(6) skips "create". Text already starting "CREATE OR" is kept, so "CREATE VIEW v
            // AS SELECT 1" becomes "CREATE OR REPLACE VIEW v AS SELECT 1".
            const QString rest = text.mid(6).trimmed();
            statement = StartsWithWord(rest, QLatin1StringView("or")) ? text
                                                                       : QStringLiteral("CREATE OR REPLACE ") + rest;
        }
        AddStr(statement, teSemi);
        return true;
    }

    // A routine or trigger body can only be replaced by dropping and
    // creating it again; the CREATE goes in its DELIMITER block.
    QString keyword;
    QString head;
    if (const auto* trigger = dynamic_cast<const TMySQLTrigger*>(definition)) {
        keyword = QStringLiteral("TRIGGER");
        head = QStringLiteral("CREATE TRIGGER ") + name + u' ' +
               (trigger->TriggerBefore ? QStringLiteral("BEFORE") : QStringLiteral("AFTER")) + u' ' +
               MySqlWord(trigger->TriggerEvent) + QStringLiteral(" ON ") + QName(trigger->OwnerName) + CRLF +
               QStringLiteral(" FOR EACH ROW ");
    } else if (dynamic_cast<const TUserFunction*>(definition)) {
        keyword = QStringLiteral("FUNCTION");
        head = QStringLiteral("CREATE FUNCTION ") + name + u' ';
    } else if (dynamic_cast<const TStoredProcedure*>(definition)) {
        keyword = QStringLiteral("PROCEDURE");
        head = QStringLiteral("CREATE PROCEDURE ") + name + u' ';
    } else {
        // Other kinds get only the drop keyword and no head, so their text is written as stored.
        keyword = KindName(definition, false);
    }
    AddStr(QStringLiteral("DROP ") + keyword + QStringLiteral(" IF EXISTS ") + name, teSemi);
    AddStr(QStringLiteral("DELIMITER $$"), teNo);
    // A text that already has its CREATE head is written as it is; otherwise the head built above
    // is put in front.
    AddRow((hasCreate ? text : head + text) + QStringLiteral("$$"), ClearEndingCRLF, true, false);
    AddStr(QStringLiteral("DELIMITER ;"), teNo);
    return true;
}

QString TMySQLScript::DescribeRefreshModule()
{
    // The statements stay in the script; the returned text is always empty.
    ClearAllScript();
    if (!dynamic_cast<TBaseObject*>(FScriptObject)) {
        return {};
    }
    const QString name = ObjectScriptName(FScriptObject);
    if (ShowHints) {
        AddStr(QStringLiteral("-- Refresh Module"), teNo);
    }
    DoShowPrint(name + QStringLiteral(" Refresh Module"), false);
    if (dynamic_cast<TBaseView*>(FScriptObject)) {
        AddStr(QStringLiteral("ALTER VIEW ") + name, teGO);
    } else if (dynamic_cast<TUserFunction*>(FScriptObject)) {
        AddStr(QStringLiteral("ALTER FUNCTION ") + name, teGO);
    } else {
        // The name stays on the comment line: a line break in it would end
        // the comment, so it is written without one.
        QString shown = name;
        shown.replace(u'\r', u' ').replace(u'\n', u' ');
        AddStr(QStringLiteral("-- Cannot apply an action to this object ") + shown, teGO);
    }
    return {};
}

// ---------------------------------------------------------------------------
// Triggers

std::unique_ptr<TBaseScript> TMySQLScript::NewTriggerScript(TBasicObject* ATrigger)
{
    // Null when no trigger factory is registered or no manager is bound.
    const TScriptClassFactory* factory = FindScriptClass(QStringLiteral("TMySQLTriggerScript"));
    if (!factory || !FScriptMgr) {
        return nullptr;
    }
    return (*factory)(*FScriptMgr, ATrigger);
}

bool TMySQLScript::DescribeTrigger(TBasicObject* AObject)
{
    if (!AObject) {
        return false;
    }
    std::unique_ptr<TBaseScript> script = NewTriggerScript(AObject);
    if (!script) {
        // Leaving the trigger out would lose it from the target unseen.
        const auto* trigger = dynamic_cast<const TBaseObject*>(AObject);
        throw EScriptError(QStringLiteral("No MySQL trigger script to write the trigger %1")
                               .arg(trigger ? trigger->DisplayName() : QString())
                               .toStdString());
    }
    DescribeTriggerChild(*script);
    return true;
}

void TMySQLScript::CopyChildSwitches(TBaseScript& Child) const
{
    // Only IncludeAddionalObjects is passed on. It is the switch that, together with ShowHints,
    // lets the child write its hint row.
    if (auto* mysql = dynamic_cast<TMySQLScript*>(&Child)) {
        mysql->IncludeAddionalObjects = IncludeAddionalObjects;
    }
}

void TMySQLScript::GenEmbeddedTrigger(TBaseObject* AObject)
{
    // Only runs when triggers are included in the table. The triggers are found in the source
    // schema, the heading needs ShowHints and at least one trigger, and each trigger goes through
    // DescribeTrigger, which throws when no script can be made.
    if (!IncludeTriggerinTable) {
        return;
    }
    const auto* schema = dynamic_cast<const TBaseSchema*>(FSchema);
    const TBaseList* triggers = schema ? schema->TriggersForObject(AObject) : nullptr;
    if (!triggers) {
        return;
    }
    if (triggers->Count() > 0 && ShowHints) {
        AddStr(CRLF + QStringLiteral("-- Triggers"), teNo, ttStd);
    }
    for (int i = 0; i < triggers->Count(); ++i) {
        DescribeTrigger(dynamic_cast<TBasicObject*>(triggers->Items(i)));
    }
}

QString WithoutMySqlDatabaseQualifier(const QString& Text, const QString& Database)
{
    const QString qualifier = QuoteWith(Database, u'`');
    // Text with no backtick-quoted database name is returned unchanged without being tokenized. An
    // empty database name also leaves the text as it is.
    if (Database.isEmpty() || !Text.contains(qualifier)) {
        return Text;
    }
    const TSqlTokenList tokens(Text, ctMySQL);
    QString result;
    result.reserve(Text.size());
    for (std::size_t i = 0; i < tokens.Size(); ++i) {
        // Only a quoted-identifier token equal to the quoted name, followed by ".", is dropped
        // together with the dot, so `shop`.`orders` becomes `orders`. The match is exact and
        // case-sensitive, and unquoted qualifiers and string literals are kept.
        if (tokens.Kind(i) == SqlToken::tkQuotedIdentifier && tokens.Text(i) == qualifier && tokens.IsChar(i + 1, u'.')) {
            ++i;
            continue;
        }
        result += tokens.Text(i);
    }
    return result;
}
