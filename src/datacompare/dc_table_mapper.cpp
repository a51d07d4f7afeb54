/*
 * Keeps a data-compare project's table pairs and column pairs in step with its source and target
 * schemas. Map builds a name index over both schemas for the length of the call, refreshes the
 * existing pairs against the loaded objects (UpdateMapped, which records the objects it finds and
 * collects alerts), lists the remaining tables, and views when options ask for them, as one-sided
 * entries, and pairs tables by normalised name (MapTables, then PairColumns for their columns).
 * Column texts come from one script manager per side, made in the constructor from a copy of the
 * project options. Row keys come from a schema key or are built by hand through the custom-index
 * methods, which renumber IndexPos and then call CalcIndexCols.
 */
#include "datacompare/dc_table_mapper.h"

#include "core/class_cast.h"
#include "core/sqlqrx_error.h"
#include "core/text_routines.h"
#include "model/base_list.h"
#include "model/base_schema.h"
#include "model/base_table.h"
#include "model/column.h"
#include "model/constraint.h"
#include "model/constraint_object.h"
#include "model/sqlserver/sql_columns.h"
#include "model/views.h"
#include "project/dc_project.h"
#include "project/options/data_options.h"
#include "project/options/options.h"
#include "project/options/script_options.h"
#include "script/oracle_mysql/ora_mysql_script_managers.h"
#include "script/script_steps.h"
#include "script/sqlserver/sql_column_compare_texts.h"
#include "script/sqlserver/sql_script_manager.h"

#include <QHash>

#include <algorithm>
#include <typeinfo>
#include <utility>

namespace {

// Joins a normalised owner and name into one lookup key, so that the owner part and the name part
// stay apart in the key. FindSchemaObject and Map must build keys the same way, or index lookups
// miss.
const QChar NameSeparator(0x1F);

// Returns the column list of a table-like object or a view, or nullptr for any other object;
// callers test the result in their loop condition, so a nullptr means zero columns rather than a
// crash.
TBaseList* ObjectColumns(const TBaseObject* AObject)
{
    // Tried before the view cast: an object matching both casts takes its table-like column list.
    if (const auto* table = ClassCast<const TBaseColumnObject>(AObject)) {
        return table->Columns();
    }
    if (const auto* view = ClassCast<const TBaseView>(AObject)) {
        return view->Columns();
    }
    return nullptr;
}

// The keys a row key may be chosen from: a table's unique and primary-key
// constraints followed by its indexes (an Oracle table lists its indexes
// only), a view's indexes.
TBaseList* ObjectKeys(const TBaseObject* AObject)
{
    // A view's keys come from its own indexes only; any other object class yields nullptr, which
    // ChooseKeyIndex, GetIndexList, SetIndexTo and CheckKey all read as having no keys.
    if (const auto* table = ClassCast<const TBaseTable>(AObject)) {
        return table->GetIndexList();
    }
    if (const auto* view = ClassCast<const TBaseView>(AObject)) {
        return view->Indexes();
    }
    return nullptr;
}

// The tables, keys and columns of a schema are of a few classes each: the
// casts made for every one of them are remembered per class (ClassCast).
TColumn* SchemaColumnAt(const TBaseList& Columns, int Index)
{
    // Gives nullptr for an item that is not a TColumn; every caller skips such items, so they
    // never become columns of a pair.
    return ClassCast<TColumn>(Columns.Items(Index));
}

// A key counts as unique when it is a unique index, or when it is a constraint whose type is
// ctUnique; a key of any other class is never unique here.
bool IsUniqueKey(const TConstraintObject& Key)
{
    if (Key.IsIdxUnique()) {
        return true;
    }
    // The dynamic_cast yields nullptr for index objects, so only real constraints reach the
    // ConstraintType test.
    const auto* constraint = dynamic_cast<const TConstraint*>(&Key);
    return constraint && constraint->ConstraintType == ctUnique;
}

// The display name is the one spelling used to store, match and list keys, so IndexName,
// GetIndexList, SetIndexTo and CheckKey all agree.
QString KeyName(const TConstraintObject& Key) { return Key.DisplayName(); }

// Drops every square bracket, wherever it stands, so "[dbo].[t]" becomes "dbo.t";
// RefreshColumnSide uses it to compare a freshly described type with a stored one.
QString WithoutBrackets(QString Text)
{
    Text.remove(u'[');
    Text.remove(u']');
    return Text;
}

// A plain substring test on the lower-cased collation: "utf8mb4_general_ci" and "UCS2_BIN" both
// count as Unicode, and an empty collation does not.
bool IsUnicodeCollation(const QString& Collation)
{
    const QString lower = Collation.toLower();
    return lower.contains(u"utf8") || lower.contains(u"ucs2");
}

// Types are listed framed by commas, so "bit" does not match "varbit".
bool TypeListed(const QString& BaseType, const QString& List)
{
    // The list must itself start and end with a comma for the first and last types to match; an
    // empty BaseType matches only when the list holds ",,".
    return List.contains(u',' + BaseType + u',');
}

// A null schema counts as not Oracle, so no column is treated as hidden then.
bool IsHiddenColumn(const TBaseSchema* Schema, const TColumn* Column)
{
    // Oracle's invisible columns are not part of a row; the loader marks
    // them with either flag.
    return Schema && Schema->SchemaType() == ltOracle && (Column->Hidden || Column->HiddenColumn);
}

// A copy of a one-sided column with every flag the mapper sets; the
// collection's Assign leaves the allow-null and ignore-type flags behind.
void AddColumnCopy(TDC_Columns& To, const TDCColumn& From)
{
    // Add appends the new column to To first, then the copy is filled in, so To owns it from the
    // start.
    TDCColumn* copy = To.Add();
    copy->Assign(&From);
    copy->FIsSrcAllowNull = From.FIsSrcAllowNull;
    copy->FIsTgtAllowNull = From.FIsTgtAllowNull;
    copy->FIsSrcIgnoreType = From.FIsSrcIgnoreType;
    copy->FIsTgtIgnoreType = From.FIsTgtIgnoreType;
}

// Used only to name objects in alert texts.
QString PairName(const QString& Owner, const QString& Name) { return JoinOwnerAndName(Owner, Name); }

// Bracket quoting is switched on for one describe call only.
class TBracketsOn {
public:
    // Saves the current flag before setting it, and the destructor puts it back on every way out
    // of the describe call, exceptions included.
    explicit TBracketsOn(TScriptManager& Manager) : FManager(Manager), FWas(Manager.WithBrackets)
    {
        FManager.WithBrackets = true;
    }
    ~TBracketsOn() { FManager.WithBrackets = FWas; }
    TBracketsOn(const TBracketsOn&) = delete;
    TBracketsOn& operator=(const TBracketsOn&) = delete;

private:
    TScriptManager& FManager;
    bool FWas;
};

// Makes the manager for the schema's own dialect; for any other schema type it returns nullptr,
// and every caller then falls back to the column's stored DataType with no select expression.
std::unique_ptr<TScriptManager> DefaultScripter(TBaseSchema* Schema)
{
    switch (Schema->SchemaType()) {
    case ltSQLServer:
        return std::make_unique<TSQLScriptManager>(Schema, nullptr, true);
    case ltMySQL:
        return std::make_unique<TMySQLScriptManager>(Schema, nullptr, true);
    case ltOracle:
        return std::make_unique<TOracleScriptManager>(Schema, nullptr, true);
    }
    return nullptr;
}

} // namespace

// The tables and views of both schemas by normalised owner and name, built
// once per Map so that finding the objects of many pairs is not a scan of the
// schema lists per pair. The first object of a name wins, as a scan would.
struct TDC_DataMapper::TNameIndex {
    using TFound = std::pair<TBaseObject*, int>;
    // Indexed as [side][view]: side 0 is the source and 1 the target, and view 1 holds views while
    // 0 holds tables, so a table and a view of the same name never shadow each other.
    QHash<QString, TFound> Objects[2][2];   // [side][view]

    // Keeps the first object added under a key: Map adds objects in list order, so a later
    // duplicate name gives the same answer as a front-to-back scan.
    void Add(int Side, bool View, const QString& Key, TBaseObject* Object, int Pos)
    {
        auto& objects = Objects[Side][View ? 1 : 0];
        if (!objects.contains(Key)) {
            objects.insert(Key, TFound(Object, Pos));
        }
    }
    // The returned pointer points into the hash and stays valid only while nothing more is added;
    // nullptr means no object of that key on that side.
    const TFound* Find(int Side, bool View, const QString& Key) const
    {
        const auto& objects = Objects[Side][View ? 1 : 0];
        const auto it = objects.constFind(Key);
        return it == objects.cend() ? nullptr : &*it;
    }
};

// Throws for a null project before anything else; every other method reads FProject without
// testing it.
TDC_DataMapper::TDC_DataMapper(TDataCompareProject* AProject, const TDCScripterFactory& ScripterFactory)
    : FProject(AProject)
{
    if (!AProject) {
        throw ESqlqrxError(QStringLiteral("Data Mapper failed because the project is Nil"));
    }
    // The scripters write the column texts without comments, from a copy
    // of the options: the user's own project options stay as they are.
    if (const TOptions* options = AProject->Options()) {
        // The copy must exist before MakeScripter runs below, since each manager is given
        // FScripterOptions.get(); with no project options it stays null and the managers get a
        // null pointer.
        FScripterOptions = std::make_unique<TOptions>();
        FScripterOptions->Assign(options);
        if (TScriptOptions* script = FScripterOptions->GetScriptOptions()) {
            script->AddComments = false;
        }
    }
    // Each call also sets the side's MySQL flag, which AutoMatchKey and FindSourceTable read
    // later.
    FSrcScripter = MakeScripter(AProject->SourceDataSchema(), ScripterFactory, FSrcIsMySQL);
    FTgtScripter = MakeScripter(AProject->TargetDataSchema(), ScripterFactory, FTgtIsMySQL);
}

