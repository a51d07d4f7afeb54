/*
 * Exercises the loader's index step: mapping catalog index types, keeping tablespaces in stored
 * form, placing each index with a key, table or cluster, reading bitmap join rows, handling a
 * failed query, and running the index-type step. Each load registers two replayed queries before
 * LoadIndexes: the index select, one row per index column, and the bitmap-join select. AddKey
 * files keys on their table and in Load.Constraints(), so the step can match a key's IndexOwner
 * and IndexName to an index row.
 */
#include "load/oracle/ora_load.h"

#include "load/oracle/ora_replay_load.h"
#include "model/base_list.h"
#include "model/oracle/ora_cluster.h"
#include "model/oracle/ora_column.h"
#include "model/oracle/ora_constraint.h"
#include "model/oracle/ora_constraint_col.h"
#include "model/oracle/ora_index.h"
#include "model/oracle/ora_name_quoting.h"
#include "model/oracle/ora_schema.h"
#include "model/oracle/ora_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

namespace ora_load_indexes_test {

namespace {

using ora_replay::Cells;
using ora_replay::GoldenSql;

// Positions of the index select.
enum {
    // Cell positions of the index select; IndexFields comes last and is the row width.
    Owner, Name, Type, TableOwner, TableName, TableType, Generated, Uniqueness, Status, Compression, PrefixLength,
    Tablespace, DomainOwner, DomainName, Parameters, IncludeColumn, ColTableOwner, ColTableName, ColName, ColPosition,
    Descend, Expression, IniTrans, MaxTrans, InitialExtent, NextExtent, MinExtents, MaxExtents, PctIncrease, PctFree,
    PctThreshold, Freelists, FreelistGroups, Logging, BufferPool, Degree, Instances, Visibility, Partitioned,
    PartitioningType, PartitionCount, SubpartitioningType, SubpartitionCount, Interval, Locality, IndexFields
};
// A bitmap-join row has eight cells: index owner and name, then owner, table and column of the
// inner side, then of the outer side.
enum { BitmapFields = 8 };

QString Text(const char* Value)
{
    return QString::fromUtf8(Value);
}

// One column row of the index Key (owner.name) on the table TableKey.
Cells IndexRow(const char* Key, const char* IndexType, const char* TableKey, const char* Column, int Position,
    Cells Extra = {})
{
    const QString Index = Text(Key);
    const QString Table = Text(TableKey);
    // Defaults describe a nonunique, valid, logging, unpartitioned table index in ascending order,
    // whose column table is the index's table; Extra overrides cells by position.
    Cells Row{{Owner, Index.section(u'.', 0, 0)}, {Name, Index.section(u'.', 1)}, {Type, Text(IndexType)},
        {TableOwner, Table.section(u'.', 0, 0)}, {TableName, Table.section(u'.', 1)}, {TableType, Text("TABLE")},
        {Uniqueness, Text("NONUNIQUE")}, {Status, Text("VALID")}, {ColTableOwner, Table.section(u'.', 0, 0)},
        {ColTableName, Table.section(u'.', 1)}, {ColName, Text(Column)}, {ColPosition, QString::number(Position)},
        {Descend, Text("ASC")}, {Logging, Text("YES")}, {Partitioned, Text("NO")}};
    for (const auto& [Pos, Value] : Extra)
        Row[Pos] = Value;
    return Row;
}

// Inner and Outer must each have three dot-separated parts (owner, table, column), because In[2]
// and Out[2] are read directly.
Cells BitmapRow(const char* Index, const char* Inner, const char* Outer)
{
    const QString Key = Text(Index);
    const QStringList In = Text(Inner).split(u'.');
    const QStringList Out = Text(Outer).split(u'.');
    return Cells{{0, Key.section(u'.', 0, 0)}, {1, Key.section(u'.', 1)}, {2, In[0]}, {3, In[1]}, {4, In[2]},
        {5, Out[0]}, {6, Out[1]}, {7, Out[2]}};
}

class OracleLoadIndexesTest : public ora_replay::OracleReplayLoad {
protected:
    // The table is filed under its DisplayName with UseOraName set; the schema owns it and the
    // caller gets a non-owning pointer.
    TOracleTable* AddTable(const char* Owner, const char* Name)
    {
        auto Made = std::make_unique<TOracleTable>();
        Made->UseOraName = true;
        Made->SetOwner(Text(Owner));
        Made->SetName(Text(Name));
        TOracleTable* Result = Made.get();
        const QString Key = Result->DisplayName();
        Schema().Tables()->AddDict(Key, std::move(Made));
        return Result;
    }

