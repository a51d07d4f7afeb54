/*
 * Tests TSchemaTreeModel on SQL Server and Oracle schemas built in memory. Objects are made
 * through each list's store class and handed to the list, then Build turns the schema into a tree.
 * The SQL Server tree has one group per schema list at the top, "owner.name" objects under the
 * groups, and columns under tables. The Oracle tree puts owner nodes at the top, groups under each
 * owner, and bare names under the groups. ApplyFilter rebuilds the tree and returns counts.
 * FindItem, SearchItem and the Next/Prev walks are checked against node display texts.
 */
#include "ui/schema/schema_tree_model.h"

#include "core/class_registry.h"
#include "model/base_column.h"
#include "model/base_list.h"
#include "model/base_object.h"
#include "model/base_schema.h"
#include "model/base_table.h"
#include "model/column.h"
#include "model/oracle/ora_schema.h"
#include "model/oracle/ora_table.h"
#include "model/sqlserver/sql_schema.h"
#include "project/filter_list.h"

#include <QHash>

#include <gtest/gtest.h>

#include <memory>

namespace schema_tree_model_test {

namespace {

// Creating through StoreClass gives the list's own element type. The raw pointer is taken before
// `made` is moved into the list, because `made` is empty after the move; the returned pointer is
// owned by the list.
TBaseObject* AddObject(TBaseList* List, const QString& Owner, const QString& Name)
{
    std::unique_ptr<TPersistent> made = List->StoreClass()->CreateInstance();
    auto* object = dynamic_cast<TBaseObject*>(made.get());
    object->SetName(Name);
    object->SetOwner(Owner);
    List->Add(std::move(made));
    return object;
}

// Table must be a TBaseTable, because its Columns list is used; the column is created with that
// list's store class.
TBasicObject* AddColumn(TBaseObject* Table, const QString& Name)
{
    TBaseList* columns = dynamic_cast<TBaseTable*>(Table)->Columns();
    std::unique_ptr<TPersistent> made = columns->StoreClass()->CreateInstance();
    auto* column = dynamic_cast<TBaseColumn*>(made.get());
    column->SetColName(Name);
    columns->Add(std::move(made));
    return column;
}

// The texts of Parent's children.
QStringList ChildTexts(const TSchemaTreeModel& Model, const QModelIndex& Parent = QModelIndex())
{
    QStringList texts;
    for (int row = 0; row < Model.rowCount(Parent); ++row) {
        texts.append(Model.NodeText(Model.index(row, 0, Parent)));
    }
    return texts;
}

// Searches only the direct children of Parent by shown text. On a miss it records a non-fatal
// failure and returns an invalid index, so the test goes on running.
QModelIndex ChildNamed(const TSchemaTreeModel& Model, const QString& Text, const QModelIndex& Parent = QModelIndex())
{
    for (int row = 0; row < Model.rowCount(Parent); ++row) {
        const QModelIndex child = Model.index(row, 0, Parent);
        if (Model.NodeText(child) == Text) {
            return child;
        }
    }
    ADD_FAILURE() << "no node " << Text.toStdString();
    return {};
}

// IgnoreCase is set on every rule, so values match regardless of letter case.
void AddRule(TFilterList& List, TFilterObject LookIn, TFilterOperator Operator, const QString& Value)
{
    TFilterItem* rule = List.Add();
    rule->FilterObject = LookIn;
    rule->FilterOperator = Operator;
    rule->Value = Value;
    rule->IgnoreCase = true;
}

// A SQL Server schema: tables dbo.alpha (two columns), dbo.beta, sales.Orders
// and dbo.f(x), and the view dbo.v1.
class SqlServerTreeTest : public ::testing::Test {
protected:
    // Four tables and one view are added before Build, so the tree sees them all. "f(x)" is there
    // for the search that treats "(x" as plain text.
    void SetUp() override
    {
        TBaseObject* alpha = AddObject(FSchema.Tables(), QStringLiteral("dbo"), QStringLiteral("alpha"));
        FIdColumn = AddColumn(alpha, QStringLiteral("id"));
        AddColumn(alpha, QStringLiteral("note"));
        AddObject(FSchema.Tables(), QStringLiteral("dbo"), QStringLiteral("beta"));
        FOrders = AddObject(FSchema.Tables(), QStringLiteral("sales"), QStringLiteral("Orders"));
        AddObject(FSchema.Tables(), QStringLiteral("dbo"), QStringLiteral("f(x)"));
        AddObject(FSchema.Views(), QStringLiteral("dbo"), QStringLiteral("v1"));
        FModel.Build(&FSchema, nullptr);
    }

