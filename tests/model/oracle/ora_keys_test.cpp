#include "model/oracle/ora_constraint.h"
#include "model/oracle/ora_constraint_col.h"
#include "model/oracle/ora_foreign_key.h"
#include "model/oracle/ora_index.h"
#include "model/oracle/ora_table.h"

#include "model/base_table.h"
#include "core/class_registry.h"
#include "project/persist/property_copier.h"
#include "sqltext/data_map_list.h"
#include "sqltext/map_parser.h"

#include "model/sqlserver/dialect_fixtures.h"
#include "model/sqlserver/sql_constraint.h"
#include "model/sqlserver/sql_index.h"
#include "ora_object_fixtures.h"
#include "ora_source_fixtures.h"
#include "ora_test_support.h"

#include <gtest/gtest.h>

#include <memory>

namespace ora_keys_test {

namespace {

TOracleConstraintCol* AddKeyColumn(TBaseList& Columns, const QString& Name, TSortDirection SortDir = sdAsc,
                                   const QString& Expression = {})
{
    auto column = std::make_unique<TOracleConstraintCol>();
    column->SetColName(Name);
    column->SortDir = SortDir;
    column->Expression = Expression;
    auto* added = column.get();
    Columns.Add(std::move(column));
    return added;
}

class OracleKeysTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterOraObjectFixtures(); }

    static QString Str(TBasicObject& Target, const TPersistent& Source, const char* PropName, const QString& Value)
    {
        return Target.TransStr(Value, QString::fromLatin1(PropName), &Source, nullptr);
    }
};

} // namespace

TEST_F(OracleKeysTest, IndexColumnsAreQuotedUnlessExpressionsOrQuotedAlready)
{
    TOracleIndex index;
    AddKeyColumn(*index.Columns(), QStringLiteral("EMPNO"));
    AddKeyColumn(*index.Columns(), QString(), sdAsc, QStringLiteral("UPPER(ENAME)"));
    AddKeyColumn(*index.Columns(), QStringLiteral("\"Mixed\""), sdDesc);
    index.Columns()->Add(std::make_unique<TConstraintCol>());   // not an Oracle key column: left out

    EXPECT_EQ(index.DisplayColumns(nullptr, true, false), "\"EMPNO\", UPPER(ENAME), \"Mixed\" DESC");
    EXPECT_EQ(index.DisplayColumns(nullptr, false, true), "EMPNO, UPPER(ENAME), \"Mixed\" DESC");
}

TEST_F(OracleKeysTest, ConstraintColumnsTakeNoBrackets)
{
    TOracleConstraint constraint;
    AddKeyColumn(*constraint.Columns(), QStringLiteral("EMPNO"), sdDesc);
    AddKeyColumn(*constraint.Columns(), QStringLiteral("IGNORED"), sdAsc, QStringLiteral("TRUNC(HIREDATE)"));
    EXPECT_EQ(constraint.DisplayColumns(nullptr, true, false), "EMPNO DESC, TRUNC(HIREDATE)");

    TBaseList other;
    AddKeyColumn(other, QStringLiteral("DEPTNO"));
    EXPECT_EQ(constraint.DisplayColumns(&other, true, false), "DEPTNO");
}

TEST_F(OracleKeysTest, DictionaryKeysJoinNameAndOwner)
{
    TOracleConstraint constraint;
    constraint.ConstraintName = QStringLiteral("PK_EMP");
    constraint.IndexOwner = QStringLiteral("HR");
    EXPECT_EQ(constraint.GetDictName(&constraint), "PK_EMP.HR");

    TOracleIndex index;
    index.SetIndexName(QStringLiteral("IX_EMP"));
    EXPECT_EQ(index.GetDictName(&index), "IX_EMP.");
    TBaseTable table;
    table.SetOwner(QStringLiteral("SCOTT"));
    index.InTableView = &table;
    EXPECT_EQ(index.GetDictName(&index), "IX_EMP.SCOTT");
    index.IndexOwner = QStringLiteral("HR");
    EXPECT_EQ(index.GetDictName(&index), "IX_EMP.HR");

    EXPECT_TRUE(index.GetDictName(&constraint).isEmpty());
    EXPECT_TRUE(constraint.GetDictName(&index).isEmpty());
}