TDC_DataMapper::~TDC_DataMapper() = default;

// A null schema gives no manager and leaves IsMySQL as it was; otherwise IsMySQL is set even when
// the factory then returns nullptr.
std::unique_ptr<TScriptManager> TDC_DataMapper::MakeScripter(TBaseSchema* Schema, const TDCScripterFactory& Factory,
                                                             bool& IsMySQL) const
{
    if (!Schema) {
        return nullptr;
    }
    IsMySQL = Schema->SchemaType() == ltMySQL;
    // A given factory takes over entirely: the default dialect managers are used only when no
    // factory is set.
    std::unique_ptr<TScriptManager> manager = Factory ? Factory(Schema) : DefaultScripter(Schema);
    if (!manager) {
        return nullptr;
    }
    // The extended, property and additional-object output is switched off only for a SQL Server
    // schema whose manager derives from TDialectScriptManager; other managers keep their own
    // settings.
    if (auto* dialect = dynamic_cast<TDialectScriptManager*>(manager.get());
        dialect && Schema->SchemaType() == ltSQLServer) {
        dialect->ShowExtended = false;
        dialect->ShowProperties = false;
        dialect->IncludeAddionalObjects = false;
    }
    manager->SetOptions(FScripterOptions.get());
    manager->SetMapList(FProject->MapList());
    manager->GenScriptMode = gsmCompare;
    manager->ScriptHintMode = hmNone;
    // Brackets are off by default; SelectExpression turns them on for its single Describe call
    // through TBracketsOn.
    manager->WithBrackets = false;
    return manager;
}

// ---------------------------------------------------------------------------
// Settings of the project

TBaseDataMapOptions* TDC_DataMapper::MapOptions() const
{
    // Returns nullptr when the project has no options; every reader of the result treats that as
    // all matching options being off, apart from name case, which is then ignored.
    return FProject->Options() ? FProject->Options()->DataMapOptions() : nullptr;
}

bool TDC_DataMapper::IgnoreCaseInNames() const
{
    const TBaseDataMapOptions* options = MapOptions();
    // With no options, names compare without regard to case.
    return !options || options->IgnoreObjectNameCase;
}

// Reads the project's selection flag N; the numbers used throughout are the project's own.
bool TDC_DataMapper::Flag(int N) const { return FProject->GetSelectionFlag(N); }

bool TDC_DataMapper::IsAutomatic() const { return FProject->UpdateMode() == 1; }

// True only while a map runs (Running) and the project is in update mode 2.
bool TDC_DataMapper::ManualRun() const { return Running && FProject->UpdateMode() == 2; }

TScriptManager* TDC_DataMapper::Scripter(TSide Side) const
{
    // Any value other than Source selects the target manager, which may be null.
    return Side == TSide::Source ? FSrcScripter.get() : FTgtScripter.get();
}

TBaseSchema* TDC_DataMapper::Schema(TSide Side) const
{
    return Side == TSide::Source ? FProject->SourceDataSchema() : FProject->TargetDataSchema();
}

// Lower-cases when case is ignored, removes underscores and spaces when the options ask, and
// always removes double quotes: with both options on, "\"My_Table\"" becomes "mytable". All name
// matching in this file goes through it, so a change here changes what pairs.
QString TDC_DataMapper::NormaliseName(const QString& AName) const
{
    const TBaseDataMapOptions* options = MapOptions();
    QString name = IgnoreCaseInNames() ? AName.toLower() : AName;
    if (options && options->IgnoreUnderscore_inName) {
        name.remove(u'_');
    }
    if (options && options->IgnoreSpace_inName) {
        name.remove(u' ');
    }
    name.remove(u'"');
    return name;
}

// Returns the first primary key in list order; failing that the first unique key; failing that
// nullptr. A later primary key still wins over an earlier unique key, because the loop only
// returns early on a primary key.
TConstraintObject* TDC_DataMapper::ChooseKeyIndex(const TBaseObject* AObject)
{
    const TBaseList* keys = AObject ? ObjectKeys(AObject) : nullptr;
    if (!keys) {
        return nullptr;
    }
    TConstraintObject* unique = nullptr;
    for (int i = 0; i < keys->Count(); ++i) {
        // Entries that are not constraint objects are skipped rather than ending the search.
        auto* key = ClassCast<TConstraintObject>(keys->Items(i));
        if (!key) {
            continue;
        }
        if (key->IsPK()) {
            return key;
        }
        if (!unique && IsUniqueKey(*key)) {
            unique = key;
        }
    }
    return unique;
}

// ---------------------------------------------------------------------------
// Columns

QString TDC_DataMapper::SelectExpression(TSide Side, TColumn* SchemaColumn, bool& ClrFilled) const
{
    // ClrFilled reports whether the column has no base type, which is how a CLR column shows here;
    // it is set before the manager test, so it holds even when no text comes back.
    TScriptManager* manager = Scripter(Side);
    const bool clr = SchemaColumn->BaseType.isEmpty();
    ClrFilled = clr;
    if (!manager) {
        return {};
    }
    TBracketsOn brackets(*manager);
    // A CLR column read as binary (ReadsRaw) gets the raw select form; every other column the
    // usual one.
    return manager->Describe(SchemaColumn, ReadsRaw(SchemaColumn) ? tdRawSelectColumn : tdSelectColumn).trimmed();
}

// True only for a column without a base type, and only when the project's compare options exist
// and ask for CLR types to be converted to binary.
bool TDC_DataMapper::ReadsRaw(const TColumn* SchemaColumn) const
{
    const TBaseDataCompareOptions* compare =
        FProject->Options() ? FProject->Options()->GetDataCompareOptions() : nullptr;
    return SchemaColumn->BaseType.isEmpty() && compare && compare->ConvertCLRDataTypes_ToBinary;
}

TColumnCompareTexts TDC_DataMapper::ColumnTexts(TSide Side, TColumn* SchemaColumn, bool WithSelect) const
{
    TScriptManager* manager = Scripter(Side);
    if (!manager) {
        // Without a manager the type text is the column's stored DataType and there is no select
        // expression.
        return {SchemaColumn->DataType, QString()};
    }
    // SQL Server's own manager writes both texts from one column script; a
    // manager made from it may describe columns its own way.
    if (typeid(*manager) == typeid(TSQLScriptManager)) {
        // None when no select text is wanted, otherwise the raw or the usual select form, as
        // ReadsRaw decides.
        const TSelectForm form = !WithSelect                 ? TSelectForm::None
                                 : ReadsRaw(SchemaColumn) ? TSelectForm::RawSelect
                                                          : TSelectForm::Select;
        TColumnCompareTexts texts =
            DescribeColumnCompareTexts(static_cast<TSQLScriptManager&>(*manager), SchemaColumn, form);
        texts.Select = std::move(texts.Select).trimmed();
        return texts;
    }
    // The generic path describes the type and the select expression in separate calls, the latter
    // through SelectExpression with brackets on.
    TColumnCompareTexts texts{manager->Describe(SchemaColumn, tdDataType), QString()};
    if (WithSelect) {
        bool clrFilled = false;
        texts.Select = SelectExpression(Side, SchemaColumn, clrFilled);
    }
    return texts;
}

// Fills one side of Column from the schema column. Place is the column's index in the object's
// full list, hidden and skipped columns included, and becomes FOriginalColPos; FirstListing marks
// a column being listed for a new entry, where temporal period columns also count as computed.
void TDC_DataMapper::DescribeColumn(TDCColumn& Column, TSide Side, TColumn* SchemaColumn, int Place,
                                    bool FirstListing)
{
    // A column listed afresh has no conversion yet; one the user set stays.
    const bool withSelect = (Side == TSide::Source ? Column.SrcCvt : Column.TgtCvt).isEmpty();
    // The select text is asked for only when this side has no conversion yet, so a stored
    // conversion is never overwritten.
    const TColumnCompareTexts texts = ColumnTexts(Side, SchemaColumn, withSelect);
    const QString& type = texts.DataType;
    bool computed = SchemaColumn->Computed;
    if (FirstListing) {
        // Period start and end columns are filled by the server.
        if (const auto* temporal = ClassCast<const TSQL2016Column>(SchemaColumn)) {
            // The two generated-always kinds tested here are treated as computed; any other value
            // leaves the schema's own Computed flag.
            computed = computed || temporal->GenAlwaysType == 1 || temporal->GenAlwaysType == 2;
        }
    }
    const bool notScriptable = !SchemaColumn->ColIsDataScriptable();
    const bool clr = SchemaColumn->BaseType.isEmpty();
    if (Side == TSide::Source) {
        Column.SrcCol = SchemaColumn->ColName();
        Column.SrcType = type;
        Column.SrcBaseType = SchemaColumn->BaseType;
        Column.FOriginalColPos = Place;
        Column.fIsSrcIdentity = SchemaColumn->Identity;
        Column.fIsSrcGUID = SchemaColumn->GUIDCol;
        Column.FIsSrcAllowNull = SchemaColumn->Nullable;
        Column.FIsSrcClr = clr;
        Column.FIsSrcUnicode = IsUnicodeCollation(SchemaColumn->Collation);
        // A column listed from the schema never starts with its type ignored; only a flag copied
        // from an existing column can set it.
        Column.FIsSrcIgnoreType = false;
        if (withSelect) {
            Column.SrcCvt = texts.Select;
        }
        Column.SrcComputed = computed;
        Column.FSrcNotScriptable = notScriptable;
    } else {
        Column.TgtCol = SchemaColumn->ColName();
        Column.TgtType = type;
        Column.TgtBaseType = SchemaColumn->BaseType;
        Column.FOriginalColPos = Place;
        Column.fIsTgtIdentity = SchemaColumn->Identity;
        Column.fIsTgtGUID = SchemaColumn->GUIDCol;
        Column.FIsTgtAllowNull = SchemaColumn->Nullable;
        Column.FIsTgtClr = clr;
        Column.FIsTgtUnicode = IsUnicodeCollation(SchemaColumn->Collation);
        Column.FIsTgtIgnoreType = false;
        if (withSelect) {
            Column.TgtCvt = texts.Select;
        }
        Column.TgtComputed = computed;
        Column.FTgtNotScriptable = notScriptable;
    }
    // Set from this side alone: the other side's computed or not-scriptable state is not looked at
    // here.
    Column.FIgnoreCompare = computed || notScriptable;
}

