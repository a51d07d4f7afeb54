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

const QString BracketProperties = QStringLiteral("CheckClause,DefaultValue,ComputedValue,FilterDefinition,Reference,");
const QString NameProperties = QStringLiteral(
    "ColName,Name,Owner,DatabaseName,Column,ActionName,User,DefaultName,RuleName,RuleOwner,DefaultOwner,"
    "CollectionName,CollectionOwner,UDTOwner,ConstraintName,IndexName,KeyName,");

// Lists of property names, each followed by a comma; a name belongs when
// "name," occurs anywhere in the list, as the lists have always been read.
bool InList(const QString& PropName, const QString& List)
{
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
    for (const QChar c : Value) {
        const bool dropped = Drop.contains(c);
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
        if (dropped && c.unicode() <= 255) {
            continue;
        }
        result.append(c);
    }
    return result;
}

} // namespace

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

QString TCompareEngine::NormalizeValue(const QString& Value, const QString& PropName, bool TargetSide,
                                       bool AIgnoreCRLF, bool AIgnoreTabs, bool AIgnoreSqBracket, bool AIgnoreSpaces,
                                       bool AIgnoreNameCase, bool AIgnoreValueCase, const TPersistent* Owner,
                                       const QString& ListTag) const
{
    if (Value.isEmpty()) {
        return {};
    }
    const TSchema* schema = TargetSide ? FTargetSchema : FSourceSchema;
    const QString ownerNames = schema ? schema->OwnerNameList() : QString();
    const QString fileGroups = schema ? schema->FileGroupName() : QString();
    // The source has been brought to the target's dialect by now.
    const TLoadType dialect = FTargetSchema ? FTargetSchema->GetSchemaType() : ltSQLServer;
    const bool oracle = dialect == ltOracle;

    if (PropName == u"DataType") {
        const TBaseTableOptions* table = FOptions ? FOptions->GetTableOptions() : nullptr;
        if (table && table->Ignore_Str_Types && (SameText(Value, u"varchar") || SameText(Value, u"nvarchar"))) {
            return {};
        }
    }
    QString value = Value;
    if (oracle) {
        value.remove(QLatin1Char('"'));
    }
    if (FMappingActive && InList(PropName, ownerNames)) {
        if (FMapList) {
            value = FMapList->MappedValue(value, AIgnoreNameCase);
        }
    } else if (oracle && !TargetSide && InList(PropName, fileGroups)) {
        const auto* object = dynamic_cast<const TBasicObject*>(Owner);
        if (object && !object->MappedTablespace.isEmpty()) {
            value = object->MappedTablespace;
        }
    }
    if (AIgnoreTabs) {
        value.replace(QLatin1Char('\t'), QLatin1Char(' '));
    }
    if (AIgnoreCRLF) {
        value.replace(QLatin1Char('\n'), QLatin1Char(' '));
        value.remove(QLatin1Char('\r'));
    }

    const bool bracketProperty = InList(PropName, BracketProperties);
    QString drop;
    if (IsExpressionProperty(PropName) && (ListTag == u"CvtTo2000" || ListTag == u"CvtTo2005")) {
        drop += QLatin1Char('.');
    }
    if (AIgnoreSpaces) {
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
    if (AIgnoreSpaces || AIgnoreTabs || AIgnoreCRLF || (AIgnoreSqBracket && bracketProperty)) {
        value = DropOutsideQuotes(value, drop);
    }

    const TBaseCompareOptions* compare = FOptions ? FOptions->GetCompareOptions() : nullptr;
    const auto* sqlCompare = dynamic_cast<const TSQLSvrCompareOptions*>(compare);
    const bool sourceSide = !TargetSide;
    const bool bracketed = value.startsWith(QLatin1Char('['));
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

    if (InList(PropName, NameProperties)) {
        return LowerCaseIf(value, AIgnoreNameCase);
    }
    return LowerCaseIf(value, AIgnoreValueCase);
}

bool TCompareEngine::ExpressionsDiffer(QString SourceText, QString TargetText) const
{
    const TDataMapList* functionMap = FSourceSchema ? FSourceSchema->FuncMapList : nullptr;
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
    if (SourceText == TargetText) {
        return false;
    }
    // Servers store the same expression with more or fewer parentheses;
    // only those that change nothing are set aside, so that a change of
    // precedence is still a change.
    return RemoveRedundantParentheses(RemoveLineBreaks(SourceText)) !=
           RemoveRedundantParentheses(RemoveLineBreaks(TargetText));
}