TEST_F(OracleKeysTest, SqlServerNamesAreShortenedAndQuoted)
{
    const TSQL2005Constraint sqlConstraint;
    const TSQL2008Index sqlIndex;
    const TFixtureMySQLIndex mySqlIndex;
    const QString longName = QStringLiteral("PK_OrderLinesWithAVeryLongName1");   // 31 characters

    TOracleConstraint constraint;
    const QString shortened = Str(constraint, sqlConstraint, "ConstraintName", longName);
    EXPECT_EQ(shortened.size(), 32);
    EXPECT_TRUE(shortened.startsWith(QLatin1String("\"PK_Order")));
    EXPECT_TRUE(constraint.NameFixed);
    EXPECT_EQ(Str(constraint, sqlConstraint, "CheckClause", QStringLiteral("([Qty]>(0))")), "(\"Qty\">(0))");
    EXPECT_EQ(Str(constraint, mySqlIndex, "ConstraintName", QStringLiteral("Mixed")), "Mixed");

    TOracleIndex index;
    EXPECT_EQ(Str(index, sqlIndex, "IndexName", QStringLiteral("IX_Qty")), "\"IX_Qty\"");
    EXPECT_EQ(Str(index, sqlIndex, "IndexName", QStringLiteral("IX_QTY")), "IX_QTY");
    EXPECT_EQ(Str(index, mySqlIndex, "IndexName", QStringLiteral("ix_qty")), "ix_qty");

    TOracleConstraintCol column;
    const TOracleConstraintCol sameClass;
    EXPECT_EQ(Str(column, TFixtureTSQLConstraintCol(), "ColName", QStringLiteral("Qty")), "\"Qty\"");
    EXPECT_EQ(Str(column, sameClass, "ColName", QStringLiteral("Qty")), "Qty");
    EXPECT_EQ(Str(column, TFixtureTSQLConstraintCol(), "TableName", QStringLiteral("Orders")), "Orders");
}

TEST_F(OracleKeysTest, ConvertedCheckClauseIsRewrittenForOracle)
{
    TBaseTable table;
    TDataMapList map;
    const TSQL2005Constraint source;
    const QString clause = QStringLiteral("(\"Due\">getdate())");

    TOracleConstraint converted;
    converted.TransStr(QString(), QStringLiteral("ConstraintName"), &source, &map);
    converted.CheckClause = clause;
    converted.SetIndexed(new TOracleIndex);
    converted.SetTableView(&table, nullptr);
    EXPECT_EQ(converted.InTable, &table);
    EXPECT_EQ(converted.CheckClause, table.MapParser()->CvtForDefault(clause, ctSqlSvr, ctOracle));
    EXPECT_NE(converted.CheckClause, clause);
    EXPECT_EQ(converted.Indexed()->InTableView, &table);

    TOracleConstraint loaded;   // no conversion: the clause stays
    loaded.CheckClause = clause;
    loaded.SetTableView(&table, nullptr);
    EXPECT_EQ(loaded.CheckClause, clause);
    loaded.SetTableView(nullptr, nullptr);
    EXPECT_EQ(loaded.InTable, &table);
}

TEST_F(OracleKeysTest, SqlServerForeignKeyLosesItsUpdateAction)
{
    TBaseTable referenced;
    referenced.SetName(QStringLiteral("Customers"));
    referenced.SetOwner(QStringLiteral("dbo"));
    TFixtureTSQLForeignKey source;
    source.KeyName = QStringLiteral("FK_Orders_Customers");
    source.FKIndex = QStringLiteral("IX_Cust");
    source.UpdateAction = raCascade;
    source.DeleteAction = raCascade;
    source.RefTable = &referenced;
    TBaseTable table;
    TOracleForeignKey key;

    ASSERT_TRUE(ConvertPublishedProperties(&source, &key, false, nullptr));
    key.SetTableView(&table, &source);

    EXPECT_EQ(key.UpdateAction, raNone);
    EXPECT_EQ(key.DeleteAction, raCascade);
    EXPECT_EQ(key.KeyName, "\"FK_Orders_Customers\"");
    EXPECT_EQ(key.FKIndex, "\"IX_Cust\"");
    EXPECT_EQ(key.GetCompareName(), "FK_Orders_Customers");
    EXPECT_EQ(key.InternalRefTableName, "dbo.Customers");
    EXPECT_EQ(key.RefTableName, "Customers");
    EXPECT_EQ(key.RefTableOwner, "dbo");
    EXPECT_EQ(key.FKTable, &table);
}

TEST_F(OracleKeysTest, ForeignKeyNamesTheShortenedTableOfALongSqlServerName)
{
    TBaseTable referenced;
    referenced.SetName(QStringLiteral("CustomerAccountReferenceTable1"));   // 30 characters: kept
    TBaseTable longer;
    longer.SetName(QStringLiteral("CustomerAccountReferenceTables1"));    // 31: shortened as the table is
    TFixtureTSQLForeignKey source;
    TOracleForeignKey key;

    source.RefTable = &referenced;
    key.SetTableView(nullptr, &source);
    EXPECT_EQ(key.RefTableName, "CustomerAccountReferenceTable1");
    source.RefTable = &longer;
    key.SetTableView(nullptr, &source);
    EXPECT_EQ(key.RefTableName, TBasicObject().FixUpIdentifier(longer.Name(), 30));
    EXPECT_EQ(key.RefTableName.size(), 30);
}

TEST_F(OracleKeysTest, OracleForeignKeyConvertsUnchanged)
{
    TOracleForeignKey source;
    source.KeyName = QStringLiteral("\"Fk\"");
    source.UpdateAction = raCascade;
    TOracleForeignKey key;
    EXPECT_EQ(Str(key, source, "KeyName", source.KeyName), "\"Fk\"");
    EXPECT_EQ(key.TransInt(raCascade, QStringLiteral("UpdateAction"), &source, nullptr), raCascade);
}

