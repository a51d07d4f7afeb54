// Bringing two property values to one form before they are compared.

#include "compare/compare_engine.h"
#include "compare/expression_parentheses.h"

#include "core/text_routines.h"
#include "model/constraint.h"
#include "model/base_schema.h"
#include "model/basic_object.h"
#include "model/mysql/mysql_schema.h"
#include "model/oracle/ora_schema.h"
#include "model/schema.h"
#include "model/sqlserver/sql_columns.h"
#include "model/sqlserver/sql_constraint.h"
#include "project/map_list.h"
#include "project/options/options.h"
#include "sqltext/data_map_list.h"
#include "sqltext/default_brackets.h"
#include "sqltext/default_forms.h"
#include "sqltext/map_parser.h"
#include "core/string_list.h"

namespace {

// Property names that may hold bracketed or quoted names, each followed by a comma; only for these
// does AIgnoreSqBracket drop '[' and ']' (SQL Server) or '"' (Oracle).
const QString BracketProperties = QStringLiteral("CheckClause,DefaultValue,ComputedValue,FilterDefinition,Reference,");
// Properties compared as names: their blanks are never dropped, and their case follows
// AIgnoreNameCase rather than AIgnoreValueCase.
const QString NameProperties = QStringLiteral(
    "ColName,Name,Owner,DatabaseName,Column,ActionName,User,DefaultName,RuleName,RuleOwner,DefaultOwner,"
    "CollectionName,CollectionOwner,UDTOwner,ConstraintName,IndexName,KeyName,");

// Lists of property names, each followed by a comma; a name belongs when
// "name," occurs anywhere in the list, as the lists have always been read.
bool InList(const QString& PropName, const QString& List)
{
    // For example, "Owner" belongs to NameProperties because "Owner," occurs in it; a name without
    // its comma is never looked for.
    return List.contains(PropName + QLatin1Char(','));
}

bool IsExpressionProperty(const QString& PropName)
{
    return PropName == u"DefaultValue" || PropName == u"ComputedValue";
}

// Drops the characters of Drop outside quoted text; a quote that is itself
// dropped does not open quoted text, and characters above code 255 stay.
QString DropOutsideQuotes(const QString& Value, const QString& Drop)
{
    QString result;
    result.reserve(Value.size());
    QChar quote;
    // Worked example: Value "a b 'c d'" with Drop " " gives "ab'c d'", since the blank inside the
    // quotes is kept.
    for (const QChar c : Value) {
        const bool dropped = Drop.contains(c);
        // Inside quoted text every character is kept, including dropped ones, until the same quote
        // character closes it; the other kind of quote does not close it.
        if (!quote.isNull()) {
            result.append(c);
            if (c == quote) {
                quote = QChar();
            }
            continue;
        }
        if ((c == u'\'' || c == u'"') && !dropped) {
            quote = c;
            result.append(c);
            continue;
        }
        // A character listed in Drop above code 255 is appended below like any other.
        if (dropped && c.unicode() <= 255) {
            continue;
        }
        result.append(c);
    }
    return result;
}

// Value with the letters outside quoted text in lower case (A to Z only, as
// LowerCaseIf folds them): a string literal keeps its case.
QString NormaliseLowerOutsideQuotes(const QString& Value)
{
    QString result = Value;
    QChar quote;
    // For example, "SELECT 'AbC'" becomes "select 'AbC'"; letters outside A to Z keep their case
    // everywhere.
    for (QChar& c : result) {
        if (!quote.isNull()) {
            if (c == quote) {
                quote = QChar();
            }
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c >= u'A' && c <= u'Z') {
            c = QChar(c.unicode() + (u'a' - u'A'));
        }
    }
    return result;
}

} // namespace

// Traits are cached by property name for one pair of schemas; when either schema pointer changes,
// the whole cache is cleared and rebuilt lazily.
const TCompareEngine::TPropTraits& TCompareEngine::Traits(const QString& PropName) const
{
    if (FTraitsSource != FSourceSchema || FTraitsTarget != FTargetSchema) {
        FTraits.clear();
        FTraitsSource = FSourceSchema;
        FTraitsTarget = FTargetSchema;
    }
    auto found = FTraits.find(PropName);
    if (found != FTraits.end()) {
        return found.value();
    }
    TPropTraits traits;
    // A side whose schema is null leaves that side's owner and file group traits at their
    // defaults.
    if (FSourceSchema) {
        traits.SourceOwnerName = InList(PropName, FSourceSchema->OwnerNameList());
        traits.SourceFileGroup = InList(PropName, FSourceSchema->FileGroupName());
    }
    if (FTargetSchema) {
        traits.TargetOwnerName = InList(PropName, FTargetSchema->OwnerNameList());
        traits.TargetFileGroup = InList(PropName, FTargetSchema->FileGroupName());
    }
    traits.Bracketed = InList(PropName, BracketProperties);
    traits.Name = InList(PropName, NameProperties);
    return FTraits.insert(PropName, traits).value();
}

