/*
 * Loads user-defined data types into the schema's UDT list with two queries, alias types first and
 * CLR assembly types second. LoadUDTs runs both and passes the alias row count to the CLR load as
 * its first row number. It marks the list incomplete when only the CLR part failed, then lets the
 * schema assign the types to its objects. Table types, already in the list, only get their names
 * from the alias pass. Every other row becomes a new TSQLUDT of the class for the server version.
 */
#include "load/sqlserver/sql2005_load.h"

#include "core/format_invariant.h"
#include "load/db/db_query.h"
#include "load/sqlserver/sql_load_support.h"
#include "load/sqlserver/sql_physical_connect.h"
#include "load/sqlserver/sql_version_sets.h"
#include "load/stop_load_names.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_udt.h"

namespace {

const QString UDTCaption = QStringLiteral("UDTs");
const QString UDTProgress = QStringLiteral("Loading User Defined Data Types");

// Versions in the Azure set get the Azure class; every other version gets the 2005 class.
std::unique_ptr<TSQLUDT> NewUDT(TSQLServerVersion Version)
{
    if (InVersionSet(TVersionSet::Azure, Version))
        return std::make_unique<TSQLAzureUDT>();
    return std::make_unique<TSQL2005UDT>();
}

// Default lets the caller choose what a null stands for; the size, for example, is read with -1.
int ReadNumber(const DbQuery& Query, int Index, int Default = 0)
{
    const DbField Field = Query.Field(Index);
    return Field.IsNull() ? Default : Field.AsInteger();
}

bool ReadFlag(const DbQuery& Query, int Index)
{
    const DbField Field = Query.Field(Index);
    return !Field.IsNull() && Field.AsBoolean();
}

// Positions of the alias type select.
enum TTypeColumn {
    // tyIsTableType is selected only for versions after 2005, and it is read only then.
    tyID, tyName, tyOwner, tyPrincipal, tySystemType, tyMaxLength, tyPrecision, tyScale, tyNullable, tyDefault, tyRule,
    tyIsTableType
};

// Positions of the CLR type select.
enum TCLRTypeColumn { ctID, ctName, ctOwner, ctPrincipal, ctAssembly, ctAssemblyClass };

} // namespace

bool TSQL2005Load::LoadUDTs()
{
    const TSQLServerVersion Version = ServerVersion();
    int Rows = 0;
    // The types are read even when the kind is switched off: the table
    // columns need their names.
    if (!KindSucceeded(LoadAliasTypes(Version, Rows)))
        return false;
    // The CLR rows are numbered after the alias rows: with 12 alias rows, the first CLR row is 13.
    const TKindResult CLRTypes = LoadCLRTypes(Version, 1 + Rows);
    // A stopped CLR load ends the whole step, while a failed one is tolerated below.
    if (CLRTypes == TKindResult::Stopped)
        return false;
    TSQLSvrBaseSchema& Target = SQLSchema();
    if (CLRTypes == TKindResult::Failed) {
        // The alias and table types stay; without the CLR types the list is
        // not the whole truth, and the comparison must not offer the other
        // side's CLR types for dropping.
        Target.MarkListIncomplete(*Target.UDTs());
    }
    const bool KindOff = SQLConnect() && SQLConnect()->IsStopLoad(StopLoadName(TStopLoadKind::UserDefinedType));
    // Assignment runs before the list may be cleared, so it still sees the loaded types. Its
    // argument tells it whether the kind is switched on.
    Target.AssignUDTToObjects(!KindOff);
    if (KindOff)
        Target.UDTs()->Clear();
    return true;
}

