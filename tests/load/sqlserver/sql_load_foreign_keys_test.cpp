/*
 * Tests how the loader reads foreign keys, first from a 2005-or-later catalog (version text sv10),
 * then from a 2000 catalog. Keys are attached to the tables they sit on and point to the tables
 * they reference. Column pairs are kept in key order, and referential actions and flags are read
 * from the rows. Keys whose referenced table or column is not loaded are dropped with an alert.
 * Failing queries and stops leave an alert or an incomplete list.
 */
#include "load/sqlserver/sql_load.h"

#include "core/qstring_printer.h"
#include "load/sqlserver/value_rules_test_support.h"
#include "model/constraint_col.h"
#include "model/foreign_key.h"
#include "model/sqlserver/sql_columns.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_tables.h"
#include "project/server_connections.h"

#include <gtest/gtest.h>

#include <memory>

namespace sql_load_foreign_keys_test {

namespace {

// Renders each constraint column as "name:position", such as "CustomerID:1", so a whole column
// list compares as one string list.
QStringList ColumnNames(const TBaseList& Columns)
{
    QStringList Result;
    for (int Index = 0; Index < Columns.Count(); ++Index) {
        const auto* Column = Columns.ItemAs<TConstraintCol>(Index);
        Result << QStringLiteral("%1:%2").arg(Column->ColName()).arg(Column->ColPos());
    }
    return Result;
}

// Key names in the table's list order.
QStringList KeyNames(const TBaseTable& Table)
{
    QStringList Result;
    for (int Index = 0; Index < Table.ForeignKeys()->Count(); ++Index)
        Result << Table.ForeignKeys()->ItemAs<TForeignKey>(Index)->KeyName;
    return Result;
}

const TForeignKey& KeyAt(const TBaseTable& Table, int Index)
{
    return *Table.ForeignKeys()->ItemAs<TForeignKey>(Index);
}

// Ids run 100, 110, 111 and 200. Items (dbo) and sales Items sit next to each other with the same
// table name, and their columns are in swapped order.
class ForeignKeys2005Test : public ValueRulesTest<ValueRulesTestLoad> {
protected:
    ForeignKeys2005Test()
    {
        const ServerVersionText& Version = VersionText(QStringLiteral("sv10"));
        UseServerVersion(QString::fromLatin1(Version.ProductVersion), QString::fromLatin1(Version.Edition));
        Loader.SetSchema(SchemaForVersion(QStringLiteral("sv10")));
        Orders = &AddTable<TSQL2008Table, TSQL2008Column>(
            100, QStringLiteral("Orders"),
            {QStringLiteral("ID"), QStringLiteral("CustomerID"), QStringLiteral("Region"), QStringLiteral("ParentID")});
        // One key name on two neighbouring tables of two schemas: the
        // columns the key names by id differ between the two.
        Items = &AddTable<TSQL2008Table, TSQL2008Column>(110, QStringLiteral("Items"),
                                                         {QStringLiteral("CustomerID"), QStringLiteral("Other")});
        SalesItems = &AddTable<TSQL2008Table, TSQL2008Column>(
            111, QStringLiteral("Items"), {QStringLiteral("Other"), QStringLiteral("SalesCustomerID")},
            QStringLiteral("sales"));
        Customers = &AddTable<TSQL2008Table, TSQL2008Column>(200, QStringLiteral("Customers"),
                                                             {QStringLiteral("ID"), QStringLiteral("Region")});
    }