    // A key as the constraint step leaves it: on the table and in the
    // loader's list.
    TOracleConstraint* AddKey(TOracleTable& Table, const char* KeyName, TConstraintType KeyType, const char* Index)
    {
        auto Key = std::make_unique<TOracleConstraint>();
        Key->ConstraintName = Text(KeyName);
        Key->ConstraintType = KeyType;
        // Index is owner.name, so "HR.LINES_IDX" gives IndexOwner HR and IndexName LINES_IDX.
        Key->IndexOwner = Text(Index).section(u'.', 0, 0);
        Key->IndexName = Text(Index).section(u'.', 1);
        Key->InTable = &Table;
        TOracleConstraint* Result = Key.get();
        // Keyed name.owner, as in PK_ORDERS.APP; the table's list owns the key and the loader's
        // list is given only the pointer.
        const QString LoaderKey = Result->ConstraintName + u'.' + Table.Owner();
        Table.Constraints()->AddDict(LoaderKey, std::move(Key));
        Load.Constraints()->AddDictRef(LoaderKey, Result);
        return Result;
    }

    // Owner must be a TBaseColumnObject (a table or cluster here); Position indexes its own index
    // list.
    TOracleIndex* OwnIndex(const TBaseObject& Owner, int Position) const
    {
        const auto* Holder = dynamic_cast<const TBaseColumnObject*>(&Owner);
        return Holder->Indexes()->ItemAs<TOracleIndex>(Position);
    }

