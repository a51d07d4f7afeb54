/*
 * Converts whole schemas into SQL Server schemas with ConvertPublishedProperties and checks what
 * the copy builds. A 2019 source lowered to older levels gets each target level's table, view and
 * procedure classes. An Oracle schema's owner list becomes database schemas. A MySQL table brings
 * its columns, its trigger and its full-text index over, with the index bound to a generated
 * catalog and to the table's primary key. Each fixture builds its source in its constructor, and
 * each copy is given the target schema's own function map list.
 */
#include "model/sqlserver/sql_schema.h"

#include "model/base_list.h"
#include "core/class_registry.h"
#include "model/mysql/mysql_column.h"
#include "model/mysql/mysql_definitions.h"
#include "model/mysql/mysql_keys.h"
#include "model/mysql/mysql_schema.h"
#include "model/mysql/mysql_table.h"
#include "model/oracle/ora_schema.h"
#include "model/sqlserver/sql_storage.h"
#include "model/sqlserver/sql_columns.h"
#include "model/sqlserver/sql_fulltext.h"
#include "model/sqlserver/sql_routines.h"
#include "model/sqlserver/sql_tables.h"
#include "model/sqlserver/sql_triggers.h"
#include "model/sqlserver/sql_views.h"
#include "project/persist/property_copier.h"
#include "sql_test_fixtures.h"
#include "sqltext/data_map_list.h"

#include <gtest/gtest.h>

#include <memory>

namespace sql_schema_conversion_test {

namespace {

// Makes a default T, moves ownership into List and returns a reference to the item the list now
// holds, so the caller can fill it in after adding.
template <class T>
T& AddTo(TBaseList* List)
{
    auto item = std::make_unique<T>();
    T& added = *item;
    List->Add(std::move(item));
    return added;
}

// Class name of the item at Index, or an empty string when the list is shorter, so a conversion
// that created no item fails the comparison instead of reading past the end.
QString ItemClassName(const TBaseList* List, int Index = 0)
{
    const TPersistent* item = List->Count() > Index ? List->Items(Index) : nullptr;
    return item ? item->ClassType().Name() : QString();
}

// A SQL Server 2019 database with one table, one view and one procedure.
struct Sql2019Source {
    TSQL2019Schema Schema;

