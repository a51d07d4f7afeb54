/*
 * Implements the SQL Server index classes, one per server level, and decides what becomes of an
 * index copied from another model. TransInt and TransStr run for each property during the copy,
 * test the source's class name for Oracle or MySQL, and then translate a value or set AbortCopy;
 * each level's LevelLacks names the kinds that level has no room for. SetTableView then binds the
 * index, adds a first partition and completes a MySQL spatial index. The warning it raises goes
 * through the map list that TransInt stored, so that TransInt call must come first. SortIndex
 * orders indexes by kind, clustering, uniqueness and name.
 */
#include "model/sqlserver/sql_index.h"

#include "model/base_list.h"
#include "model/base_table.h"
#include "core/class_name_match.h"
#include "core/class_registry.h"
#include "model/column.h"
#include "model/constraint_col.h"
#include "model/conversion_alert.h"
#include "core/locale_compare.h"
#include "model/sqlserver/sql_tables.h"
#include "model/sqlserver/table_partition.h"
#include "core/format_invariant.h"
#include "core/name_quoting.h"
#include "core/string_list.h"
#include "core/text_routines.h"

#include <initializer_list>

namespace {

bool FromOracle(const TPersistent* Source)
{
    // Matches any class name containing "ora"; TSQL2005Index::TransInt tests for the longer
    // "oracle" instead.
    return ClassNameContains(Source, QLatin1StringView("ora"));
}

bool FromMySQL(const TPersistent* Source)
{
    return ClassNameContains(Source, QLatin1StringView("mysql"));
}

bool IsAnyOf(TIndexType Kind, std::initializer_list<TIndexType> Kinds)
{
    for (TIndexType k : Kinds) {
        if (k == Kind) {
            return true;
        }
    }
    return false;
}

// Primary XML indexes sort after every other kind, hash indexes first.
int SortKind(TIndexType Kind)
{
    // Example: a hash index keys as 0, a primary XML index as 15, and any other kind as its enum
    // value.
    switch (Kind) {
    case itPXML:
        return 15;
    case itHashIndex:
        return 0;
    default:
        return static_cast<int>(Kind);
    }
}

// Secondary XML indexes come after their primary one.
int SortSubKind(const TSQL2005Index& Item, bool BothAre2014)
{
    // When both items are 2014 indexes, the stored XML_Index_Type orders them; otherwise a
    // secondary XML index, one with an XMLSecondaryType, gets 5 and every other index gets 0.
    if (BothAre2014) {
        return Item.XML_Index_Type;
    }
    return Item.IndexType == itXML && !Item.XMLSecondaryType.isEmpty() ? 5 : 0;
}

bool IsOfType(const TColumn& Column, QStringView TypeName)
{
    return QStringView(Column.BaseType).compare(TypeName, Qt::CaseInsensitive) == 0
           || QStringView(Column.DataType).compare(TypeName, Qt::CaseInsensitive) == 0;
}

QString Flag(bool Value)
{
    return Value ? QStringLiteral("0") : QStringLiteral("1");
}

QString TieKey(const TIndex& Item)
{
    // Flag writes true as "0", so a clustered unique index IX_A keys as "0 0 IX_A" and sorts
    // before a non-clustered unique one, which keys as "1 0 IX_A".
    return FormatInvariant(QStringLiteral("%s %s %s"), Flag(Item.IsClustered), Flag(Item.IsUnique), Item.IndexName());
}

} // namespace

QString TSQLXMLPath::NoCompareList() const
{
    return TBaseObject::NoCompareList() + QStringLiteral(" PathID, ");
}

// ---------------------------------------------------------------------------

TSQLIndex::TSQLIndex()
    : FXMLPaths(std::make_unique<TBaseList>(QStringLiteral("XMLPaths"),
                                            &TClassRegistry::ClassOf(typeid(TSQLXMLPath))))
{
}

// Defined here, where TBaseList is complete, because the header only forward-declares it for the
// unique_ptr member.
TSQLIndex::~TSQLIndex() = default;

