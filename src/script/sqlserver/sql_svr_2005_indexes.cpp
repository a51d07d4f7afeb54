// The index definitions of SQL Server 2005 and later: which builder writes
// an index for a pass over a table, the builders of every index kind, the
// shared option list and the memory-optimised table's ALTER TABLE form.

#include "script/sqlserver/sql_svr_2005_definitions.h"

#include "core/format_invariant.h"
#include "model/base_list.h"
#include "model/base_table.h"
#include "model/constraint_col.h"
#include "model/sqlserver/sql_columns.h"
#include "model/sqlserver/sql_index.h"
#include "model/sqlserver/sql_tables.h"
#include "project/options/compare_options.h"
#include "project/options/options.h"
#include "project/options/table_options.h"
#include "script/script_manager.h"
#include "script/sqlserver/sql_svr_script.h"

#include <QLocale>

#include <algorithm>
#include <array>

namespace {

const QString CRLF = QStringLiteral("\r\n");

constexpr unsigned Modes(std::initializer_list<int> List)
{
    unsigned bits = 0;
    for (const int mode : List) {
        bits |= 1u << mode;
    }
    return bits;
}

const TBaseTableOptions* TableOptionsOf(const TSQLSvrScript& S)
{
    return S.Options() ? S.Options()->GetTableOptions() : nullptr;
}

bool TableOption(const TSQLSvrScript& S, bool TBaseTableOptions::*Flag)
{
    const TBaseTableOptions* table = TableOptionsOf(S);
    return table && table->*Flag;
}

bool IgnoringPageAndRowLocks(const TSQLSvrScript& S)
{
    const auto* compare =
        S.Options() ? dynamic_cast<const TSQLSvrCompareOptions*>(S.Options()->GetCompareOptions()) : nullptr;
    return compare && compare->IgnorePageLock_andRowLock;
}

// Indexes of memory-optimised tables and table types take no options.
bool OnMemoryOptimisedTable(const TIndex& IItem)
{
    if (!dynamic_cast<const TSQL2008Index*>(&IItem)) {
        return false;
    }
    if (const auto* table = dynamic_cast<const TSQL2008Table*>(IItem.InTableView)) {
        return table->IsMemoryOpt;
    }
    const auto* type = dynamic_cast<const TUDTTable*>(IItem.InTableView);
    return type && type->IsMemoryOpt;
}

bool HasIncluded(const TIndex& IItem)
{
    const auto* index = dynamic_cast<const TSQL2005Index*>(&IItem);
    return index && index->Included() && index->Included()->Count() > 0;
}

QString FilterOf(const TIndex& IItem)
{
    const auto* index = dynamic_cast<const TSQL2008Index*>(&IItem);
    return index ? index->FilterDefinition : QString();
}

bool ConvertedFromColumnStore(const TIndex& IItem)
{
    const auto* index = dynamic_cast<const TSQL2005Index*>(&IItem);
    return index && index->ConvFromColStoreIdx;
}

// The server makes the one-column indexes of a graph table's internal
// columns itself.
bool ServerMadeGraphIndex(const TIndex& IItem)
{
    const auto* table = dynamic_cast<const TSQL2017Table*>(IItem.InTableView);
    if (!table || !(table->IsGraphNode || table->IsGraphEdge) || !IItem.Columns() || IItem.Columns()->Count() != 1) {
        return false;
    }
    const auto* key = IItem.Columns()->ItemAs<TConstraintCol>(0);
    const TBaseColumn* column = key ? table->GetAColumn(key->ColName(), true) : nullptr;
    if (!column) {
        return true;
    }
    const auto* sqlColumn = dynamic_cast<const TSQL2008Column*>(column);
    return sqlColumn && sqlColumn->GraphType > 0;
}

QString GridLevelName(TGridLevel Level)
{
    switch (Level) {
    case glLow:
        return QStringLiteral("LOW");
    case glMedium:
        return QStringLiteral("MEDIUM");
    default:
        return QStringLiteral("HIGH");
    }
}

// A bounding-box value in the shortest form that reads back as the same
// number, so that the created index has the source's box exactly; a whole
// number has no decimals.
QString BoxValue(double Value)
{
    return QString::number(Value, 'f', QLocale::FloatingPointShortest);
}

// A '...' literal with its quotes doubled.
QString QuotedText(const QString& Value)
{
    QString text = Value;
    text.replace(u'\'', QStringLiteral("''"));
    return u'\'' + text + u'\'';
}

bool IsWord(const QString& Value, bool AllowDashAndDot)
{
    if (Value.isEmpty() || !(Value[0].isLetter() || Value[0] == u'_')) {
        return false;
    }
    for (const QChar c : Value) {
        if (!(c.isLetterOrNumber() || c == u'_' || (AllowDashAndDot && (c == u'-' || c == u'.')))) {
            return false;
        }
    }
    return true;
}

QString OneLine(QString Text)
{
    Text.replace(u'\r', QStringLiteral("\\r"));
    Text.replace(u'\n', QStringLiteral("\\n"));
    return Text;
}

// Texts that stand bare in an XML index statement: anything but the words
// the server reports there is refused rather than written.
QString BareWord(const TIndex& IItem, const QString& What, const QString& Value, bool AllowDashAndDot)
{
    if (!IsWord(Value, AllowDashAndDot)) {
        throw EScriptError(FormatInvariant(QStringLiteral("Cannot script the XML index %s: the %s \"%s\" is not a "
                                                          "plain word"),
                                           OneLine(IItem.IndexName()), What, OneLine(Value))
                               .toStdString());
    }
    return Value;
}

QString SecondaryXMLKind(const TIndex& IItem, const QString& Value)
{
    const QString kind = Value.trimmed().toUpper();
    if (kind != QStringLiteral("PATH") && kind != QStringLiteral("VALUE") && kind != QStringLiteral("PROPERTY")) {
        throw EScriptError(FormatInvariant(QStringLiteral("Cannot script the XML index %s: \"%s\" is not a "
                                                          "secondary XML index kind (PATH, VALUE or PROPERTY)"),
                                           OneLine(IItem.IndexName()), OneLine(Value))
                               .toStdString());
    }
    return kind;
}

bool IsAnyOfKinds(TIndexType Kind, std::initializer_list<TIndexType> Kinds)
{
    return std::find(Kinds.begin(), Kinds.end(), Kind) != Kinds.end();
}

bool InList(const QString& Type, const char* List)
{
    return QString::fromLatin1(List).contains(u',' + Type.toLower() + u',');
}

} // namespace

