/*
 * Computes what the details pane's object grid shows for one table: the columns for each display
 * mode, the row count, each row's object and each cell's text. Every row query goes through
 * ModeList, which picks the table's list for the mode anew on each call, so the grid reads the
 * schema objects live and keeps no copy. DetailsGridCellText dispatches by mode to a function for
 * each kind; that function casts the row object and picks a field by column index, and an object
 * of the wrong kind gives empty text. Index type texts come from a fixed table keyed by index type
 * and server family.
 */
#include "ui/schema/details_grid_texts.h"

#include "model/base_list.h"
#include "model/base_schema.h"
#include "model/base_table.h"
#include "model/column.h"
#include "model/constraint.h"
#include "model/foreign_key.h"
#include "model/index.h"
#include "model/mysql/mysql_keys.h"
#include "model/mysql/mysql_table.h"
#include "model/oracle/ora_table.h"
#include "model/sqlserver/sql_fulltext.h"
#include "model/sqlserver/sql_tables.h"
#include "model/trigger.h"
#include "project/options/options.h"
#include "script/script_manager.h"
#include "ui/schema/compare_display_rows.h"

#include <array>
#include <exception>
#include <new>

namespace {

// Returned by every full-text cell that has no value, including every cell except the name for
// MySQL full-text index rows.
const QString kNoFullText = QStringLiteral("No Full Text Available");

// The index "Type" texts by server; a null SQL Server text is the one the
// index itself makes (clustered or not, filtered, XML kind).
struct TIndexTypeTexts {
    TIndexType Type;
    const char* SQLServer;
    const char* MySQL;
    const char* Oracle;
};

// Searched linearly by DetailsIndexTypeText; an empty entry gives an empty cell, and so does a
// type that is missing from the table.
constexpr std::array<TIndexTypeTexts, 16> kIndexTypeTexts{{
    {itPrimary, "Primary Key", "Primary Key", ""},
    {itIndex, nullptr, "Index", "Index"},
    {itFunction, "", "", "Function Based"},
    {itReverse, "", "", "Reverse"},
    {itSpatial, "Spatial", "Spatial", ""},
    {itBitmap, "", "", "Bitmap"},
    {itFunctionReverse, "", "", "Function Based Reverse"},
    {itFunctionBitmap, "", "", "Functionm based Bitmap"},
    {itCluster, "", "", "Cluster"},
    {itIOT, "", "", "IOT - Top"},
    {itDomain, "", "", "Domain"},
    {itColumnStore, "Column Store", "", ""},
    {itClusterColumnStore, "Clustered Column Store", "", ""},
    {itHashIndex, "Hash Index", "", ""},
    {itXML, nullptr, "", "XML"},
    {itPXML, "", "", ""},
}};

// Null, hence zero rows, when the source has no table, the mode has no list, triggers have no
// schema, or a full-text table is neither TSQL2005Table nor TMySQLTable. A TSQL2005Table without a
// full-text index also gives null.
TBaseList* ModeList(const TDetailsGridSource& Source)
{
    TBaseTable* table = Source.Table();
    if (!table) {
        return nullptr;
    }
    switch (Source.Mode) {
    case gdmColumn: return table->Columns();
    case gdmIndex: return table->Indexes();
    case gdmForeignKey: return table->ForeignKeys();
    case gdmConstraint: return table->GetCombinedConstraints();
    case gdmTriggers: return Source.Schema ? Source.Schema->TriggersForObject(table) : nullptr;
    case gdmFullText:
        // The TSQL2005Table check comes first, so such a table lists its full-text columns and
        // never FullTextIndexes().
        if (dynamic_cast<TSQL2005Table*>(table)) {
            TFullTextIndex* index = table->GetFTI();
            return index ? index->FullTextColumns() : nullptr;
        }
        return dynamic_cast<TMySQLTable*>(table) ? table->FullTextIndexes() : nullptr;
    default: return nullptr;
    }
}

// Switches the project's internal script options off while a column is
// described, so the grid shows the project's own script settings, and on
// again afterwards, whatever the description does.
class TProjectScriptOptionsScope {
public:
    // Both ends test for a null Options, so a source without options describes with no switching.
    // The destructor sets the flag to true, also when Describe throws.
    explicit TProjectScriptOptionsScope(TOptions* Options)
        : FOptions(Options)
    {
        if (FOptions) {
            FOptions->UseInternalScriptOptions = false;
        }
    }
    ~TProjectScriptOptionsScope()
    {
        if (FOptions) {
            FOptions->UseInternalScriptOptions = true;
        }
    }
    TProjectScriptOptionsScope(const TProjectScriptOptionsScope&) = delete;
    TProjectScriptOptionsScope& operator=(const TProjectScriptOptionsScope&) = delete;

private:
    TOptions* FOptions;
};

// Without a script manager the data type and comment cells stay empty. The scope lives until
// Describe returns or throws, so the flag is set back either way.
QString DescribeColumnPart(const TDetailsGridSource& Source, TBasicObject* Column, TDescription Kind)
{
    if (!Source.Scripts) {
        return {};
    }
    const TProjectScriptOptionsScope scope(Source.Options);
    return Source.Scripts->Describe(Column, Kind);
}

// Index 2 is the Nullable check column. It gets no text here; its state comes from
// DetailsGridNullable.
QString ColumnCellText(const TDetailsGridSource& Source, TBasicObject* Object, int Column)
{
    auto* column = dynamic_cast<TColumn*>(Object);
    if (!column) {
        return {};
    }
    switch (Column) {
    case 0: return column->ColName();
    case 1: return DescribeColumnPart(Source, column, tdDataType);
    case 3: return column->DefaultValue;
    case 4: return DescribeColumnPart(Source, column, tdComment);
    default: return {};
    }
}

// The server family comes from the shown table before the cast; on a table of none of the three
// families every index cell is empty.
QString IndexCellText(const TDetailsGridSource& Source, TBasicObject* Object, int Column)
{
    const TIndexTextServer server = IndexTextServer(Source.Table());
    auto* index = dynamic_cast<TIndex*>(Object);
    if (!index || server == TIndexTextServer::None) {
        return {};
    }
    switch (Column) {
    case 0: return index->IndexName();
    case 1: return index->DisplayColumns(nullptr, false, false);
    case 2: return YesNoText(index->IsUnique);
    case 3: return DetailsIndexTypeText(*index, server);
    default: return {};
    }
}

// The reference table cell prefers the linked table's name and falls back to the stored name when
// the link is null. Column 3 lists the referenced columns.
QString ForeignKeyCellText(TBasicObject* Object, int Column)
{
    auto* key = dynamic_cast<TForeignKey*>(Object);
    if (!key) {
        return {};
    }
    switch (Column) {
    case 0: return key->KeyName;
    case 1: return key->DisplayColumns(nullptr, false, false);
    case 2: return key->RefTable ? key->RefTable->Name() : key->RefTableName;
    case 3: return key->DisplayColumns(key->References(), false, false);
    default: return {};
    }
}

QString ConstraintCellText(TBasicObject* Object, int Column)
{
    auto* constraint = dynamic_cast<TConstraint*>(Object);
    if (!constraint) {
        return {};
    }
    switch (Column) {
    case 0: return constraint->ConstraintName;
    // The constraint type appears as the integer value of its enum.
    case 1: return QString::number(static_cast<int>(constraint->ConstraintType));
    case 2: return constraint->DisplayColumns(nullptr, false, false);
    case 3: return constraint->CheckClause;
    default: return {};
    }
}

QString TriggerCellText(const TDetailsGridSource& Source, TBasicObject* Object, int Column)
{
    auto* trigger = dynamic_cast<TTrigger*>(Object);
    if (!trigger) {
        return {};
    }
    switch (Column) {
    case 0: return trigger->Name();
    case 1: return YesNoText(trigger->Enabled);
    case 2: return TBaseSchema::CvtTriggerType(trigger->TriggerType);
    case 3: return Source.Schema ? Source.Schema->CvtObjectType(trigger->ObjectType(), false, true) : QString();
    // The owner is qualified only when OwnerOwner is set: "s" and "t" give "s.t", and an empty
    // OwnerOwner gives "t".
    case 4:
        return trigger->OwnerOwner.isEmpty() ? trigger->OwnerName
                                             : trigger->OwnerOwner + QLatin1Char('.') + trigger->OwnerName;
    default: return {};
    }
}

// MySQL full-text indexes form one-column rows. For TSQLFullTextColumn rows, the active flag,
// catalog and unique index belong to the table's single full-text index, so every row repeats
// them. A missing column or index gives the placeholder in each cell.
QString FullTextCellText(const TDetailsGridSource& Source, TBasicObject* Object, int Column)
{
    if (auto* index = dynamic_cast<TMySQLFullTextIndex*>(Object)) {
        return Column == 0 ? index->IndexName : kNoFullText;
    }
    auto* column = dynamic_cast<TSQLFullTextColumn*>(Object);
    auto* index = Source.Table() ? dynamic_cast<TSQLFullTextIndex*>(Source.Table()->GetFTI()) : nullptr;
    if (!column || !index) {
        return kNoFullText;
    }
    switch (Column) {
    case 0: return column->ColName;
    case 1: return YesNoText(index->IndexActive);
    case 2: return QString::number(column->Language);
    case 3: return column->TypeCol;
    case 4: return index->Catalog;
    case 5: return index->UniqueIndex;
    default: return kNoFullText;
    }
}

} // namespace

