/*
 * Assembles the JSON layout of a table as text. MakeJsonTable writes a comment header and the
 * table keys, then ItemLines calls ColumnObject for each column and IndexObject for each index.
 * IndexObject starts from CommonIndexKeys (which includes ConstraintPair), adds the SQL Server
 * 2008 and 2014 key groups when dynamic_cast finds those classes, and then adds the index's column
 * items. The helpers only join fragments: each string value passes through JsonText and each
 * number through FormatInvariant, while key names and order are fixed by the format strings.
 */
#include "model/util/table_json.h"

#include "core/format_invariant.h"
#include "model/base_table.h"
#include "model/column.h"
#include "model/constraint_col.h"
#include "model/index.h"
#include "model/sqlserver/sql_columns.h"
#include "model/sqlserver/sql_index.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

namespace {

const QString LineEnd = QStringLiteral("\r\n");

// Text as a JSON string with its quotes: QJsonDocument escapes what JSON
// needs (quote, backslash, control characters).
QString JsonText(const QString& Text)
{
    // For the text ab, the compact one-element array is ["ab"]. Dropping the first and last byte
    // removes the brackets and leaves the escaped string with its quotes, decoded from UTF-8.
    const QByteArray array = QJsonDocument(QJsonArray{Text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

// Booleans as the bare digits 1 and 0.
int Flag(bool Value)
{
    return Value ? 1 : 0;
}

// Each fragment starts with a comma because it is appended to an object that is still open. The
// typeschema key carries UDTOwner.
QString SQL2008ColumnKeys(const TSQL2008Column& Column)
{
    return FormatInvariant(QStringLiteral(",\"collectionname\":%s,\"collectionowner\":%s,\"ansipadded\":%d"),
                           JsonText(Column.CollectionName), JsonText(Column.CollectionOwner), Flag(Column.AnsiPadded)) +
           FormatInvariant(
               QStringLiteral(",\"persisted\":%d,\"issparse\":%d,\"isfilestream\":%d,\"iscolumnset\":%d,\"isxmldocument\":%d"),
               Flag(Column.Persisted), Flag(Column.IsSparse), Flag(Column.IsFilestream), Flag(Column.IsColumnSet),
               Flag(Column.IsXMLDocument)) +
           FormatInvariant(QStringLiteral(",\"typeschema\":%s,\"computedvalue\":%s"), JsonText(Column.UDTOwner),
                           JsonText(Column.ComputedValue));
}

// EncType and GenAlwaysType are written as plain integers. ColumnObject tests the 2008 and 2016
// classes separately, so a column that is both gets the 2008 group first and the 2016 group after
// it.
QString SQL2016ColumnKeys(const TSQL2016Column& Column)
{
    return FormatInvariant(QStringLiteral(",\"ishidden\":%d,\"ismasked\":%d,\"maskfunction\":%s,\"enctype\":%d,"
                                          "\"encname\":%s,\"colenckey\":%s,\"colkeydb\":%s,\"genalwaystype\":%d"),
                           Flag(Column.IsHidden), Flag(Column.IsMasked), JsonText(Column.MaskFunction), Column.EncType,
                           JsonText(Column.EncName), JsonText(Column.ColEncKey), JsonText(Column.ColKeyDB),
                           Column.GenAlwaysType);
}

// A column item of a table or of an index; an index's items have only their
// position and name.
QString ColumnObject(const TBaseColumn& Item)
{
    // An item that is not a TColumn gives only two keys, for example {"colpos":1,"name":"ID"}.
    const auto* column = dynamic_cast<const TColumn*>(&Item);
    if (!column) {
        return FormatInvariant(QStringLiteral("{\"colpos\":%d,\"name\":%s}"), Item.ColPos(), JsonText(Item.ColName()));
    }
    // The object is left without its closing brace so the server key groups can be appended; the
    // final return closes it.
    QString text =
        FormatInvariant(QStringLiteral("{\"colpos\":%d,\"name\":%s,\"datatype\":%s,"), column->ColPos(),
                        JsonText(column->ColName()), JsonText(column->DataType)) +
        FormatInvariant(QStringLiteral("\"rawsize\":%d,\"size\":%s,\"precision\":%d,\"scale\":%d,"), column->RawSize(),
                        JsonText(column->Size()), column->Precision, column->Scale) +
        FormatInvariant(QStringLiteral("\"nullable\":%d,\"defaultname\":%s,\"defaultowner\":%s,\"defaultvalue\":%s,"),
                        Flag(column->Nullable), JsonText(column->DefaultName()), JsonText(column->DefaultOwner()),
                        JsonText(column->DefaultValue)) +
        FormatInvariant(QStringLiteral("\"rulename\":%s,\"ruleowner\":%s,\"identitysettings\":%s"),
                        JsonText(column->RuleName), JsonText(column->RuleOwner), JsonText(column->IdentitySettings));
    if (const auto* sql2008 = dynamic_cast<const TSQL2008Column*>(column)) {
        text += SQL2008ColumnKeys(*sql2008);
    }
    if (const auto* sql2016 = dynamic_cast<const TSQL2016Column*>(column)) {
        text += SQL2016ColumnKeys(*sql2016);
    }
    return text + u'}';
}

QString ConstraintPair(const TIndex& Index)
{
    // A primary key gives ConstraintType 2 and ComputedIndexType 0. The listed kinds give
    // ConstraintType -1 and their own IndexType ordinal. Any other type gives ComputedIndexType 1,
    // with ConstraintType 0 when unique and -1 when not.
    switch (Index.IndexType) {
    case itPrimary:
        return QStringLiteral(",\"ConstraintType\":2,\"ComputedIndexType\":0");
    case itIndex:
    case itPXML:
    case itSpatial:
    case itColumnStore:
    case itClusterColumnStore:
    case itHashIndex:
    case itXML:
        return FormatInvariant(QStringLiteral(",\"ConstraintType\":-1,\"ComputedIndexType\":%d"),
                               static_cast<int>(Index.IndexType));
    default:
        return Index.IsUnique ? QStringLiteral(",\"ConstraintType\":0,\"ComputedIndexType\":1")
                              : QStringLiteral(",\"ConstraintType\":-1,\"ComputedIndexType\":1");
    }
}

// The keys every index carries. Indexes older than the SQL Server 2005
// classes (SQL Server 2000, Oracle, MySQL) write what they have and the
// server defaults for the rest: no included columns, row and page locks on.
QString CommonIndexKeys(const TIndex& Index)
{
    // The SQL Server IsPrimaryKey field takes precedence over the generic IsPK(). IndexType is
    // written inside quotes, for example "IndexType":"3", unlike the numbers around it. When
    // sql2005 is null, the included, XML and partition keys are empty strings and both lock flags
    // are 1.
    const auto* sqlIndex = dynamic_cast<const TSQLIndex*>(&Index);
    const auto* sql2005 = dynamic_cast<const TSQL2005Index*>(&Index);
    const bool primaryKey = sqlIndex ? sqlIndex->IsPrimaryKey : Index.IsPK();
    return FormatInvariant(QStringLiteral("{\"ID\":%d,\"Name\":%s,\"IndexType\":\"%d\",\"IsPrimaryKey\":%d,\"IsUnique\":%d"),
                           Index.ID, JsonText(Index.IndexName()), static_cast<int>(Index.IndexType), Flag(primaryKey),
                           Flag(Index.IsUnique)) +
           ConstraintPair(Index) +
           FormatInvariant(QStringLiteral(",\"FillFactor\":%d,\"PadIndex\":%d,\"NoRecompute\":%d,\"IgnoreDupKey\":%d,"
                                          "\"Disabled\":%d,\"IsClustered\":%d,\"Included\":%s,\"XMLPrimaryIndex\":%s,"
                                          "\"XMLSecondaryType\":%s,\"PartitionCol\":%s"),
                           Index.FillFactor, Flag(Index.PadIndex), Flag(Index.NoRecompute), Flag(Index.IgnoreDupKey),
                           Flag(Index.Disabled), Flag(Index.IsClustered),
                           JsonText(sql2005 ? sql2005->DisplayIncColumns() : QString()),
                           JsonText(sql2005 ? sql2005->XMLPrimaryIndex : QString()),
                           JsonText(sql2005 ? sql2005->XMLSecondaryType : QString()),
                           JsonText(sql2005 ? sql2005->PartitionCol : QString())) +
           FormatInvariant(QStringLiteral(",\"DefaultFileGroup\":%s,\"Statistic\":%d,\"AllowRowLocks\":%d,\"AllowPageLocks\":%d"),
                           JsonText(Index.DefaultFileGroup), Flag(Index.Statistic),
                           Flag(!sql2005 || sql2005->AllowRowLocks), Flag(!sql2005 || sql2005->AllowPageLocks));
}

QString SQL2008IndexKeys(const TSQL2008Index& Index)
{
    // The box bounds get two decimals with a point, so 10.5 is written as 10.50. The four grid
    // levels are written as their enum ordinals.
    return FormatInvariant(QStringLiteral(",\"FilterDefinition\":%s,\"BoxXMin\":%.2f,\"BoxYMin\":%.2f,\"BoxXMax\":%.2f,"
                                          "\"BoxYMax\":%.2f,\"Lvl1Grid\":%d,\"Lvl2Grid\":%d,\"Lvl3Grid\":%d,"
                                          "\"Lvl4Grid\":%d,\"CellsPerObject\":%d"),
                           JsonText(Index.FilterDefinition), Index.BoxXMin, Index.BoxYMin, Index.BoxXMax, Index.BoxYMax,
                           static_cast<int>(Index.Lvl1Grid()), static_cast<int>(Index.Lvl2Grid()),
                           static_cast<int>(Index.Lvl3Grid()), static_cast<int>(Index.Lvl4Grid()),
                           Index.CellsPerObject);
}

QString SQL2014IndexKeys(const TSQL2014Index& Index)
{
    return FormatInvariant(QStringLiteral(",\"Bucket_count\":%d,\"XML_Index_Type\":%d,\"XML_Path_ID\":%d,"
                                          "\"XML_Second_ID\":%d,\"XML_Second_Name\":%s,\"XML_URI\":%s,"
                                          "\"XML_NS_Prefix\":%s"),
                           Index.Bucket_count, Index.XML_Index_Type, Index.XML_Path_ID, Index.XML_Second_ID,
                           JsonText(Index.XML_Second_Name), JsonText(Index.XML_URI), JsonText(Index.XML_NS_Prefix));
}

QString IndexColumns(const TIndex& Index)
{
    QStringList items;
    // Items that are not TBaseColumn are skipped. Kept items are indented three spaces and joined
    // with a comma and CR LF, so an index with no columns gives "Columns":[].
    for (int i = 0; i < Index.Columns()->Count(); ++i) {
        if (const auto* item = Index.Columns()->ItemAs<TBaseColumn>(i)) {
            items << QStringLiteral("   ") + ColumnObject(*item);
        }
    }
    return QStringLiteral(",\"Columns\":[") + items.join(QStringLiteral(",") + LineEnd) + u']';
}

QString IndexObject(const TIndex& Index)
{
    // Key groups go in this order: common, 2008, 2014, then Columns. The two casts are tested
    // independently, and the closing brace ends the object that CommonIndexKeys opened.
    QString text = CommonIndexKeys(Index);
    if (const auto* sql2008 = dynamic_cast<const TSQL2008Index*>(&Index)) {
        text += SQL2008IndexKeys(*sql2008);
    }
    if (const auto* sql2014 = dynamic_cast<const TSQL2014Index*>(&Index)) {
        text += SQL2014IndexKeys(*sql2014);
    }
    return text + IndexColumns(Index) + u'}';
}

// One line per item, every line after the first starting with ",".
template <class TItem>
QString ItemLines(const TBaseList& List, QString (*Write)(const TItem&))
{
    // first records whether any line has been written yet, not the loop index, so a failed cast at
    // the start leaves no leading comma. For example, items A, null, B give "A\r\n,B\r\n".
    QString text;
    bool first = true;
    for (int i = 0; i < List.Count(); ++i) {
        const auto* item = List.ItemAs<TItem>(i);
        if (!item) {
            continue;
        }
        text += (first ? QString() : QStringLiteral(",")) + Write(*item) + LineEnd;
        first = false;
    }
    return text;
}

} // namespace

QString MakeJsonTable(const TBaseTable& Table)
{
    QString text = QStringLiteral("/**") + LineEnd + QStringLiteral("/* JSON Layout of the table") + LineEnd +
                   QStringLiteral("*/") + LineEnd;
    // The columns array opened here is closed just after the column lines.
    text += FormatInvariant(QStringLiteral("{\"table\":%s,\"ownername\":%s,\"principal\":%s,\"columns\":["),
                            JsonText(Table.Name()), JsonText(Table.Owner()), JsonText(Table.Principal())) +
            LineEnd;
    text += ItemLines<TBaseColumn>(*Table.Columns(), &ColumnObject);
    text += u']';
    // A table without indexes gets no Indexes key at all, rather than an empty array.
    if (Table.Indexes()->Count() > 0) {
        text += QStringLiteral(",\"Indexes\":[") + LineEnd + ItemLines<TIndex>(*Table.Indexes(), &IndexObject) +
                u']';
    }
    return text + LineEnd + u'}' + LineEnd;
}
