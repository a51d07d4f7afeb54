/*
 * Writes the SQL Server text of one column: name, type with its size clause, collation, identity,
 * replication and nullability, the default, the legacy default and rule bindings, and the names
 * the column depends on. TSQLSvrColumnScript holds the plain, 2000-level rules.
 * TSQLSvr2005ColumnScript overrides the type, the extra clauses and the select cast for 2005-level
 * columns, adding max sizes, scales, XML collections, sparse, masking, temporal and encryption
 * clauses. Every method reaches the column through Casts(), which caches the class casts of the
 * script object. Describe builds one definition line and sends bindings to the post-table part
 * through CurrentSetMode.
 */
#include "script/sqlserver/sql_svr_column_script.h"

#include "core/class_cast.h"
#include "core/format_invariant.h"
#include "model/base_table.h"
#include "model/column.h"
#include "model/schema.h"
#include "model/sqlserver/sql_columns.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_tables.h"
#include "model/udt.h"
#include "project/map_list.h"
#include "project/options/options.h"
#include "project/options/table_options.h"
#include "script/script_steps.h"
#include "script/sqlserver/sql_svr_names.h"

#include <array>
#include <typeinfo>

namespace {

using TTypeList = std::initializer_list<const char*>;

// Type lists compare case-sensitively: a type written in another case is
// a user type of that name, not the system type.
bool IsOneOf(const QString& Type, TTypeList Names)
{
    // An exact compare, so "VARCHAR" does not match "varchar".
    for (const char* name : Names) {
        if (Type == QLatin1StringView(name)) {
            return true;
        }
    }
    return false;
}

// The types that take a size clause, and what a max size (-1) becomes, per
// level. A type missing from a level's max table keeps "(-1)".
struct TMaxSize {
    const char* Type;
    const char* Size;
};

// The 2000 list treats datetime2, datetimeoffset and time as sized types, so at that level their
// Size becomes the clause. The 2005 list leaves them out because that level writes them from the
// column's Scale.
const TTypeList SizedTypes2000 = {"ntext",   "nchar",   "nvarchar",  "binary",         "char", "varbinary", "text",
                                  "varchar", "decimal", "numeric",   "datetime2", "datetimeoffset", "time"};
const TTypeList SizedTypes2005 = {"ntext", "nchar", "nvarchar", "binary",  "char",
                                  "varbinary", "text", "varchar", "decimal", "numeric"};
const TTypeList ScaledTypes = {"datetime2", "datetimeoffset", "time"};
const TTypeList CollatableTypes = {"ntext", "nchar", "nvarchar", "char", "text", "varchar"};
const TTypeList ToStringTypes = {"hierarchyid", "geometry", "geography"};

// For example, varchar with Size "-1" becomes " (8000)" at the 2000 level and " (max)" at the 2005
// level. nchar with "-1" is in neither table, so it stays " (-1)".
const std::array<TMaxSize, 3> MaxSizes2000 = {{{"nvarchar", "4000"}, {"varbinary", "8000"}, {"varchar", "8000"}}};
const std::array<TMaxSize, 3> MaxSizes2005 = {{{"nvarchar", "max"}, {"varbinary", "max"}, {"varchar", "max"}}};

// " IDENTITY" and its seed and increment when the column states them.
QString IdentityClause(const QString& Settings)
{
    return Settings.isEmpty() ? QStringLiteral(" IDENTITY") : QStringLiteral(" IDENTITY ") + Settings;
}

template <size_t N>
QString SizeClause(const QString& Type, const QString& Size, TTypeList Sized, const std::array<TMaxSize, N>& Max)
{
    // For example, ("varchar", "50") gives " (50)", while "int" gives an empty string for any
    // size, and so does an empty Size for any type.
    if (Size.isEmpty() || !IsOneOf(Type, Sized)) {
        return {};
    }
    if (Size != QLatin1StringView("-1")) {
        return QStringLiteral(" (") + Size + u')';
    }
    for (const TMaxSize& entry : Max) {
        if (Type == QLatin1StringView(entry.Type)) {
            return QStringLiteral(" (") + QLatin1StringView(entry.Size) + u')';
        }
    }
    return QStringLiteral(" (-1)");
}

const TBaseTableOptions* TableOptionsOf(const TOptions* Options)
{
    return Options ? Options->GetTableOptions() : nullptr;
}

} // namespace