    // Groups are found by their list's name and tables by their display name under the tables
    // group, never by row.
    QModelIndex Tables() const { return ChildNamed(FModel, FSchema.Tables()->ListName); }
    QModelIndex Views() const { return ChildNamed(FModel, FSchema.Views()->ListName); }
    QModelIndex Table(const QString& DisplayName) const { return ChildNamed(FModel, DisplayName, Tables()); }

    TSQL2019Schema FSchema;
    TSchemaTreeModel FModel;
    TBasicObject* FIdColumn = nullptr;
    TBaseObject* FOrders = nullptr;
};

// Top-level rows must match the lists BaseListLoop visits, in the same order. Tables are sorted by
// "owner.name", so dbo.f(x) comes before sales.Orders. A column node shares its table's
// SchemaObject but drags the column itself and drops its bare name. TotalLevel1 is 5: four tables
// plus one view.
TEST_F(SqlServerTreeTest, GroupsEveryListAtTheTopWithObjectsAndColumnsUnderThem)
{
    EXPECT_TRUE(FModel.IsFirstConstants());
    // Every list of the schema's walk is a group, empty ones too.
    QStringList lists;
    // Collects each list's name in the order the walk visits them.
    FSchema.BaseListLoop(
        [&lists](TBaseList* List, void*, void*) {
            lists.append(List->ListName);
            return true;
        },
        nullptr, nullptr);
    EXPECT_EQ(ChildTexts(FModel), lists);
    EXPECT_EQ(ChildTexts(FModel, Tables()),
              (QStringList{QStringLiteral("dbo.alpha"), QStringLiteral("dbo.beta"), QStringLiteral("dbo.f(x)"),
                           QStringLiteral("sales.Orders")}));
    const QModelIndex alpha = Table(QStringLiteral("dbo.alpha"));
    ASSERT_EQ(FModel.rowCount(alpha), 2);
    const QModelIndex id = FModel.index(0, 0, alpha);
    EXPECT_EQ(FModel.NodeKind(id), TSchemaTreeNode::Column);
    EXPECT_EQ(FModel.Level(id), 2);
    EXPECT_EQ(FModel.SchemaObject(id), FModel.SchemaObject(alpha));
    EXPECT_EQ(FModel.DragObject(id), FIdColumn);
    EXPECT_EQ(FModel.DropText(id), QStringLiteral("id"));
    EXPECT_TRUE(FModel.NodeText(id).startsWith(QStringLiteral("id ")));
    EXPECT_TRUE(FModel.NodeText(id).endsWith(QStringLiteral(" Not Null")));
    EXPECT_EQ(FModel.parent(id), alpha);
    EXPECT_EQ(FModel.parent(alpha), Tables());
    EXPECT_EQ(FModel.SchemaObject(Tables()), nullptr);
    EXPECT_EQ(FModel.TotalLevel1(), 5);
}

// Indexes taken before ApplyFilter are not reused. Excluding alpha removes a row ahead of
// sales.Orders, so the same object comes back at a different row.
TEST_F(SqlServerTreeTest, NodesKeepTheirIdentityWhileTheFilterHidesRowsBeforeThem)
{
    const QModelIndex orders = Table(QStringLiteral("sales.Orders"));
    TFilterList list;
    list.FilterAction = faExclude;
    AddRule(list, fioObjectName, foEqual, QStringLiteral("alpha"));
    FModel.ApplyFilter(list);
    // The model was reset: the node is found again by name, not by row.
    const QModelIndex again = Table(QStringLiteral("sales.Orders"));
    EXPECT_EQ(FModel.SchemaObject(again), FOrders);
    EXPECT_NE(again.row(), orders.row());
}

// Traced: including only alpha leaves one object shown. It filters out four: beta, f(x), Orders
// and the view v1. The views group therefore has objects, all filtered, and gets a foreground
// colour. The procedures group holds nothing, so it does not count as all filtered.
TEST_F(SqlServerTreeTest, AGroupWhoseObjectsAreAllFilteredOutIsGreyAnEmptyOneIsNot)
{
    TFilterList list;
    list.FilterAction = faInclude;
    AddRule(list, fioObjectName, foEqual, QStringLiteral("alpha"));
    const TSchemaTreeCounts counts = FModel.ApplyFilter(list);
    EXPECT_EQ(ChildTexts(FModel, Tables()), QStringList{QStringLiteral("dbo.alpha")});
    EXPECT_FALSE(FModel.GroupAllFiltered(Tables()));
    EXPECT_TRUE(FModel.GroupAllFiltered(Views()));
    EXPECT_TRUE(FModel.data(Views(), Qt::ForegroundRole).isValid());
    const QModelIndex empty = ChildNamed(FModel, FSchema.Procedures()->ListName);
    EXPECT_FALSE(FModel.GroupAllFiltered(empty));
    EXPECT_EQ(counts.TotalAfterFilter - counts.TotalConstAfterFilter, 1);
    EXPECT_EQ(counts.TotalFiltered, 4);
}

// Both "#SALES.orders" and "sales.#Orders" find the table, so one '#' is dropped wherever it is
// and letter case is ignored. "Orders" alone fails because the whole "owner.name" text is
// compared.
TEST_F(SqlServerTreeTest, FindItemComparesTheWholeTextLessItsFirstHash)
{
    EXPECT_EQ(FModel.SchemaObject(FModel.FindItem(QStringLiteral("#SALES.orders"))), FOrders);
    EXPECT_EQ(FModel.SchemaObject(FModel.FindItem(QStringLiteral("sales.#Orders"))), FOrders);
    EXPECT_FALSE(FModel.FindItem(QStringLiteral("Orders")).isValid());
    EXPECT_FALSE(FModel.FindItem(QString()).isValid());
}

// Features holds ff* flags combined as bits.
struct TSearchCase {
    const char* Name;
    const char* From;        // display name of the start node; "" the first node, "last" the last
    const char* FindText;
    int Features;
    bool ForceRegEx;
    const char* Found;       // display name; "" nothing
};

class SqlServerSearchTest : public SqlServerTreeTest, public ::testing::WithParamInterface<TSearchCase> {};

// An empty From means an invalid start index, and "last" means LastIndex. Any other value names a
// table under the tables group.
TEST_P(SqlServerSearchTest, FindsTheNextMatchingNode)
{
    const TSearchCase& c = GetParam();
    const QString from = QString::fromLatin1(c.From);
    const QModelIndex start = from.isEmpty() ? QModelIndex()
                              : from == QLatin1String("last") ? FModel.LastIndex()
                                                              : Table(from);
    const QModelIndex found = FModel.SearchItem(start, QString::fromLatin1(c.FindText), c.Features, c.ForceRegEx);
    const TBaseObject* object = FModel.SchemaObject(found);
    EXPECT_EQ(object ? object->DisplayName() : QString(), QString::fromLatin1(c.Found));
}

// Traced: going forwards from the last node, or backwards from an invalid start, wraps to the
// other end. Starting from an inner node stops at the end without wrapping. "(x" does not compile
// as an expression, so it is searched as text and matches dbo.f(x). With ffIgnoreName, "sales",
// which occurs only in the owner part of sales.Orders, finds nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, SqlServerSearchTest,
    ::testing::Values(
        TSearchCase{"BackwardsFromAnotherNodeEndsAtTheFront", "dbo.alpha", "orders", ffPRevious, false, ""},
        TSearchCase{"IgnoresLetterCase", "", "orders", 0, false, "sales.Orders"},
        TSearchCase{"CaseSensitiveMisses", "", "orders", ffCaseSensitive, false, ""},
        TSearchCase{"FromTheLastNodeStartsAgainAtTheFirst", "last", "alpha", 0, false, "dbo.alpha"},
        TSearchCase{"FromAnotherNodeEndsAtTheEnd", "dbo.beta", "alpha", 0, false, ""},
        TSearchCase{"LooksOnlyAfterTheStart", "dbo.alpha", "dbo.", 0, false, "dbo.beta"},
        TSearchCase{"NamesOnlyWithIgnoreName", "", "sales", ffIgnoreName, false, ""},
        TSearchCase{"AnExpressionThatDoesNotCompileIsPlainText", "", "(x", 0, true, "dbo.f(x)"},
        TSearchCase{"AnExpressionMatches", "", "^sales\\.or", 0, true, "sales.Orders"},
        TSearchCase{"BackwardsFromTheFirstWrapsToTheLast", "", "orders", ffPRevious, false,
                    "sales.Orders"}),
    [](const ::testing::TestParamInfo<TSearchCase>& Info) { return std::string(Info.param.Name); });

// NextIndex from alpha steps into its first column, while NextNodeAtLevel skips the columns to
// dbo.beta. After a group's last object it moves to the next group. PrevIndex from beta lands on
// alpha's last column, row 1, and there is nothing after LastIndex.
TEST_F(SqlServerTreeTest, WalksPassColumnsAtObjectLevelAndVisitThemInTreeOrder)
{
    const QModelIndex alpha = Table(QStringLiteral("dbo.alpha"));
    EXPECT_EQ(FModel.NodeKind(FModel.NextIndex(alpha)), TSchemaTreeNode::Column);
    EXPECT_EQ(FModel.NextNodeAtLevel(alpha), Table(QStringLiteral("dbo.beta")));
    const QModelIndex orders = Table(QStringLiteral("sales.Orders"));
    // After the group's last object comes the next group.
    EXPECT_EQ(FModel.NextNodeAtLevel(orders), Views());
    EXPECT_EQ(FModel.PrevIndex(Table(QStringLiteral("dbo.beta"))), FModel.index(1, 0, alpha));
    EXPECT_FALSE(FModel.NextIndex(FModel.LastIndex()).isValid());
}

// An Oracle schema with the owners AB and B (names that end alike), each
// with tables and a view; AB also has a nested table and an overflow table.
class OracleTreeTest : public ::testing::Test {
protected:
    // Each owner gets T1, T2 and V1. AB also gets a nested table and an overflow table, which the
    // tree must leave out.
    void SetUp() override
    {
        for (const QString& owner : {QStringLiteral("AB"), QStringLiteral("B")}) {
            FT1[owner] = AddObject(FSchema.Tables(), owner, QStringLiteral("T1"));
            AddObject(FSchema.Tables(), owner, QStringLiteral("T2"));
            AddObject(FSchema.Views(), owner, QStringLiteral("V1"));
        }
        dynamic_cast<TOracleTable*>(AddObject(FSchema.Tables(), QStringLiteral("AB"), QStringLiteral("NESTED_T")))
            ->Nested = true;
        dynamic_cast<TOracleTable*>(AddObject(FSchema.Tables(), QStringLiteral("AB"), QStringLiteral("OVER_T")))
            ->IOTType = itOverflow;
        FModel.Build(&FSchema, nullptr);
    }