// Appends a one-sided column for each visible TColumn of the object, in list order; nothing is
// appended for an object without a column list.
void TDC_DataMapper::LoadEntryColumns(TDCTable* MapItem, const TBaseObject* AObject, TSide Side)
{
    const TBaseList* columns = ObjectColumns(AObject);
    for (int i = 0; columns && i < columns->Count(); ++i) {
        auto* schemaColumn = SchemaColumnAt(*columns, i);
        if (!schemaColumn || IsHiddenColumn(Schema(Side), schemaColumn)) {
            continue;
        }
        TDCColumn* column = MapItem->UnMappedCols()->Add();
        // Passes i, the position in the full list, so a skipped hidden column leaves a gap in
        // FOriginalColPos.
        DescribeColumn(*column, Side, schemaColumn, i, true);
        column->MapState = Side == TSide::Source ? cmsNoTarget : cmsNoSource;
        column->Selected = false;
    }
}

// Copies one side's fields only, leaving the other side of To as it was. FOriginalColPos is copied
// with the source side alone, which is why DoUnMapCol sets it by hand on the target copy.
void TDC_DataMapper::CopyColumnSide(TDCColumn& To, const TDCColumn& From, TSide Side) const
{
    if (Side == TSide::Source) {
        To.SrcCol = From.SrcCol;
        To.SrcType = From.GetSrcType();
        To.SrcBaseType = From.SrcBaseType;
        To.FOriginalColPos = From.FOriginalColPos;
        To.fIsSrcIdentity = From.fIsSrcIdentity;
        To.fIsSrcGUID = From.fIsSrcGUID;
        To.FIsSrcClr = From.FIsSrcClr;
        To.FIsSrcUnicode = From.FIsSrcUnicode;
        To.FIsSrcIgnoreType = From.FIsSrcIgnoreType;
        To.FIsSrcAllowNull = From.FIsSrcAllowNull;
        To.SrcCvt = From.SrcCvt;
        To.SrcComputed = From.SrcComputed;
        To.FSrcNotScriptable = From.FSrcNotScriptable;
    } else {
        To.TgtCol = From.TgtCol;
        To.TgtType = From.GetTgtType();
        To.TgtBaseType = From.TgtBaseType;
        To.fIsTgtIdentity = From.fIsTgtIdentity;
        To.fIsTgtGUID = From.fIsTgtGUID;
        To.FIsTgtClr = From.FIsTgtClr;
        To.FIsTgtUnicode = From.FIsTgtUnicode;
        To.FIsTgtIgnoreType = From.FIsTgtIgnoreType;
        To.FIsTgtAllowNull = From.FIsTgtAllowNull;
        To.TgtCvt = From.TgtCvt;
        To.TgtComputed = From.TgtComputed;
        To.FTgtNotScriptable = From.FTgtNotScriptable;
    }
}

// Appends a new mapped column built from the source side of ASrcCol and the target side of
// ATgtCol; a null argument adds nothing. With RemoveUnmap the first one-sided column matching each
// side by name and type is then deleted.
void TDC_DataMapper::DoMapCol(TDCTable* MTable, const TDCColumn* ASrcCol, const TDCColumn* ATgtCol,
                              bool RemoveUnmap)
{
    if (!MTable || !ASrcCol || !ATgtCol) {
        return;
    }
    // Add may move the collection's storage, so ASrcCol and ATgtCol are read only through the
    // copies once this line has run.
    TDCColumn* column = MTable->MappedCols()->Add();
    CopyColumnSide(*column, *ASrcCol, TSide::Source);
    CopyColumnSide(*column, *ATgtCol, TSide::Target);
    column->MapState = cmsMapped;
    column->Selected = true;
    // Unlike DescribeColumn, this does not include the not-scriptable flags.
    column->FIgnoreCompare =
        column->SrcComputed || column->TgtComputed || column->FIsSrcIgnoreType || column->FIsTgtIgnoreType;
    // PairColumns passes false: its callers hold pointers into the one-sided list, and a delete
    // here would shift them.
    if (!RemoveUnmap) {
        return;
    }
    // The one-sided columns may be the arguments: compare with the copies.
    TDC_Columns* oneSided = MTable->UnMappedCols();
    for (int i = 0; i < oneSided->Count(); ++i) {
        const TDCColumn* candidate = oneSided->GetItem(i);
        if (candidate->SrcCol == column->SrcCol && candidate->GetSrcType() == column->SrcType) {
            // Only the first match on each side is deleted, so a duplicate name and type stays
            // one-sided.
            oneSided->Delete(i);
            break;
        }
    }
    for (int i = 0; i < oneSided->Count(); ++i) {
        const TDCColumn* candidate = oneSided->GetItem(i);
        if (candidate->TgtCol == column->TgtCol && candidate->GetTgtType() == column->TgtType) {
            oneSided->Delete(i);
            break;
        }
    }
}

// True when the options exclude the column's base type as binary or timestamp, or, under SQL
// Server options, when it is an identity or GUID column that is to be ignored; with no options
// nothing is excluded.
bool TDC_DataMapper::ColumnExcluded(const TColumn* SchemaColumn) const
{
    const TBaseDataMapOptions* options = MapOptions();
    if (!options) {
        return false;
    }
    if (options->IgnoreBinary && TypeListed(SchemaColumn->BaseType, options->BinaryTypes())) {
        return true;
    }
    if (options->IgnoreTimestamps && TypeListed(SchemaColumn->BaseType, options->TimestampTypes())) {
        return true;
    }
    // Options of any other class stop here with false, so the identity and GUID settings apply
    // only to SQL Server options.
    if (const auto* sql = ClassCast<const TSQLSvrDataMapOptions>(options); sql) {
        return (sql->IgnoreIdentityColumns && SchemaColumn->Identity) ||
               (sql->IgnoreGUIDColumns && SchemaColumn->GUIDCol);
    }
    return false;
}

// Returns the index of the first unused column whose normalised target name equals the normalised
// source name, or -1 when there is none or that first candidate is excluded by the same rules as
// ColumnExcluded, applied to its target side.
int TDC_DataMapper::FindColumnMatch(const std::vector<const TDCColumn*>& Columns,
                                    const std::vector<QString>& TargetNames, const std::vector<bool>& Used,
                                    const QString& ASrcName) const
{
    // Normalised once per call; TargetNames were normalised once by PairColumns, so the two
    // compare like for like.
    const QString name = NormaliseName(ASrcName);
    const TBaseDataMapOptions* options = MapOptions();
    const auto* sql = ClassCast<const TSQLSvrDataMapOptions>(options);
    for (size_t i = 0; i < Columns.size(); ++i) {
        if (Used[i] || TargetNames[i] != name) {
            continue;
        }
        // The first column of the name decides, even when a later one would
        // qualify.
        const TDCColumn* candidate = Columns[i];
        if (options && ((options->IgnoreBinary && TypeListed(candidate->TgtBaseType, options->BinaryTypes())) ||
                        (options->IgnoreTimestamps &&
                         TypeListed(candidate->TgtBaseType, options->TimestampTypes())))) {
            return -1;
        }
        if (sql && ((sql->IgnoreIdentityColumns && candidate->fIsTgtIdentity) ||
                    (sql->IgnoreGUIDColumns && candidate->fIsTgtGUID))) {
            return -1;
        }
        return static_cast<int>(i);
    }
    return -1;
}

// Pairs the one-sided columns of Columns by name and adds each pair to MapItem. Used comes back
// with one entry per column, true for both columns of every pair made, so the caller can tell
// which stayed one-sided.
void TDC_DataMapper::PairColumns(TDCTable* MapItem, const std::vector<const TDCColumn*>& Columns,
                                 std::vector<bool>& Used)
{
    // Used is cleared and sized here, so the caller may pass it in any state.
    Used.assign(Columns.size(), false);
    std::vector<QString> targetNames;
    targetNames.reserve(Columns.size());
    for (const TDCColumn* column : Columns) {
        targetNames.push_back(NormaliseName(column->TgtCol));
    }
    // After each pair the scan starts again from the first column left: the
    // pair taken away may change the first match of a column skipped before.
    bool paired = true;
    // Worst case one full scan per pair: with n columns and p pairs, about p times n looks at
    // FindColumnMatch.
    while (paired) {
        paired = false;
        for (size_t i = 0; i < Columns.size(); ++i) {
            const TDCColumn* source = Columns[i];
            // Only columns that lack a target search for one; target-only columns are found
            // through FindColumnMatch.
            if (Used[i] || source->MapState != cmsNoTarget) {
                continue;
            }
            const int match = FindColumnMatch(Columns, targetNames, Used, source->SrcCol);
            // A column whose own target name matches its source name is not paired with itself.
            if (match < 0 || static_cast<size_t>(match) == i) {
                continue;
            }
            // Unless flag 8 or automatic mode, a column the user unselected stays one-sided.
            if (!Flag(8) && !IsAutomatic() && MapItem->IsUnSelectedCol(*source)) {
                continue;
            }
            // RemoveUnmap is false: the caller's pointers into the one-sided lists must stay valid
            // until pairing is over.
            DoMapCol(MapItem, source, Columns[match], false);
            Used[i] = true;
            Used[match] = true;
            paired = true;
            // The scan restarts from the first column, as the comment above explains.
            break;
        }
    }
}