bool IsSqlSvr2005LevelColumn(const TColumn* Column)
{
    // True when the column casts to either the 2005 or the Azure column class; every 2005-level
    // branch below relies on this test.
    return ClassCast<const TSQL2005Column>(Column) || ClassCast<const TSQLAzureColumn>(Column);
}

TSQLSvrColumnScript::TSQLSvrColumnScript(TSchema* ASchema, TSchema* ATargetSchema, TBasicObject* AScriptObject,
                                         TMapList* AMapList, TScriptManager* ScriptMgr)
    : TSQLSvrScript(ASchema, ATargetSchema, AScriptObject, AMapList, ScriptMgr)
{
}

TColumn* TSQLSvrColumnScript::Column() const
{
    return Casts().Column;
}

const TSQLSvrColumnScript::TColumnCasts& TSQLSvrColumnScript::Casts() const
{
    // Keyed by the object's class too: another object may come to lie where
    // a freed one lay.
    const std::type_info* type = FScriptObject ? &typeid(*FScriptObject) : nullptr;
    // The cache is refreshed when either the pointer or the dynamic type changes. Sql and Sql2008
    // are derived from Column, so both are null whenever the object is no column.
    if (FCasts.Of != FScriptObject || FCasts.Type != type) {
        FCasts.Of = FScriptObject;
        FCasts.Type = type;
        // A new script is made for each column described, so the answers
        // are remembered per class as well.
        FCasts.Column = ClassCast<TColumn>(FScriptObject);
        FCasts.Sql = ClassCast<const TSQLColumn>(FCasts.Column);
        FCasts.Sql2008 = ClassCast<const TSQL2008Column>(FCasts.Column);
    }
    return FCasts;
}

QString TSQLSvrColumnScript::MappedOwnerOf(const QString& Owner)
{
    return MapOwner(Owner, true, false, false);
}

QString TSQLSvrColumnScript::Raw(const QString& Text) const
{
    // Even the first line counts: the text follows other text of its line
    // only where the statement puts it there.
    RefuseBatchBreak(QStringLiteral("\n") + Text);
    return Text;
}

QString TSQLSvrColumnScript::MappedExpression(const QString& Text)
{
    // Mapping rewrites the expression only when the map list is active and the mode is not
    // display; either way the text then passes through Raw.
    if (FMapList && FMapList->Active() && GenScriptMode != gsmDisplay) {
        return Raw(AdjustForMapping(Text));
    }
    return Raw(Text);
}

bool TSQLSvrColumnScript::IsCollatableType() const
{
    const TColumn* col = Column();
    return col && IsOneOf(col->DataType, CollatableTypes);
}

QString TSQLSvrColumnScript::CollateClause(const QString& Collation) const
{
    // Collation names are spliced in unquoted, so each one is checked first; a failing name throws
    // EScriptError that names the column.
    if (!IsSqlSvrCollationName(Collation)) {
        const TColumn* col = Column();
        throw EScriptError(FormatInvariant(QStringLiteral("Cannot script column %s: \"%s\" is no collation name"),
                                           col ? col->ColName() : QString(), Collation)
                               .toStdString());
    }
    return QStringLiteral(" COLLATE ") + Collation;
}

// ---------------------------------------------------------------------------
// The definition