// ---------------------------------------------------------------------------
// Dispatch

TSQLSvr2005Definitions::TBuilder TSQLSvr2005Definitions::BuilderFor(const TIndex& IItem, int PKMode,
                                                                     bool& Listed) const
{
    struct TRow {
        TIndexType Kind;
        unsigned PKModes;
        bool NotPKOnly;
        TBuilder Builder;
    };
    static const std::array<TRow, 9> Rows = {{
        {itPrimary, Modes({0, 1, 4}), false, TBuilder::PrimaryKey},
        {itIndex, Modes({3}), true, TBuilder::MemoryPass},
        {itIndex, Modes({0, 2, 4}), true, TBuilder::Relational},
        {itPXML, Modes({0, 2, 3}), true, TBuilder::XML},
        {itXML, Modes({0, 2, 3}), true, TBuilder::XML},
        {itSpatial, Modes({0, 2, 3}), true, TBuilder::Spatial},
        {itColumnStore, Modes({0, 2, 3}), true, TBuilder::ColumnStore},
        {itClusterColumnStore, Modes({0, 2, 3}), true, TBuilder::ClusteredColumnStore},
        {itHashIndex, Modes({0, 2, 4}), true, TBuilder::Hash},
    }};
    Listed = false;
    const bool pkOnly = S.Want_PK_Only();
    for (const TRow& row : Rows) {
        if (row.Kind != IItem.IndexType) {
            continue;
        }
        Listed = true;
        if (PKMode < 0 || PKMode > 31 || !(row.PKModes & (1u << PKMode)) || (row.NotPKOnly && pkOnly)) {
            continue;
        }
        // Hash indexes exist from 2014 on; an older target (and Azure V12)
        // gets the relational form, and a hash primary key stays the key.
        if (row.Builder == TBuilder::Hash && S.GenScriptAs < 2014) {
            return IItem.IsPK() ? TBuilder::PrimaryKey : TBuilder::Relational;
        }
        return row.Builder;
    }
    return TBuilder::None;
}