// Null when Object is not a table, which empties every query that depends on the mode's list.
TBaseTable* TDetailsGridSource::Table() const
{
    return dynamic_cast<TBaseTable*>(Object);
}

QString YesNoText(bool Value)
{
    return Value ? QStringLiteral("Yes") : QStringLiteral("No");
}

// Initializers fill Caption, Width, Check, AutoSize and Centred in that order, so {"Nullable", 65,
// true, false, true} is a centred check column, while the Comment column takes the spare width.
// The full-text columns depend on the table type, checked in the same order as ModeList; any other
// table gets no columns.
QList<TDetailsGridColumn> DetailsGridColumns(const TDetailsGridSource& Source)
{
    switch (Source.Mode) {
    case gdmColumn:
        return {{QStringLiteral("Name"), 255}, {QStringLiteral("Data Type"), 150},
                {QStringLiteral("Nullable"), 65, true, false, true}, {QStringLiteral("Default"), 150},
                {QStringLiteral("Comment"), 150, false, true}};
    case gdmIndex:
        return {{QStringLiteral("Index Name"), 255}, {QStringLiteral("Columns"), 200},
                {QStringLiteral("Unique"), 60, true, false, true}, {QStringLiteral("Type"), 150}};
    case gdmForeignKey:
        return {{QStringLiteral("Key Name"), 255}, {QStringLiteral("Columns"), 150},
                {QStringLiteral("Reference Table"), 150}, {QStringLiteral("Ref Columns"), 150}};
    case gdmConstraint:
        return {{QStringLiteral("Name"), 255}, {QStringLiteral("Constraint Type"), 150},
                {QStringLiteral("Column/Check"), 150}, {QStringLiteral("Comment"), 150}};
    case gdmTriggers:
        return {{QStringLiteral("Trigger Name"), 255}, {QStringLiteral("Active"), 60, true, false, true},
                {QStringLiteral("Trigger Type"), 150}, {QStringLiteral("Owner Type"), 150},
                {QStringLiteral("Owner Name"), 150}};
    case gdmFullText:
        if (dynamic_cast<TSQL2005Table*>(Source.Object)) {
            return {{QStringLiteral("Column"), 255}, {QStringLiteral("Active"), 60, true, false, true},
                    {QStringLiteral("Language"), 150}, {QStringLiteral("Blob Type Column"), 150},
                    {QStringLiteral("Catalog"), 150}, {QStringLiteral("Index"), 150}};
        }
        if (dynamic_cast<TMySQLTable*>(Source.Object)) {
            return {{QStringLiteral("Index Name"), 255}};
        }
        return {};
    default: return {};
    }
}