    TSQL2008Table* Orders = nullptr;
    TSQL2008Table* Items = nullptr;
    TSQL2008Table* SalesItems = nullptr;
    TSQL2008Table* Customers = nullptr;
};

// Keys sit on the referencing table, in list order, each with its referenced table and id, key
// index name, and matched column positions.
TEST_F(ForeignKeys2005Test, KeysCarryTheirColumnPairsInKeyOrder)
{
    Answer("foreign keys", "foreign_keys_sv10.rows");
    ASSERT_TRUE(Loader.LoadForeignKeys());

    EXPECT_EQ(KeyNames(*Orders),
              (QStringList{QStringLiteral("FK_Orders_Customers"), QStringLiteral("FK_Orders_Parent")}));
    const TForeignKey& ToCustomers = KeyAt(*Orders, 0);
    EXPECT_EQ(ToCustomers.FKTable, Orders);
    EXPECT_EQ(ToCustomers.RefTable, Customers);
    EXPECT_EQ(ToCustomers.RefTableID, 200);
    EXPECT_EQ(ToCustomers.FKIndex, QStringLiteral("PK_Customers"));
    EXPECT_EQ(ColumnNames(*ToCustomers.Columns()),
              (QStringList{QStringLiteral("CustomerID:1"), QStringLiteral("Region:2")}));
    EXPECT_EQ(ColumnNames(*ToCustomers.References()),
              (QStringList{QStringLiteral("ID:1"), QStringLiteral("Region:2")}));
    EXPECT_EQ(ToCustomers.UpdateAction, raCascade);
    EXPECT_EQ(ToCustomers.DeleteAction, raSetNull);
    EXPECT_FALSE(ToCustomers.NotTrusted);
    EXPECT_TRUE(ToCustomers.NotReplicatedFK);
    EXPECT_FALSE(ToCustomers.Disabled);

    // A self-reference; an update rule the catalog does not define and a
    // NULL key index name leave none.
    const TForeignKey& Parent = KeyAt(*Orders, 1);
    EXPECT_EQ(Parent.RefTable, Orders);
    EXPECT_EQ(Parent.FKIndex, QString());
    EXPECT_EQ(Parent.UpdateAction, raNone);
    EXPECT_EQ(Parent.DeleteAction, raSetDefault);
    EXPECT_TRUE(Parent.NotTrusted);
    EXPECT_TRUE(Parent.Disabled);
    EXPECT_EQ(ColumnNames(*Parent.Columns()), QStringList{QStringLiteral("ParentID:1")});
    EXPECT_EQ(ColumnNames(*Parent.References()), QStringList{QStringLiteral("ID:1")});

    // Two keys of one name on neighbouring tables stay two keys, each on
    // its own table's columns.
    ASSERT_EQ(KeyNames(*Items), QStringList{QStringLiteral("FK_Items_Customers")});
    ASSERT_EQ(KeyNames(*SalesItems), QStringList{QStringLiteral("FK_Items_Customers")});
    EXPECT_EQ(ColumnNames(*KeyAt(*Items, 0).Columns()), QStringList{QStringLiteral("CustomerID:1")});
    EXPECT_EQ(KeyAt(*Items, 0).DeleteAction, raCascade);
    EXPECT_EQ(ColumnNames(*KeyAt(*SalesItems, 0).Columns()), QStringList{QStringLiteral("SalesCustomerID:1")});
    EXPECT_EQ(KeyAt(*SalesItems, 0).FKTable, SalesItems);
    EXPECT_EQ(KeyAt(*SalesItems, 0).DeleteAction, raNone);
    // Customers is only referenced, so its own key list stays empty.
    EXPECT_EQ(KeyNames(*Customers), QStringList());
}

// A key into a table that is not loaded is dropped: with a schema filter
// that is what the filter does, and a warning says so; without one it is
// an error, and the list is not complete.
struct MissingReferenceCase {
    // Comma-separated schemas given to `SetSchemaToInclude`; the empty string sets no schema
    // filter.
    const char* SchemaToInclude;
    // The alert expected for FK_Orders_Gone; the partial-key alert always follows it.
    const char* Alert;
};

class MissingReferenceTest : public ForeignKeys2005Test, public ::testing::WithParamInterface<MissingReferenceCase> {};

// The filter is set before the connection takes `Info`, so the loader sees it.
TEST_P(MissingReferenceTest, DropsTheKeyWithItsAlert)
{
    Info.SetSchemaToInclude(QString::fromLatin1(GetParam().SchemaToInclude));
    Connect.SetConnection(&Info);
    Answer("foreign keys", "foreign_keys_sv10.rows");
    // Dropping keys raises alerts but still returns true.
    ASSERT_TRUE(Loader.LoadForeignKeys());
    EXPECT_FALSE(KeyNames(*Orders).contains(QStringLiteral("FK_Orders_Gone")));
    // A key with a column that is not loaded would be scripted on fewer
    // columns: it is dropped too.
    EXPECT_FALSE(KeyNames(*Orders).contains(QStringLiteral("FK_Orders_Partial")));
    EXPECT_EQ(AlertTexts(),
              (QStringList{QString::fromLatin1(GetParam().Alert),
                           QStringLiteral("Within:FK_Orders_Partial - Foreign Key FK_Orders_Partial of Table Orders is "
                                          "left out: its column id 9 of Table Orders is not loaded")}));
    // Both cases mark the foreign key list as incomplete.
    EXPECT_TRUE(Loader.Schema()->ListIncomplete(QStringLiteral("Foreign Keys")));
}

INSTANTIATE_TEST_SUITE_P(
    Filters, MissingReferenceTest,
    ::testing::Values(
        MissingReferenceCase{"dbo,sales",
                             "Within:FK_Orders_Gone - Foreign Key Reference FK_Orders_Gone has possibly been excluded "
                             "due to Schema filter. This FK is ignored."},
        MissingReferenceCase{"", "Within:Foreign Key - The reference table ID could not be located for the "
                                 "FK_Orders_Gone foreign key"}));

// Nothing is answered, so the query fails and leaves one alert under "Foreign Keys".
TEST_F(ForeignKeys2005Test, AFailingQueryLeavesItsAlert)
{
    EXPECT_FALSE(Loader.LoadForeignKeys());
    const QStringList Alerts = AlertTexts();
    ASSERT_EQ(Alerts.size(), 1);
    EXPECT_TRUE(Alerts[0].startsWith(QStringLiteral("Within:Foreign Keys - "))) << Alerts[0].toStdString();
}

// With the stop set before the load, no key reaches any table and the list stays incomplete.
TEST_F(ForeignKeys2005Test, AStopEndsTheWalkWithTheListIncomplete)
{
    Answer("foreign keys", "foreign_keys_sv10.rows");
    Loader.SetStopLoad(true);
    EXPECT_FALSE(Loader.LoadForeignKeys());
    EXPECT_EQ(KeyNames(*Orders), QStringList());
    EXPECT_TRUE(Loader.Schema()->ListIncomplete(QStringLiteral("Foreign Keys")));
}

// Unlike the 2005 fixture, tables are added only through `BuildDatabase`, so one test can run on
// an empty schema.
class ForeignKeys2000Test : public ValueRulesTest<TSQLLoad> {
protected:
    ForeignKeys2000Test()
    {
        UseServerVersion(QStringLiteral("8.00.2039"), QStringLiteral("Standard Edition"));
        Loader.SetSchema(std::make_unique<TSQL2000Schema>());
    }