QString TSQLIndex::TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                            TDataMapList* FuncMapList)
{
    QString result = TIndex::TransStr(Value, PropName, ObjClass, FuncMapList);
    // Only a MySQL index named PRIMARY, in any case, is renamed, and NeedsNameFixup flags the
    // placeholder name.
    if (FromMySQL(ObjClass) && PropName == QLatin1String("IndexName")
        && result.compare(QLatin1String("PRIMARY"), Qt::CaseInsensitive) == 0) {
        result = QStringLiteral("PK_%%%%");
        NeedsNameFixup = true;
    }
    return result;
}

int TSQLIndex::TransInt(int Value, const QString& PropName, const TPersistent* ObjClass, TDataMapList* FuncMapList)
{
    int result = TIndex::TransInt(Value, PropName, ObjClass, FuncMapList);
    // For an Oracle IndexType, a function index becomes a plain one; any kind ordered after
    // itFunction sets AbortCopy, and its value is still returned unchanged.
    if (FromOracle(ObjClass) && PropName == QLatin1String("IndexType")) {
        if (result == itFunction) {
            result = itIndex;
        } else if (result > itFunction) {
            AbortCopy = true;
        }
    }
    // Runs for every integer property, not only IndexType, so IsPrimaryKey is copied from any
    // TSQLIndex source with "tsql" in its class name.
    if (const auto* source = dynamic_cast<const TSQLIndex*>(ObjClass);
        source && ClassNameContains(source, QLatin1StringView("tsql"))) {
        IsPrimaryKey = source->IsPrimaryKey;
    }
    return result;
}

// ---------------------------------------------------------------------------

TSQL2005Index::TSQL2005Index() : FIncluded(std::make_unique<TStringList>()) {}

TSQL2005Index::~TSQL2005Index() = default;

bool TSQL2005Index::LevelLacks(TIndexType Kind, int XMLIndexType) const
{
    // The 2005 level has no XML index types above 0 and none of the spatial, columnstore or hash
    // kinds.
    return XMLIndexType > 0 || IsAnyOf(Kind, {itSpatial, itColumnStore, itClusterColumnStore, itHashIndex});
}

// The included columns travel as a published list of their own, so the
// copier carries them; copying them here as well would list each twice.
int TSQL2005Index::TransInt(int Value, const QString& PropName, const TPersistent* ObjClass,
                            TDataMapList* FuncMapList)
{
    const int result = TSQLIndex::TransInt(Value, PropName, ObjClass, FuncMapList);
    // Only IndexType from another SQL Server model is judged here; a null, MySQL or Oracle source
    // keeps the base result.
    if (!ObjClass || FromMySQL(ObjClass) || ClassNameContains(ObjClass, QLatin1StringView("oracle"))
        || PropName != QLatin1String("IndexType")) {
        return result;
    }
    // A source at the same or a lower level fits this class, so only a move down in level is
    // checked.
    if (IndexClassLevel(ClassName()) >= IndexClassLevel(ObjClass->ClassName())) {
        return result;
    }
    const auto* source2014 = dynamic_cast<const TSQL2014Index*>(ObjClass);
    // Only a 2014 source supplies its XML_Index_Type; any other source is tested as 0.
    if (LevelLacks(static_cast<TIndexType>(result), source2014 ? source2014->XML_Index_Type : 0)) {
        AbortCopy = true;
    }
    return result;
}

QString TSQL2005Index::DisplayIncColumns() const
{
    QStringList names;
    for (int i = 0; i < FIncluded->Count(); ++i) {
        names << QuoteWith(FIncluded->Strings(i), QLatin1Char('['));
    }
    return names.join(QStringLiteral(", "));
}

bool TSQL2005Index::FixUpSnapshot()
{
    // An XML index that names no primary XML index is promoted to itPXML; the 2008 SetTableView
    // turns an itPXML index that does name one back into itXML.
    if (IndexType == itXML && XMLPrimaryIndex.isEmpty()) {
        IndexType = itPXML;
    }
    return true;
}

