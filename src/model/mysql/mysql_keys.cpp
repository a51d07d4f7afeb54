/*
 * Converts keys and indexes into MySQL's forms. Index columns lose descending order. Indexes of
 * kinds MySQL lacks, and check constraints, abort the copy with a warning, and a named primary
 * index is renamed PRIMARY. Since MySQL keeps keys as indexes, SetTableView of a constraint or
 * foreign key appends a TMySQLIndex through AppendIndexFor. A foreign key does so only when no
 * index already covers its columns or shares its name. The sort functions order indexes by kind,
 * uniqueness and name, and full-text columns by position.
 */
#include "model/mysql/mysql_keys.h"

#include "model/base_table.h"
#include "core/class_name_match.h"
#include "core/class_registry.h"
#include "model/conversion_alert.h"
#include "core/locale_compare.h"
#include "model/list_helpers.h"
#include "model/mysql/mysql_table.h"

namespace {

// The bracket used on both sides of every MySQL key and index name.
const QString BackQuote = QStringLiteral("`");

bool FromMySQL(const TPersistent* Source)
{
    return ClassNameContains(Source, QLatin1StringView("mysql"));
}

void UseBackQuotes(TConstraintObject& Key)
{
    Key.LeftBracket = BackQuote;
    Key.RightBracket = BackQuote;
}

// Makes the key's column list create TMySQLConstraintCol items.
void UseMySQLKeyColumns(TConstraintObject& Key)
{
    SetItemClass<TMySQLConstraintCol>(*Key.Columns());
}

// A new plain BTREE index of Table named AName, with a copy of Key's
// columns made ascending; the caller sets what differs. The copies are of
// the index's own column class, whatever the key's is, so that a snapshot
// that holds the index reads back.
TMySQLIndex& AppendIndexFor(TBaseTable& Table, const TConstraintObject& Key, const QString& AName, int AIndexID)
{
    auto index = std::make_unique<TMySQLIndex>();
    index->IndexID = AIndexID;
    index->SetIndexName(AName);
    // InTableView points at the table without owning it; the table's index list takes ownership
    // below.
    index->InTableView = &Table;
    for (int i = 0; i < Key.Columns()->Count(); ++i) {
        const auto* source = Key.Columns()->ItemAs<TConstraintCol>(i);
        // Items that are not TConstraintCol are skipped, so the index can have fewer columns than
        // the key.
        if (!source) {
            continue;
        }
        auto column = std::make_unique<TMySQLConstraintCol>();
        column->Assign(source);
        // Set after Assign, so a descending column copied from the key becomes ascending.
        column->SortDir = sdAsc;
        index->Columns()->Add(std::move(column));
    }
    // Taken before the move; the object keeps its address once the list owns it.
    TMySQLIndex& added = *index;
    Table.Indexes()->Add(std::move(index));
    return added;
}

QString IndexSortKey(const TIndex& Index)
{
    // A unique index of IndexType 3 named ix_a gives " 3 0 ix_a". Kinds are padded to two places,
    // so " 3" sorts before "12", and unique indexes (0) come before non-unique ones (1).
    return QString::asprintf("%2d ", static_cast<int>(Index.IndexType)) +
           (Index.IsUnique ? QLatin1String("0 ") : QLatin1String("1 ")) + Index.IndexName();
}

} // namespace

int TMySQLConstraintCol::TransInt(int Value, const QString& PropName, const TPersistent* ObjClass,
                                  TDataMapList* /*FuncMapList*/)
{
    // Only sdDesc from a non-MySQL source changes; MySQL descending columns keep their order.
    if (!FromMySQL(ObjClass) && PropName == QLatin1String("SortDir") && Value == sdDesc) {
        return sdAsc;
    }
    return Value;
}

TMySQLIndex::TMySQLIndex()
{
    UseBackQuotes(*this);
    UseMySQLKeyColumns(*this);
}

QString TMySQLIndex::TransStr(const QString& Value, const QString& PropName, const TPersistent* /*ObjClass*/,
                              TDataMapList* /*FuncMapList*/)
{
    // An empty IndexStyle, from any source, becomes BTREE.
    if (PropName == QLatin1String("IndexStyle") && Value.isEmpty()) {
        return QStringLiteral("BTREE");
    }
    return Value;
}

int TMySQLIndex::TransInt(int Value, const QString& PropName, const TPersistent* ObjClass,
                          TDataMapList* FuncMapList)
{
    if (FromMySQL(ObjClass) || PropName != QLatin1String("IndexType")) {
        return Value;
    }
    // Kinds from itPXML to itReverse, and from itBitmap up, have no MySQL form; the copy is
    // aborted with a warning that names the index.
    if ((Value >= itPXML && Value <= itReverse) || Value >= itBitmap) {
        AbortCopy = true;
        AddConversionWarning(FuncMapList, QStringLiteral("Index %1 is of a kind MySQL does not have and is left out")
                                              .arg(IndexName()));
    } else if (Value == itPrimary && !IndexName().isEmpty()) {
        SetIndexName(QStringLiteral("PRIMARY"));
    }
    return Value;
}

void TMySQLIndex::SetTableView(TPersistent* TableViewObject, TPersistent* OriginalObject)
{
    TIndex::SetTableView(TableViewObject, OriginalObject);
    // Reset after the base binding, so the backquotes are what remains.
    UseBackQuotes(*this);
}

int TMySQLIndex::SortIndex(const TPersistent* Item1, const TPersistent* Item2)
{
    const auto* a = dynamic_cast<const TIndex*>(Item1);
    const auto* b = dynamic_cast<const TIndex*>(Item2);
    // Pairs in which either item is not an index compare equal.
    return a && b ? CompareTextLocale(IndexSortKey(*a), IndexSortKey(*b)) : 0;
}

