/*
 * Tests how the SQL Server constraint classes at the 2000, 2005 and 2008 levels take in
 * constraints, either converted from an Oracle fixture or from another SQL Server level. Each
 * conversion goes through Carried, which first copies the published properties and then binds the
 * target to a throwaway table together with its source. AbortCopy is read only after both steps,
 * so a refusal at either stage counts as a drop. The dialect fixtures are registered once per
 * suite, before any class is looked up by name.
 */
#include "model/sqlserver/sql_constraint.h"

#include "dialect_fixtures.h"
#include "model/base_list.h"
#include "model/base_table.h"
#include "core/class_registry.h"
#include "project/persist/property_copier.h"

#include <gtest/gtest.h>

namespace sql_constraint_test {

namespace {

// Builds an Oracle-fixture constraint with a fixed name and the given type and clause. When a
// caller dereferences the returned temporary, it lives until the end of that full expression.
std::unique_ptr<TFixtureOracleConstraint> OracleConstraint(TConstraintType Type, const QString& Clause)
{
    auto constraint = std::make_unique<TFixtureOracleConstraint>();
    constraint->ConstraintName = QStringLiteral("CK_A");
    constraint->ConstraintType = Type;
    constraint->CheckClause = Clause;
    return constraint;
}

class SQLConstraintTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterDialectFixtures(); }

    // Converts Source into Target and binds it as the copier does; whether
    // the copier keeps it.
    static bool Carried(const TConstraint& Source, TSQLBaseConstraint& Target)
    {
        // A false return means the property copy itself refused the source, so the binding step is
        // skipped.
        if (!ConvertPublishedProperties(&Source, &Target, false, nullptr)) {
            return false;
        }
        // The table is local and is destroyed on return; only the AbortCopy flag is read after the
        // binding.
        TBaseTable table;
        // SetTableView takes a non-const source pointer, hence the cast.
        Target.SetTableView(&table, const_cast<TConstraint*>(&Source));
        return !Target.AbortCopy;
    }
};

} // namespace

// Partitions exist only from the 2008 level: the 2008 class publishes the property and 2005 does
// not, while ConstraintGroup is published already by the base class.
TEST_F(SQLConstraintTest, OnlyThe2008LevelHasPartitions)
{
    TSQL2008Constraint constraint;
    EXPECT_EQ(constraint.Partitions()->ListName, QStringLiteral("Constraint Partitions"));
    EXPECT_EQ(constraint.Partitions()->StoreClass()->Name(), QStringLiteral("TSQLTablePartition"));
    EXPECT_EQ(constraint.ObjectScriptPosition(), 34);
    EXPECT_NE(TClassRegistry::Find(u"TSQL2008Constraint")->FindProperty(u"Partitions"), nullptr);
    EXPECT_EQ(TClassRegistry::Find(u"TSQL2005Constraint")->FindProperty(u"Partitions"), nullptr);
    EXPECT_NE(TClassRegistry::Find(u"TSQLBaseConstraint")->FindProperty(u"ConstraintGroup"), nullptr);
}

// An Oracle check of the form X IS NOT NULL is refused by the 2005 and 2008 targets. The 2000
// target keeps it and wraps the clause in parentheses.
TEST_F(SQLConstraintTest, OracleNotNullCheckIsLeftToTheColumnFrom2005On)
{
    const auto source = OracleConstraint(ctCheck, QStringLiteral("\"COL1\" IS NOT NULL"));
    TSQL2005Constraint v2005;
    EXPECT_FALSE(Carried(*source, v2005));
    TSQL2008Constraint v2008;
    EXPECT_FALSE(Carried(*source, v2008));
    TSQL2000Constraint v2000;
    ASSERT_TRUE(Carried(*source, v2000));
    EXPECT_EQ(v2000.CheckClause, QStringLiteral("(\"COL1\" IS NOT NULL)"));
}

TEST_F(SQLConstraintTest, OracleCheckClauseGetsParenthesesOnce)
{
    // The first clause gets wrapped and the second, already wrapped, stays as it is. The third
    // holds parentheses, but not around the whole clause, and is still expected unchanged.
    const struct { QString Clause; QString Expected; } cases[] = {
        {QStringLiteral("QTY > 0"), QStringLiteral("(QTY > 0)")},
        {QStringLiteral("(QTY > 0)"), QStringLiteral("(QTY > 0)")},
        {QStringLiteral("QTY IN (1, 2)"), QStringLiteral("QTY IN (1, 2)")}};
    for (const auto& c : cases) {
        TSQL2005Constraint target;
        ASSERT_TRUE(Carried(*OracleConstraint(ctCheck, c.Clause), target)) << c.Clause.toStdString();
        EXPECT_EQ(target.CheckClause, c.Expected);
    }
}

// The primary key is refused and the target's type is set to ctConverted, while a unique
// constraint of the same form is kept.
TEST_F(SQLConstraintTest, OraclePrimaryKeyIsLeftToTheTable)
{
    TSQL2008Constraint target;
    EXPECT_FALSE(Carried(*OracleConstraint(ctPrimary, QString()), target));
    EXPECT_EQ(target.ConstraintType, ctConverted);
    TSQL2008Constraint unique;
    EXPECT_TRUE(Carried(*OracleConstraint(ctUnique, QString()), unique));
}

// A SQL Server source keeps even the IS NOT NULL clause that an Oracle source loses, and its
// primary key reaches the 2000 level as ctPrimary.
TEST_F(SQLConstraintTest, SQLServerConstraintsPassUnchanged)
{
    TSQL2008Constraint source;
    source.ConstraintType = ctCheck;
    source.CheckClause = QStringLiteral("[Qty] IS NOT NULL");
    TSQL2005Constraint target;
    ASSERT_TRUE(Carried(source, target));
    EXPECT_EQ(target.CheckClause, source.CheckClause);
    // The same source is reused; only its type changes before the second conversion.
    source.ConstraintType = ctPrimary;
    TSQL2000Constraint key;
    EXPECT_TRUE(Carried(source, key));
    EXPECT_EQ(key.ConstraintType, ctPrimary);
}

}  // namespace sql_constraint_test