int TSQL2005Index::SortIndex(const TPersistent* Item1, const TPersistent* Item2)
{
    const auto* a = dynamic_cast<const TSQL2005Index*>(Item1);
    const auto* b = dynamic_cast<const TSQL2005Index*>(Item2);
    if (a && b) {
        const bool both2014 = dynamic_cast<const TSQL2014Index*>(a) && dynamic_cast<const TSQL2014Index*>(b);
        const auto kindKey = [both2014](const TSQL2005Index& Item) {
            return FormatInvariant(QStringLiteral("%2d %2d"), SortKind(Item.IndexType), SortSubKind(Item, both2014));
        };
        const int byKind = CompareTextLocale(kindKey(*a), kindKey(*b));
        return byKind != 0 ? byKind : CompareTextLocale(TieKey(*a), TieKey(*b));
    }
    return TIndex::SortIndex(Item1, Item2);
}

// ---------------------------------------------------------------------------

TSQL2008Index::TSQL2008Index()
    : FPartitions(std::make_unique<TBaseList>(QStringLiteral("Index Partitions"),
                                              &TClassRegistry::ClassOf(typeid(TSQLTablePartition))))
{
}

TSQL2008Index::~TSQL2008Index() = default;

TGridLevel TSQL2008Index::ComparedGrid(TGridLevel Stored) const
{
    return IsComparing && Stored == glNotSet ? glMedium : Stored;
}

bool TSQL2008Index::LevelLacks(TIndexType Kind, int XMLIndexType) const
{
    return XMLIndexType > 1 || IsAnyOf(Kind, {itColumnStore, itClusterColumnStore, itHashIndex});
}

// Only a class below the 2014 level lacks these kinds; raising a 2014 index
// to a later level keeps them.
int TSQL2008Index::TransInt(int Value, const QString& PropName, const TPersistent* ObjClass,
                            TDataMapList* FuncMapList)
{
    int result = TSQL2005Index::TransInt(Value, PropName, ObjClass, FuncMapList);
    // This also holds in TSQL2012Index and TSQLAZ12Index, while a TSQL2014Index or any subclass of
    // it keeps the kind.
    if (PropName == QLatin1String("IndexType") && dynamic_cast<const TSQL2014Index*>(ObjClass)
        && !dynamic_cast<const TSQL2014Index*>(this)
        && (result == itClusterColumnStore || result == itHashIndex)) {
        result = itIndex;
    }
    if (FromMySQL(ObjClass)) {
        FMySQLMapList = FuncMapList;
    }
    return result;
}

void TSQL2008Index::SetTableView(TPersistent* TableViewObject, TPersistent* OriginalObject)
{
    TSQL2005Index::SetTableView(TableViewObject, OriginalObject);
    // Only a table of the 2008 table class or a subclass gets a partition; statistics never do,
    // and an index that already has partitions keeps them.
    if (dynamic_cast<const TSQL2008Table*>(InTableView) && !Statistic
        && Partitions()->Count() == 0) {
        AddFirstPartition();
    }
    // An XML index that names its primary XML index is a secondary one, so it goes back from
    // itPXML to itXML.
    if (IndexType == itPXML && !XMLPrimaryIndex.isEmpty()) {
        IndexType = itXML;
    }
    if (FromMySQL(OriginalObject) && IndexType == itSpatial && InTableView) {
        CompleteMySQLSpatialIndex();
    }
}

void TSQL2008Index::AddFirstPartition()
{
    auto partition = std::make_unique<TSQLTablePartition>();
    partition->Partition = 1;
    Partitions()->Add(std::move(partition));
}