TKindResult TSQL2005Load::LoadAliasTypes(TSQLServerVersion Version, int& Rows)
{
    // Table types exist only after 2005, so for sv9 the query neither selects is_table_type nor
    // filters on is_user_defined.
    const bool TableTypes = Version != sv9;
    TKindLoad Kind;
    Kind.Caption = UDTCaption;
    Kind.Progress = UDTProgress;
    Kind.Total = 1;
    Kind.Select = {QStringLiteral("Select t.user_type_id, t.name, s.name as owner,"),
                   QStringLiteral("dp.name as principal, t.system_type_id,"),
                   QStringLiteral("t.max_length, t.precision, t.scale,"),
                   QStringLiteral("t.is_nullable, t.default_object_id, t.rule_object_id")};
    if (TableTypes)
        Kind.Select << QStringLiteral(", t.is_table_type");
    Kind.Select << QStringLiteral("From sys.types t WITH (NOLOCK)") << QStringLiteral("Left Join sys.schemas s WITH (NOLOCK)")
                << QStringLiteral("On t.schema_id = s.schema_id")
                << QStringLiteral("Left Join sys.database_principals dp WITH (NOLOCK)")
                << QStringLiteral("On t.principal_id = dp.principal_id");
    Kind.Select << (TableTypes ? QStringLiteral("Where t.is_user_defined = 1 And t.is_assembly_type = 0")
                               : QStringLiteral("Where t.schema_id != 4 and t.system_type_id != 240 and "
                                                "t.system_type_id != t.user_type_id"));
    Kind.NameColumn = QStringLiteral("t.name");
    Kind.SchemaColumn = QStringLiteral("s.name");
    Kind.ListName = QStringLiteral("user defined type");
    Kind.FilterPrefix = QStringLiteral(" AND ");
    Kind.OrderBy = {QStringLiteral("Order By t.user_type_id")};

    return LoadKind(Kind, [this, Version, TableTypes, &Rows](DbQuery& Query) {
        // Every row counts, table types included, so the CLR numbering starts after all of them.
        ++Rows;
        TSQLSvrBaseSchema& Target = SQLSchema();
        const int ID = ReadNumber(Query, tyID);
        // Shared by both paths. The name is set before the owner so that the message for a null
        // owner can name the type.
        const auto ReadHeader = [this, &Query, ID](TSQLUDT& Type) {
            Type.SetName(ReadText(Query, tyName, Type.Name(), esBad,
                                  FormatInvariant(QStringLiteral("Name is Null in UDT ID %d"), ID)));
            Type.SetOwner(ReadText(Query, tyOwner, Type.Owner(), esBad,
                                   FormatInvariant(QStringLiteral("Owner is Null in %s"), Type.Name())));
            Type.SetPrincipal(ReadText(Query, tyPrincipal, Type.Principal(), esIgnore, QString()));
            Type.Nullable = ReadFlag(Query, tyNullable);
            Type.SetHasExtDef(true);
        };
        if (TableTypes && ReadFlag(Query, tyIsTableType)) {
            // The table types were listed before the tables; here they only
            // get their names.
            for (int Index = 0; Index < Target.UDTs()->Count(); ++Index) {
                if (auto* Type = Target.UDTs()->ItemAs<TSQLUDT>(Index); Type && Type->ID() == ID)
                    ReadHeader(*Type);
            }
            return;
        }
        std::unique_ptr<TSQLUDT> Type = NewUDT(Version);
        Type->ParentSchema = &Target;
        Type->UDTType = utUserDefined;
        Type->SetID(ID);
        ReadHeader(*Type);
        // The base type is the name looked up for the system type id; the raw size is -1 when
        // null.
        Type->BaseType = ExternalGetTypeName(ReadNumber(Query, tySystemType));
        Type->Precision = ReadNumber(Query, tyPrecision);
        Type->Scale = ReadNumber(Query, tyScale);
        Type->SetRawSize(ReadNumber(Query, tyMaxLength, -1));
        if (const int DefaultID = ReadNumber(Query, tyDefault); DefaultID != 0) {
            // Only defaults already in the schema's list are found. An id with no match leaves the
            // default fields empty, and the rule lookup below works the same way.
            if (const TBaseObject* Default = FindByID(*Target.Defaults(), DefaultID)) {
                Type->DefaultName = Default->Name();
                Type->DefaultOwner = Default->Owner();
                Type->DefaultID = Default->ID();
            }
        }
        if (const int RuleID = ReadNumber(Query, tyRule); RuleID != 0) {
            if (const TBaseObject* Rule = FindByID(*Target.Rules(), RuleID)) {
                Type->RuleName = Rule->Name();
                Type->RuleOwner = Rule->Owner();
                Type->RuleID = Rule->ID();
            }
        }
        Type->SetSystemObject(false);
        Target.UDTs()->Add(std::move(Type));
    });
}