bool TSQLSvrColumnScript::Describe()
{
    // Returns false, with the script already cleared, when the object is no column.
    ClearAllScript();
    if (!Column()) {
        return false;
    }
    QString definition = DescribeColName(false) + DescribeDataType(false) + DescribeAdditional(false, false);
    // The bindings a default or rule needs go after the table.
    CurrentSetMode = ttPost;
    // If the default or the rule throws, the catch puts the mode back to ttStd before rethrowing.
    // Without it, later AddStr calls would land in the post-table part. Mode is 3 when recreating
    // and 1 otherwise; neither is 2, so the default goes inline unless AsAlter is set.
    try {
        definition += DescribeDefault(FDoingRecreate ? 3 : 1);
        DescribeRule();
    } catch (...) {
        CurrentSetMode = ttStd;
        throw;
    }
    CurrentSetMode = ttStd;
    AddStr(definition, teNo);
    return true;
}

QString TSQLSvrColumnScript::DescribeColName(bool AsSelect)
{
    const TColumn* col = Column();
    if (!col) {
        return {};
    }
    if (AsSelect) {
        return CastColToString();
    }
    // In the alter form the name has no leading indent and is followed by one space.
    if (AsAlter) {
        return QuoteName(col->ColName()) + u' ';
    }
    return ISpaces() + QuoteName(col->ColName()) + u' ';
}

QString TSQLSvrColumnScript::CastColToString()
{
    const TColumn* col = Column();
    return col ? ISpaces() + QuoteName(col->ColName()) : QString();
}

QString TSQLSvrColumnScript::DescribeDataType(bool ForceWithBaseType)
{
    const TColumn* col = Column();
    if (!col) {
        return {};
    }
    // A computed column writes AS and its expression in place of a type; DescribeAdditional then
    // adds nothing for it.
    if (col->Computed) {
        return QStringLiteral("AS ") + MappedExpression(col->ComputedValue);
    }
    QString type;
    QString size;
    // The order of choice: for example, with DataType "MyType", BaseType "varchar" and BaseSize
    // "20", a normal call writes MyType with the column's Size, and a forced call writes varchar
    // (20). A user type name gets no size clause because it is not in the sized list.
    if (!ForceWithBaseType && !col->DataType.isEmpty()) {
        type = col->DataType;
        size = col->Size();
    } else if (ForceWithBaseType && !col->BaseType.isEmpty()) {
        // Asked for the base type: the type's own name would leave the
        // column on the type it is being moved off.
        type = col->BaseType;
        size = col->BaseSize();
    } else if (col->UDT) {
        type = col->UDT->Name();
    } else if (!col->BaseType.isEmpty()) {
        type = col->BaseType;
        size = col->BaseSize();
    } else {
        type = col->DataType;
    }
    return QuoteName(type) + Raw(SizeClause(type, size, SizedTypes2000, MaxSizes2000));
}

QString TSQLSvrColumnScript::DescribeBaseDataType()
{
    const TColumn* col = Column();
    // Works only in display mode, for a non-computed column whose UDTType is 0 or more. For
    // example, a base type varchar with size 20 gives " { varchar(20) }", and int gives " { int
    // }".
    if (!col || GenScriptMode != gsmDisplay || col->Computed || col->UDTType < 0) {
        return {};
    }
    if (IsOneOf(col->BaseType, {"ntext", "nchar", "nvarchar", "binary", "char", "varbinary", "text", "varchar",
                                "decimal", "numeric"})) {
        return FormatInvariant(QStringLiteral(" { %s(%s) }"), Raw(col->BaseType), Raw(col->BaseSize()));
    }
    return FormatInvariant(QStringLiteral(" { %s }"), Raw(col->BaseType));
}