    // Items of mixed levels: a 2014 table with a 2017 column, a 2012 view and a 2005 procedure.
    // The converted item's class therefore depends on the target, not on the source.
    Sql2019Source()
    {
        auto& table = AddTo<TSQL2014Table>(Schema.Tables());
        table.SetName(QStringLiteral("Orders"));
        table.SetOwner(QStringLiteral("dbo"));
        auto& column = AddTo<TSQL2017Column>(table.Columns());
        column.SetColName(QStringLiteral("ID"));
        column.DataType = QStringLiteral("int");
        column.BaseType = QStringLiteral("int");
        auto& view = AddTo<TSQL2012View>(Schema.Views());
        view.SetName(QStringLiteral("OrderView"));
        view.SetOwner(QStringLiteral("dbo"));
        view.SetDefinition(QStringLiteral("CREATE VIEW dbo.OrderView AS SELECT ID FROM dbo.Orders"));
        auto& procedure = AddTo<TSQL2005StoredProcedure>(Schema.Procedures());
        procedure.SetName(QStringLiteral("GetOrders"));
        procedure.SetOwner(QStringLiteral("dbo"));
        procedure.SetDefinition(QStringLiteral("CREATE PROCEDURE dbo.GetOrders AS SELECT ID FROM dbo.Orders"));
    }
};

// One conversion target: the schema class, the AllowMemoryBased value set before the copy, and the
// class names expected for the first converted table, view and procedure.
struct TLevelTarget {
    const char* Class;
    bool AllowMemoryBased;
    const char* Table;
    const char* View;
    const char* Procedure;
};

class SQLSchemaLevelConversion : public ::testing::TestWithParam<TLevelTarget> {};

TEST_P(SQLSchemaLevelConversion, ObjectsTakeTheTargetLevelsClasses)
{
    const TLevelTarget& c = GetParam();
    Sql2019Source source;
    auto target = CreateAs<TSQLSvrBaseSchema>(QString::fromLatin1(c.Class));
    ASSERT_NE(target, nullptr);
    // Set before the copy because on Azure V12 the flag decides whether tables become
    // TSQLAzure12MTable or TSQLAzure12Table; the two Azure rows below differ only in this.
    target->SetAllowMemoryBased(c.AllowMemoryBased);

    // The target's own FuncMapList drives the type mapping for the copy.
    ASSERT_TRUE(ConvertPublishedProperties(&source.Schema, target.get(), false, target->FuncMapList));
    EXPECT_EQ(ItemClassName(target->Tables()), QLatin1String(c.Table));
    EXPECT_EQ(ItemClassName(target->Views()), QLatin1String(c.View));
    EXPECT_EQ(ItemClassName(target->Procedures()), QLatin1String(c.Procedure));
    // Exactly one table must come over, named as in the source, with its single column.
    ASSERT_EQ(target->Tables()->Count(), 1);
    const auto* table = target->Tables()->ItemAs<TBaseTable>(0);
    EXPECT_EQ(table->Name(), QStringLiteral("Orders"));
    ASSERT_EQ(table->Columns()->Count(), 1);
    // Column classes are not listed per level; the converted column just has to be of whatever
    // class the converted table's column list stores.
    EXPECT_EQ(ItemClassName(table->Columns()), table->Columns()->StoreClass()->Name());
}

// Each target is converted from a fresh 2019 source, so one case cannot affect the next.
INSTANTIATE_TEST_SUITE_P(
    From2019, SQLSchemaLevelConversion,
    ::testing::Values(
        TLevelTarget{"TSQL2000Schema", true, "TSQL2000Table", "TSQLView", "TSQLStoredProcedure"},
        TLevelTarget{"TSQL2005Schema", true, "TSQL2005Table", "TSQL2005View", "TSQL2005StoredProcedure"},
        TLevelTarget{"TSQLAzure12Schema", true, "TSQLAzure12MTable", "TSQLAzure12View", "TSQLAzureStoredProcedure"},
        TLevelTarget{"TSQLAzure12Schema", false, "TSQLAzure12Table", "TSQLAzure12View",
                     "TSQLAzureStoredProcedure"}));

// The owners an Oracle schema covers become database schemas of the target.
TEST(SQLSchemaFromOracle, OwnersBecomeDatabaseSchemas)
{
    TOracle12Schema source;
    // A comma-separated owner list; each name becomes one TDBSchema in the target, in list order,
    // so HR is first and SALES second.
    source.SchemasList = QStringLiteral("HR,SALES");
    TSQL2019Schema target;
    ASSERT_TRUE(ConvertPublishedProperties(&source, &target, false, target.FuncMapList));
    ASSERT_EQ(target.Schemas()->Count(), 2);
    EXPECT_EQ(target.Schemas()->ItemAs<TDBSchema>(0)->Name(), QStringLiteral("HR"));
    EXPECT_EQ(target.Schemas()->ItemAs<TDBSchema>(1)->Name(), QStringLiteral("SALES"));
}

// A MySQL table converted into SQL Server 2019: the rules of the SQL Server
// column, full-text index and trigger classes that recognise the MySQL
// classes by name.
class SQLSchemaFromMySQL : public ::testing::Test {
protected:
    // Loads the MySQL-to-SQL Server function map before any conversion. The source table gets an
    // int id, a datetime stamp, a full-text index on id and an INSERT trigger. Its primary key is
    // left to AddPrimaryKey so that one test can run without it.
    SQLSchemaFromMySQL()
    {
        Target.FuncMapList->MapfromResource(QString(), fmtMYSS);
        Table = &AddTo<TMySQLTable>(Source.Tables());
        Table->SetName(QStringLiteral("docs"));
        auto& id = AddTo<TMySQLColumn>(Table->Columns());
        id.SetColName(QStringLiteral("id"));
        id.DataType = QStringLiteral("int");
        id.BaseType = QStringLiteral("int");
        auto& stamp = AddTo<TMySQLColumn>(Table->Columns());
        stamp.SetColName(QStringLiteral("stamp"));
        stamp.DataType = QStringLiteral("datetime");
        stamp.BaseType = QStringLiteral("datetime");
        auto& fullText = AddTo<TMySQLFullTextIndex>(Table->FullTextIndexes());
        fullText.IndexName = QStringLiteral("ft_body");
        AddTo<TMySQLFullTextColumn>(fullText.FullTextColumns()).ColName = QStringLiteral("id");
        auto& trigger = AddTo<TMySQLTrigger>(Table->Triggers());
        trigger.SetName(QStringLiteral("docs_ins"));
        trigger.TriggerEvent = QStringLiteral("INSERT");
        trigger.SetDefinition(QStringLiteral("CREATE TRIGGER docs_ins BEFORE INSERT ON docs FOR EACH ROW SET @x = 1"));
    }