// Pairs the one-sided columns of one pair among themselves, then deletes those paired from its
// one-sided list.
void TDC_DataMapper::AutoMapColumns(TDCTable* MapItem)
{
    if (!MapItem) {
        return;
    }
    TDC_Columns* oneSided = MapItem->UnMappedCols();
    std::vector<const TDCColumn*> columns;
    columns.reserve(oneSided->Count());
    for (int i = 0; i < oneSided->Count(); ++i) {
        // The vector holds the columns in list order, so used[i] below refers to the same index i
        // of the list.
        columns.push_back(oneSided->GetItem(i));
    }
    std::vector<bool> used;
    PairColumns(MapItem, columns, used);
    // Deleting from the back keeps the indexes still to be visited pointing at the same columns.
    for (int i = oneSided->Count() - 1; i >= 0; --i) {
        if (used[i]) {
            oneSided->Delete(i);
        }
    }
}

// Splits the mapped column at AMapColPos into a source-only and a target-only column. They go to
// NewSrc and NewTgt when given, otherwise back into MTable's own one-sided list. A position out of
// range does nothing.
void TDC_DataMapper::DoUnMapCol(TDCTable* MTable, int AMapColPos, TDCTable* NewSrc, TDCTable* NewTgt)
{
    if (!MTable || AMapColPos < 0 || AMapColPos >= MTable->MappedCols()->Count()) {
        return;
    }
    // A key column leaves the key first, so the other key columns are renumbered without a gap.
    if (MTable->MappedCols()->GetItem(AMapColPos)->IndexPos > 0) {
        RemoveIndexForCustom(AMapColPos, MTable);
    }
    // Read after RemoveIndexForCustom, which changes IndexPos values but not positions.
    const TDCColumn* column = MTable->MappedCols()->GetItem(AMapColPos);
    TDCColumn* source = (NewSrc ? NewSrc : MTable)->UnMappedCols()->Add();
    CopyColumnSide(*source, *column, TSide::Source);
    source->MapState = cmsNoTarget;
    source->Selected = false;
    // Unlike DoMapCol, a one-sided column also ignores compare when it is not scriptable.
    source->FIgnoreCompare = source->SrcComputed || source->FIsSrcIgnoreType || source->FSrcNotScriptable;
    TDCColumn* target = (NewTgt ? NewTgt : MTable)->UnMappedCols()->Add();
    CopyColumnSide(*target, *column, TSide::Target);
    target->FOriginalColPos = column->FOriginalColPos;
    target->MapState = cmsNoSource;
    target->Selected = false;
    target->FIgnoreCompare = target->TgtComputed || target->FIsTgtIgnoreType || target->FTgtNotScriptable;
    // AddToUnused is given the column before it is deleted, since the column no longer exists
    // after Delete.
    MTable->AddToUnused(*column);
    MTable->MappedCols()->Delete(AMapColPos);
    // Recomputed once the column is gone, so the key columns never list it.
    MTable->CalcIndexCols(false);
}

// Copies MTable's one-sided columns into the given entries: source-only to UnMapSrc, target-only
// to UnMapTgt. A null entry drops that side, and columns of any other state are not copied.
void TDC_DataMapper::TransferUnmapCols(TDCTable* MTable, TDCTable* UnMapSrc, TDCTable* UnMapTgt)
{
    if (!MTable) {
        return;
    }
    const TDC_Columns* oneSided = MTable->UnMappedCols();
    for (int i = 0; i < oneSided->Count(); ++i) {
        const TDCColumn* column = oneSided->GetItem(i);
        if (column->MapState == cmsNoTarget && UnMapSrc) {
            AddColumnCopy(*UnMapSrc->UnMappedCols(), *column);
        } else if (column->MapState == cmsNoSource && UnMapTgt) {
            AddColumnCopy(*UnMapTgt->UnMappedCols(), *column);
        }
    }
}

// ---------------------------------------------------------------------------
// Row keys

void TDC_DataMapper::ClearIndexForCustom(TDCTable* MTable)
{
    // Clearing turns the pair into a custom key with no columns: every IndexPos becomes -1 and the
    // key name is dropped.
    if (!MTable) {
        return;
    }
    MTable->HasCustomIndex = true;
    MTable->IndexName.clear();
    for (int i = 0; i < MTable->MappedCols()->Count(); ++i) {
        MTable->MappedCols()->GetItem(i)->IndexPos = -1;
    }
    MTable->CalcIndexCols(false);
}

// Gives the column the next key position, one past the highest in use: with positions 1 and 2
// taken it becomes 3, and with none taken, every IndexPos being -1 or 0, it becomes 1.
void TDC_DataMapper::AddIndexForCustom(int MapColPos, TDCTable* MTable)
{
    if (!MTable || MapColPos < 0 || MapColPos >= MTable->MappedCols()->Count()) {
        return;
    }
    int highest = 0;
    for (int i = 0; i < MTable->MappedCols()->Count(); ++i) {
        highest = std::max(highest, MTable->MappedCols()->GetItem(i)->IndexPos);
    }
    MTable->MappedCols()->GetItem(MapColPos)->IndexPos = highest + 1;
    MTable->CalcIndexCols(false);
}

// Takes a column out of the key and closes the gap: positions 1, 2 and 3 with 2 removed become 1
// and 2. A column that was not in the key (IndexPos 0 or less) changes nothing else.
void TDC_DataMapper::RemoveIndexForCustom(int MapColPos, TDCTable* MTable)
{
    if (!MTable || MapColPos < 0 || MapColPos >= MTable->MappedCols()->Count()) {
        return;
    }
    TDCColumn* removed = MTable->MappedCols()->GetItem(MapColPos);
    const int order = removed->IndexPos;
    removed->IndexPos = -1;
    if (order > 0) {
        for (int i = 0; i < MTable->MappedCols()->Count(); ++i) {
            TDCColumn* column = MTable->MappedCols()->GetItem(i);
            if (column->IndexPos > order) {
                --column->IndexPos;
            }
        }
    }
    MTable->CalcIndexCols(false);
}

// Counts IndexPos values of zero or more, so a column at 0 counts too while -1 does not; a null
// table gives 0.
int TDC_DataMapper::CustomIndexColsSelected(const TDCTable* MTable) const
{
    int count = 0;
    for (int i = 0; MTable && i < MTable->MappedCols()->Count(); ++i) {
        if (MTable->MappedCols()->GetItem(i)->IndexPos >= 0) {
            ++count;
        }
    }
    return count;
}

// Only the custom marker and the name are cleared; the IndexPos values stay, and CalcIndexCols is
// not called.
void TDC_DataMapper::NoIndex(TDCTable* MTable)
{
    if (MTable) {
        MTable->HasCustomIndex = false;
        MTable->IndexName.clear();
    }
}

// Lists the source table's keys as double-quoted display names joined by commas, such as
// "\"PK_T\",\"IX_T_Name\""; an empty string when the table or its keys are not found.
QString TDC_DataMapper::GetIndexList(const TDCTable* MTable) const
{
    const TBaseObject* table = MTable ? FindSourceTable(MTable) : nullptr;
    const TBaseList* keys = table ? ObjectKeys(table) : nullptr;
    QStringList names;
    for (int i = 0; keys && i < keys->Count(); ++i) {
        if (const auto* key = ClassCast<TConstraintObject>(keys->Items(i))) {
            names << u'"' + KeyName(*key) + u'"';
        }
    }
    return names.join(u',');
}

// Makes the named key of the source table the pair's key, numbering the mapped columns by the
// key's column order. When no key has that name the pair keeps the empty custom key made by
// ClearIndexForCustom.
void TDC_DataMapper::SetIndexTo(const QString& AIndexName, TDCTable* MTable)
{
    const TBaseObject* table = MTable ? FindSourceTable(MTable) : nullptr;
    if (!table) {
        return;
    }
    ClearIndexForCustom(MTable);
    const TBaseList* keys = ObjectKeys(table);
    for (int i = 0; keys && i < keys->Count(); ++i) {
        const auto* key = ClassCast<TConstraintObject>(keys->Items(i));
        // Names compare exactly here, with no case folding, unlike CheckKey.
        if (!key || KeyName(*key) != AIndexName) {
            continue;
        }
        MTable->IndexName = KeyName(*key);
        MTable->HasCustomIndex = false;
        int order = 1;
        for (int k = 0; k < key->Columns()->Count(); ++k) {
            const auto* keyColumn = key->Columns()->ItemAs<TBaseColumn>(k);
            for (int c = 0; keyColumn && c < MTable->MappedCols()->Count(); ++c) {
                TDCColumn* column = MTable->MappedCols()->GetItem(c);
                // A key column is found by the exact source column name; a key column that is not
                // mapped takes no number, so the numbers stay contiguous.
                if (column->SrcCol == keyColumn->ColName()) {
                    column->IndexPos = order++;
                }
            }
        }
        break;
    }
    MTable->CalcIndexCols(false);
}