QString TSQLSvrColumnScript::DescribeAdditional(bool IgnoreNull, bool AsAlter)
{
    const TColumn* col = Column();
    if (!col || col->Computed) {
        return {};
    }
    const TBaseTableOptions* table = TableOptionsOf(FOptions);
    QString result;
    // A collation needs a collatable type, a non-empty value and collations not ignored by the
    // table options.
    if (IsCollatableType() && !(table && table->IgnoreCollation) && !col->Collation.isEmpty()) {
        // The schema view shows a collation only where it is not the
        // database's own.
        const bool shown = GenScriptMode != gsmDisplay || !FSchema || col->Collation != FSchema->DatabaseCollation;
        if (shown) {
            result += CollateClause(col->Collation);
        }
    }
    // The alter form leaves out IDENTITY, NOT FOR REPLICATION and ROWGUIDCOL; nullability is still
    // written unless IgnoreNull is set.
    if (col->Identity && !AsAlter) {
        result += IdentityClause(Raw(col->IdentitySettings));
    }
    // At this level NOT FOR REPLICATION is dropped for an Azure target; the 2005 level drops it
    // for GenScriptAs 2006 instead.
    if (col->NotForReplication && !AsAlter && !(table && table->IgnoreReplicationSettings) && !TargetIsAzure()) {
        result += QStringLiteral(" NOT FOR REPLICATION");
    }
    if (col->GUIDCol && !AsAlter && GenScriptAs != 2006) {
        result += QStringLiteral(" ROWGUIDCOL");
    }
    if (!IgnoreNull) {
        result += col->Nullable ? QStringLiteral(" NULL") : QStringLiteral(" NOT NULL");
    }
    return result;
}

QString TSQLSvrColumnScript::DescribeAsAlter()
{
    if (!Column()) {
        return {};
    }
    return DescribeColName(false) + DescribeDataType(false) + DescribeAdditional(false, true);
}

// ---------------------------------------------------------------------------
// Defaults and rules

QString TSQLSvrColumnScript::DescribeDefault(int Mode)
{
    TColumn* col = Column();
    if (!col) {
        return {};
    }
    // An empty default, or one that starts with '[', is handed to the legacy binding path, with
    // Force when Mode is 2; nothing goes inline. An empty value then writes nothing, because only
    // bracketed values are bound.
    if (col->DefaultValue.isEmpty() || col->DefaultValue.startsWith(u'[')) {
        DescribeLegacyDefault(Mode == 2);
        return {};
    }
    const TBaseTableOptions* table = TableOptionsOf(FOptions);
    if (table && table->IgnoreDefaults) {
        return {};
    }
    const QString defaultName = col->DefaultName();
    // The alter form and Mode 2 write a separate ALTER TABLE ... ADD DEFAULT statement and return
    // an empty string, so nothing is added to the column text. The table is named "undefined" when
    // the column has none, and it is TempTableName during a recreate.
    if (AsAlter || Mode == 2) {
        QString tableRef = QStringLiteral("undefined");
        if (col->InTable) {
            tableRef = MappedOwnerOf(col->InTable->Owner()) +
                       QuoteName(FDoingRecreate ? TempTableName : col->InTable->Name());
        }
        // An unnamed default has no name to show: its column and table say
        // which one is meant.
        DoShowPrint(defaultName.isEmpty()
                        ? FormatInvariant(QStringLiteral("Default for %s on %s"), col->ColName(),
                                          col->InTable ? ObjectPrintName(col->InTable) : QStringLiteral("undefined"))
                        : QStringLiteral("Default ") + defaultName,
                    false);
        if (defaultName.isEmpty() || FNoNameConstraint) {
            AddStr(FormatInvariant(QStringLiteral("ALTER TABLE %s ADD DEFAULT %s FOR %s"), tableRef,
                                   MappedExpression(col->DefaultValue), QuoteName(col->ColName())),
                   teGO);
            return {};
        }
        // Only the named form gets the existence guard, and only when DescribeIfExists returns
        // text.
        const QString guard = DescribeIfExists(defaultName, true, 2, QString());
        if (!guard.isEmpty()) {
            AddStr(guard, teNo);
        }
        AddStr(FormatInvariant(QStringLiteral("ALTER TABLE %s ADD CONSTRAINT %s DEFAULT %s FOR %s"), tableRef,
                               QuoteName(defaultName), MappedExpression(col->DefaultValue),
                               QuoteName(col->ColName())),
               teGO);
        return {};
    }
    const bool systemName = table && table->IgnoreSystemDefaultNames && IsSqlSvr2005LevelColumn(col) &&
                            static_cast<const TSQLColumn*>(col)->DefaultNameIsSys;
    // An unnamed inline DEFAULT is written when the column has no default name, when unnamed
    // constraints are forced, when names are ignored in compare mode, or when the name is
    // system-made. This branch passes the expression through Raw only, so no mapping is applied.
    if (defaultName.isEmpty() || FNoNameConstraint ||
        (table && table->IgnoreDefaultNames && GenScriptMode == gsmCompare) || systemName) {
        return QStringLiteral(" DEFAULT ") + Raw(col->DefaultValue);
    }
    // During a recreate with the advanced extras stopped, a named default is left out entirely.
    if (FStopAdvancedAdditional && FDoingRecreate) {
        return {};
    }
    // Constraint names are unique in their schema: under its own name the
    // default would clash with the old table's until that is dropped.
    const QString name = FTempDefaultName ? NewTempConstraint(QString(), defaultName, 3) : defaultName;
    return FormatInvariant(QStringLiteral(" CONSTRAINT %s DEFAULT %s"), QuoteName(name),
                           MappedExpression(col->DefaultValue));
}