int DetailsGridRowCount(const TDetailsGridSource& Source)
{
    const TBaseList* list = ModeList(Source);
    return list ? list->Count() : 0;
}

// Rebuilds the mode's list on each call and checks Row against its current count; an item that is
// not a TBasicObject comes back null.
TBasicObject* DetailsGridRowObject(const TDetailsGridSource& Source, int Row)
{
    const TBaseList* list = ModeList(Source);
    if (!list || Row < 0 || Row >= list->Count()) {
        return nullptr;
    }
    return dynamic_cast<TBasicObject*>(list->Items(Row));
}

QString DetailsGridCellText(const TDetailsGridSource& Source, int Row, int Column)
{
    // The full-text path runs outside the try, so an exception from it reaches the caller.
    if (Source.Mode == gdmFullText) {
        return FullTextCellText(Source, DetailsGridRowObject(Source, Row), Column);
    }
    try {
        TBasicObject* object = DetailsGridRowObject(Source, Row);
        switch (Source.Mode) {
        case gdmColumn: return ColumnCellText(Source, object, Column);
        case gdmIndex: return IndexCellText(Source, object, Column);
        case gdmForeignKey: return ForeignKeyCellText(object, Column);
        case gdmConstraint: return ConstraintCellText(object, Column);
        case gdmTriggers: return TriggerCellText(Source, object, Column);
        default: return {};
        }
    } catch (const std::bad_alloc&) {
        // Out-of-memory goes on to the caller; other standard exceptions give an empty cell.
        throw;
    } catch (const std::exception&) {
        // A cell the script manager cannot describe stays empty; the grid
        // keeps painting the other cells.
        return {};
    }
}