QString TSQLSvr2005Definitions::DescribeIndex(TIndex* IItem, const QString& SourceName, const QString& SourceOwner,
                                              bool ForceInline, int PKMode, bool NoNames)
{
    if (!IItem || !S.Want_IndexConstraints(true)) {
        return {};
    }
    bool listed = false;
    const TBuilder builder = BuilderFor(*IItem, PKMode, listed);
    if (listed && builder == TBuilder::None) {
        return {};
    }
    const QString table = S.OwnerQualifiedName(SourceOwner, SourceName);
    QString result;
    switch (builder) {
    case TBuilder::PrimaryKey:
        result = PrimaryKeyIndex(*IItem, table, ForceInline, NoNames);
        break;
    case TBuilder::MemoryPass:
        result = MemTableIndex(*IItem, table, ForceInline, NoNames);
        break;
    case TBuilder::Relational:
        result = RelationalIndex(*IItem, table, ForceInline, NoNames);
        break;
    case TBuilder::XML:
        result = XMLIndex(*IItem, table);
        break;
    case TBuilder::Spatial:
        result = SpatialIndex(*IItem, table);
        break;
    case TBuilder::ColumnStore:
        result = ColumnStoreIndex(*IItem, table);
        break;
    case TBuilder::ClusteredColumnStore:
        result = ClusteredColumnStoreIndex(*IItem, table);
        break;
    case TBuilder::Hash:
        result = HashIndex(*IItem, table, NoNames);
        break;
    case TBuilder::None:
        break;
    }
    // The builders leave a blank after their last clause; the statement
    // ends at that clause. Only blanks go: a comment's line break stays.
    while (result.endsWith(u' ')) {
        result.chop(1);
    }
    if (!ForceInline && IItem->Disabled) {
        if (!result.isEmpty() && S.WithGO) {
            result += CRLF + QStringLiteral("GO") + S.NoExecStr();
        }
        result += CRLF + S.DescribeDisabledIndex(IItem, SourceName, SourceOwner, false, false);
    }
    return result;
}

// ---------------------------------------------------------------------------
// Shared steps

QString TSQLSvr2005Definitions::IndexNameToUse(const TIndex& IItem, const QString& Table)
{
    if (S.FUseTempName) {
        return S.NewTempConstraint(Table, IItem.IndexName(), IItem.IsPK() ? 2 : 1);
    }
    return IItem.IndexName();
}

QString TSQLSvr2005Definitions::IndexNameOn(const TIndex& IItem, const QString& Table) const
{
    if (S.Want_IndConsNames()) {
        return FormatInvariant(QStringLiteral("%s ON %s "), S.QuoteName(IItem.IndexName()), Table);
    }
    return FormatInvariant(QStringLiteral("ON %s "), Table);
}

QString TSQLSvr2005Definitions::IndexFileGroup(const TIndex& IItem) const
{
    const auto* index = dynamic_cast<const TSQL2005Index*>(&IItem);
    if (!index || S.GenScriptAs == 2006 || TableOption(S, &TBaseTableOptions::IgnoreFileGroups) ||
        IItem.IndexGroup().isEmpty()) {
        return {};
    }
    if (!index->PartitionCol.isEmpty()) {
        return FormatInvariant(QStringLiteral("ON %s (%s) "), S.QuoteName(IItem.IndexGroup()),
                               S.QuoteName(index->PartitionCol));
    }
    return FormatInvariant(QStringLiteral("ON %s "), S.QuoteName(IItem.IndexGroup()));
}

QString TSQLSvr2005Definitions::CreateGuard(const TIndex& IItem, const QString& Table) const
{
    QString guard = S.DescribeIfExists(Table, true, IItem.Statistic ? 23 : 1, IItem.IndexName());
    if (!guard.isEmpty()) {
        guard += CRLF;
    }
    return guard;
}