// Marks the pair's key columns from the source key chosen by ChooseKeyIndex. The source and target
// keys must have the same number of columns; with no target key the source key stands in for both.
// FTgtHasPK is set whenever the target has a key, even when nothing is marked.
void TDC_DataMapper::SetKeyFromSchema(TDCTable* Pair, const TBaseObject* Src, const TBaseObject* Tgt)
{
    const TConstraintObject* sourceKey = ChooseKeyIndex(Src);
    const TConstraintObject* targetKey = ChooseKeyIndex(Tgt);
    if (targetKey) {
        Pair->FTgtHasPK = true;
    }
    if (!sourceKey) {
        return;
    }
    const TConstraintObject* partner = targetKey ? targetKey : sourceKey;
    if (partner->Columns()->Count() != sourceKey->Columns()->Count()) {
        return;
    }
    bool marked = false;
    // Positions follow the key's column order: for a key (a, b, c) with b not mapped, a gets 1 and
    // c gets 3, leaving 2 unused.
    for (int k = 0; k < sourceKey->Columns()->Count(); ++k) {
        const auto* keyColumn = sourceKey->Columns()->ItemAs<TBaseColumn>(k);
        for (int c = 0; keyColumn && c < Pair->MappedCols()->Count(); ++c) {
            TDCColumn* column = Pair->MappedCols()->GetItem(c);
            if (column->SrcCol == keyColumn->ColName()) {
                column->IndexPos = k + 1;
                marked = true;
                break;
            }
        }
    }
    // The key's name is kept only when at least one column was marked.
    if (marked) {
        Pair->IndexName = KeyName(*sourceKey);
    }
}

// ---------------------------------------------------------------------------
// Finding schema objects

TBaseObject* TDC_DataMapper::FindSchemaObject(TSide Side, const QString& AName, const QString& AOwner, bool IsView,
                                              int& Pos) const
{
    // Pos is -1 whenever nothing is found.
    Pos = -1;
    // Built exactly as Map builds the index keys; if the two differ, lookups through the index
    // miss while the fallback scan still finds the object.
    const QString key = NormaliseName(AOwner) + NameSeparator + NormaliseName(AName);
    // The index exists only inside Map, where the dropIndex guard resets it; at any other time the
    // schema list is scanned.
    if (FNameIndex) {
        const auto* found = FNameIndex->Find(Side == TSide::Source ? 0 : 1, IsView, key);
        if (!found) {
            return nullptr;
        }
        Pos = found->second;
        return found->first;
    }
    const TBaseSchema* schema = Schema(Side);
    const TBaseList* list = schema ? (IsView ? schema->Views() : schema->Tables()) : nullptr;
    // The scan normalises every object's name per call, which is what the index saves when many
    // pairs are looked up.
    for (int i = 0; list && i < list->Count(); ++i) {
        auto* object = ClassCast<TBaseObject>(list->Items(i));
        if (object && NormaliseName(object->Owner()) + NameSeparator + NormaliseName(object->Name()) == key) {
            Pos = i;
            return object;
        }
    }
    return nullptr;
}

// Finds the source table of a pair by normalised name and owner in the source schema's tables,
// never in its views; with FTgtIsMySQL set the owner is not compared. The first match wins.
TBaseObject* TDC_DataMapper::FindSourceTable(const TDCTable* MTable) const
{
    const TBaseSchema* schema = FProject->SourceDataSchema();
    const TBaseList* tables = schema ? schema->Tables() : nullptr;
    const QString name = NormaliseName(MTable->SrcTable);
    const QString owner = NormaliseName(MTable->SrcOwner);
    for (int i = 0; tables && i < tables->Count(); ++i) {
        auto* table = tables->ItemAs<TBaseObject>(i);
        if (table && NormaliseName(table->Name()) == name &&
            (FTgtIsMySQL || NormaliseName(table->Owner()) == owner)) {
            return table;
        }
    }
    return nullptr;
}