bool DetailsGridNullable(const TDetailsGridSource& Source, int Row)
{
    // False for a row without an object and for any row object that is not a TColumn.
    const auto* column = dynamic_cast<const TColumn*>(DetailsGridRowObject(Source, Row));
    return column && column->Nullable;
}

TIndexTextServer IndexTextServer(const TBasicObject* Table)
{
    // Checked in the order SQL Server, MySQL, Oracle; the first matching table type decides.
    if (dynamic_cast<const TSQLTable*>(Table)) {
        return TIndexTextServer::SQLServer;
    }
    if (dynamic_cast<const TMySQLTable*>(Table)) {
        return TIndexTextServer::MySQL;
    }
    if (dynamic_cast<const TOracleTable*>(Table)) {
        return TIndexTextServer::Oracle;
    }
    return TIndexTextServer::None;
}

QString DetailsIndexTypeText(const TIndex& Index, TIndexTextServer Server)
{
    // The first entry with the index's type decides. For SQL Server a null entry defers to
    // IndexKindText on the index. For example, itPrimary gives "Primary Key" for SQL Server and
    // MySQL but empty text for Oracle.
    for (const TIndexTypeTexts& texts : kIndexTypeTexts) {
        if (texts.Type != Index.IndexType) {
            continue;
        }
        switch (Server) {
        case TIndexTextServer::SQLServer:
            return texts.SQLServer ? QString::fromLatin1(texts.SQLServer) : IndexKindText(&Index);
        case TIndexTextServer::MySQL: return QString::fromLatin1(texts.MySQL);
        case TIndexTextServer::Oracle: return QString::fromLatin1(texts.Oracle);
        case TIndexTextServer::None: return {};
        }
    }
    return {};
}