QString TSQLSvrColumnScript::BindingTarget(const TColumn& Col)
{
    QString owner;
    QString table;
    if (Col.InTable) {
        owner = MappedOwnerOf(Col.InTable->Owner());
        // TempTableName is used here only when it is non-empty, whereas DescribeDefault uses it
        // whenever a recreate runs.
        table = (FDoingRecreate && !TempTableName.isEmpty()) ? TempTableName : Col.InTable->Name();
    }
    // Fixed brackets: the literal names the object whatever the script's
    // bracket setting.
    return owner + SqlSvrBracketed(table) + u'.' + SqlSvrBracketed(Col.ColName());
}

QString TSQLSvrColumnScript::DescribeLegacyDefault(bool Force)
{
    TColumn* col = Column();
    const TBaseTableOptions* table = TableOptionsOf(FOptions);
    // Only a bracketed default value counts as a bound default. It is skipped when bindings are
    // ignored or GenScriptAs is 2006.
    if (!col || !col->DefaultValue.startsWith(u'[') || (table && table->IgnoreBindings) || GenScriptAs == 2006) {
        return {};
    }
    // In scripter mode, unless forced, a separate create step of kind tdBindDefault is registered
    // instead of writing the binding here.
    if (GenScriptMode == gsmScripter && !Force) {
        NewCreateScript(col, col->InTable, tdBindDefault);
        return {};
    }
    // The caller's set mode is saved and restored. A forced binding goes to the standard part, any
    // other to the post-table part.
    const TToStringList previous = CurrentSetMode;
    CurrentSetMode = Force ? ttStd : ttPost;
    // The hint is written at most once per script instance; the flag is set even when hints are
    // off.
    if (!FDefaultHintDone) {
        if (ShowHints) {
            AddStr(QStringLiteral("-- Legacy Defaults"), teNo);
        }
        FDefaultHintDone = true;
    }
    const QString name = GetAName(col, true);
    DoShowPrint(QStringLiteral("Legacy default binding ") + name, false);
    AddStr(FormatInvariant(QStringLiteral("exec sp_bindefault %s, %s"), Literal(name), Literal(BindingTarget(*col))),
           teGO);
    CurrentSetMode = previous;
    return {};
}

bool TSQLSvrColumnScript::DescribeRule()
{
    TColumn* col = Column();
    const TBaseTableOptions* table = TableOptionsOf(FOptions);
    // Returns true even when nothing is written. The binding goes to whatever part CurrentSetMode
    // names; Describe sets ttPost first.
    if (!col || col->RuleName.isEmpty() || (table && table->IgnoreBindings) || TargetIsAzure()) {
        return true;
    }
    if (!FDefaultRuleDone) {
        if (ShowHints) {
            AddStr(QStringLiteral("-- Legacy Rules"), teNo);
        }
        FDefaultRuleDone = true;
    }
    const QString name = GetAName(col, false);
    DoShowPrint(QStringLiteral("Legacy Rule ") + name, false);
    AddStr(FormatInvariant(QStringLiteral("exec sp_bindrule %s, %s"), Literal(name), Literal(BindingTarget(*col))),
           teGO);
    return true;
}