namespace {

std::unique_ptr<TIndex> SourceIndex(std::unique_ptr<TIndex> Index, const char* Name, TIndexType Type,
                                    const char* Column)
{
    Index->SetIndexName(QString::fromLatin1(Name));
    Index->IndexType = Type;
    auto column = std::make_unique<TConstraintCol>();
    column->SetColName(QString::fromLatin1(Column));
    Index->Columns()->Add(std::move(column));
    return Index;
}

} // namespace

TEST_F(OracleKeysTest, SqlServerPrimaryKeyIndexBecomesAConstraintWithItsOwnIndex)
{
    RegisterOraSourceFixtures();
    TSourceTSQLTable source;
    source.SetName(QStringLiteral("EMP"));
    source.SetOwner(QStringLiteral("dbo"));
    auto primary = SourceIndex(std::make_unique<TSQL2008Index>(), "PK_EMP", itPrimary, "EmpNo");
    primary->IsClustered = true;
    source.Indexes()->Add(std::move(primary));
    source.Indexes()->Add(SourceIndex(std::make_unique<TSQL2008Index>(), "IX_NAME", itIndex, "Name"));
    TOracleTable table;

    ASSERT_TRUE(ConvertPublishedProperties(&source, &table, false, nullptr));

    ASSERT_EQ(table.Indexes()->Count(), 1);   // the primary-key index itself is gone
    const auto* unique = table.Indexes()->ItemAs<TOracleIndex>(0);
    EXPECT_EQ(unique->IndexName(), "IX_NAME");
    EXPECT_EQ(unique->IndexOwner, "dbo");
    EXPECT_EQ(unique->OwnerName, "EMP");
    EXPECT_EQ(unique->Columns()->ItemAs<TOracleConstraintCol>(0)->TableName, "EMP");
    EXPECT_EQ(unique->Columns()->ItemAs<TOracleConstraintCol>(0)->TableOwner, "dbo");

    ASSERT_EQ(table.Constraints()->Count(), 1);
    auto* key = dynamic_cast<TOracleConstraint*>(table.Constraints()->GetDict(QStringLiteral("PK_EMP.dbo")));
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->ConstraintType, ctPrimary);
    EXPECT_EQ(key->ConstraintName, "PK_EMP");
    EXPECT_EQ(key->IndexName, "PK_EMP");
    EXPECT_EQ(key->IndexOwner, "dbo");
    EXPECT_TRUE(key->Validated);
    EXPECT_FALSE(key->Deferrable);
    EXPECT_EQ(key->InTable, &table);
    ASSERT_EQ(key->Columns()->Count(), 1);
    EXPECT_EQ(key->Columns()->ItemAs<TOracleConstraintCol>(0)->ColName(), "\"EmpNo\"");

    const TOracleIndex* index = key->Indexed();
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index->IndexType, itIndex);
    EXPECT_EQ(index->IndexName(), "PK_EMP");
    EXPECT_EQ(index->InTableView, &table);
    EXPECT_EQ(index->BufferPool, "DEFAULT");
    EXPECT_EQ(index->PCTFree, 10);
    EXPECT_EQ(index->Degree, "1");
    EXPECT_EQ(index->Instances, "1");
    EXPECT_EQ(index->MaxTrans, 255);
    EXPECT_EQ(index->MinExtent, "1");
    EXPECT_TRUE(index->Logging);
    EXPECT_TRUE(index->Visible);
    ASSERT_EQ(index->Columns()->Count(), 1);
    const auto* indexColumn = index->Columns()->ItemAs<TOracleConstraintCol>(0);
    EXPECT_EQ(indexColumn->ColName(), "\"EmpNo\"");
    EXPECT_EQ(indexColumn->TableName, "EMP");
    EXPECT_EQ(indexColumn->TableOwner, "\"dbo\"");
}

TEST_F(OracleKeysTest, MySqlPrimaryKeyIsNamedAfterItsTable)
{
    RegisterOraSourceFixtures();
    TSourceMySQLTable source;
    source.SetName(QStringLiteral("EMP"));
    source.SetOwner(QStringLiteral("SHOP"));
    source.Indexes()->Add(SourceIndex(std::make_unique<TFixtureMySQLIndex>(), "PRIMARY", itPrimary, "ID"));
    TOracleTable table;

    ASSERT_TRUE(ConvertPublishedProperties(&source, &table, false, nullptr));

    EXPECT_EQ(table.Indexes()->Count(), 0);
    auto* key = dynamic_cast<TOracleConstraint*>(table.Constraints()->GetDict(QStringLiteral("PK_EMP.SHOP")));
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->ConstraintName, "PK_EMP");
    EXPECT_EQ(key->Indexed()->IndexName(), "PK_EMP");
}

}  // namespace ora_keys_test