QStringList TSQLSvr2005Definitions::IndexOptionItems(const TIndex& IItem, bool WithCompression) const
{
    QStringList items;
    if (OnMemoryOptimisedTable(IItem)) {
        return items;
    }
    const bool azure = S.GenScriptAs == 2006;
    if (!TableOption(S, &TBaseTableOptions::IgnoreFillFactors) && !azure) {
        if (IItem.FillFactor != 0) {
            items << FormatInvariant(QStringLiteral("FILLFACTOR = %d"), IItem.FillFactor);
        }
        if (IItem.PadIndex) {
            items << QStringLiteral("PAD_INDEX = ON");
        }
    }
    if (!TableOption(S, &TBaseTableOptions::IgnoreSTATISTICS__NORECOMPUTE) && IItem.NoRecompute) {
        items << QStringLiteral("STATISTICS_NORECOMPUTE = ON");
    }
    if (IItem.IgnoreDupKey) {
        items << QStringLiteral("IGNORE_DUP_KEY = ON");
    }
    const auto* index = dynamic_cast<const TSQL2005Index*>(&IItem);
    const bool onTable = IItem.InTableView && !dynamic_cast<const TUDTTable*>(IItem.InTableView);
    if (!IgnoringPageAndRowLocks(S) && index && onTable && !azure) {
        if (!index->AllowRowLocks) {
            items << QStringLiteral("ALLOW_ROW_LOCKS = OFF");
        }
        if (!index->AllowPageLocks) {
            items << QStringLiteral("ALLOW_PAGE_LOCKS = OFF");
        }
    }
    if (WithCompression && !TableOption(S, &TBaseTableOptions::IgnoreDataCompression) && !azure) {
        const QString compression = S.DescribeDataCompression(&IItem);
        if (!compression.isEmpty()) {
            items << compression;
        }
    }
    return items;
}

QString TSQLSvr2005Definitions::IndexOptions(const TIndex& IItem, bool WithFileGroup, bool WithCompression) const
{
    if (OnMemoryOptimisedTable(IItem)) {
        return {};
    }
    QString result;
    const QStringList items = IndexOptionItems(IItem, WithCompression);
    if (!items.isEmpty()) {
        result = QStringLiteral("WITH (") + items.join(QStringLiteral(", ")) + QStringLiteral(") ");
    }
    if (WithFileGroup && !S.GenerateInlineConstraints) {
        result += IndexFileGroup(IItem);
    }
    return result;
}

QString TSQLSvr2005Definitions::Columns(const TIndex& IItem) const
{
    return S.KeyColumns(IItem);
}

QString TSQLSvr2005Definitions::IncludedColumns(const TIndex& IItem) const
{
    const auto* index = dynamic_cast<const TSQL2005Index*>(&IItem);
    const QString columns = index ? index->DisplayIncColumns() : QString();
    S.RefuseBatchBreak(columns);
    return columns;
}

// ---------------------------------------------------------------------------
// Builders

QString TSQLSvr2005Definitions::PrimaryKeyIndex(TIndex& IItem, const QString& Table, bool ForceInline, bool NoNames)
{
    QString result;
    if (ForceInline || S.GenerateInlineConstraints || NoNames) {
        result = S.ISpaces();
    } else {
        result = CreateGuard(IItem, Table) + FormatInvariant(QStringLiteral("ALTER TABLE %s ADD "), Table);
    }
    if (!NoNames && S.Want_IndConsNames()) {
        // A key rebuilt beside the table it replaces takes the temporary
        // key name the table script chose for it.
        const QString name = S.TempIndexName.isEmpty() ? IndexNameToUse(IItem, Table) : S.TempIndexName;
        result += FormatInvariant(QStringLiteral("CONSTRAINT %s "), S.QuoteName(name));
    }
    result += IItem.IsClustered ? QStringLiteral("PRIMARY KEY CLUSTERED ")
                                : QStringLiteral("PRIMARY KEY NONCLUSTERED ");
    result += u'(' + Columns(IItem) + QStringLiteral(") ");
    return result + IndexOptions(IItem, true, true);
}