// A null source schema fails both casts and so counts as SQL Server.
TCvtType TCompareEngine::SourceDialect() const
{
    if (dynamic_cast<const TMySQLSchema*>(FSourceSchema)) {
        return ctMySQL;
    }
    if (dynamic_cast<const TOracleSchema*>(FSourceSchema)) {
        return ctOracle;
    }
    return ctSqlSvr;
}

// Steps run in a fixed order: early empty result, the varchar rule, Oracle quote removal, owner
// mapping or tablespace, tab and line-break replacement, dropping outside quotes, per-list
// conversions, then case folding.
QString TCompareEngine::NormalizeValue(const QString& Value, const QString& PropName, bool TargetSide,
                                       bool AIgnoreCRLF, bool AIgnoreTabs, bool AIgnoreSqBracket, bool AIgnoreSpaces,
                                       bool AIgnoreNameCase, bool AIgnoreValueCase, const TPersistent* Owner,
                                       const QString& ListTag) const
{
    if (Value.isEmpty()) {
        return {};
    }
    const TPropTraits& traits = Traits(PropName);
    // The source has been brought to the target's dialect by now.
    const TLoadType dialect = FTargetSchema ? FTargetSchema->GetSchemaType() : ltSQLServer;
    const bool oracle = dialect == ltOracle;

    if (PropName == u"DataType") {
        const TBaseTableOptions* table = FOptions ? FOptions->GetTableOptions() : nullptr;
        // With Ignore_Str_Types, "varchar" and "nvarchar" in any letter case both become empty, so
        // they compare equal.
        if (table && table->Ignore_Str_Types && (SameText(Value, u"varchar") || SameText(Value, u"nvarchar"))) {
            return {};
        }
    }
    QString value = Value;
    // Oracle removes every double quote before the rest runs, quoted or not, so a quoted
    // identifier compares with an unquoted one.
    if (oracle) {
        value.remove(QLatin1Char('"'));
    }
    // Mapping applies on the side whose schema lists the property as an owner name; otherwise an
    // Oracle source file group value is replaced by its owner's mapped tablespace, when one is
    // set.
    if (FMappingActive && (TargetSide ? traits.TargetOwnerName : traits.SourceOwnerName)) {
        if (FMapList) {
            value = FMapList->MappedValue(value, AIgnoreNameCase);
        }
    } else if (oracle && !TargetSide && traits.SourceFileGroup) {
        const auto* object = dynamic_cast<const TBasicObject*>(Owner);
        if (object && !object->MappedTablespace.isEmpty()) {
            value = object->MappedTablespace;
        }
    }
    if (AIgnoreTabs) {
        value.replace(QLatin1Char('\t'), QLatin1Char(' '));
    }
    // Tabs became blanks first, so "a\r\n\tb" ends as "a  b" here, two blanks that AIgnoreSpaces
    // can then drop.
    if (AIgnoreCRLF) {
        value.replace(QLatin1Char('\n'), QLatin1Char(' '));
        value.remove(QLatin1Char('\r'));
    }

    const bool bracketProperty = traits.Bracketed;
    QString drop;
    // Dots are dropped from default and computed values only when converting between the 2000 and
    // 2005 forms.
    if (IsExpressionProperty(PropName) && (ListTag == u"CvtTo2000" || ListTag == u"CvtTo2005")) {
        drop += QLatin1Char('.');
    }
    // Two names that differ by a space are two names.
    if (AIgnoreSpaces && !traits.Name) {
        drop += QLatin1Char(' ');
    }
    if (AIgnoreSqBracket && bracketProperty) {
        if (dialect == ltSQLServer) {
            drop += QStringLiteral("[]");
        } else if (oracle) {
            drop += QLatin1Char('"');
        }
    }
    if (oracle) {
        drop += QLatin1Char('\r');
    }
    // With only AIgnoreCRLF or AIgnoreTabs set, drop may be empty (or hold just '\r' on Oracle),
    // and the value then passes through unchanged apart from that.
    if (AIgnoreSpaces || AIgnoreTabs || AIgnoreCRLF || (AIgnoreSqBracket && bracketProperty)) {
        value = DropOutsideQuotes(value, drop);
    }

    const TBaseCompareOptions* compare = FOptions ? FOptions->GetCompareOptions() : nullptr;
    const auto* sqlCompare = dynamic_cast<const TSQLSvrCompareOptions*>(compare);
    const bool sourceSide = !TargetSide;
    // Taken after dropping: with AIgnoreSqBracket on SQL Server a DefaultValue's leading '[' is
    // already gone, so it counts as unbracketed below.
    const bool bracketed = value.startsWith(QLatin1Char('['));
    // Only the first branch that matches converts the value.
    if (ListTag == u"Synonyms" && sqlCompare && sqlCompare->IgnoreDatabaseNameInSynonyms && PropName == u"Reference") {
        value = LastTwoNameParts(value);
    } else if (ListTag == u"CheckConstraints" && dynamic_cast<const TSQL2000Constraint*>(Owner) &&
               PropName == u"CheckClause") {
        value = CvtDefaultTo2000(value, true);
    } else if (ListTag == u"CheckConstraints" && dynamic_cast<const TConstraint*>(Owner) &&
               PropName == u"CheckClause") {
        value = StripDefaultBrackets(value, true);
    } else if (ListTag == u"CvtTo2000" && dynamic_cast<const TSQL2005Column*>(Owner) && sourceSide &&
               ((PropName == u"DefaultValue" && !bracketed) || PropName == u"ComputedValue")) {
        value = CvtDefaultTo2000(value, true);
    } else if (ListTag == u"CvtTo2005" && dynamic_cast<const TSQL2000Column*>(Owner) && sourceSide &&
               IsExpressionProperty(PropName) && !bracketed) {
        value = CvtDefaultTo2005(value, false, false, false);
    } else if ((dynamic_cast<const TSQL2005Column*>(Owner) || dynamic_cast<const TSQLAzureColumn*>(Owner)) &&
               PropName == u"ComputedValue") {
        value = StripDefaultBrackets(value, true);
    }

    // Names are folded whole by LowerCaseIf; other values keep string literals' case through
    // NormaliseLowerOutsideQuotes.
    if (traits.Name) {
        return LowerCaseIf(value, AIgnoreNameCase);
    }
    return AIgnoreValueCase ? NormaliseLowerOutsideQuotes(value) : value;
}

