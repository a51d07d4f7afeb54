/*
 * Checks TForeignKey::SetTableView, which attaches a key to a table and adapts it to the class of
 * the object it was copied from, and checks the key's naming and sorting. Two empty subclasses are
 * registered so that class can be recognised. A MySQL source turns restrict actions into no
 * action. An Oracle source hands over the names of the referenced constraint and table.
 */
#include "model/foreign_key.h"

#include "model/base_list.h"
#include "model/base_table.h"
#include "core/class_registry.h"

#include <gtest/gtest.h>

#include <ostream>

namespace foreign_key_test {

namespace {

class TMySQLKey : public TForeignKey {
    Q_GADGET
};

class TOracleKey : public TForeignKey {
    Q_GADGET
};

struct ActionCase {
    const char* Name;
    bool MySqlSource;
    bool GivesTable;
    TReferentialAction Update;
    TReferentialAction Delete;
    TReferentialAction ExpectedUpdate;
    TReferentialAction ExpectedDelete;
};

void PrintTo(const ActionCase& Case, std::ostream* os)
{
    *os << Case.Name;
}

class ForeignKeyTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        RegisterClass<TMySQLKey>();
        RegisterClass<TOracleKey>();
    }
};

// This fixture derives straight from TestWithParam rather than ForeignKeyTest, so it registers
// TMySQLKey itself.
class ForeignKeyActionTest : public ::testing::TestWithParam<ActionCase> {
protected:
    static void SetUpTestSuite() { RegisterClass<TMySQLKey>(); }
};

} // namespace

TEST_P(ForeignKeyActionTest, MySqlRestrictBecomesNoAction)
{
    const ActionCase& c = GetParam();
    TMySQLKey mySql;
    TForeignKey plain;
    TBaseTable table;
    TForeignKey key;
    key.UpdateAction = c.Update;
    key.DeleteAction = c.Delete;
    // Only the class of the second argument picks the rule; the plain key supplies the non-MySQL
    // cases.
    key.SetTableView(c.GivesTable ? &table : nullptr, c.MySqlSource ? static_cast<TPersistent*>(&mySql) : &plain);
    EXPECT_EQ(key.UpdateAction, c.ExpectedUpdate);
    EXPECT_EQ(key.DeleteAction, c.ExpectedDelete);
    EXPECT_EQ(key.FKTable, c.GivesTable ? &table : nullptr);
}

// Restrict becomes none only when there is both a MySQL source and a table. With no table the
// actions stay and FKTable stays null. Set null and set default pass unchanged.
INSTANTIATE_TEST_SUITE_P(
    Actions, ForeignKeyActionTest,
    ::testing::Values(
        ActionCase{"DeleteRestrict", true, true, raNone, raRestrict, raNone, raNone},
        ActionCase{"UpdateRestrict", true, true, raRestrict, raCascade, raNone, raCascade},
        ActionCase{"OtherActionsStay", true, true, raSetNull, raSetDefault, raSetNull, raSetDefault},
        ActionCase{"OtherSourcesKeepRestrict", false, true, raRestrict, raRestrict, raRestrict, raRestrict},
        ActionCase{"NothingWithoutATable", true, false, raRestrict, raRestrict, raRestrict, raRestrict}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(ForeignKeyTest, CarriesOverTheReferencedNamesOfAnOracleKey)
{
    TBaseTable referenced;
    referenced.SetName(QStringLiteral("DEPT"));
    referenced.SetOwner(QStringLiteral("HR"));
    TOracleKey source;
    source.RefConstraintOwner = QStringLiteral("HR");
    source.RefConstraintName = QStringLiteral("DEPT_PK");
    source.RefTable = &referenced;
    TForeignKey key;

    // No table is passed, yet the names are still copied. The table name and owner are read from
    // the source's RefTable: DEPT and HR.
    key.SetTableView(nullptr, &source);

    EXPECT_EQ(key.RefConstraintOwner, "HR");
    EXPECT_EQ(key.RefConstraintName, "DEPT_PK");
    EXPECT_EQ(key.RefTableName, "DEPT");
    EXPECT_EQ(key.RefTableOwner, "HR");
}

TEST_F(ForeignKeyTest, OtherSourcesCarryNoReferencedNames)
{
    TBaseTable referenced;
    referenced.SetName(QStringLiteral("DEPT"));
    TForeignKey source;
    source.RefConstraintName = QStringLiteral("DEPT_PK");
    source.RefTable = &referenced;
    TForeignKey key;
    // The plain source has RefConstraintName and RefTable set, yet nothing is copied from it.
    key.SetTableView(nullptr, &source);
    EXPECT_TRUE(key.RefConstraintName.isEmpty());
    EXPECT_TRUE(key.RefTableName.isEmpty());
}

TEST_F(ForeignKeyTest, IsNamedAndSortedByItsKeyName)
{
    TForeignKey first;
    first.KeyName = QStringLiteral("fk_a");
    TForeignKey second;
    second.KeyName = QStringLiteral("FK_B");
    EXPECT_EQ(first.DisplayName(), "fk_a");
    EXPECT_EQ(first.CompareName(), "fk_a");
    // Key names compare without case, so fk_a sorts before FK_B even though 'f' has a higher code
    // than 'F'.
    EXPECT_LT(TForeignKey::ForeignKeySort(&first, &second), 0);
    const TBaseTable notAKey;
    // Comparing with an object that is not a foreign key yields 0.
    EXPECT_EQ(TForeignKey::ForeignKeySort(&first, &notAKey), 0);
    EXPECT_EQ(first.ObjectScriptPosition(), 37);
    EXPECT_TRUE(first.NoCompareList().endsWith(QStringLiteral(" ID, RefTableID, FKIndex, ForceTrusted, ")));
    EXPECT_EQ(first.References()->ListName, "Foreign Key References");
    EXPECT_EQ(first.References()->StoreClass()->Name(), "TConstraintCol");
}

}  // namespace foreign_key_test

#include "foreign_key_test.moc"