QString TSQLSvr2005Definitions::RelationalIndex(TIndex& IItem, const QString& Table, bool ForceInline, bool NoNames)
{
    if (IItem.Statistic && TableOption(S, &TBaseTableOptions::IgnoreStatistics)) {
        return {};
    }
    if (!ForceInline && S.GenerateInlineConstraints) {
        return {};
    }
    const bool included = HasIncluded(IItem);
    const QString filter = FilterOf(IItem);
    // Inside CREATE TABLE these cannot stand: the separate pass writes them.
    if (S.GenerateInlineConstraints && (IItem.Statistic || included || !filter.isEmpty())) {
        return {};
    }
    if (ServerMadeGraphIndex(IItem)) {
        return {};
    }
    QString result;
    if (ForceInline) {
        const bool named = S.Want_IndConsNames();
        if (IItem.IsUnique) {
            // A table type's unique constraints can carry no name.
            if (NoNames) {
                result = S.ISpaces();
            } else if (named) {
                result = FormatInvariant(QStringLiteral("%sCONSTRAINT %s "), S.ISpaces(),
                                         S.QuoteName(IndexNameToUse(IItem, Table)));
            } else {
                result = S.ISpaces() + QStringLiteral("CONSTRAINT ");
            }
            result += QStringLiteral("UNIQUE ");
        } else if (named) {
            result = FormatInvariant(QStringLiteral("%sINDEX %s "), S.ISpaces(),
                                     S.QuoteName(IndexNameToUse(IItem, Table)));
        } else {
            result = S.ISpaces() + QStringLiteral("INDEX ");
        }
        result += IItem.IsClustered ? QStringLiteral("CLUSTERED ") : QStringLiteral("NONCLUSTERED ");
    } else {
        result = CreateGuard(IItem, Table) + QStringLiteral("CREATE ");
        if (IItem.Statistic) {
            result += QStringLiteral("STATISTICS ");
        } else {
            if (IItem.IsUnique) {
                result += QStringLiteral("UNIQUE ");
            }
            result += IItem.IsClustered ? QStringLiteral("CLUSTERED ") : QStringLiteral("NONCLUSTERED ");
            result += QStringLiteral("INDEX ");
        }
        result += IndexNameOn(IItem, Table);
    }
    const bool converted = ConvertedFromColumnStore(IItem);
    result += u'(' + (converted ? IncludedColumns(IItem) : Columns(IItem)) + QStringLiteral(") ");
    if (ForceInline) {
        return result;
    }
    if (!IItem.Statistic && included && !converted) {
        result += QStringLiteral("INCLUDE (") + IncludedColumns(IItem) + QStringLiteral(") ");
    }
    if (!filter.isEmpty() && S.GenScriptAs >= 2006) {
        S.RefuseBatchBreak(filter);
        result += QStringLiteral("WHERE ") + filter + u' ';
    }
    if (!IItem.Statistic) {
        result += IndexOptions(IItem, true, true);
    } else if (IItem.NoRecompute && !TableOption(S, &TBaseTableOptions::IgnoreSTATISTICS__NORECOMPUTE)) {
        result += QStringLiteral("WITH NORECOMPUTE ");
    }
    return result;
}

QString TSQLSvr2005Definitions::MemTableIndex(TIndex& IItem, const QString& Table, bool ForceInline, bool NoNames)
{
    if (S.GenerateInlineConstraints) {
        return {};
    }
    // The inline pass wrote every other index of the table.
    if (IItem.Statistic || HasIncluded(IItem) || !FilterOf(IItem).isEmpty()) {
        return RelationalIndex(IItem, Table, ForceInline, NoNames);
    }
    return {};
}

QString TSQLSvr2005Definitions::XMLIndex(TIndex& IItem, const QString& Table)
{
    const auto* index = dynamic_cast<const TSQL2005Index*>(&IItem);
    if (S.GenScriptAs == 2006 || !index) {
        return {};
    }
    const auto* selective = dynamic_cast<const TSQL2014Index*>(&IItem);
    if (selective && selective->XML_Index_Type > 1) {
        return SelectiveXMLIndex(IItem, Table);
    }
    QString result = CreateGuard(IItem, Table);
    result += index->XMLPrimaryIndex.isEmpty() ? QStringLiteral("CREATE PRIMARY XML INDEX ")
                                               : QStringLiteral("CREATE XML INDEX ");
    result += IndexNameOn(IItem, Table) + u'(' + Columns(IItem) + QStringLiteral(") ");
    if (!index->XMLPrimaryIndex.isEmpty()) {
        result += FormatInvariant(QStringLiteral("USING XML INDEX %s FOR %s "), S.QuoteName(index->XMLPrimaryIndex),
                                  SecondaryXMLKind(IItem, index->XMLSecondaryType));
    }
    return result + IndexOptions(IItem, false, false);
}