// The texts are taken by value because mapping rewrites them before the comparison.
bool TCompareEngine::ExpressionsDiffer(QString SourceText, QString TargetText) const
{
    const TDataMapList* functionMap = FSourceSchema ? FSourceSchema->FuncMapList : nullptr;
    // When mapping is active, both texts go through the map parser in the source dialect with the
    // source's function map names and schema list, then are lower-cased as IgnoreValueCase says.
    if (FMappingActive && functionMap && (!SourceText.isEmpty() || !TargetText.isEmpty())) {
        QStringList schemaList;
        if (const auto* base = dynamic_cast<const TBaseSchema*>(FSourceSchema)) {
            const std::unique_ptr<TStringList> owners = base->GetSchemaList();
            for (int i = 0; owners && i < owners->Count(); ++i) {
                schemaList.append(owners->Strings(i));
            }
        }
        SourceText = LowerCaseIf(
            FMapParser->ConvertForMap(SourceText, SourceDialect(), false, functionMap->MapNames(), &schemaList),
            IgnoreValueCase);
        TargetText = LowerCaseIf(
            FMapParser->ConvertForMap(TargetText, SourceDialect(), false, functionMap->MapNames(), &schemaList),
            IgnoreValueCase);
    }
    // Equal texts return at once, before the costlier removal of line breaks and parentheses.
    if (SourceText == TargetText) {
        return false;
    }
    // Servers store the same expression with more or fewer parentheses;
    // only those that change nothing are set aside, so that a change of
    // precedence is still a change.
    return RemoveRedundantParentheses(RemoveLineBreaks(SourceText)) !=
           RemoveRedundantParentheses(RemoveLineBreaks(TargetText));
}