    // Sets the same schemas as the connection's schema list and as the loader's filter.
    void UseSchemas(const char* Schemas)
    {
        Info.SetSchemaToInclude(Text(Schemas));
        Connect.SetConnection(&Info);
        Load.SetSchemaFilter(Text(Schemas));
    }
};

// One catalog index type string and the index type it should map to.
struct IndexTypeCase {
    const char* Catalog;
    TIndexType Type;
};

class OracleIndexTypeTest : public OracleLoadIndexesTest, public ::testing::WithParamInterface<IndexTypeCase> {};

TEST_P(OracleIndexTypeTest, MapsTheCatalogTypeOnATenGServer)
{
    UseVersion(QStringLiteral("10.2.0.5"));
    TOracleTable* Table = AddTable("APP", "T");
    Use("indexes_10g.sql", IndexFields,
        {IndexRow("APP.IX", GetParam().Catalog, "APP.T", "C", 1, {{Visibility, Text("VISIBLE")}})});
    Use("bitmap_joins.sql", BitmapFields, {});
    ASSERT_TRUE(Load.LoadIndexes()) << AlertTexts().join(u'\n').toStdString();
    const TOracleIndex* Index = OwnIndex(*Table, 0);
    ASSERT_NE(Index, nullptr);
    EXPECT_EQ(Index->IndexType, GetParam().Type);
    // Invisible indexes came with 11g.
    EXPECT_EQ(typeid(*Index), typeid(TOracleIndex));
    // Although the row says VISIBLE, a 10g index is a plain TOracleIndex and Visible stays false.
    EXPECT_FALSE(Index->Visible);
}

// FUNCTION-BASED DOMAIN maps to plain itIndex, unlike the other function-based kinds.
INSTANTIATE_TEST_SUITE_P(Types, OracleIndexTypeTest,
    ::testing::Values(IndexTypeCase{"NORMAL", itIndex}, IndexTypeCase{"NORMAL/REV", itReverse},
        IndexTypeCase{"BITMAP", itBitmap}, IndexTypeCase{"FUNCTION-BASED NORMAL", itFunction},
        IndexTypeCase{"FUNCTION-BASED NORMAL/REV", itFunctionReverse},
        IndexTypeCase{"FUNCTION-BASED BITMAP", itFunctionBitmap}, IndexTypeCase{"IOT - TOP", itIOT},
        IndexTypeCase{"CLUSTER", itCluster}, IndexTypeCase{"DOMAIN", itDomain}, IndexTypeCase{"XMLINDEX", itXML},
        IndexTypeCase{"FUNCTION-BASED DOMAIN", itIndex}));

TEST_F(OracleLoadIndexesTest, ATablespaceIsKeptInItsStoredFormAsATablesIs)
{
    UseVersion(QStringLiteral("10.2.0.5"));
    TOracleTable* Table = AddTable("APP", "T");
    Use("indexes_10g.sql", IndexFields,
        {IndexRow("APP.IX_LOW", "NORMAL", "APP.T", "C", 1, {{Tablespace, Text("idx space")}}),
            IndexRow("APP.IX_UP", "NORMAL", "APP.T", "C", 1, {{Tablespace, Text("IDX_TS")}})});
    Use("bitmap_joins.sql", BitmapFields, {});
    ASSERT_TRUE(Load.LoadIndexes()) << AlertTexts().join(u'\n').toStdString();
    // The lower-case name with a space is quoted; IDX_TS stays bare.
    EXPECT_EQ(OwnIndex(*Table, 0)->IndexGroup(), QStringLiteral("\"idx space\""));
    EXPECT_EQ(OwnIndex(*Table, 1)->IndexGroup(), QStringLiteral("IDX_TS"));
}

TEST_F(OracleLoadIndexesTest, PlacesEachIndexWithItsKeyItsTableOrItsCluster)
{
    UseVersion(QStringLiteral("19.0.0.0.0"));
    UseSchemas("APP");
    TOracleTable* Orders = AddTable("APP", "ORDERS");
    TOracleTable* Lines = AddTable("APP", "LINES");
    TOracleTable* Parent = AddTable("APP", "NEST_PARENT");
    auto Cluster = std::make_unique<TOracleCluster>();
    Cluster->SetOwner(Text("APP"));
    Cluster->SetName(Text("CL"));
    TOracleCluster* ClusterObject = Cluster.get();
    // The cluster is filed under the literal key APP.CL, which the CL_IDX row's table owner and
    // name match.
    Schema().Clusters()->AddDict(QStringLiteral("APP.CL"), std::move(Cluster));
    // ITEMS is a column of NEST_PARENT whose store ITEMS_STORE is listed in NestedTables under the
    // column name; the parent table owns the column.
    auto Items = std::make_unique<TOracleColumn>();
    Items->SetColName(Text("ITEMS"));
    Items->NestTable = Text("ITEMS_STORE");
    Schema().NestedTables()->AddDictRef(Items->ColName(), Items.get());
    Parent->Columns()->Add(std::move(Items));

    // Two keys share APP.PK_ORDERS, the LINES key uses an index owned by HR, and UQ_NEST's index
    // is on the nested column.
    TOracleConstraint* Primary = AddKey(*Orders, "PK_ORDERS", ctPrimary, "APP.PK_ORDERS");
    TOracleConstraint* Second = AddKey(*Orders, "UQ_ORDERS", ctUnique, "APP.PK_ORDERS");
    TOracleConstraint* LinesKey = AddKey(*Lines, "PK_LINES", ctPrimary, "HR.LINES_IDX");
    AddKey(*Parent, "UQ_NEST", ctUnique, "APP.SYS_C0077");

    // ZZ.IX_GONE names an unloaded table; IX_EXPR spans two rows, an expression and a descending
    // column; the DEFAULT and default cells test extent handling.
    Use("indexes_app.sql", IndexFields,
        {IndexRow("APP.CL_IDX", "CLUSTER", "APP.CL", "CL_KEY", 1, {{TableType, Text("CLUSTER")}}),
            IndexRow("ZZ.IX_GONE", "NORMAL", "ZZ.GONE", "ID", 1),
            IndexRow("HR.LINES_IDX", "NORMAL", "APP.LINES", "LINE_ID", 1, {{Uniqueness, Text("UNIQUE")}}),
            IndexRow("APP.SYS_C0077", "NORMAL", "APP.NEST_PARENT", "ITEMS", 1, {{Uniqueness, Text("UNIQUE")}}),
            IndexRow("APP.IX_EXPR", "FUNCTION-BASED NORMAL", "APP.ORDERS", "SYS_NC00005$", 1,
                {{Expression, Text("UPPER(\"NAME\")")}, {InitialExtent, Text("DEFAULT")},
                    {NextExtent, Text("1048576")}, {PctIncrease, Text("default")}, {Visibility, Text("INVISIBLE")}}),
            IndexRow("APP.IX_EXPR", "FUNCTION-BASED NORMAL", "APP.ORDERS", "CREATED", 2, {{Descend, Text("DESC")}}),
            IndexRow("APP.IX_GEO", "DOMAIN", "APP.ORDERS", "SHAPE", 1,
                {{DomainOwner, Text("MDSYS")}, {DomainName, Text("SPATIAL_INDEX")},
                    {Parameters, Text("LAYER_GTYPE=POINT")}}),
            IndexRow("APP.IX_GLOBAL", "NORMAL", "APP.ORDERS", "CUSTOMER_ID", 1,
                {{Tablespace, Text("IDX_TS")}, {Partitioned, Text("YES")}, {PartitioningType, Text("HASH")},
                    {PartitionCount, Text("8")}, {SubpartitioningType, Text("NONE")}, {Locality, Text("GLOBAL")}}),
            IndexRow("APP.PK_ORDERS", "NORMAL", "APP.ORDERS", "ORDER_ID", 1,
                {{Uniqueness, Text("UNIQUE")}, {Visibility, Text("VISIBLE")}}),
            IndexRow("APP.ix_local", "NORMAL", "APP.ORDERS", "ordered_at", 1,
                {{Tablespace, Text("USERS")}, {Partitioned, Text("YES")}, {PartitioningType, Text("RANGE")},
                    {SubpartitioningType, Text("NONE")}, {Locality, Text("LOCAL")}})});
    ASSERT_TRUE(Load.LoadIndexes()) << AlertTexts().join(u'\n').toStdString();
    // Dropped rows raise no alerts.
    EXPECT_TRUE(AlertTexts().isEmpty()) << AlertTexts().join(u'\n').toStdString();

    // The key's index is the key's alone; the second key has a copy
    // without columns.
    const TOracleIndex* KeyIndex = Primary->Indexed();
    ASSERT_NE(KeyIndex, nullptr);
    EXPECT_EQ(KeyIndex->IndexName(), QStringLiteral("PK_ORDERS"));
    // On 19c, indexes are TOracle11Index.
    EXPECT_EQ(typeid(*KeyIndex), typeid(TOracle11Index));
    EXPECT_TRUE(KeyIndex->Visible);
    EXPECT_EQ(KeyIndex->InTableView, Orders);
    ASSERT_EQ(KeyIndex->Columns()->Count(), 1);
    const TOracleIndex* Copy = Second->Indexed();
    ASSERT_NE(Copy, nullptr);
    EXPECT_NE(Copy, KeyIndex);
    EXPECT_EQ(Copy->IndexName(), QStringLiteral("PK_ORDERS"));
    EXPECT_EQ(Copy->IndexOwner, QStringLiteral("APP"));
    EXPECT_TRUE(Copy->IsUnique);
    // The copy keeps name, owner and uniqueness but no columns, so the columns exist on one index
    // only.
    EXPECT_EQ(Copy->Columns()->Count(), 0);

    // Four own indexes, in row order: IX_EXPR, IX_GEO, IX_GLOBAL and ix_local; PK_ORDERS is held
    // by its key instead.
    ASSERT_EQ(Orders->Indexes()->Count(), 4);
    const TOracleIndex* Expr = OwnIndex(*Orders, 0);
    EXPECT_EQ(Expr->IndexName(), QStringLiteral("IX_EXPR"));
    EXPECT_EQ(Expr->IndexType, itFunction);
    EXPECT_FALSE(Expr->Visible);
    ASSERT_EQ(Expr->Columns()->Count(), 2);
    const auto* First = Expr->Columns()->ItemAs<TOracleConstraintCol>(0);
    // The expression replaces the hidden SYS_NC00005$ column name.
    EXPECT_EQ(First->ColName(), QStringLiteral("UPPER(\"NAME\")"));
    EXPECT_EQ(First->SortDir, sdAsc);
    EXPECT_EQ(First->TableName, QStringLiteral("ORDERS"));
    const auto* Created = Expr->Columns()->ItemAs<TOracleConstraintCol>(1);
    EXPECT_EQ(Created->ColName(), QStringLiteral("CREATED"));
    EXPECT_EQ(Created->ColPos(), 2);
    EXPECT_EQ(Created->SortDir, sdDesc);
    // DEFAULT and default both become empty, whatever their case, while a number is kept.
    EXPECT_TRUE(Expr->InitialExtent.isEmpty());
    EXPECT_EQ(Expr->NextExtent, QStringLiteral("1048576"));
    EXPECT_TRUE(Expr->PCTIncrease.isEmpty());

    // A spatial index is a domain index of its index type.
    const TOracleIndex* Spatial = OwnIndex(*Orders, 1);
    EXPECT_EQ(Spatial->IndexType, itDomain);
    EXPECT_EQ(Spatial->DomainOwner, QStringLiteral("MDSYS"));
    EXPECT_EQ(Spatial->DomainName, QStringLiteral("SPATIAL_INDEX"));
    EXPECT_EQ(Spatial->DomainParams, QStringLiteral("LAYER_GTYPE=POINT"));

    const TOracleIndex* Global = OwnIndex(*Orders, 2);
    EXPECT_EQ(Global->IndexName(), QStringLiteral("IX_GLOBAL"));
    EXPECT_EQ(Global->IndexGroup(), QStringLiteral("IDX_TS"));
    EXPECT_EQ(Global->PartitionType, ptHash);
    EXPECT_EQ(Global->PartitionCount, 8);
    // GLOBAL locality leaves PartitionLocal false, and the count text 8 is parsed as a number.
    EXPECT_FALSE(Global->PartitionLocal);
    const TOracleIndex* Local = OwnIndex(*Orders, 3);
    EXPECT_EQ(Local->IndexName(), QStringLiteral("\"ix_local\""));
    EXPECT_TRUE(Local->PartitionLocal);
    EXPECT_EQ(Local->PartitionType, ptRange);
    EXPECT_EQ(Local->PartitionSubType, ptNone);
    // The local index's IndexGroup is empty even though the row gives USERS.
    EXPECT_TRUE(Local->IndexGroup().isEmpty());

    // The index of another schema is there for the key it backs.
    EXPECT_EQ(Lines->Indexes()->Count(), 0);
    const TOracleIndex* Foreign = LinesKey->Indexed();
    ASSERT_NE(Foreign, nullptr);
    EXPECT_EQ(Foreign->IndexOwner, QStringLiteral("HR"));
    // The HR index is recorded as an index dependency and in Load.Indexes under owner.name, but it
    // is not put in LINES' own list.
    ASSERT_EQ(Load.IndexDependencies()->Count(), 1);
    EXPECT_EQ(Load.IndexDependencies()->Items(0), Foreign);
    EXPECT_EQ(Load.Indexes()->GetDict(QStringLiteral("HR.LINES_IDX")), Foreign);

    // The nested table's own key goes with its index.
    EXPECT_EQ(Parent->Constraints()->Count(), 0);
    // UQ_NEST and SYS_C0077 are gone from the parent table and from both loader lists.
    EXPECT_EQ(Parent->Indexes()->Count(), 0);
    EXPECT_EQ(Load.Constraints()->GetDict(QStringLiteral("UQ_NEST.APP")), nullptr);

    ASSERT_EQ(ClusterObject->Indexes()->Count(), 1);
    EXPECT_EQ(OwnIndex(*ClusterObject, 0)->IndexType, itCluster);
    EXPECT_EQ(OwnIndex(*ClusterObject, 0)->InTableView, ClusterObject);

    // Every kept index once; the copy and the dropped ones are not there.
    EXPECT_EQ(Load.Indexes()->Count(), 7);
    EXPECT_EQ(Load.Indexes()->GetDict(QStringLiteral("APP.PK_ORDERS")), KeyIndex);
    EXPECT_EQ(Load.Indexes()->GetDict(QStringLiteral("APP.SYS_C0077")), nullptr);
    EXPECT_EQ(Load.Indexes()->GetDict(QStringLiteral("ZZ.IX_GONE")), nullptr);
}

// An object filter and the expected index and bitmap-join query files for it.
struct BitmapCase {
    const char* ObjFilter;
    const char* IndexGolden;
    const char* BitmapGolden;
};

class OracleBitmapJoinTest : public OracleLoadIndexesTest, public ::testing::WithParamInterface<BitmapCase> {};

TEST_P(OracleBitmapJoinTest, GivesEachBitmapJoinIndexItsJoinRows)
{
    UseVersion(QStringLiteral("19.0.0.0.0"));
    // An empty filter and a TMP% index filter select different query texts.
    Connect.SetObjFilter(Text(GetParam().ObjFilter));
    TOracleTable* Sales = AddTable("APP", "SALES");
    TOracleTable* Lower = AddTable("APP", "\"sales_low\"");
    AddKey(*Sales, "PK_SALES", ctPrimary, "APP.PK_SALES");
    // PK_SALES backs a key, so only BJ_IDX stays in SALES' own list.
    Use(GetParam().IndexGolden, IndexFields,
        {IndexRow("APP.BJ_IDX", "BITMAP", "APP.SALES", "DIM_ID", 1),
            IndexRow("APP.PK_SALES", "NORMAL", "APP.SALES", "ID", 1, {{Uniqueness, Text("UNIQUE")}}),
            IndexRow("APP.bj_low", "BITMAP", "APP.sales_low", "dim_id", 1)});
    // AAA_OTHER has no index row, so its join row goes to no index; BJ_IDX gets two join rows and
    // bj_low one.
    Use(GetParam().BitmapGolden, BitmapFields,
        {BitmapRow("APP.AAA_OTHER", "APP.DIM.ID", "APP.OTHER.DIM_ID"),
            BitmapRow("APP.BJ_IDX", "APP.DIM.ID", "APP.SALES.DIM_ID"),
            BitmapRow("APP.BJ_IDX", "APP.REGION.ID", "APP.SALES.REGION_ID"),
            BitmapRow("APP.bj_low", "APP.dim.id", "APP.sales_low.dim_id")});
    ASSERT_TRUE(Load.LoadIndexes()) << AlertTexts().join(u'\n').toStdString();

    ASSERT_EQ(Sales->Indexes()->Count(), 1);
    const TOracleIndex* Upper = OwnIndex(*Sales, 0);
    ASSERT_EQ(Upper->BitmapColumns()->Count(), 2);
    // Item 1 is the REGION row, so join rows keep their query order.
    const auto* Join = Upper->BitmapColumns()->ItemAs<TOracleConstraintCol>(1);
    EXPECT_EQ(Join->InTableOwner, QStringLiteral("APP"));
    EXPECT_EQ(Join->InTableName, QStringLiteral("REGION"));
    // Join columns are identifiers in their stored form.
    EXPECT_EQ(Join->InColName, QuoteOracleName(u"ID"));
    EXPECT_EQ(Join->OutTableName, QStringLiteral("SALES"));
    EXPECT_EQ(Join->OutColName, QStringLiteral("REGION_ID"));

    ASSERT_EQ(Lower->Indexes()->Count(), 1);
    const TOracleIndex* LowerIndex = OwnIndex(*Lower, 0);
    EXPECT_EQ(LowerIndex->IndexName(), QStringLiteral("\"bj_low\""));
    ASSERT_EQ(LowerIndex->BitmapColumns()->Count(), 1);
    const auto* LowerJoin = LowerIndex->BitmapColumns()->ItemAs<TOracleConstraintCol>(0);
    // Lower-case table and column names are quoted, as other stored identifiers are.
    EXPECT_EQ(LowerJoin->InTableName, QStringLiteral("\"dim\""));
    EXPECT_EQ(LowerJoin->OutColName, QStringLiteral("\"dim_id\""));
}

// Without an object filter the join select reads every index: the extra
// list of key indexes would narrow it to those.
INSTANTIATE_TEST_SUITE_P(Filters, OracleBitmapJoinTest,
    ::testing::Values(BitmapCase{"", "indexes_bitmap.sql", "bitmap_joins.sql"},
        BitmapCase{"<index>TMP%", "indexes_bitmap_filtered.sql", "bitmap_joins_filtered.sql"}));

// No SQL is registered here; the step fails with a single alert carrying the step's label.
TEST_F(OracleLoadIndexesTest, AFailedQueryEndsTheStepWithOneAlert)
{
    UseVersion(QStringLiteral("19.0.0.0.0"));
    EXPECT_FALSE(Load.LoadIndexes());
    ASSERT_EQ(AlertTexts().size(), 1);
    EXPECT_TRUE(AlertTexts()[0].startsWith(QStringLiteral("Within:Load Indexes - "))) << AlertTexts()[0].toStdString();
}

// The step returns true with nothing loaded and false once a stop is requested, raising no alert
// either way.
TEST_F(OracleLoadIndexesTest, TheIndexTypeStepOnlyReportsAndHonoursAStop)
{
    EXPECT_TRUE(Load.LoadIndexTypes());
    Load.SetStopLoad(true);
    EXPECT_FALSE(Load.LoadIndexTypes());
    EXPECT_TRUE(AlertTexts().isEmpty());
}

} // namespace

}  // namespace ora_load_indexes_test