    // Marks a unique index named PRIMARY as itPrimary; with it the converted table has a primary
    // key name that the full-text index can use as its key index.
    void AddPrimaryKey()
    {
        auto& pk = AddTo<TMySQLIndex>(Table->Indexes());
        pk.SetIndexName(QStringLiteral("PRIMARY"));
        pk.IndexType = itPrimary;
        pk.IsUnique = true;
    }

    // Runs the copy and returns the single converted table; EXPECT is used because a gtest ASSERT
    // cannot appear in a function that returns a reference.
    TSQL2014Table& Convert()
    {
        EXPECT_TRUE(ConvertPublishedProperties(&Source, &Target, false, Target.FuncMapList));
        EXPECT_EQ(Target.Tables()->Count(), 1);
        auto* table = Target.Tables()->ItemAs<TSQL2014Table>(0);
        EXPECT_NE(table, nullptr);
        return *table;
    }

    TMySQLSchema Source;
    // Points into Source's table list, which owns the table; set once in the constructor.
    TMySQLTable* Table;
    TSQL2019Schema Target;
};

TEST_F(SQLSchemaFromMySQL, ColumnsTriggersAndFullTextIndexComeOver)
{
    AddPrimaryKey();
    TSQL2014Table& table = Convert();

    ASSERT_EQ(table.Columns()->Count(), 2);
    auto* stamp = table.Columns()->ItemAs<TSQL2008Column>(1);
    ASSERT_NE(stamp, nullptr);
    EXPECT_EQ(stamp->DataType, QStringLiteral("datetime2"));   // keeps MySQL's fractions of seconds

    ASSERT_EQ(table.Triggers()->Count(), 1);
    auto* trigger = table.Triggers()->ItemAs<TSQLTrigger>(0);
    ASSERT_NE(trigger, nullptr);
    // The trigger's event text INSERT sets only the insert flag on the SQL Server trigger.
    EXPECT_TRUE(trigger->IsInsert);
    EXPECT_FALSE(trigger->IsUpdate);

    ASSERT_EQ(table.FullTextIndexes()->Count(), 1);
    auto* index = table.FullTextIndexes()->ItemAs<TSQLFullTextIndex>(0);
    ASSERT_NE(index, nullptr);
    // The full-text index gets the catalog CvtCatalog, which is also added once to the schema's
    // catalog list, and its key index is the converted table's primary key name, which must not be
    // empty.
    EXPECT_EQ(index->Catalog, QStringLiteral("CvtCatalog"));
    EXPECT_EQ(index->UniqueIndex, table.FindPKName());
    EXPECT_FALSE(index->UniqueIndex.isEmpty());
    ASSERT_EQ(Target.Catalogs()->Count(), 1);
    EXPECT_EQ(Target.Catalogs()->ItemAs<TBaseObject>(0)->Name(), QStringLiteral("CvtCatalog"));
}

// Without AddPrimaryKey the table has no key name to bind to: the full-text index still comes over
// but has no catalog and is inactive, and no catalog is created in the schema.
TEST_F(SQLSchemaFromMySQL, FullTextIndexOfATableWithoutKeyNamesNoCatalog)
{
    TSQL2014Table& table = Convert();
    ASSERT_EQ(table.FullTextIndexes()->Count(), 1);
    auto* index = table.FullTextIndexes()->ItemAs<TSQLFullTextIndex>(0);
    EXPECT_TRUE(index->Catalog.isEmpty());
    EXPECT_FALSE(index->Active());
    EXPECT_EQ(Target.Catalogs()->Count(), 0);
}

} // namespace

}  // namespace sql_schema_conversion_test