QString TSQLSvr2005Definitions::SelectiveXMLIndex(TIndex& IItem, const QString& Table)
{
    const auto& index = static_cast<const TSQLIndex&>(IItem);
    QString result = CreateGuard(IItem, Table);
    result += index.XML_Index_Type == 2 ? QStringLiteral("CREATE SELECTIVE XML INDEX ")
                                        : QStringLiteral("CREATE XML INDEX ");
    result += IndexNameOn(IItem, Table) + u'(' + Columns(IItem) + QStringLiteral(") ");
    const TBaseList* paths = index.XMLPaths();
    const int pathCount = paths ? paths->Count() : 0;
    if (index.XML_Index_Type == 3) {
        result += CRLF + QStringLiteral("USING XML INDEX ") + S.QuoteName(index.XML_Second_Name);
        const auto* first = pathCount > 0 ? paths->ItemAs<TSQLXMLPath>(0) : nullptr;
        if (first) {
            result += CRLF + FormatInvariant(QStringLiteral("FOR (%s)"), S.QuoteName(first->PathName));
        }
        return result + IndexOptions(IItem, false, false);
    }
    if (!index.XML_URI.isEmpty()) {
        S.RefuseBatchBreak(index.XML_URI);
        // A namespace without a prefix is the default one, which the
        // statement must call so.
        result += CRLF + QStringLiteral("WITH XMLNAMESPACES (");
        if (index.XML_NS_Prefix.isEmpty()) {
            result += QStringLiteral("DEFAULT ") + QuotedText(index.XML_URI);
        } else {
            result += QuotedText(index.XML_URI) + QStringLiteral("  AS ") +
                      BareWord(IItem, QStringLiteral("namespace prefix"), index.XML_NS_Prefix, true);
        }
        result += u')';
    }
    result += CRLF + QStringLiteral("FOR ( ");
    for (int i = 0; i < pathCount; ++i) {
        const auto* path = paths->ItemAs<TSQLXMLPath>(i);
        if (!path) {
            continue;
        }
        S.RefuseBatchBreak(path->Path);
        S.RefuseBatchBreak(path->XQ_TypeDesc);
        QString text = i > 0 ? QStringLiteral("      ") : QString();
        text += S.QuoteName(path->PathName) + QStringLiteral(" = ") + QuotedText(path->Path);
        if (path->PathType == 1) {
            if (!path->DataType.isEmpty()) {
                const QString type = BareWord(IItem, QStringLiteral("path type"), path->DataType, false);
                if (InList(type, ",char,varchar,nchar,nvarchar,,binary,varbinary,")) {
                    text += path->MaxLen == -1 ? FormatInvariant(QStringLiteral(" AS SQL %s(max)"), type)
                                               : FormatInvariant(QStringLiteral(" AS SQL %s(%d)"), type, path->MaxLen);
                } else if (InList(type, ",decimal,numeric,")) {
                    text += FormatInvariant(QStringLiteral(" AS SQL %s(%d, %d)"), type, path->Precision, path->Scale);
                } else {
                    text += QStringLiteral(" AS SQL ") + type;
                }
            }
        } else if (path->PathType == 0) {
            if (path->IsNode) {
                text += QStringLiteral(" AS XQUERY 'node()'");
            } else if (!path->XQ_TypeDesc.isEmpty() || path->XQ_MaxLen > 0 || path->IsSingleton) {
                // A bare AS XQUERY with nothing behind it is no valid path.
                text += QStringLiteral(" AS XQUERY");
                if (!path->XQ_TypeDesc.isEmpty()) {
                    text += u' ' + QuotedText(path->XQ_TypeDesc);
                }
                if (path->XQ_MaxLen > 0) {
                    text += FormatInvariant(QStringLiteral(" MAXLENGTH(%d)"), path->XQ_MaxLen);
                }
            }
        }
        if (path->IsSingleton) {
            while (text.endsWith(u' ')) {
                text.chop(1);
            }
            text += QStringLiteral(" SINGLETON");
        }
        result += text + (i + 1 < pathCount ? QStringLiteral(",") + CRLF : QString());
    }
    result += CRLF + QStringLiteral("    )");
    return result + IndexOptions(IItem, false, false);
}