TMySQLConstraint::TMySQLConstraint()
{
    UseBackQuotes(*this);
    UseMySQLKeyColumns(*this);
}

int TMySQLConstraint::TransInt(int Value, const QString& PropName, const TPersistent* ObjClass,
                               TDataMapList* FuncMapList)
{
    // Check constraints from other servers abort the copy with a warning; MySQL ones stay.
    if (!FromMySQL(ObjClass) && PropName == QLatin1String("ConstraintType") && Value == ctCheck) {
        AbortCopy = true;
        AddConversionWarning(FuncMapList,
                             QStringLiteral("Check constraint %1 is left out: MySQL does not enforce checks")
                                 .arg(ConstraintName));
    }
    return Value;
}

void TMySQLConstraint::SetTableView(TPersistent* TableViewObject, TPersistent* OriginalObject)
{
    TConstraint::SetTableView(TableViewObject, OriginalObject);
    auto* table = dynamic_cast<TBaseTable*>(TableViewObject);
    if (!table) {
        return;
    }
    // Any class name holding "ora" counts as Oracle, and its table gets the index even when it is
    // not a TMySQLTable. Other sources add one only to a TMySQLTable.
    if (ClassNameContains(OriginalObject, QLatin1StringView("ora"))) {
        AddAsIndex(*table, true);
    } else if (dynamic_cast<TMySQLTable*>(table)) {
        AddAsIndex(*table, false);
    }
}

// An Oracle primary key is marked as such; other servers' primary keys are
// already among their table's indexes, so only unique keys get their kind.
void TMySQLConstraint::AddAsIndex(TBaseTable& Table, bool FromOracle) const
{
    TMySQLIndex& index = AppendIndexFor(Table, *this, ConstraintName, ID);
    // Every constraint adds an index. Unique keys become unique itIndex and Oracle primary keys
    // become unique itPrimary, both BTREE; the rest keep what AppendIndexFor gave them.
    const bool setsKind = ConstraintType == ctUnique || (FromOracle && ConstraintType == ctPrimary);
    if (setsKind) {
        index.IndexType = ConstraintType == ctUnique ? itIndex : itPrimary;
        index.IsUnique = true;
        index.IndexStyle = QStringLiteral("BTREE");
    }
}

TMySQLForeignKey::TMySQLForeignKey()
{
    UseBackQuotes(*this);
}

void TMySQLForeignKey::SetTableView(TPersistent* TableViewObject, TPersistent* OriginalObject)
{
    TForeignKey::SetTableView(TableViewObject, OriginalObject);
    auto* table = dynamic_cast<TMySQLTable*>(TableViewObject);
    // Only a TMySQLTable gets one, and only if no index supports the key yet.
    if (!table || HasSupportingIndex(*table)) {
        return;
    }
    // MySQL needs an index on a foreign key's columns, so a plain, non-unique BTREE index named
    // after the key is added.
    TMySQLIndex& index = AppendIndexFor(*table, *this, KeyName, ID);
    index.IndexType = itIndex;
    index.IsUnique = false;
    index.IndexStyle = QStringLiteral("BTREE");
}

bool TMySQLForeignKey::HasSupportingIndex(const TBaseTable& Table) const
{
    // An index counts as supporting when its column text equals the key's, or when its name equals
    // KeyName, ignoring case.
    const QString keyColumns = DisplayColumns(nullptr, false, true);
    for (int i = 0; i < Table.Indexes()->Count(); ++i) {
        const auto* index = Table.Indexes()->ItemAs<TIndex>(i);
        if (!index) {
            continue;
        }
        if (index->DisplayColumns(nullptr, false, true) == keyColumns ||
            index->IndexName().compare(KeyName, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

int TMySQLFullTextColumn::SortFTColumn(const TPersistent* Item1, const TPersistent* Item2) const
{
    const auto* a = dynamic_cast<const TMySQLFullTextColumn*>(Item1);
    const auto* b = dynamic_cast<const TMySQLFullTextColumn*>(Item2);
    if (!a || !b) {
        return 0;
    }
    // Positions are padded to three places, so text order follows number order: "  2" before "
    // 10". Non-full-text pairs compare equal.
    return QString::asprintf("%3d", a->ColPos).compare(QString::asprintf("%3d", b->ColPos), Qt::CaseInsensitive);
}

TMySQLFullTextIndex::TMySQLFullTextIndex()
{
    SetItemClass<TMySQLFullTextColumn>(*FullTextColumns());
}

QString TMySQLFullTextIndex::Get_SortValue() const
{
    // Sort text: the name, a space, then the style.
    return IndexName + QLatin1Char(' ') + IndexStyle;
}

void TMySQLFullTextIndex::SetTableView(TPersistent* TableViewObject, TPersistent* /*OriginalObject*/)
{
    // A target that is not a table leaves InTable as it was; the original is not used.
    if (auto* table = dynamic_cast<TBaseTable*>(TableViewObject)) {
        InTable = table;
    }
}

int TMySQLFullTextIndex::SortFullText(const TPersistent* Item1, const TPersistent* Item2)
{
    const auto* a = dynamic_cast<const TMySQLFullTextIndex*>(Item1);
    const auto* b = dynamic_cast<const TMySQLFullTextIndex*>(Item2);
    // By name, ignoring case; pairs that are not both full-text indexes compare equal.
    return a && b ? a->IndexName.compare(b->IndexName, Qt::CaseInsensitive) : 0;
}