QString TSQLSvrColumnScript::GetAName(const TColumn* CItem, bool AsDefault)
{
    if (!CItem) {
        return {};
    }
    const QString owner = AsDefault ? CItem->DefaultOwner() : CItem->RuleOwner;
    const QString name = AsDefault ? CItem->DefaultName() : CItem->RuleName;
    // An owner that is blank after trimming gives just the quoted name.
    return (owner.trimmed().isEmpty() ? QString() : MappedOwnerOf(owner)) + QuoteName(name);
}

// ---------------------------------------------------------------------------
// Dependencies

bool TSQLSvrColumnScript::GetDependentItems(TStringList& ADependList, bool /*IgnoreFK*/)
{
    // Each entry carries the column as its object: the UDT's display name, the computed expression
    // text, then either the default's owner and name or, when the default has no name, its raw
    // value, and finally the rule's owner and name. The method returns true on every path.
    TColumn* col = Column();
    if (!col) {
        return true;
    }
    if (col->UDT && !col->UDT->DisplayName().isEmpty()) {
        ADependList.AddObject(col->UDT->DisplayName(), col);
    }
    if (col->Computed) {
        ADependList.AddObject(col->ComputedValue, col);
    }
    if (!col->DefaultName().isEmpty()) {
        ADependList.AddObject(MapOwner(col->DefaultOwner(), true, true, false) + col->DefaultName(), col);
    } else if (!col->DefaultValue.isEmpty()) {
        ADependList.AddObject(col->DefaultValue, col);
    }
    if (!col->RuleName.isEmpty()) {
        ADependList.AddObject(MapOwner(col->RuleOwner, true, true, false) + col->RuleName, col);
    }
    return true;
}

// ---------------------------------------------------------------------------
// The 2005 level

bool TSQLSvr2005ColumnScript::GetDependentItems(TStringList& ADependList, bool IgnoreFK)
{
    const bool result = TSQLSvrColumnScript::GetDependentItems(ADependList, IgnoreFK);
    const auto* col = dynamic_cast<const TSQL2005Column*>(Column());
    // The XML schema collection is added only when CollectionID is non-zero, the type is exactly
    // "xml" and a name is known; unlike the base entries it carries no object.
    if (col && col->CollectionID != 0 && col->DataType == QLatin1StringView("xml") && !col->CollectionName.isEmpty()) {
        ADependList.Add(MappedOwnerOf(col->CollectionOwner) + col->CollectionName);
    }
    return result;
}

QString TSQLSvr2005ColumnScript::CastColToString()
{
    const TColumn* col = Column();
    if (!IsSqlSvr2005LevelColumn(col)) {
        return TSQLSvrColumnScript::CastColToString();
    }
    const QString name = QuoteName(col->ColName());
    const TSQL2008Column* col2008 = Sql2008Column();
    // The checks run in order. A column set is cast to nvarchar(max); CLR user types and
    // hierarchyid, geometry and geography use ToString(); a base type of datetime2, datetimeoffset
    // or time (lowercased first) is cast to varchar(50). Each form is aliased back to the column
    // name.
    if (col2008 && col2008->IsColumnSet) {
        return FormatInvariant(QStringLiteral("CAST(%s%s AS nvarchar(max)) AS %s"), ISpaces(), name, name);
    }
    if ((col->UDT && col->UDT->UDTType == utCLRType) || IsOneOf(col->DataType, ToStringTypes)) {
        return FormatInvariant(QStringLiteral("%s%s.ToString() AS %s"), ISpaces(), name, name);
    }
    if (IsOneOf(col->BaseType.toLower(), ScaledTypes)) {
        return FormatInvariant(QStringLiteral("%sCAST(%s as varchar(%d)) AS %s"), ISpaces(), name, 50, name);
    }
    // What the base would write, without quoting the name a second time.
    return ISpaces() + name;
}