QString TSQLSvr2005Definitions::SpatialIndex(TIndex& IItem, const QString& Table)
{
    const auto* index = dynamic_cast<const TSQL2008Index*>(&IItem);
    if (!index || S.GenScriptAs < 2005) {
        return {};
    }
    QString result = CreateGuard(IItem, Table) + QStringLiteral("CREATE SPATIAL INDEX ") + IndexNameOn(IItem, Table) +
                     u'(' + Columns(IItem) + u')' + CRLF;
    // Every item of the WITH list joined once: a list that would open
    // empty or end in a comma cannot be written.
    QStringList items;
    if (index->SpatialIndexType == siGeometry) {
        result += QStringLiteral("USING GEOMETRY_GRID ");
        items << FormatInvariant(QStringLiteral("BOUNDING_BOX = (xmin=%s,ymin=%s,xmax=%s,ymax=%s)"),
                                 BoxValue(index->BoxXMin), BoxValue(index->BoxYMin), BoxValue(index->BoxXMax),
                                 BoxValue(index->BoxYMax));
    } else {
        result += QStringLiteral("USING GEOGRAPHY_GRID ");
    }
    const std::array<TGridLevel, 4> levels = {index->Lvl1Grid(), index->Lvl2Grid(), index->Lvl3Grid(),
                                              index->Lvl4Grid()};
    auto nonDefault = [](TGridLevel Level) { return Level != glNotSet && Level != glMedium; };
    const int nonDefaults = int(std::count_if(levels.begin(), levels.end(), nonDefault));
    const bool display = S.GenScriptMode == gsmDisplay;
    const QString cells = index->CellsPerObject > 0
                              ? FormatInvariant(QStringLiteral("CELLS_PER_OBJECT = %d"), index->CellsPerObject)
                              : QString();
    if (nonDefaults == 4) {
        items << FormatInvariant(QStringLiteral("GRIDS = (%s, %s, %s, %s)"), GridLevelName(levels[0]),
                                 GridLevelName(levels[1]), GridLevelName(levels[2]), GridLevelName(levels[3]));
    } else if (display || nonDefaults > 0) {
        QStringList listed;
        for (size_t i = 0; i < levels.size(); ++i) {
            if (display ? levels[i] != glNotSet : nonDefault(levels[i])) {
                listed << FormatInvariant(QStringLiteral("LEVEL_%d=%s"), int(i + 1), GridLevelName(levels[i]));
            }
        }
        if (!listed.isEmpty()) {
            items << QStringLiteral("GRIDS = (") + listed.join(u',') + u')';
        }
    }
    // The cells per object go with every grid form: left out, the index
    // would get the server's default and differ from its source.
    if (!cells.isEmpty()) {
        items << cells;
    }
    items << IndexOptionItems(IItem, false);
    if (!items.isEmpty()) {
        result += QStringLiteral("WITH (") + items.join(QStringLiteral(", ")) + QStringLiteral(") ");
    }
    return result;
}

QString TSQLSvr2005Definitions::ColumnStoreNotSupported(const TIndex& IItem)
{
    S.AddAlert(esFatal, QStringLiteral("Not Supported"),
               FormatInvariant(QStringLiteral("ColumnStore Index %s is not supported on target platform"),
                               IItem.IndexName()),
               -1, QString(), false);
    return QStringLiteral("-- ColumnStore is not supported on target platform and cannot be deployed to target") +
           CRLF;
}

// Below its level the index becomes a comment (and an alert); the
// existence guard only stands before a statement it guards.
QString TSQLSvr2005Definitions::ColumnStoreIndex(TIndex& IItem, const QString& Table)
{
    if (!dynamic_cast<const TSQL2005Index*>(&IItem)) {
        return {};
    }
    QString result;
    if (S.GenScriptAs < 2012) {
        result = ColumnStoreNotSupported(IItem);
        if (S.GenScriptMode != gsmDisplay) {
            return result;
        }
    }
    result += CreateGuard(IItem, Table) + QStringLiteral("CREATE NONCLUSTERED COLUMNSTORE INDEX ") +
              IndexNameOn(IItem, Table) + u'(' + IncludedColumns(IItem) + QStringLiteral(") ");
    return result + IndexFileGroup(IItem);
}

QString TSQLSvr2005Definitions::ClusteredColumnStoreIndex(TIndex& IItem, const QString& Table)
{
    if (!dynamic_cast<const TSQL2005Index*>(&IItem)) {
        return {};
    }
    QString result;
    if (S.GenScriptAs >= 2016 && OnMemoryOptimisedTable(IItem)) {
        // A memory-optimised table takes no CREATE INDEX: the index is
        // added through ALTER TABLE, outside any transaction.
        if (S.ScriptMgr()) {
            S.ScriptMgr()->StopTransaction = true;
        }
        return CreateGuard(IItem, Table) +
               FormatInvariant(QStringLiteral("ALTER TABLE %s ADD INDEX %s CLUSTERED COLUMNSTORE"), Table,
                               S.QuoteName(IItem.IndexName()));
    }
    if (S.GenScriptAs >= 2014) {
        result = CreateGuard(IItem, Table) + QStringLiteral("CREATE CLUSTERED COLUMNSTORE INDEX ");
    } else {
        result = ColumnStoreNotSupported(IItem);
        if (S.GenScriptMode != gsmDisplay) {
            return result;
        }
        result += QStringLiteral("CREATE COLUMNSTORE INDEX ");
    }
    return result + IndexNameOn(IItem, Table) + IndexFileGroup(IItem);
}

