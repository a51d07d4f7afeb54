/*
 * Loads the user-defined data types of a database from systypes through the shared LoadKind walk.
 * LoadUDTs describes the count query, the select, the name and schema columns for filtering and
 * the order, and a callback turns each row into a TSQL2000UDT added to the schema. The default and
 * rule of a type are looked up by id in the schema's loaded defaults and rules, so a name is found
 * only for those already in the lists. After a walk that finished or was stopped, the schema links
 * its objects to the loaded types.
 */
#include "load/sqlserver/sql_load.h"

#include "core/format_invariant.h"
#include "load/db/db_query.h"
#include "load/sqlserver/sql_load_support.h"
#include "load/stop_load_names.h"
#include "model/base_list.h"
#include "model/sqlserver/sql_definitions.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_udt.h"

namespace {

// The base types whose size is a length, not a precision and scale.
bool IsCharacterType(const QString& BaseType)
{
    // Comma wrapping makes only whole type names match, so "char" never matches as part of
    // "varchar".
    return QStringLiteral(",varchar,nvarchar,char,text,nchar,ntext,").contains(u',' + BaseType + u',');
}

} // namespace

bool TSQLLoad::LoadUDTs()
{
    TKindLoad Kind;
    Kind.Kind = StopLoadName(TStopLoadKind::UserDefinedType);
    Kind.Caption = QStringLiteral("UDTs");
    Kind.Progress = QStringLiteral("Loading User Defined Data Types");
    // Both queries keep only types whose xtype differs from xusertype and whose xusertype equals
    // usertype.
    Kind.Count = {QStringLiteral("select Count(*) From dbo.systypes WITH (NOLOCK) Where systypes.xtype <> "
                                 "systypes.xusertype and systypes.xusertype = systypes.usertype ")};
    Kind.Select = {
        QString(),
        QStringLiteral("Select systypes.xusertype as id, systypes.name as systypes, User_Name(systypes.uid) as owner,"),
        QStringLiteral("systypes.xtype as basetype, systypes.length, systypes.prec, systypes.scale,"),
        QStringLiteral("systypes.allownulls as isnullable, systypes.tdefault as defaultid, systypes.domain as ruleid"),
        QStringLiteral("From dbo.systypes WITH (NOLOCK)"),
        QStringLiteral("Where systypes.xtype <> systypes.xusertype And systypes.xusertype = systypes.usertype"),
    };
    Kind.NameColumn = QStringLiteral("systypes.name");
    Kind.SchemaColumn = QStringLiteral("User_Name(systypes.uid)");
    Kind.ListName = QStringLiteral("user defined type");
    Kind.FilterPrefix = QStringLiteral(" AND ");
    Kind.OrderBy = {QStringLiteral("Order By systypes.xusertype")};
    Kind.FirstRow = 1;
    Kind.Cadence = 10;

    // The callback runs once per row with the query on that row. The header fields are read by
    // FillObjectHeader before the typed columns.
    const TKindResult Result = LoadKind(Kind, [this](DbQuery& Query) {
        TSQLSvrBaseSchema& Target = SQLSchema();
        auto Type = std::make_unique<TSQL2000UDT>();
        Type->ParentSchema = &Target;
        Type->SetHasExtDef(true);
        FillObjectHeader(Type.get(), QStringLiteral("User Defined Type"), 0);
        const QString TypeName = Type->Name();

        // The base type id in column 3 is required; a NULL is reported as bad with the type's
        // name.
        Type->BaseType = ExternalGetTypeName(
            CheckedValue(Query, 3, -1, esBad,
                         FormatInvariant(QStringLiteral("Data Type Value is Null for UDT %s"), TypeName))
                .toInt());
        // A character base type gets precision and scale 0, since its size is the length in column
        // 4.
        if (!IsCharacterType(Type->BaseType)) {
            Type->Precision = CheckedValue(Query, 5, 0, esIgnore, QString()).toInt();
            Type->Scale = CheckedValue(Query, 6, 0, esIgnore, QString()).toInt();
        } else {
            Type->Precision = 0;
            Type->Scale = 0;
        }
        Type->SetRawSize(CheckedValue(Query, 4, 0, esIgnore, QString()).toInt());
        // Nullability is required as well, read with false as its default.
        Type->Nullable = CheckedValue(Query, 7, false, esBad,
                                      FormatInvariant(QStringLiteral("Nullable State is Null for UDT %s"), TypeName))
                             .toBool();

        Type->DefaultName.clear();
        // A default that FindByID does not find, for example one left out by the object filter,
        // leaves the name empty. In that case DefaultOwner and DefaultID keep what they held.
        if (const int DefaultID = Query.Field(8).AsInteger(); DefaultID != 0) {
            if (const TBaseObject* Default = FindByID(*Target.Defaults(), DefaultID)) {
                Type->DefaultName = Default->Name();
                Type->DefaultOwner = Default->Owner();
                Type->DefaultID = Default->ID();
            }
        }
        Type->RuleName.clear();
        // Rules follow the same lookup as defaults, and an unknown rule id leaves RuleName empty.
        if (const int RuleID = Query.Field(9).AsInteger(); RuleID != 0) {
            if (const TBaseObject* Rule = FindByID(*Target.Rules(), RuleID)) {
                Type->RuleName = Rule->Name();
                Type->RuleOwner = Rule->Owner();
                Type->RuleID = Rule->ID();
            }
        }
        Type->SetDefinition(QString());
        Type->SetSystemObject(false);
        Target.UDTs()->Add(std::move(Type));
    });

    // The columns are linked to their types also when the walk was stopped,
    // so that what was read is consistent.
    if (Result == TKindResult::Done || Result == TKindResult::Stopped)
        SQLSchema().AssignUDTToObjects(true);
    // Only the result of the walk decides success; linking the types never changes it.
    return KindSucceeded(Result);
}