// Returns the first column whose normalised name matches, or nullptr when none does or that column
// is excluded or hidden.
TColumn* TDC_DataMapper::FindSchemaColumn(const TBaseObject* AObject, TSide Side, const QString& AName) const
{
    const QString name = NormaliseName(AName);
    const TBaseList* columns = ObjectColumns(AObject);
    for (int i = 0; columns && i < columns->Count(); ++i) {
        auto* column = SchemaColumnAt(*columns, i);
        if (!column || NormaliseName(column->ColName()) != name) {
            continue;
        }
        // The first column of the name decides, as when the pair was made.
        if (ColumnExcluded(column) || IsHiddenColumn(Schema(Side), column)) {
            return nullptr;
        }
        return column;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Table pairs

void TDC_DataMapper::AddNewEntry(TDCTable* MapItem, TBaseObject* SrcTable, TBaseObject* TgtTable, int ItemPos)
{
    // Resets MapItem and fills it from the given objects: name, owner, position, key name and view
    // flag for each side, then its columns as one-sided. With both objects given, the target's key
    // name is the one that stays.
    if (!MapItem) {
        return;
    }
    MapItem->MappedCols()->Clear();
    MapItem->UnMappedCols()->Clear();
    MapItem->IndexCols()->Clear();
    MapItem->SetSelected(false);
    if (SrcTable) {
        MapItem->SrcTable = SrcTable->Name();
        MapItem->SrcOwner = SrcTable->Owner();
        MapItem->SrcPos = ItemPos;
        MapItem->SrcFilter.clear();
        MapItem->FSrcNotAvail = false;
        // A table without a primary or unique key gets an empty key name.
        const TConstraintObject* key = ChooseKeyIndex(SrcTable);
        MapItem->IndexName = key ? KeyName(*key) : QString();
        MapItem->IsSrcView = ClassCast<const TBaseView>(SrcTable) != nullptr;
        MapItem->MapState = cmsNoTarget;
        LoadEntryColumns(MapItem, SrcTable, TSide::Source);
    }
    if (TgtTable) {
        MapItem->TgtTable = TgtTable->Name();
        MapItem->TgtOwner = TgtTable->Owner();
        MapItem->TgtPos = ItemPos;
        MapItem->FTgtNotAvail = false;
        const TConstraintObject* key = ChooseKeyIndex(TgtTable);
        MapItem->IndexName = key ? KeyName(*key) : QString();
        if (key) {
            MapItem->FTgtHasPK = true;
        }
        MapItem->IsTgtView = ClassCast<const TBaseView>(TgtTable) != nullptr;
        // Mapped only when a source was given too; a target alone makes a target-only entry.
        MapItem->MapState = SrcTable ? cmsMapped : cmsNoSource;
        LoadEntryColumns(MapItem, TgtTable, TSide::Target);
    }
}

// Decides whether a new pair starts selected. It is selected only when it has mapped columns and
// key columns, and then deselected again unless in automatic mode or flag 9 together with flag 7
// or 13; Force selects it in any case. A pair the project lists as unselected loses FNewMap and,
// unless flag 7 or automatic mode, is also excluded and deselected.
void TDC_DataMapper::ApplyNewPairSelection(TDCTable* Pair, bool Force)
{
    if (Pair->MappedCols()->Count() > 0 && Pair->IndexCols()->Count() > 0) {
        Pair->SetSelected(true);
        if (!IsAutomatic() && !((Flag(7) || Flag(13)) && Flag(9))) {
            Pair->SetSelected(false);
        }
    }
    if (Force) {
        Pair->SetSelected(true);
    }
    Pair->FNewMap = true;
    if (FProject->IsUnSelectedTable(*Pair)) {
        Pair->FNewMap = false;
        if (!Flag(7) && !IsAutomatic()) {
            Pair->FInclude = false;
            Pair->SetSelected(false);
        }
    }
}

// Adds a mapped pair made from the source side of ASrc and the target side of ATgt, which may be
// the same entry. Columns are paired in place, the rest copied as one-sided, positions and key
// come from the schemas, and with RemoveUnmap the entries used are deleted from the unmapped list.
// Returns false only for a null entry.
bool TDC_DataMapper::AddNewMapEntry(TDCTable* ASrc, TDCTable* ATgt, bool RemoveUnmap, bool Force, bool BestGuess)
{
    if (!ASrc || !ATgt) {
        return false;
    }
    TDCTable* pair = FProject->MappedTables()->Add();
    pair->SrcTable = ASrc->SrcTable;
    pair->SrcOwner = ASrc->SrcOwner;
    pair->SrcPos = ASrc->SrcPos;
    pair->SrcFilter = ASrc->SrcFilter;
    pair->TgtTable = ATgt->TgtTable;
    pair->TgtOwner = ATgt->TgtOwner;
    pair->TgtPos = ATgt->TgtPos;
    pair->TgtFilter = ATgt->TgtFilter;
    pair->MapState = cmsMapped;
    pair->IsSrcView = ASrc->IsSrcView;
    pair->IsTgtView = ATgt->IsTgtView;
    pair->IsUpdatable = true;
    // Auto and guess pair columns alike. The entries' columns are paired
    // where they are and only those left one-sided are copied to the pair.
    Q_UNUSED(BestGuess);
    std::vector<const TDCColumn*> columns;
    // Source entry's columns first, then the target entry's, so a source column searches all
    // candidates of both entries.
    for (const TDCTable* entry : {ASrc, ATgt}) {
        for (int i = 0; i < entry->UnMappedCols()->Count(); ++i) {
            columns.push_back(entry->UnMappedCols()->GetItem(i));
        }
    }
    std::vector<bool> used;
    PairColumns(pair, columns, used);
    // Copies are made while the entries still exist; RemoveUnMapTable below deletes them, and with
    // them the columns the pointers refer to.
    for (size_t i = 0; i < columns.size(); ++i) {
        if (!used[i]) {
            AddColumnCopy(*pair->UnMappedCols(), *columns[i]);
        }
    }
    int sourcePos = -1;
    int targetPos = -1;
    // Positions are looked up again in the schemas rather than taken from the entries; a missing
    // object leaves -1 and a null object, and SetKeyFromSchema then marks no key.
    const TBaseObject* source = FindSchemaObject(TSide::Source, pair->SrcTable, pair->SrcOwner, pair->IsSrcView,
                                                 sourcePos);
    const TBaseObject* target = FindSchemaObject(TSide::Target, pair->TgtTable, pair->TgtOwner, pair->IsTgtView,
                                                 targetPos);
    pair->SrcPos = sourcePos;
    pair->TgtPos = targetPos;
    SetKeyFromSchema(pair, source, target);
    // Must run after SetKeyFromSchema, which only sets IndexPos; ApplyNewPairSelection then reads
    // the key columns this produces.
    pair->CalcIndexCols(false);
    ApplyNewPairSelection(pair, Force);
    if (RemoveUnmap) {
        RemoveUnMapTable(ASrc);
        // Guards against deleting the same entry twice when one entry supplied both sides.
        if (ATgt != ASrc) {
            RemoveUnMapTable(ATgt);
        }
    }
    return true;
}

// The key is name first, then owner: "Orders" owned by "dbo" gives "orders", the separator, then
// "dbo" when case is ignored. The source side's MySQL flag decides for both sides, so source and
// target keys drop the owner together.
QString TDC_DataMapper::AutoMatchKey(const QString& AName, const QString& AOwner) const
{
    // A MySQL database is its own owner: its tables pair across databases.
    return NormaliseName(AName) + NameSeparator + (FSrcIsMySQL ? QString() : NormaliseName(AOwner));
}

// Name only, with the owner ignored, and lower-cased even when name case matters, so guessing
// pairs names across owners and case.
QString TDC_DataMapper::GuessMatchKey(const QString& AName) const { return NormaliseName(AName).toLower(); }

// Pairs unmapped entries that lack a target with unmapped entries that have one, by the auto or
// the guess key, deletes every entry paired, and returns the number of pairs made. Each entry
// takes part in one pair at most.
int TDC_DataMapper::MapTables(bool Force, bool Guess)
{
    TDC_Tables* unmapped = FProject->UnMappedTables();
    const int count = unmapped->Count();
    std::vector<TDCTable*> entries(count);
    // The entries that have a target, in list order, by the key they match
    // under; Next skips those already paired.
    struct TBucket {
        std::vector<int> Positions;
        size_t Next = 0;
    };
    QHash<QString, TBucket> targets;
    // Targets are bucketed in list order, so each candidate takes the first unpaired target of its
    // key: with source A at 0 and targets a at 1 and 2, A takes 1.
    for (int i = 0; i < count; ++i) {
        entries[i] = unmapped->GetItem(i);
        if (!entries[i]->TgtTable.isEmpty()) {
            const QString key =
                Guess ? GuessMatchKey(entries[i]->TgtTable) : AutoMatchKey(entries[i]->TgtTable, entries[i]->TgtOwner);
            targets[key].Positions.push_back(i);
        }
    }
    std::vector<bool> paired(count, false);
    int made = 0;
    for (int i = 0; i < count; ++i) {
        TDCTable* candidate = entries[i];
        // Only entries lacking a target, or ignored ones, look for a partner; entries that are
        // already paired are skipped too.
        if (paired[i] || (candidate->MapState != cmsNoTarget && candidate->MapState != cmsIgnored)) {
            continue;
        }
        const QString key =
            Guess ? GuessMatchKey(candidate->SrcTable) : AutoMatchKey(candidate->SrcTable, candidate->SrcOwner);
        const auto bucket = targets.find(key);
        if (bucket == targets.end()) {
            continue;
        }
        // Moves Next past targets already paired, so later candidates of the same key start after
        // them; a target is never unpaired again within the call.
        while (bucket->Next < bucket->Positions.size() && paired[bucket->Positions[bucket->Next]]) {
            ++bucket->Next;
        }
        int match = -1;
        for (size_t p = bucket->Next; p < bucket->Positions.size(); ++p) {
            const int position = bucket->Positions[p];
            // The scan does not move Next, because a target skipped only for being the candidate
            // itself stays free for others.
            if (!paired[position] && position != i) {
                match = position;
                break;
            }
        }
        if (match < 0) {
            continue;
        }
        // RemoveUnmap is false: the list must not shrink while the entries vector and bucket
        // positions refer to its indexes.
        AddNewMapEntry(candidate, entries[match], false, Force, false);
        paired[i] = true;
        paired[match] = true;
        ++made;
    }
    // Deleting from the back moves only the entries behind, which are few
    // once most are paired.
    for (int i = count - 1; i >= 0; --i) {
        if (paired[i]) {
            unmapped->Delete(i);
        }
    }
    return made;
}

int TDC_DataMapper::AutoMapTables(bool Force) { return MapTables(Force, false); }

int TDC_DataMapper::GuessMapTables(bool Force) { return MapTables(Force, true); }

// An index out of range does nothing.
void TDC_DataMapper::RemoveMapTable(int MapItemIndex)
{
    if (MapItemIndex >= 0 && MapItemIndex < FProject->MappedTables()->Count()) {
        UnMapTable(FProject->MappedTables()->GetItem(MapItemIndex));
    }
}

// Splits a mapped pair back into a source-only and a target-only unmapped entry, moves every
// mapped column apart into them, copies the pair's one-sided columns, and deletes the pair; MTable
// points to deleted memory afterwards.
void TDC_DataMapper::UnMapTable(TDCTable* MTable)
{
    const int index = MTable ? FProject->MappedTables()->IndexOf(MTable) : -1;
    if (index < 0) {
        return;
    }
    TDCTable* source = FProject->UnMappedTables()->Add();
    source->MapState = cmsNoTarget;
    source->SrcTable = MTable->SrcTable;
    source->SrcOwner = MTable->SrcOwner;
    source->SrcPos = MTable->SrcPos;
    source->SrcFilter = MTable->SrcFilter;
    source->IsSrcView = MTable->IsSrcView;
    TDCTable* target = FProject->UnMappedTables()->Add();
    target->MapState = cmsNoSource;
    target->TgtTable = MTable->TgtTable;
    target->TgtOwner = MTable->TgtOwner;
    target->TgtPos = MTable->TgtPos;
    target->TgtFilter = MTable->TgtFilter;
    target->IsTgtView = MTable->IsTgtView;
    // Always index 0: each DoUnMapCol deletes the column there, so the loop ends when the list is
    // empty.
    while (MTable->MappedCols()->Count() > 0) {
        DoUnMapCol(MTable, 0, source, target);
    }
    TransferUnmapCols(MTable, source, target);
    FProject->MappedTables()->Delete(index);
}

void TDC_DataMapper::RemoveUnMapTable(TDCTable* UnMapItem)
{
    const int index = UnMapItem ? FProject->UnMappedTables()->IndexOf(UnMapItem) : -1;
    if (index >= 0) {
        FProject->UnMappedTables()->Delete(index);
    }
}

int TDC_DataMapper::RemoveAutoMapTables()
{
    int removed = 0;
    TDC_Tables* pairs = FProject->MappedTables();
    // The index advances only when nothing was removed, because UnMapTable deletes the pair at i
    // and shifts the rest forward.
    for (int i = 0; i < pairs->Count();) {
        if (pairs->GetItem(i)->FNewMap) {
            UnMapTable(pairs->GetItem(i));
            ++removed;
        } else {
            ++i;
        }
    }
    return removed;
}

void TDC_DataMapper::SetSrcMapNotAvail()
{
    // Marks every pair's source as unavailable; UpdateMapped clears the mark for each pair whose
    // objects it finds.
    for (int i = 0; i < FProject->MappedTables()->Count(); ++i) {
        FProject->MappedTables()->GetItem(i)->FSrcNotAvail = true;
    }
}

void TDC_DataMapper::SortMapCols(TDCTable* MTable)
{
    if (MTable && MTable->MappedCols()->Count() > 0) {
        // A pair with no mapped columns is left as it is.
        MTable->MappedCols()->SortByOrgPos();
    }
}

// ---------------------------------------------------------------------------
// Refresh against freshly loaded schemas

void TDC_DataMapper::DeselectWithAlert(TDCTable* Pair, const QString& Alert)
{
    Pair->SetSelected(false);
    // Every deselection this file makes with a reason goes through here, so the reason always
    // lands in FAlertList.
    FAlertList << Alert;
}

// Records which side's object is missing, adds an alert for each missing side, and puts each found
// object in its side's found list, so that AddUnmappedObjects does not list it again as one-sided.
void TDC_DataMapper::KeepUnavailablePair(TDCTable* Pair, const TBaseObject* Src, const TBaseObject* Tgt)
{
    // The user's filters, key and conversions stay with the pair; the engine
    // skips a pair whose object is not available and warns about it.
    Pair->FSrcNotAvail = !Src;
    Pair->FTgtNotAvail = !Tgt;
    if (!Src) {
        FAlertList << QStringLiteral("The source %1 %2 was not found. The pair is kept and will not be compared.")
                          .arg(Pair->IsSrcView ? QStringLiteral("view") : QStringLiteral("table"),
                               PairName(Pair->SrcOwner, Pair->SrcTable));
    } else {
        FSrcFoundList.insert(Src);
    }
    if (!Tgt) {
        FAlertList << QStringLiteral("The target %1 %2 was not found. The pair is kept and will not be compared.")
                          .arg(Pair->IsTgtView ? QStringLiteral("view") : QStringLiteral("table"),
                               PairName(Pair->TgtOwner, Pair->TgtTable));
    } else {
        FTgtFoundList.insert(Tgt);
    }
}

// Refreshes every mapped pair against the current schemas. A pair whose objects are missing is
// kept and marked unavailable, except in a manual run with flag 11, where it is deleted and false
// is returned at once, leaving later pairs unrefreshed. Found pairs take the schema's spelling of
// names, refreshed columns and a checked key.
bool TDC_DataMapper::UpdateMapped()
{
    TDC_Tables* pairs = FProject->MappedTables();
    // With no pairs the found lists are not cleared, so AddUnmappedObjects then skips whatever
    // they still hold.
    if (pairs->Count() == 0) {
        return true;
    }
    FSrcFoundList.clear();
    FTgtFoundList.clear();
    // Records the pair count before any pair is dropped.
    pairs->FLastTableCount = pairs->Count();
    // The index advances only when the pair at i stays; after a delete the next pair moves into i.
    for (int i = 0; i < pairs->Count();) {
        TDCTable* pair = pairs->GetItem(i);
        int sourcePos = -1;
        int targetPos = -1;
        TBaseObject* source =
            FindSchemaObject(TSide::Source, pair->SrcTable, pair->SrcOwner, pair->IsSrcView, sourcePos);
        TBaseObject* target =
            FindSchemaObject(TSide::Target, pair->TgtTable, pair->TgtOwner, pair->IsTgtView, targetPos);
        if (!source || !target) {
            if (ManualRun() && Flag(11)) {
                pairs->Delete(i);
                return false;
            }
            pair->SrcPos = sourcePos;
            pair->TgtPos = targetPos;
            KeepUnavailablePair(pair, source, target);
            ++i;
            continue;
        }
        // Names and owners take the schema's spelling, since the lookup was by normalised name.
        pair->SrcTable = source->Name();
        pair->SrcOwner = source->Owner();
        pair->TgtTable = target->Name();
        pair->TgtOwner = target->Owner();
        pair->SrcPos = sourcePos;
        pair->TgtPos = targetPos;
        pair->FSrcNotAvail = false;
        pair->FTgtNotAvail = false;
        pair->MapState = cmsMapped;
        const TColumnRefresh refresh = RefreshColumns(pair, source, target);
        // RefreshColumns deleted a column under flag 12; the whole pair then goes as well.
        if (refresh == TColumnRefresh::LostColumn) {
            pairs->Delete(i);
            continue;
        }
        const QString name = PairName(pair->SrcOwner, pair->SrcTable);
        bool keyLost = refresh == TColumnRefresh::LostKeyColumn;
        if (keyLost) {
            DeselectWithAlert(pair, QStringLiteral("A key column of %1 was not found. The pair has been deselected.")
                                        .arg(name));
        } else if (!CheckKey(pair, source)) {
            keyLost = true;
        }
        pair->CalcIndexCols(false);
        // A pair whose key was already reported lost keeps its key name, and only one alert is
        // raised for it.
        if (!keyLost && pair->IndexCols()->Count() == 0) {
            pair->IndexName.clear();
            DeselectWithAlert(pair, QStringLiteral("%1 has no key column. The pair has been deselected.").arg(name));
        }
        // FTgtHasPK is refreshed only when the target is a table; for a view it keeps its earlier
        // value.
        if (const auto* targetTable = dynamic_cast<const TBaseTable*>(target)) {
            pair->FTgtHasPK = targetTable->HasPK();
        }
        FSrcFoundList.insert(source);
        FTgtFoundList.insert(target);
        ++i;
    }
    return true;
}

// An empty key name passes. Otherwise the first key whose name matches by SameText gives its own
// spelling to the pair; when none matches the pair is deselected with an alert and false is
// returned.
bool TDC_DataMapper::CheckKey(TDCTable* Pair, const TBaseObject* Src)
{
    if (Pair->IndexName.isEmpty()) {
        return true;
    }
    // The key was chosen from the keys and indexes together; a server may
    // report its name in another letter case, and its spelling is kept.
    const TBaseList* keys = ObjectKeys(Src);
    for (int i = 0; keys && i < keys->Count(); ++i) {
        const auto* key = ClassCast<TConstraintObject>(keys->Items(i));
        if (key && SameText(KeyName(*key), Pair->IndexName)) {
            Pair->IndexName = KeyName(*key);
            return true;
        }
    }
    DeselectWithAlert(Pair, QStringLiteral("The key %1 of %2 was not found. The pair has been deselected.")
                                .arg(Pair->IndexName, PairName(Pair->SrcOwner, Pair->SrcTable)));
    return false;
}

// Checks each mapped column of a pair against both objects. A missing non-key column is deleted
// with an alert, and a missing key column is kept but marked lost. Columns that appeared since are
// added as one-sided, and some flags or automatic mode pair them again.
TDC_DataMapper::TColumnRefresh TDC_DataMapper::RefreshColumns(TDCTable* Pair, const TBaseObject* Src,
                                                              const TBaseObject* Tgt)
{
    TDC_Columns* mapped = Pair->MappedCols();
    const TBaseList* sourceColumns = ObjectColumns(Src);
    std::unordered_set<const TColumn*> sourceFound;
    std::unordered_set<const TColumn*> targetFound;
    Pair->FLastColCount = mapped->Count();
    bool keyColumnLost = false;
    // The index advances only when the column stays; a deleted column's place is taken by the next
    // one.
    for (int i = 0; i < mapped->Count();) {
        TDCColumn* column = mapped->GetItem(i);
        TColumn* source = FindSchemaColumn(Src, TSide::Source, column->SrcCol);
        TColumn* target = FindSchemaColumn(Tgt, TSide::Target, column->TgtCol);
        if (!source || !target) {
            // In a manual run with flag 12 the first missing column deletes itself and ends the
            // refresh; UpdateMapped then deletes the pair.
            if (ManualRun() && Flag(12)) {
                mapped->Delete(i);
                return TColumnRefresh::LostColumn;
            }
            // When both sides are missing, only the source side's column is named in the alert.
            const QString missing = !source ? column->SrcCol : column->TgtCol;
            const QString table = !source ? PairName(Pair->SrcOwner, Pair->SrcTable)
                                          : PairName(Pair->TgtOwner, Pair->TgtTable);
            if (column->IndexPos > 0) {
                // The key stays as the user set it, so the pair can be
                // compared again once the column is back.
                FAlertList << QStringLiteral("The key column %1 in %2 was not found.").arg(missing, table);
                column->FLost = true;
                column->MapState = cmsLost;
                keyColumnLost = true;
                ++i;
                continue;
            }
            FAlertList << QStringLiteral("The column %1 in %2 was not found and is no longer compared.")
                              .arg(missing, table);
            mapped->Delete(i);
            continue;
        }
        RefreshColumn(Pair, *column, source, target);
        // The position is the source column's index in the full column list, hidden columns
        // included, as in LoadEntryColumns; 0 when the object has no column list.
        column->FOriginalColPos = sourceColumns ? sourceColumns->IndexOf(source) : 0;
        // The found sets keep AddNewSchemaColumns from listing a mapped column again as one-sided.
        sourceFound.insert(source);
        targetFound.insert(target);
        ++i;
    }
    AddNewSchemaColumns(Pair, Src, TSide::Source, sourceFound);
    AddNewSchemaColumns(Pair, Tgt, TSide::Target, targetFound);
    if (Flag(8) || IsAutomatic() || Flag(14)) {
        AutoMapColumns(Pair);
    }
    return keyColumnLost ? TColumnRefresh::LostKeyColumn : TColumnRefresh::Done;
}

// Refreshes both sides of a mapped column and marks it mapped and found again. FIgnoreCompare is
// only ever set here, never cleared, so a column ignored before stays ignored.
void TDC_DataMapper::RefreshColumn(TDCTable* Pair, TDCColumn& Column, TColumn* SrcCol, TColumn* TgtCol)
{
    RefreshColumnSide(Pair, Column, TSide::Source, SrcCol);
    RefreshColumnSide(Pair, Column, TSide::Target, TgtCol);
    Column.FLost = false;
    Column.MapState = cmsMapped;
    if (Column.SrcComputed || Column.TgtComputed || Column.FIsSrcIgnoreType || Column.FIsTgtIgnoreType ||
        Column.FSrcNotScriptable || Column.FTgtNotScriptable) {
        Column.FIgnoreCompare = true;
    }
}

// Compares the stored side of Column with the schema column, alerting on each change, then
// overwrites the stored values. The comparisons must come before the assignments, or no change
// would be seen. A conversion already set is kept; an empty one is written afresh.
void TDC_DataMapper::RefreshColumnSide(TDCTable* Pair, TDCColumn& Column, TSide Side, TColumn* SchemaColumn)
{
    const bool source = Side == TSide::Source;
    // The table name in alerts comes from the column's own table when it has one, otherwise from
    // the pair.
    const QString table = SchemaColumn->InTable ? SchemaColumn->InTable->DisplayName()
                                                : (source ? Pair->SrcTable : Pair->TgtTable);
    const QString name = SchemaColumn->ColName();
    QString& storedName = source ? Column.SrcCol : Column.TgtCol;
    if (storedName != name) {
        FAlertList << QStringLiteral("The column %1 in %2 had a name change however still meets the match criteria "
                                     "and has been updated.")
                          .arg(name, table);
    }
    bool& storedComputed = source ? Column.SrcComputed : Column.TgtComputed;
    if (storedComputed != SchemaColumn->Computed) {
        FAlertList << QStringLiteral("The column %1 in %2 has is now computed and will be ignored.").arg(name, table);
    }
    TScriptManager* manager = Scripter(Side);
    const QString type = manager ? manager->Describe(SchemaColumn, tdDataType) : SchemaColumn->DataType;
    const QString storedType = source ? Column.GetSrcType() : Column.GetTgtType();
    // The stored type is compared without square brackets: a fresh "[int]" matches a stored "int".
    if (storedType != WithoutBrackets(type)) {
        FAlertList << QStringLiteral("The type for %1 in %2 has changed.").arg(name, table);
    }
    QString baseType = SchemaColumn->BaseType;
    const TBaseSchema* schema = Schema(Side);
    // For Oracle the base type is the data type up to the first parenthesis: "NUMBER(10,2)" gives
    // "NUMBER", and a type without one is taken whole.
    if (schema && schema->SchemaType() == ltOracle) {
        const int bracket = SchemaColumn->DataType.indexOf(u'(');
        baseType = bracket < 0 ? SchemaColumn->DataType : SchemaColumn->DataType.left(bracket);
    }
    QString& storedBase = source ? Column.SrcBaseType : Column.TgtBaseType;
    if (storedBase != baseType) {
        FAlertList << QStringLiteral("The type for %1 in %2 has changed.").arg(name, table);
    }
    storedName = name;
    storedComputed = SchemaColumn->Computed;
    storedBase = baseType;
    // As elsewhere, a column without a base type counts as CLR.
    const bool clr = SchemaColumn->BaseType.isEmpty();
    QString& conversion = source ? Column.SrcCvt : Column.TgtCvt;
    bool clrFilled = false;
    if (conversion.isEmpty()) {
        // Only a new select expression can raise the CLR alert; a stored conversion never does.
        conversion = SelectExpression(Side, SchemaColumn, clrFilled);
        if (clrFilled) {
            FAlertList << QStringLiteral("The column %1 in %2 has a CLR column data type. The compare and scripting "
                                         "may not work as expected.")
                              .arg(name, table);
        }
    }
    if (source) {
        Column.SrcType = type;
        Column.fIsSrcIdentity = SchemaColumn->Identity;
        Column.fIsSrcGUID = SchemaColumn->GUIDCol;
        Column.FIsSrcAllowNull = SchemaColumn->Nullable;
        Column.FIsSrcClr = clr;
        Column.FIsSrcUnicode = IsUnicodeCollation(SchemaColumn->Collation);
        Column.FSrcNotScriptable = !SchemaColumn->ColIsDataScriptable();
    } else {
        Column.TgtType = type;
        Column.fIsTgtIdentity = SchemaColumn->Identity;
        Column.fIsTgtGUID = SchemaColumn->GUIDCol;
        Column.FIsTgtAllowNull = SchemaColumn->Nullable;
        Column.FIsTgtClr = clr;
        Column.FIsTgtUnicode = IsUnicodeCollation(SchemaColumn->Collation);
        Column.FTgtNotScriptable = !SchemaColumn->ColIsDataScriptable();
    }
}

// Appends a one-sided column for each visible column of the object that is neither among the
// mapped columns found (Found) nor already one-sided by name on this side, the name compared by
// SameText.
void TDC_DataMapper::AddNewSchemaColumns(TDCTable* Pair, const TBaseObject* AObject, TSide Side,
                                         const std::unordered_set<const TColumn*>& Found)
{
    const TBaseList* columns = ObjectColumns(AObject);
    TDC_Columns* oneSided = Pair->UnMappedCols();
    for (int i = 0; columns && i < columns->Count(); ++i) {
        auto* schemaColumn = SchemaColumnAt(*columns, i);
        if (!schemaColumn || Found.count(schemaColumn) > 0 || IsHiddenColumn(Schema(Side), schemaColumn)) {
            continue;
        }
        bool listed = false;
        // A linear scan per schema column: with c schema columns and u one-sided columns, up to c
        // times u comparisons.
        for (int c = 0; c < oneSided->Count() && !listed; ++c) {
            const TDCColumn* column = oneSided->GetItem(c);
            listed = SameText(Side == TSide::Source ? column->SrcCol : column->TgtCol, schemaColumn->ColName());
        }
        if (listed) {
            continue;
        }
        TDCColumn* column = oneSided->Add();
        // FirstListing is false, so period columns are not made computed the way a first listing
        // makes them.
        DescribeColumn(*column, Side, schemaColumn, i, false);
        column->MapState = Side == TSide::Source ? cmsNoTarget : cmsNoSource;
        column->Selected = false;
    }
}

// ---------------------------------------------------------------------------
// Mapping a project

void TDC_DataMapper::AddUnmappedObjects(TSide Side, bool Views)
{
    // Adds an unmapped entry for each table or view of one side that is not in that side's found
    // list, keeping the object's position in the schema list.
    const TBaseSchema* schema = Schema(Side);
    const TBaseList* list = schema ? (Views ? schema->Views() : schema->Tables()) : nullptr;
    const auto& found = Side == TSide::Source ? FSrcFoundList : FTgtFoundList;
    for (int i = 0; list && i < list->Count(); ++i) {
        auto* object = ClassCast<TBaseObject>(list->Items(i));
        if (!object || found.count(object) > 0) {
            continue;
        }
        TDCTable* entry = FProject->UnMappedTables()->Add();
        if (Side == TSide::Source) {
            AddNewEntry(entry, object, nullptr, i);
            // Set again after AddNewEntry so that the entry's state holds for this side whatever
            // AddNewEntry set.
            entry->MapState = cmsNoTarget;
        } else {
            AddNewEntry(entry, nullptr, object, i);
            entry->MapState = cmsNoSource;
        }
    }
}

// Rebuilds the unmapped list from scratch, source tables first and then target tables, so
// MapTables sees sources ahead of targets in list order.
void TDC_DataMapper::BuildUnmappedTables()
{
    FProject->UnMappedTables()->Clear();
    AddUnmappedObjects(TSide::Source, false);
    AddUnmappedObjects(TSide::Target, false);
}

void TDC_DataMapper::AddUnmappedViews()
{
    AddUnmappedObjects(TSide::Source, true);
    AddUnmappedObjects(TSide::Target, true);
}

// Maps the project against its loaded schemas: optionally refreshes the existing pairs, then,
// unless a run's settings say otherwise, rebuilds and auto-pairs the unmapped tables, and lists
// views when the options include them. Returns false when a schema is missing or UpdateMapped
// stops.
bool TDC_DataMapper::Map(bool WithUpdate)
{
    if (!FProject->SourceDataSchema() || !FProject->TargetDataSchema()) {
        return false;
    }
    // A run in update mode 3 with flag 15 switches the project to mode 2 for good, which also
    // makes ManualRun true from here on.
    if (Running && FProject->UpdateMode() == 3 && Flag(15)) {
        FProject->SetUpdateMode(2);
    }
    FNameIndex = std::make_unique<TNameIndex>();
    for (const TSide side : {TSide::Source, TSide::Target}) {
        const TBaseSchema* schema = Schema(side);
        for (const bool views : {false, true}) {
            // Both schemas were checked non-null above, so they are read here without a test.
            const TBaseList* list = views ? schema->Views() : schema->Tables();
            for (int i = 0; list && i < list->Count(); ++i) {
                if (auto* object = ClassCast<TBaseObject>(list->Items(i))) {
                    FNameIndex->Add(side == TSide::Source ? 0 : 1, views,
                                    NormaliseName(object->Owner()) + NameSeparator + NormaliseName(object->Name()),
                                    object, i);
                }
            }
        }
    }
    // The index points into the schemas, which may be replaced after Map.
    struct TDropIndex {
        // Holds a reference to the member, so the reset on leaving Map also covers the early false
        // return below and any exception.
        std::unique_ptr<TNameIndex>& Index;
        ~TDropIndex() { Index.reset(); }
    } dropIndex{FNameIndex};

    // UpdateMapped fills the found lists that BuildUnmappedTables and AddUnmappedViews use to
    // leave out objects already paired.
    if (WithUpdate && !UpdateMapped()) {
        return false;
    }
    // Outside a run the tables are always rebuilt and paired; inside one only in automatic mode or
    // with flag 9 together with flag 7 or 13.
    if (!Running || IsAutomatic() || ((Flag(7) || Flag(13)) && Flag(9))) {
        BuildUnmappedTables();
        AutoMapTables(false);
    }
    if (const TBaseDataMapOptions* options = MapOptions(); options && options->IncludeViews) {
        // Views are added after AutoMapTables, so this call lists views as one-sided but does not
        // pair them.
        AddUnmappedViews();
    }
    // Left unchanged on any false return above.
    FProject->Undefined = false;
    return true;
}

// ---------------------------------------------------------------------------
// Counters

int TDC_DataMapper::NumMappedSelected() const
{
    int count = 0;
    for (int i = 0; i < FProject->MappedTables()->Count(); ++i) {
        count += FProject->MappedTables()->GetItem(i)->Selected() ? 1 : 0;
    }
    return count;
}

int TDC_DataMapper::NumNotIncluded() const
{
    int count = 0;
    for (int i = 0; i < FProject->MappedTables()->Count(); ++i) {
        count += FProject->MappedTables()->GetItem(i)->FInclude ? 0 : 1;
    }
    return count;
}

int TDC_DataMapper::NumUnavailSrc() const
{
    int count = 0;
    for (int i = 0; i < FProject->MappedTables()->Count(); ++i) {
        count += FProject->MappedTables()->GetItem(i)->FSrcNotAvail ? 1 : 0;
    }
    return count;
}

int TDC_DataMapper::NumUnavailTgt() const
{
    int count = 0;
    for (int i = 0; i < FProject->MappedTables()->Count(); ++i) {
        count += FProject->MappedTables()->GetItem(i)->FTgtNotAvail ? 1 : 0;
    }
    return count;
}

int TDC_DataMapper::NumNoKey() const
{
    int count = 0;
    for (int i = 0; i < FProject->MappedTables()->Count(); ++i) {
        const TDCTable* pair = FProject->MappedTables()->GetItem(i);
        // Only included pairs count, so an excluded pair without key columns is not reported.
        count += pair->FInclude && pair->IndexCols()->Count() == 0 ? 1 : 0;
    }
    return count;
}

// Counts every unmapped entry, one-sided tables and views alike.
int TDC_DataMapper::NumUnmappedObjects() const { return FProject->UnMappedTables()->Count(); }