QString TSQLSvr2005Definitions::HashIndex(TIndex& IItem, const QString& Table, bool NoNames)
{
    const auto* index = dynamic_cast<const TSQL2014Index*>(&IItem);
    if (!index || S.GenScriptAs < 2014) {
        return {};
    }
    const bool named = S.Want_IndConsNames();
    QString result = S.ISpaces();
    if (IItem.IsPK()) {
        if (named && !NoNames) {
            const QString name = S.TempIndexName.isEmpty() ? IndexNameToUse(IItem, Table) : S.TempIndexName;
            result += FormatInvariant(QStringLiteral("CONSTRAINT %s "), S.QuoteName(name));
        }
        result += QStringLiteral("PRIMARY KEY ");
    } else {
        // The temporary key name belongs to the primary key alone.
        result += QStringLiteral("INDEX ");
        if (named) {
            result += S.QuoteName(IndexNameToUse(IItem, Table)) + u' ';
        }
    }
    result += QStringLiteral("NONCLUSTERED HASH (") + Columns(IItem) + u')' +
              FormatInvariant(QStringLiteral(" WITH (BUCKET_COUNT = %d)"), index->Bucket_count);
    if (S.ScriptMgr()) {
        S.ScriptMgr()->StopTransaction = true;
    }
    return result;
}

// ---------------------------------------------------------------------------
// Memory-optimised tables

bool TSQLSvr2005Definitions::DescribeMemIndex(TIndex* Index, bool AsAlter)
{
    if (!Index || S.GenScriptAs == 2006) {
        return false;
    }
    auto* table = dynamic_cast<TBaseTable*>(S.GetScriptObject());
    const TBaseObject* tableObject = table ? table : Index->InTableView;
    QString text;
    if (AsAlter) {
        // ALTER INDEX inside ALTER TABLE only rebuilds, and only a hash
        // index has something to change there: its bucket count.
        const auto* hash = dynamic_cast<const TSQL2014Index*>(Index);
        if (!hash || Index->IndexType != itHashIndex || S.GenScriptAs < 2014) {
            return false;
        }
        text = FormatInvariant(QStringLiteral("ALTER INDEX %s REBUILD WITH (BUCKET_COUNT = %d)"),
                               S.QuoteName(Index->IndexName()), hash->Bucket_count);
    } else if (Index->IndexType == itClusterColumnStore && S.GenScriptAs >= 2016) {
        text = FormatInvariant(QStringLiteral("ADD INDEX %s CLUSTERED COLUMNSTORE"), S.QuoteName(Index->IndexName()));
    } else if (IsAnyOfKinds(Index->IndexType, {itPrimary, itIndex, itHashIndex})) {
        text = S.DescribeIndex(Index, QString(), QString(), true, 0, false).trimmed();
        if (text.isEmpty()) {
            return false;
        }
        text = QStringLiteral("ADD ") + text;
    } else {
        // No other kind can be added to a memory-optimised table; a bare
        // ADD or a CREATE statement inside ALTER TABLE would fail there.
        S.AddAlert(esFatal, QStringLiteral("Not Supported"),
                   FormatInvariant(QStringLiteral("Index %s cannot be added to the memory-optimised table %s"),
                                   Index->IndexName(), tableObject ? tableObject->DisplayName() : QString()),
                   -1, QString(), false);
        return false;
    }
    const QString name = S.ObjectScriptName(tableObject);
    QString header = S.DescribeIfExists(name, false, 0, QString());
    if (!header.isEmpty()) {
        header += CRLF;
    }
    S.AddStr(header + FormatInvariant(QStringLiteral("ALTER TABLE %s"), name), teNo);
    S.AddStr(QStringLiteral("   ") + text, teGO);
    if (S.ScriptMgr()) {
        S.ScriptMgr()->StopTransaction = true;
    }
    return true;
}