QString TSQLSvr2005ColumnScript::DescribeDataType(bool ForceWithBaseType)
{
    const TColumn* col = Column();
    if (!col) {
        return {};
    }
    if (col->Computed) {
        return QStringLiteral("AS ") + MappedExpression(col->ComputedValue);
    }
    QString type;
    QString size;
    // For example, a forced call with BaseType "nvarchar" and BaseSize "-1" gives nvarchar (max).
    // An empty DataType falls back to the base type, or to DataType itself when BaseType is empty
    // too.
    if (ForceWithBaseType || col->DataType.isEmpty()) {
        type = col->BaseType.isEmpty() ? col->DataType : col->BaseType;
        size = col->BaseSize();
    } else {
        type = col->DataType;
        size = col->Size();
    }
    QString text = QuoteName(type);
    // A user type with an owner is written as the mapped owner plus the quoted DataType, replacing
    // the plain quoted type.
    if (!col->UDTOwner.isEmpty() && !ForceWithBaseType && IsSqlSvr2005LevelColumn(col)) {
        text = MappedOwnerOf(col->UDTOwner) + QuoteName(col->DataType);
    }
    // A scale the loader did not know (below 0) gives the server's default
    // rather than a size clause the server would refuse.
    if (IsOneOf(type, ScaledTypes) && col->Scale != 7) {
        return col->Scale >= 0 ? FormatInvariant(QStringLiteral("%s (%d)"), text, col->Scale) : text;
    }
    return text + Raw(SizeClause(type, size, SizedTypes2005, MaxSizes2005));
}

QString TSQLSvr2005ColumnScript::DescribeAdditional(bool IgnoreNull, bool AsAlter)
{
    const TSQLColumn* col = SqlColumn();
    if (!col) {
        return {};
    }
    if (col->Computed) {
        // NOT NULL is allowed on a computed column only when it is persisted.
        if (!col->Persisted || !IsSqlSvr2005LevelColumn(col)) {
            return {};
        }
        QString result = QStringLiteral(" PERSISTED");
        if (!IgnoreNull && !col->Nullable) {
            result += QStringLiteral(" NOT NULL");
        }
        return result;
    }
    const TSQL2008Column* col2008 = Sql2008Column();
    // A column set gets only its COLUMN_SET clause, with no nullability, and gets it only when
    // GenScriptAs is not 2006.
    if (col2008 && col2008->IsColumnSet && GenScriptAs != 2006) {
        return QStringLiteral(" COLUMN_SET FOR ALL_SPARSE_COLUMNS");
    }
    return AdvancedAdditional(IgnoreNull, AsAlter);
}

QString TSQLSvr2005ColumnScript::CollationFor2005()
{
    const TSQLColumn* col = SqlColumn();
    const TBaseTableOptions* table = TableOptionsOf(FOptions);
    const bool ignore = table && table->IgnoreCollation;
    // Unlike the base level, this path never hides the database's own collation in display mode.
    if (!IsCollatableType()) {
        return {};
    }
    const auto* table2008 = dynamic_cast<const TSQL2008Table*>(col->InTable);
    // For a table that is not a 2008 table, the collation is written unless collations are
    // ignored. For a 2008 table with collations not ignored, the column's own collation is
    // written.
    if (!table2008) {
        return (!ignore && !col->Collation.isEmpty()) ? CollateClause(col->Collation) : QString();
    }
    if (!ignore) {
        return col->Collation.isEmpty() ? QString() : CollateClause(col->Collation);
    }
    // An indexed column of a memory-optimised or system-versioned table
    // needs its collation written even where collations are ignored.
    if ((table2008->IsMemoryOpt || table2008->TemporalType == 2) && table2008->GetIndexFromColumn(col)) {
        const auto* target = dynamic_cast<const TSQLSvrSchema*>(FTargetSchema);
        // The target database's collation is preferred where it is known and differs from the
        // column's; otherwise the column's own collation is kept.
        if (target && !target->DatabaseCollation.isEmpty() && target->DatabaseCollation != col->Collation) {
            return CollateClause(target->DatabaseCollation);
        }
        return col->Collation.isEmpty() ? QString() : CollateClause(col->Collation);
    }
    return {};
}