// MySQL does not record the grid and bounding box that a SQL Server
// spatial index needs, so the server's usual values stand in for them.
void TSQL2008Index::CompleteMySQLSpatialIndex()
{
    auto* table = dynamic_cast<TBaseTable*>(InTableView);
    if (!table) {
        return;
    }
    // The warning goes to whatever FMySQLMapList holds, which stays null unless a TransInt call
    // with a MySQL source came first.
    AddConversionWarning(FMySQLMapList,
                         FormatInvariant(QStringLiteral("Spatial Index from MySQL for Table %s does not have enough "
                                                        "infomation for transfer. The required defaults have been "
                                                        "guessed."),
                                         table->DisplayName()));
    // Only table columns that the index also lists are looked at; when several match, the last
    // geometry or geography column decides the type.
    for (int i = 0; i < table->Columns()->Count(); ++i) {
        const auto* column = table->Columns()->ItemAs<TColumn>(i);
        if (!column || !HasColumnNamed(column->ColName())) {
            continue;
        }
        if (IsOfType(*column, u"geometry")) {
            SetGuessedGeometryDefaults();
        } else if (IsOfType(*column, u"geography")) {
            // A geography index gets only the type and cell count; the box and grid levels stay as
            // they were.
            SpatialIndexType = siGeography;
            CellsPerObject = 16;
        }
    }
    // The first primary-key index of the table, not this index, is made clustered, and the loop
    // stops there.
    for (int i = 0; i < table->Indexes()->Count(); ++i) {
        if (auto* index = table->Indexes()->ItemAs<TIndex>(i); index && index->IsPK()) {
            index->IsClustered = true;
            break;
        }
    }
}

void TSQL2008Index::SetGuessedGeometryDefaults()
{
    SpatialIndexType = siGeometry;
    CellsPerObject = 16;
    BoxXMin = 0;
    BoxYMin = 0;
    BoxXMax = 500;
    BoxYMax = 200;
    for (TGridLevel& grid : FGrids) {
        grid = glMedium;
    }
}

bool TSQL2008Index::HasColumnNamed(const QString& ColName) const
{
    for (int i = 0; i < Columns()->Count(); ++i) {
        const auto* column = Columns()->ItemAs<TConstraintCol>(i);
        if (column && column->ColName().compare(ColName, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------

bool TSQLAZIndex::LevelLacks(TIndexType Kind, int XMLIndexType) const
{
    return XMLIndexType > 1
           || IsAnyOf(Kind, {itPXML, itXML, itColumnStore, itClusterColumnStore, itHashIndex});
}

bool TSQL2012Index::LevelLacks(TIndexType Kind, int XMLIndexType) const
{
    return XMLIndexType > 1 || IsAnyOf(Kind, {itClusterColumnStore, itHashIndex});
}

void TSQLAZ12Index::SetTableView(TPersistent* TableViewObject, TPersistent* OriginalObject)
{
    TSQL2008Index::SetTableView(TableViewObject, OriginalObject);
    const auto* source = dynamic_cast<const TIndex*>(OriginalObject);
    // The 2008 binding runs first, and then the source's own kind and table decide; a source that
    // is not a TIndex is never dropped here.
    if (source && IsAnyOf(source->IndexType, {itColumnStore, itClusterColumnStore, itHashIndex})
        && !dynamic_cast<const TSQLAzure12MTable*>(source->InTableView)) {
        AbortCopy = true;
    }
}

QString TSQL2014Index::NoCompareList() const
{
    // Adds the two names in the list's space, name, comma form, so they are left out of
    // comparison.
    return TSQL2012Index::NoCompareList() + QStringLiteral(" XML_Path_ID, XML_Second_ID, ");
}

bool TSQL2014Index::IsPK() const
{
    return TSQL2012Index::IsPK() || IsPrimaryKey;
}

void RegisterSQLServerIndexClasses()
{
    RegisterClass<TSQLXMLPath>();
    RegisterClass<TSQLIndex>();
    RegisterClass<TSQL2005Index>();
    RegisterClass<TSQL2008Index>();
    RegisterClass<TSQLAZIndex>();
    RegisterClass<TSQL2012Index>();
    RegisterClass<TSQLAZ12Index>();
    RegisterClass<TSQL2014Index>();
    RegisterClass<TSQL2019Index>();
}