TKindResult TSQL2005Load::LoadCLRTypes(TSQLServerVersion Version, int FirstRow)
{
    TKindLoad Kind;
    Kind.Caption = UDTCaption;
    Kind.Progress = UDTProgress;
    Kind.Total = 1;
    Kind.FirstRow = FirstRow;
    Kind.Select = {QStringLiteral("Select t.user_type_id, t.name, s.name as owner,"),
                   QStringLiteral("dp.name as principal, a.name as assembly,"), QStringLiteral("t.assembly_class"),
                   QStringLiteral("From sys.assembly_types t WITH (NOLOCK)"),
                   QStringLiteral("Left Join sys.schemas s WITH (NOLOCK)"), QStringLiteral("On t.schema_id = s.schema_id"),
                   QStringLiteral("Left Join sys.database_principals dp WITH (NOLOCK)"),
                   QStringLiteral("On t.principal_id = dp.principal_id"),
                   QStringLiteral("Inner Join sys.assemblies a WITH (NOLOCK)"),
                   QStringLiteral("On t.assembly_id = a.assembly_id")};
    // For sv9 the select has no Where line, so the filter must open one. Later versions add the
    // user-defined condition and continue it with AND.
    if (Version == sv9) {
        Kind.FilterPrefix = QStringLiteral("WHERE ");
    } else {
        Kind.Select << QStringLiteral("Where t.is_user_defined = 1");
        Kind.FilterPrefix = QStringLiteral(" AND ");
    }
    Kind.NameColumn = QStringLiteral("t.name");
    Kind.SchemaColumn = QStringLiteral("s.name");
    Kind.ListName = QStringLiteral("user defined type");
    Kind.OrderBy = {QStringLiteral("Order By t.user_type_id")};

    return LoadKind(Kind, [this, Version](DbQuery& Query) {
        TSQLSvrBaseSchema& Target = SQLSchema();
        std::unique_ptr<TSQLUDT> Type = NewUDT(Version);
        Type->ParentSchema = &Target;
        Type->UDTType = utCLRType;
        // CLR types have no external definition, an unknown size of -1, and are never nullable
        // here. A missing assembly or class is reported with the type name.
        Type->SetHasExtDef(false);
        const int ID = ReadNumber(Query, ctID);
        Type->SetID(ID);
        Type->SetName(ReadText(Query, ctName, Type->Name(), esBad,
                               FormatInvariant(QStringLiteral("Name is Null in UDT ID %d"), ID)));
        Type->SetOwner(ReadText(Query, ctOwner, Type->Owner(), esBad,
                                FormatInvariant(QStringLiteral("Owner is Null in %s"), Type->Name())));
        Type->SetPrincipal(ReadText(Query, ctPrincipal, Type->Principal(), esIgnore, QString()));
        Type->SetRawSize(-1);
        Type->Nullable = false;
        Type->Assembly = ReadText(Query, ctAssembly, QString(), esBad,
                                  FormatInvariant(QStringLiteral("Assembly is Null in %s"), Type->Name()));
        Type->AssemblyClass = ReadText(Query, ctAssemblyClass, QString(), esBad,
                                       FormatInvariant(QStringLiteral("AssemblyClass is Null in %s"), Type->Name()));
        Type->SetSystemObject(false);
        Target.UDTs()->Add(std::move(Type));
    });
}