QString TSQLSvr2005ColumnScript::AdvancedAdditional(bool IgnoreNull, bool AsAlter)
{
    const TSQLColumn* col = SqlColumn();
    const TSQL2008Column* col2008 = Sql2008Column();
    const TBaseTableOptions* table = TableOptionsOf(FOptions);
    QString result;
    // This runs only after DescribeAdditional has found a non-computed TSQLColumn. The clauses
    // follow a fixed order: FILESTREAM, XML collection, COLLATE, SPARSE, MASKED, IDENTITY, NOT FOR
    // REPLICATION, GENERATED ALWAYS, ENCRYPTED, nullability, ROWGUIDCOL.
    if (col2008 && col2008->IsFilestream && !AsAlter && !TargetIsAzure()) {
        result += QStringLiteral(" FILESTREAM");
    }
    if (col->CollectionID != 0 && col->DataType == QLatin1StringView("xml") && GenScriptAs != 2006) {
        RefuseBatchBreak(col->CollectionName);
        // A document collection writes DOCUMENT and anything else writes CONTENT. The collection
        // name takes fixed brackets after its batch-break check.
        result += (col->IsXMLDocument ? QStringLiteral(" (DOCUMENT ") : QStringLiteral(" (CONTENT ")) +
                  MappedOwnerOf(col->CollectionOwner) + SqlSvrBracketed(col->CollectionName) + u')';
    }
    result += CollationFor2005();
    if (col2008 && col2008->IsSparse) {
        result += QStringLiteral(" SPARSE");
    }
    // ALTER COLUMN takes a mask only in its own ADD MASKED form.
    if (col2008 && col2008->IsMasked && !col2008->MaskFunction.isEmpty() && !AsAlter) {
        result += FormatInvariant(QStringLiteral(" MASKED WITH (FUNCTION=%s)"), Literal(col2008->MaskFunction));
    }
    if (col->Identity && !AsAlter) {
        result += IdentityClause(Raw(col->IdentitySettings));
    }
    if (col->NotForReplication && !AsAlter && !(table && table->IgnoreReplicationSettings) && GenScriptAs != 2006) {
        result += QStringLiteral(" NOT FOR REPLICATION");
    }
    // GenAlwaysType 1 gives ROW START and 2 gives ROW END; any other value writes nothing. HIDDEN
    // is written only with one of these clauses.
    if (col2008 && !FStopAdvancedAdditional && (col2008->GenAlwaysType == 1 || col2008->GenAlwaysType == 2)) {
        result += col2008->GenAlwaysType == 1 ? QStringLiteral(" GENERATED ALWAYS AS ROW START")
                                              : QStringLiteral(" GENERATED ALWAYS AS ROW END");
        if (col2008->IsHidden) {
            result += QStringLiteral(" HIDDEN");
        }
    }
    // An encryption clause needs a non-empty EncName and neither stop flag set. EncType 1 gives
    // DETERMINISTIC and every other value RANDOMIZED; the algorithm name is written as a literal.
    if (col2008 && !FStopAdvancedAdditional && !FStopEncCode && !col2008->EncName.isEmpty()) {
        RefuseBatchBreak(col2008->ColEncKey);
        result += FormatInvariant(QStringLiteral(" ENCRYPTED WITH (COLUMN_ENCRYPTION_KEY=%s,ENCRYPTION_TYPE=%s,"
                                                 "ALGORITHM=%s)"),
                                  SqlSvrBracketed(col2008->ColEncKey),
                                  col2008->EncType == 1 ? QStringLiteral("DETERMINISTIC")
                                                        : QStringLiteral("RANDOMIZED"),
                                  Literal(col2008->EncName));
    }
    if (!IgnoreNull) {
        result += col->Nullable ? QStringLiteral(" NULL") : QStringLiteral(" NOT NULL");
    }
    if (col->GUIDCol && !AsAlter && GenScriptAs != 2006) {
        result += QStringLiteral(" ROWGUIDCOL");
    }
    return result;
}
