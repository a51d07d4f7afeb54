/*
 * Writes the CREATE, ALTER and DROP text of partition functions and schemes, sequences, synonyms,
 * plan guides and database diagrams from their stored properties. Each Describe method clears the
 * script, casts the script object and answers false when it is of another kind. Stored values that
 * end up unquoted in a statement are checked first (boundary lists by a small scanner, sizes,
 * numbers and hexadecimal by anchored patterns, synonym references by SplitSqlSvrObjectName), and
 * a value that fails is refused by throwing an ObjectError rather than being written. Lines are
 * then appended in statement order through the shared hint, guard and extended-property helpers,
 * and each statement ends with a batch break, by teGO on its last line or by AddGo.
 */
#include "script/sqlserver/sql_svr_object_scripts.h"

#include "core/format_invariant.h"
#include "model/base_list.h"
#include "model/column.h"
#include "model/sqlserver/sql_definitions.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_sequence.h"
#include "model/sqlserver/sql_storage.h"
#include "project/options/compare_options.h"
#include "project/options/options.h"
#include "script/sqlserver/sql_svr_column_script.h"
#include "script/sqlserver/sql_svr_names.h"
#include "script/sqlserver/sql_svr_object_lines.h"

#include <QRegularExpression>

namespace {

// Form numbers handed on to DescribeIfExists through AddGuard; what each form checks is decided
// there.
constexpr int ObjectForm = 0;
constexpr int PartitionSchemeForm = 13;
constexpr int PartitionFunctionForm = 14;

// Name given to the existence guards on the diagram table; the CREATE, INSERT and DELETE lines
// spell the table out themselves.
const QString DiagramTable = QStringLiteral("dbo.sysdiagrams");

bool Matches(const QString& Pattern, const QString& Text)
{
    // anchoredPattern makes the whole of Text match, so a partial match does not count; e.g. "12"
    // matches [0-9]+ but "12a" does not.
    const QRegularExpression expression(QRegularExpression::anchoredPattern(Pattern));
    return expression.match(Text).hasMatch();
}

// Skips one literal of a boundary list at Pos: NULL, a number, 0x and
// hexadecimal digits, or a string literal with doubled quotes.
bool SkipBoundaryLiteral(const QString& Text, qsizetype& Pos)
{
    // Static, so the pattern is compiled once. NULL needs a word end, so "NULLX" fails here; the
    // 0x branch comes before the number branch, otherwise "0x1F" would stop after the "0" and the
    // list would fail at the "x". E.g. at "-1.5e3, 2" the match ends just before the comma.
    static const QRegularExpression simple(
        QStringLiteral("NULL\\b|0[xX][0-9A-Fa-f]*|[-+]?[0-9]+(\\.[0-9]*)?([eE][-+]?[0-9]+)?"),
        QRegularExpression::CaseInsensitiveOption);
    // AnchorAtOffsetMatchOption makes the match begin exactly at Pos instead of anywhere after it.
    const QRegularExpressionMatch match =
        simple.match(Text, Pos, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
    if (match.hasMatch()) {
        Pos = match.capturedEnd();
        return true;
    }
    // An N is taken only as a prefix of a string; when no quote follows, false is returned with
    // Pos past the N, and the caller then gives up on the whole list.
    if (Pos < Text.size() && (Text[Pos] == u'N' || Text[Pos] == u'n')) {
        ++Pos;
    }
    if (Pos >= Text.size() || Text[Pos] != u'\'') {
        return false;
    }
    // Inside the string a doubled quote stands for one character, e.g. 'it''s' ends after its last
    // quote; a string that never closes gives false.
    for (++Pos; Pos < Text.size(); ++Pos) {
        if (Text[Pos] == u'\'') {
            if (Pos + 1 < Text.size() && Text[Pos + 1] == u'\'') {
                ++Pos;
                continue;
            }
            ++Pos;
            return true;
        }
    }
    return false;
}

// The stored boundary values go into the statement as they stand, so they
// must be the literals the catalog loader writes, separated by commas.
bool IsBoundaryList(const QString& Text)
{
    // Only spaces count as blanks between literals, so a tab or line break there makes the list
    // fail; an empty or all-space list is accepted.
    qsizetype pos = 0;
    auto skipBlanks = [&] {
        while (pos < Text.size() && Text[pos] == u' ') {
            ++pos;
        }
    };
    skipBlanks();
    if (pos >= Text.size()) {
        return true;
    }
    for (;;) {
        if (!SkipBoundaryLiteral(Text, pos)) {
            return false;
        }
        skipBlanks();
        if (pos >= Text.size()) {
            return true;
        }
        // E.g. "1, 2,3" passes; "1 2" fails here at the 2, and "1," fails in the next
        // SkipBoundaryLiteral at the end of the text.
        if (Text[pos] != u',') {
            return false;
        }
        ++pos;
        skipBlanks();
    }
}

// A quoted part of a multi-part name from Pos, which holds the opening
// quote, up to its closing quote (doubled inside).
bool ReadQuotedPart(const QString& Name, qsizetype& Pos, QChar Close, QString& Part)
{
    // Pos ends just past the closing quote; e.g. [a]]b] gives the part a]b. False when the text
    // ends before a closing quote.
    for (++Pos; Pos < Name.size(); ++Pos) {
        if (Name[Pos] == Close) {
            if (Pos + 1 < Name.size() && Name[Pos + 1] == Close) {
                Part += Close;
                ++Pos;
                continue;
            }
            ++Pos;
            return true;
        }
        Part += Name[Pos];
    }
    return false;
}

} // namespace

bool SplitSqlSvrObjectName(const QString& Name, QStringList& Parts, QList<bool>& Quoted)
{
    Parts.clear();
    Quoted.clear();
    qsizetype pos = 0;
    for (;;) {
        QString part;
        bool quoted = false;
        // A part that starts with [ or " is read up to its matching close; any other part runs to
        // the next dot and may not hold brackets, quotes, white space or control characters.
        if (pos < Name.size() && (Name[pos] == u'[' || Name[pos] == u'"')) {
            quoted = true;
            if (!ReadQuotedPart(Name, pos, Name[pos] == u'[' ? QChar(u']') : QChar(u'"'), part)) {
                return false;
            }
        } else {
            // A bare part may be empty, which lets db..T split into db, an empty part and T.
            while (pos < Name.size() && Name[pos] != u'.') {
                const QChar c = Name[pos];
                if (c == u'[' || c == u']' || c == u'"' || c.isSpace() || c.category() == QChar::Other_Control) {
                    return false;
                }
                part += c;
                ++pos;
            }
        }
        Parts.append(part);
        Quoted.append(quoted);
        if (pos >= Name.size()) {
            break;
        }
        // After a part only a dot may follow, and not as the last character, so "a." and "[a]b"
        // are refused.
        if (Name[pos] != u'.' || pos + 1 >= Name.size()) {
            return false;
        }
        ++pos;
    }
    // At most four parts, and the last one, the object itself, must not be empty; e.g.
    // "srv.db.dbo.T" passes and "a.b.c.d.e" does not.
    return Parts.size() <= 4 && !Parts.constLast().isEmpty();
}

// ---------------------------------------------------------------------------
// Partition functions

QString TSQLSvrPartitionFunctionScript::TypeList(const TPartitionFunction& Function)
{
    QString list;
    const TBaseList* params = Function.Params();
    // Each type is appended after a blank that trimmed() removes for the first one, and a comma
    // follows every type before the last index, so types t1 and t2 give "t1, t2".
    for (int i = 0; params && i < params->Count(); ++i) {
        auto* param = params->ItemAs<TColumn>(i);
        if (!param) {
            continue;
        }
        TSQLSvrColumnScript column(FSchema, FTargetSchema, param, FMapList, FScriptMgr);
        // The collation is written unquoted after COLLATE, so it must pass IsSqlSvrCollationName
        // or the whole function is refused.
        if (!param->Collation.isEmpty()) {
            if (!IsSqlSvrCollationName(param->Collation)) {
                throw ObjectError(&Function,
                                  FormatInvariant(QStringLiteral("\"%s\" is no collation"), param->Collation));
            }
            list = FormatInvariant(QStringLiteral("%s %s COLLATE %s"), list, column.DescribeDataType(true),
                                   param->Collation)
                       .trimmed();
        } else {
            list = FormatInvariant(QStringLiteral("%s %s"), list, column.DescribeDataType(false)).trimmed();
        }
        if (i + 1 < params->Count()) {
            list += u',';
        }
    }
    // Two parameters give "(t1, t2)"; without parameters the result is empty and no parentheses
    // are written.
    return list.isEmpty() ? list : u'(' + list + u')';
}

bool TSQLSvrPartitionFunctionScript::Describe()
{
    ClearAllScript();
    auto* function = dynamic_cast<TPartitionFunction*>(FScriptObject);
    if (!function) {
        return false;
    }
    // RangeList is pasted into FOR VALUES as it stands, so it is checked before any line is added.
    if (!IsBoundaryList(function->RangeList)) {
        throw ObjectError(function, QStringLiteral("its boundary values are not a list of literals"));
    }
    RefuseBatchBreak(function->RangeList);
    AddHint(*this, QStringLiteral("-- Partition Function"));
    DoShowPrint(FormatInvariant(QStringLiteral("%s Partition Function"), function->DisplayName()), false);
    // TypeList can throw, and it runs before the guard and the CREATE line are added.
    const QString types = TypeList(*function);
    AddGuard(*this, function->Name(), true, PartitionFunctionForm);
    AddStr(FormatInvariant(QStringLiteral("CREATE PARTITION FUNCTION %s %s"), QuoteName(function->Name()), types),
           teNo);
    // RightBoundary decides which side of each boundary value a partition takes: RANGE RIGHT or
    // RANGE LEFT.
    AddStr(function->RightBoundary ? QStringLiteral("AS RANGE RIGHT") : QStringLiteral("AS RANGE LEFT"), teNo);
    AddStr(FormatInvariant(QStringLiteral("FOR VALUES (%s)"), function->RangeList), teGO);
    AddExtendedProperties(*this, function->Properties());
    return true;
}

// ---------------------------------------------------------------------------
// Partition schemes

bool TSQLSvrPartitionSchemeScript::Describe()
{
    ClearAllScript();
    auto* scheme = dynamic_cast<TPartitionScheme*>(FScriptObject);
    if (!scheme) {
        return false;
    }
    AddHint(*this, QStringLiteral("-- Partition Scheme"));
    DoShowPrint(FormatInvariant(QStringLiteral("%s Partition Scheme"), scheme->DisplayName()), false);
    AddGuard(*this, scheme->Name(), true, PartitionSchemeForm);
    AddStr(QStringLiteral("CREATE PARTITION SCHEME ") + QuoteName(scheme->Name()), teNo);
    // The function name is quoted as a single part, with no schema before it.
    AddStr(QStringLiteral("AS PARTITION ") + QuoteName(scheme->FunctionName), teNo);
    TStringList groups;
    // FileGroups holds comma-separated names; each is quoted on its own and the results are joined
    // by ", " into the TO list.
    groups.SetCommaText(scheme->FileGroups);
    QStringList names;
    for (int i = 0; i < groups.Count(); ++i) {
        names.append(QuoteName(groups[i]));
    }
    // Without file groups every partition goes to the primary one: ALL maps
    // them all to it, and PRIMARY, a reserved word, is a name only in brackets.
    AddStr(names.isEmpty() ? QStringLiteral("ALL TO (") + QuoteName(QStringLiteral("PRIMARY")) + u')'
                           : FormatInvariant(QStringLiteral("TO (%s)"), names.join(QStringLiteral(", "))),
           teGO);
    AddExtendedProperties(*this, scheme->Properties());
    return true;
}

// ---------------------------------------------------------------------------
// Sequences

QString TSQLSvrSequenceScript::TypeLine(const TSequence& Sequence)
{
    // A UserType of "sys", in any case, marks a built-in type.
    if (Sequence.UserType.compare(u"sys", Qt::CaseInsensitive) == 0) {
        // A system type name stands bare, as the server writes it.
        const QString type = IsRegularSqlSvrName(Sequence.SysType) ? Sequence.SysType : QuoteName(Sequence.SysType);
        // Commas at both ends make the contains test match whole names only, e.g. ",money," is
        // found for money, but a type name that is only part of an entry is not.
        const QString sized = QStringLiteral(",decimal,float,money,numeric,smallmoney,real,");
        if (sized.contains(u',' + Sequence.SysType.toLower() + u',')) {
            // Size goes into the statement bare, so it must be digits or two digit groups split by
            // a comma, e.g. "18" or "18, 2"; "18,2)" is refused.
            if (!Matches(QStringLiteral("[0-9]+(, *[0-9]+)?"), Sequence.Size)) {
                throw ObjectError(&Sequence,
                                  FormatInvariant(QStringLiteral("\"%s\" is no precision and scale"), Sequence.Size));
            }
            return FormatInvariant(QStringLiteral("AS %s(%s)"), type, Sequence.Size);
        }
        return QStringLiteral("AS ") + type;
    }
    // A user type named like its system type is quoted alone; any other name is built by
    // OwnerQualifiedName from UserType and SysType.
    if (Sequence.UserType.compare(Sequence.SysType, Qt::CaseInsensitive) == 0) {
        return QStringLiteral("AS ") + QuoteName(Sequence.SysType);
    }
    return QStringLiteral("AS ") + OwnerQualifiedName(Sequence.UserType, Sequence.SysType);
}

bool TSQLSvrSequenceScript::Describe()
{
    ClearAllScript();
    auto* sequence = dynamic_cast<TSequence*>(FScriptObject);
    if (!sequence) {
        return false;
    }
    AddHint(*this, QStringLiteral("-- Sequence"));
    DoShowPrint(FormatInvariant(QStringLiteral("%s Sequence"), ObjectPrintName(sequence)), false);
    const QString name = ObjectScriptName(sequence);
    // TypeLine may throw, and it runs before the guard and the CREATE line.
    const QString type = TypeLine(*sequence);
    AddGuard(*this, name, true, ObjectForm);
    AddStr(QStringLiteral("CREATE SEQUENCE ") + name, teNo);
    AddStr(type, teNo);
    // Start, increment, minimum and maximum are written every time, each formatted as an integer,
    // so the CREATE states all of them explicitly.
    AddStr(FormatInvariant(QStringLiteral("START WITH %d"), sequence->StartValue), teNo);
    AddStr(FormatInvariant(QStringLiteral("INCREMENT BY %d"), sequence->Increment), teNo);
    AddStr(FormatInvariant(QStringLiteral("MINVALUE %d"), sequence->Minimum), teNo);
    AddStr(FormatInvariant(QStringLiteral("MAXVALUE %d"), sequence->Maximum), teNo);
    AddStr(sequence->isCycling ? QStringLiteral("CYCLE") : QStringLiteral("NO CYCLE"), teNo);
    // Not cached gives NO CACHE, cached with a size below 1 gives CACHE with the server's default
    // size, otherwise CACHE n; e.g. CacheSize 0 with caching on gives CACHE.
    if (!sequence->isCached) {
        AddStr(QStringLiteral("NO CACHE"), teNo);
    } else if (sequence->CacheSize < 1) {
        AddStr(QStringLiteral("CACHE"), teNo);
    } else {
        AddStr(FormatInvariant(QStringLiteral("CACHE %d"), sequence->CacheSize), teNo);
    }
    AddGo(nullptr);
    AddExtendedProperties(*this, sequence->Properties());
    // The object's permissions come after the CREATE batch and its extended properties.
    DescribePermissions();
    return true;
}

bool TSQLSvrSequenceScript::DescribeAlter(TBasicObject* SchemaTargetObject, int /*SpecialAction*/)
{
    ClearAllScript();
    auto* sequence = dynamic_cast<TSequence*>(FScriptObject);
    // Both objects must be sequences; each option written carries the script object's value, and
    // the target only decides whether it differs.
    const auto* target = dynamic_cast<const TSequence*>(SchemaTargetObject);
    if (!sequence || !target) {
        return false;
    }
    QStringList options;
    // A changed start value is written as RESTART WITH, the ALTER SEQUENCE form of setting where
    // the sequence continues.
    if (target->StartValue != sequence->StartValue) {
        options.append(FormatInvariant(QStringLiteral("RESTART WITH %d"), sequence->StartValue));
    }
    if (target->Increment != sequence->Increment) {
        options.append(FormatInvariant(QStringLiteral("INCREMENT BY %d"), sequence->Increment));
    }
    if (target->Minimum != sequence->Minimum) {
        options.append(FormatInvariant(QStringLiteral("MINVALUE %d"), sequence->Minimum));
    }
    if (target->Maximum != sequence->Maximum) {
        options.append(FormatInvariant(QStringLiteral("MAXVALUE %d"), sequence->Maximum));
    }
    if (target->isCycling != sequence->isCycling) {
        options.append(sequence->isCycling ? QStringLiteral("CYCLE") : QStringLiteral("NO CYCLE"));
    }
    // A cache without a size is the server's default size, so the size
    // only counts while both cache.
    const bool cacheDiffers = target->isCached != sequence->isCached ||
                              (sequence->isCached && qMax(0, target->CacheSize) != qMax(0, sequence->CacheSize));
    // E.g. a target cached with size 0 and a script object cached with size -1 compare as 0 and 0,
    // so no cache option; sizes 10 and 20 give CACHE 20.
    if (cacheDiffers) {
        if (!sequence->isCached) {
            options.append(QStringLiteral("NO CACHE"));
        } else if (sequence->CacheSize < 1) {
            options.append(QStringLiteral("CACHE"));
        } else {
            options.append(FormatInvariant(QStringLiteral("CACHE %d"), sequence->CacheSize));
        }
    }
    // No difference writes no lines at all, yet the answer is still true.
    if (options.isEmpty()) {
        return true;
    }
    AddHint(*this, QStringLiteral("-- Sequence"));
    DoShowPrint(FormatInvariant(QStringLiteral("%s Sequence"), ObjectPrintName(sequence)), false);
    const QString name = ObjectScriptName(sequence);
    // IsCreate is false, so the guard asks for a sequence that exists, which the ALTER needs.
    AddGuard(*this, name, false, ObjectForm);
    AddStr(QStringLiteral("ALTER SEQUENCE ") + name, teNo);
    for (const QString& option : options) {
        AddStr(option, teNo);
    }
    AddGo(nullptr);
    return true;
}

// ---------------------------------------------------------------------------
// Synonyms

bool TSQLSvrSynonymScript::Describe()
{
    ClearAllScript();
    auto* synonym = dynamic_cast<TSQLSynonym*>(FScriptObject);
    if (!synonym) {
        return false;
    }
    const QString name = ObjectScriptName(synonym);
    if (synonym->Reference.isEmpty()) {
        // Nothing can be created; the lines stay comments so that the rest
        // of the script still runs, and the alert says why.
        AddStr(FormatInvariant(QStringLiteral("-- SYNONYM %s does not have a reference object"), name), teNo);
        AddStr(QStringLiteral("-- The script is not valid"), teNo);
        AddAlert(esBad, QStringLiteral("Synonym"),
                 FormatInvariant(QStringLiteral("Synonym %s does not have a reference object and is not created"),
                                 synonym->DisplayName()),
                 int(otSynonym), synonym->DisplayName(), false);
        AddExtendedProperties(*this, synonym->Properties());
        return true;
    }
    QStringList parts;
    QList<bool> quoted;
    // The reference is split so that each part can be requoted; a reference that does not parse is
    // refused.
    if (!SplitSqlSvrObjectName(synonym->Reference, parts, quoted)) {
        throw ObjectError(
            synonym, FormatInvariant(QStringLiteral("its reference \"%s\" is no object name"), synonym->Reference));
    }
    QStringList written;
    for (int i = 0; i < parts.size(); ++i) {
        RefuseBatchBreak(parts[i]);
        // A part stays bare when empty, or when it was bare and is a regular name; every other
        // part, quoted ones included, is bracketed, e.g. db."My T" becomes db.[My T].
        const bool bare = parts[i].isEmpty() || (!quoted[i] && IsRegularSqlSvrName(parts[i]));
        written.append(bare ? parts[i] : SqlSvrBracketed(parts[i]));
    }
    const QString full = written.join(u'.');
    QString reference = full;
    const auto* compare =
        FOptions ? dynamic_cast<const TSQLSvrCompareOptions*>(FOptions->GetCompareOptions()) : nullptr;
    // For GenScriptAs 2006 or 2013, or when the options ignore database names in synonyms, a
    // three- or four-part reference keeps only its last two parts, e.g. srv.db.dbo.T becomes dbo.T
    // and db..T becomes T.
    if ((GenScriptAs == 2006 || GenScriptAs == 2013 || (compare && compare->IgnoreDatabaseNameInSynonyms)) &&
        written.size() > 2) {
        // db..T names the default schema, which has no name to keep.
        reference =
            written[written.size() - 2].isEmpty() ? written.constLast() : written.mid(written.size() - 2).join(u'.');
        // Only display mode appends the full reference as a trailing comment.
        if (GenScriptMode == gsmDisplay) {
            // A line break would end the comment; it is shown as a blank.
            QString shown = full;
            shown.replace(u'\r', u' ').replace(u'\n', u' ');
            reference += QStringLiteral(" -- Modified from ") + shown;
        }
    }
    AddHint(*this, QStringLiteral("-- Synonym"));
    DoShowPrint(FormatInvariant(QStringLiteral("%s Synonym"), ObjectPrintName(synonym)), false);
    AddGuard(*this, name, true, ObjectForm);
    AddStr(FormatInvariant(QStringLiteral("CREATE SYNONYM %s FOR"), name), teNo);
    AddStr(reference, teGO);
    AddExtendedProperties(*this, synonym->Properties());
    return true;
}

// ---------------------------------------------------------------------------
// Plan guides

QString TSQLSvrPlanGuideScript::OptionalLiteral(const QString& Value) const
{
    // An empty value is written as the keyword NULL rather than as a literal.
    return Value.isEmpty() ? QStringLiteral("NULL") : Literal(Value);
}

bool TSQLSvrPlanGuideScript::Describe()
{
    ClearAllScript();
    auto* guide = dynamic_cast<TSQLPlanGuide*>(FScriptObject);
    if (!guide) {
        return false;
    }
    AddHint(*this, QStringLiteral("-- Plan Guide"));
    if (guide->Query.isEmpty()) {
        // Only a guide kept with its whole statement has no parts.
        const QString definition = guide->Definition().trimmed();
        if (definition.isEmpty()) {
            throw ObjectError(guide, QStringLiteral("the plan guide has no statement"));
        }
        RefuseBatchBreak(u'\n' + definition);
        DoShowPrint(FormatInvariant(QStringLiteral("%s Plan Guide"), guide->DisplayName()), false);
        // The stored statement is written whole and ends its own batch.
        AddStr(definition, teGO);
        AddExtendedProperties(*this, guide->Properties());
        return true;
    }
    QString type;
    QString moduleOrBatch;
    // Each scope gives the @type literal and the matching @module_or_batch: the object name, the
    // batch text or, for templates, NULL.
    switch (guide->ScopeType) {
    case stObject:
        type = QStringLiteral("N'OBJECT'");
        moduleOrBatch = OptionalLiteral(guide->ScopeObject);
        break;
    case stSQL:
        type = QStringLiteral("N'SQL'");
        moduleOrBatch = OptionalLiteral(guide->ScopeBatch);
        break;
    case stTemplate:
        type = QStringLiteral("N'TEMPLATE'");
        moduleOrBatch = QStringLiteral("NULL");
        break;
    }
    // The name literal is kept for the DISABLE call below, which names the guide again.
    const QString name = Literal(guide->Name());
    const QString indent = ISpaces();
    const QStringList lines{
        QStringLiteral("EXEC sp_create_plan_guide"),
        indent + QStringLiteral("@name = ") + name + u',',
        indent + QStringLiteral("@stmt = ") + Literal(guide->Query) + u',',
        indent + QStringLiteral("@type = ") + type + u',',
        indent + QStringLiteral("@module_or_batch = ") + moduleOrBatch + u',',
        indent + QStringLiteral("@params = ") + OptionalLiteral(guide->Parameters) + u',',
        indent + QStringLiteral("@hints = ") + OptionalLiteral(guide->Hints),
    };
    DoShowPrint(FormatInvariant(QStringLiteral("%s Plan Guide"), guide->DisplayName()), false);
    // Every line but the last is added plain and the last carries the batch break, so the whole
    // EXEC is one batch.
    for (int i = 0; i + 1 < lines.size(); ++i) {
        AddStr(lines[i], teNo);
    }
    AddStr(lines.constLast(), teGO);
    // A disabled guide is first created and then switched off in a batch of its own.
    if (guide->Disabled) {
        AddStr(QStringLiteral("EXEC sp_control_plan_guide N'DISABLE', ") + name, teGO);
    }
    AddExtendedProperties(*this, guide->Properties());
    return true;
}

bool TSQLSvrPlanGuideScript::DescribeDrop(TBasicObject* SchemaTargetObject)
{
    ClearAllScript();
    auto* guide = dynamic_cast<TSQLPlanGuide*>(SchemaTargetObject);
    if (!guide) {
        return false;
    }
    DoShowPrint(FormatInvariant(QStringLiteral("Dropping Plan Guide %s"), guide->DisplayName()), true);
    // Plan guides are not in sys.objects.
    AddViewGuard(*this, QStringLiteral("sys.plan_guides"), guide->Name(), false);
    // The drop goes through sp_control_plan_guide by name, under the IF EXISTS guard on
    // sys.plan_guides just written.
    AddStr(QStringLiteral("EXEC sp_control_plan_guide N'DROP', ") + Literal(guide->Name()), teGO);
    return true;
}

// ---------------------------------------------------------------------------
// Diagrams

void TSQLSvrDiagramScript::DescribeDiagramTable(const TDiagram& Diagram)
{
    DoShowPrint(FormatInvariant(QStringLiteral("System Diagram Table to support %s"), Diagram.DisplayName()), false);
    AddGuard(*this, DiagramTable, true, ObjectForm);
    // The table, its unique key on principal and name, the extended property and the system-object
    // mark each form a batch of their own, all behind the one guard on the table.
    for (const char* line : {"CREATE TABLE [dbo].[sysdiagrams] (", "  [name] [sysname] NOT NULL,",
                             "  [principal_id] [int] NOT NULL,", "  [diagram_id] [int] IDENTITY (1, 1) NOT NULL,",
                             "  [version] [int] NULL,", "  [definition] [varbinary] (max) NULL,",
                             "  PRIMARY KEY CLUSTERED ([diagram_id])  WITH (IGNORE_DUP_KEY = OFF)"}) {
        AddStr(QString::fromLatin1(line), teNo);
    }
    AddStr(QStringLiteral(")"), teGO);
    AddStr(QStringLiteral("ALTER TABLE [dbo].[sysdiagrams] ADD CONSTRAINT [UK_principal_name] UNIQUE NONCLUSTERED "
                          "([principal_id], [name]) WITH (IGNORE_DUP_KEY = OFF)"),
           teGO);
    AddStr(QStringLiteral("exec sys.sp_addextendedproperty @name=N'microsoft_database_tools_support', @value=1, "
                          "@level0type=N'SCHEMA', @level0name=N'dbo', @level1type=N'TABLE', "
                          "@level1name=N'sysdiagrams'"),
           teGO);
    AddStr(QStringLiteral("exec sp_MS_marksystemobject N'dbo.sysdiagrams'"), teGO);
}

bool TSQLSvrDiagramScript::Describe()
{
    ClearAllScript();
    auto* diagram = dynamic_cast<TDiagram*>(FScriptObject);
    if (!diagram) {
        return false;
    }
    // The values stand bare in the INSERT, and a snapshot file is outside
    // input: only numbers and hexadecimal digits get there.
    const QString integer = QStringLiteral("-?[0-9]{1,10}");
    if (!Matches(integer, diagram->SchemaBytes)) {
        throw ObjectError(diagram,
                          FormatInvariant(QStringLiteral("its principal \"%s\" is no number"), diagram->SchemaBytes));
    }
    if (!Matches(integer, diagram->Version)) {
        throw ObjectError(diagram,
                          FormatInvariant(QStringLiteral("its version \"%s\" is no number"), diagram->Version));
    }
    // The loader breaks long definitions into lines that end in a
    // backslash, which continues a binary constant on the next line.
    if (!Matches(QStringLiteral("([0-9A-Fa-f]|\\\\\r?\n)*"), diagram->DSRefData)) {
        throw ObjectError(diagram, QStringLiteral("its definition is not hexadecimal"));
    }
    auto* target = dynamic_cast<TSQLSvrBaseSchema*>(FTargetSchema);
    // Only scripter mode writes the table, and only when the target is not known to have
    // dbo.sysdiagrams; a final script records it on the target so later diagrams scripted against
    // that target skip the table.
    if (GenScriptMode == gsmScripter && !(target && target->HasSysDiagrams)) {
        DescribeDiagramTable(*diagram);
        if (AsFinalScript && target) {
            target->HasSysDiagrams = true;
        }
    }
    DoShowPrint(FormatInvariant(QStringLiteral("%s Diagram"), diagram->DisplayName()), false);
    // The INSERT stands under an existence check on sysobjects, so it runs only where the table is
    // present, whether or not this script created it.
    AddStr(QStringLiteral("IF EXISTS (SELECT name FROM sysobjects WHERE name = N'sysdiagrams')"), teNo);
    AddStr(QStringLiteral("INSERT INTO"), teNo);
    AddStr(QStringLiteral(" dbo.sysdiagrams (name, principal_id, version, definition)"), teNo);
    // The name goes in as a literal; principal, version and definition go in bare, which is why
    // each was checked above.
    AddStr(FormatInvariant(QStringLiteral(" VALUES (%s,%s,%s,0x%s)"), Literal(diagram->Name()), diagram->SchemaBytes,
                           diagram->Version, diagram->DSRefData),
           teGO);
    return true;
}

bool TSQLSvrDiagramScript::DescribeDrop(TBasicObject* SchemaTargetObject)
{
    ClearAllScript();
    auto* diagram = dynamic_cast<TDiagram*>(SchemaTargetObject);
    if (!diagram) {
        return false;
    }
    DoShowPrint(
        FormatInvariant(QStringLiteral("Dropping %s %s"), KindName(diagram->ObjectType()), ObjectPrintName(diagram)),
        true);
    // IsCreate is false, so the guard asks for the table to exist before rows are deleted from it.
    AddGuard(*this, DiagramTable, false, ObjectForm);
    // The row is found by the diagram's ID, formatted as an integer.
    AddStr(FormatInvariant(QStringLiteral("DELETE FROM dbo.sysdiagrams WHERE diagram_id = %d"), diagram->ID()), teGO);
    return true;
}