    // Finds a group by list name under the named owner node.
    QModelIndex Group(const QString& Owner, const QString& ListName) const
    {
        return ChildNamed(FModel, ListName, ChildNamed(FModel, Owner));
    }

    TOracle12Schema FSchema;
    TSchemaTreeModel FModel;
    QHash<QString, TBaseObject*> FT1;
};

// TotalLevel1 is 6: two owners with two tables and one view each. The nested and overflow tables
// are not counted.
TEST_F(OracleTreeTest, OwnersThatEndAlikeBothAppearWithEveryGroupAndNoNestedOrOverflowTables)
{
    EXPECT_FALSE(FModel.IsFirstConstants());
    EXPECT_EQ(ChildTexts(FModel), (QStringList{QStringLiteral("AB"), QStringLiteral("B")}));
    const QModelIndex ab = ChildNamed(FModel, QStringLiteral("AB"));
    EXPECT_EQ(FModel.NodeKind(ab), TSchemaTreeNode::Owner);
    EXPECT_EQ(FModel.rowCount(ab), FModel.rowCount(ChildNamed(FModel, QStringLiteral("B"))));
    // Names without their owner; the nested and overflow tables left out.
    EXPECT_EQ(ChildTexts(FModel, Group(QStringLiteral("AB"), FSchema.Tables()->ListName)),
              (QStringList{QStringLiteral("T1"), QStringLiteral("T2")}));
    const QModelIndex t1 = ChildNamed(FModel, QStringLiteral("T1"), Group(QStringLiteral("B"), FSchema.Tables()->ListName));
    EXPECT_EQ(FModel.Level(t1), 2);
    EXPECT_EQ(FModel.SchemaObject(t1), FT1[QStringLiteral("B")]);
    EXPECT_EQ(FModel.TotalLevel1(), 6);
}

// Letter case is ignored, and "b.#t1" finds B's T1, not AB's, even though "AB" ends in "B". An
// unknown owner, or an owner name with no object part, finds nothing.
TEST_F(OracleTreeTest, FindItemLooksForTheNameUnderTheNamedOwner)
{
    EXPECT_EQ(FModel.SchemaObject(FModel.FindItem(QStringLiteral("b.#t1"))), FT1[QStringLiteral("B")]);
    EXPECT_EQ(FModel.SchemaObject(FModel.FindItem(QStringLiteral("AB.#T1"))), FT1[QStringLiteral("AB")]);
    EXPECT_FALSE(FModel.FindItem(QStringLiteral("C.#T1")).isValid());
    EXPECT_FALSE(FModel.FindItem(QStringLiteral("B")).isValid());
}

// Without the flag, the owner node B itself matches "b". With ffIgnoreName, the same search from
// the same start finds nothing.
TEST_F(OracleTreeTest, IgnoreNameLeavesOwnerNodesUncompared)
{
    // From the node before owner B: only B's nodes are left to compare.
    const QModelIndex owner = ChildNamed(FModel, QStringLiteral("B"));
    const QModelIndex before = FModel.PrevIndex(owner);
    EXPECT_EQ(FModel.SearchItem(before, QStringLiteral("b"), 0, false), owner);
    EXPECT_EQ(FModel.SearchItem(before, QStringLiteral("b"), ffIgnoreName, false), QModelIndex());
}

// Shown and Filtered are compared with TotalAfterFilter less TotalConstAfterFilter and with
// TotalFiltered.
struct TOracleFilterCase {
    const char* Name;
    TFilterAction Action;
    TFilterObject LookIn;
    const char* Value;
    int Shown;      // objects left visible
    int Filtered;   // objects filtered out
    QStringList VisibleOwners;
};

class OracleFilterTest : public OracleTreeTest, public ::testing::WithParamInterface<TOracleFilterCase> {};

// TotalLevel1 stays 6 whatever the filter hides, so it counts objects before filtering.
TEST_P(OracleFilterTest, CountsTheObjectsOfEveryOwner)
{
    const TOracleFilterCase& c = GetParam();
    TFilterList list;
    list.FilterAction = c.Action;
    AddRule(list, c.LookIn, foEqual, QString::fromLatin1(c.Value));
    const TSchemaTreeCounts counts = FModel.ApplyFilter(list);
    EXPECT_EQ(counts.TotalAfterFilter - counts.TotalConstAfterFilter, c.Shown);
    EXPECT_EQ(counts.TotalFiltered, c.Filtered);
    EXPECT_EQ(ChildTexts(FModel), c.VisibleOwners);
    EXPECT_EQ(FModel.TotalLevel1(), 6);
}

// Traced over six objects, two tables and one view per owner. Excluding views shows 4 and filters
// 2, and including them shows 2 and filters 4. Including owner B keeps B's 3 objects and drops AB
// from the top level. Including T2 keeps one table per owner.
INSTANTIATE_TEST_SUITE_P(
    Cases, OracleFilterTest,
    ::testing::Values(
        // The views group of the first owner being hidden does not stop
        // the pass before the second owner's views.
        TOracleFilterCase{"ExcludingAKindHidesItUnderEveryOwner", faExclude, fioObjectType, "Views", 4, 2,
                          {QStringLiteral("AB"), QStringLiteral("B")}},
        TOracleFilterCase{"IncludingAKindKeepsItUnderEveryOwner", faInclude, fioObjectType, "Views", 2, 4,
                          {QStringLiteral("AB"), QStringLiteral("B")}},
        TOracleFilterCase{"IncludingAnOwnerHidesTheOther", faInclude, fioSchemaName, "B", 3, 3,
                          {QStringLiteral("B")}},
        TOracleFilterCase{"IncludingOneName", faInclude, fioObjectName, "T2", 2, 4,
                          {QStringLiteral("AB"), QStringLiteral("B")}}),
    [](const ::testing::TestParamInfo<TOracleFilterCase>& Info) { return std::string(Info.param.Name); });

// "(" does not compile as an expression. ApplyFilter throws EFilterListError, and the tree keeps
// both owners and B's two tables.
TEST_F(OracleTreeTest, ARuleThatDoesNotCompileLeavesTheTreeAsItWas)
{
    TFilterList list;
    list.FilterAction = faInclude;
    AddRule(list, fioObjectName, foRegEx, QStringLiteral("("));
    EXPECT_THROW(FModel.ApplyFilter(list), EFilterListError);
    EXPECT_EQ(ChildTexts(FModel), (QStringList{QStringLiteral("AB"), QStringLiteral("B")}));
    EXPECT_EQ(FModel.rowCount(Group(QStringLiteral("B"), FSchema.Tables()->ListName)), 2);
}

} // namespace

} // namespace schema_tree_model_test