    // Titles is id 10 and Authors id 20.
    void BuildDatabase()
    {
        Titles = &AddTable<TSQL2000Table, TSQL2000Column>(
            10, QStringLiteral("Titles"), {QStringLiteral("ID"), QStringLiteral("AuthorID"), QStringLiteral("Region")});
        Authors = &AddTable<TSQL2000Table, TSQL2000Column>(
            20, QStringLiteral("Authors"), {QStringLiteral("ID"), QStringLiteral("Region"), QStringLiteral("Mentor")});
    }

    TSQL2000Table* Titles = nullptr;
    TSQL2000Table* Authors = nullptr;
};

TEST_F(ForeignKeys2000Test, ASchemaWithoutTablesAsksNothing)
{
    // No statement is answered: a query would fail the load.
    EXPECT_TRUE(Loader.LoadForeignKeys());
    EXPECT_EQ(AlertTexts(), QStringList());
}

// A key's columns and references are both read from the system catalog rows and kept in key order.
TEST_F(ForeignKeys2000Test, KeysOfTheSystemCatalogAreRead)
{
    BuildDatabase();
    Answer("2000 foreign keys", "foreign_keys_2000.rows");
    ASSERT_TRUE(Loader.LoadForeignKeys());

    ASSERT_EQ(KeyNames(*Titles), QStringList{QStringLiteral("FK_Titles_Authors")});
    const TForeignKey& ToAuthors = KeyAt(*Titles, 0);
    EXPECT_EQ(ToAuthors.RefTable, Authors);
    EXPECT_EQ(ToAuthors.FKIndex, QStringLiteral("PK_Authors"));
    EXPECT_EQ(ColumnNames(*ToAuthors.Columns()),
              (QStringList{QStringLiteral("AuthorID:1"), QStringLiteral("Region:2")}));
    EXPECT_EQ(ColumnNames(*ToAuthors.References()), (QStringList{QStringLiteral("ID:1"), QStringLiteral("Region:2")}));
    EXPECT_EQ(ToAuthors.UpdateAction, raCascade);
    EXPECT_EQ(ToAuthors.DeleteAction, raNone);
    EXPECT_FALSE(ToAuthors.NotTrusted);
    EXPECT_TRUE(ToAuthors.NotReplicatedFK);

    // A NULL referenced table id drops its key and the walk goes on.
    ASSERT_EQ(KeyNames(*Authors), QStringList{QStringLiteral("FK_Authors_Mentor")});
    const TForeignKey& Mentor = KeyAt(*Authors, 0);
    EXPECT_EQ(Mentor.RefTable, Authors);
    EXPECT_EQ(Mentor.DeleteAction, raCascade);
    EXPECT_TRUE(Mentor.NotTrusted);
    EXPECT_TRUE(Mentor.Disabled);
    // The NULL id raises two alerts in order: one while the value is assigned, then one when the
    // referenced table cannot be found.
    EXPECT_EQ(AlertTexts(),
              (QStringList{QStringLiteral("Within:Value Assign - Reference Table ID for ForeignKey FK_Titles_Lost is "
                                          "Null for Table Titles"),
                           QStringLiteral("Within:Foreign Key - The reference table ID could not be located for the "
                                          "FK_Titles_Lost foreign key")}));
}

// Same fields as the checks test, in its own namespace: a golden name in check_queries.golden and
// the system-objects flag.
struct Query2000Case {
    const char* Golden;
    bool SystemObjects;
};

class ForeignKeyQuery2000Test : public ForeignKeys2000Test, public ::testing::WithParamInterface<Query2000Case> {};

// `ForeignKeyQuery2000` builds the text without running it, so no statement needs an answer.
TEST_P(ForeignKeyQuery2000Test, MatchesTheGoldenText)
{
    Info.LoadSystemDatabases = GetParam().SystemObjects;
    const QString Actual = Loader.ForeignKeyQuery2000().join(QLatin1Char('\n'));
    EXPECT_EQ(Actual, ReadQueryGoldens("check_queries.golden")
                          .value(QString::fromLatin1(GetParam().Golden))
                          .join(QLatin1Char('\n')))
        << Actual.toStdString();
}

// The same query with and without the objects shipped with the server.
INSTANTIATE_TEST_SUITE_P(SystemObjects, ForeignKeyQuery2000Test,
                         ::testing::Values(Query2000Case{"2000 foreign keys", false},
                                           Query2000Case{"2000 foreign keys system objects", true}));

} // namespace

}  // namespace sql_load_foreign_keys_test
