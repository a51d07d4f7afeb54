/*
 * Drives the Oracle loader's constraint and foreign-key steps against replayed catalog rows and
 * checks what lands in the schema model. The fixture seeds three tables and three APP views. Each
 * test picks a server version with UseVersion, registers rows for a named SQL file with Use, then
 * calls LoadConstraints or LoadForeignKeys. Constraint rows come one per constraint column, so
 * adjacent rows with the same name build one constraint. The foreign-key test runs the constraint
 * step first, because foreign keys take their referenced columns from the keys that step filed in
 * Load.Constraints().
 */
#include "load/oracle/ora_load.h"

#include "load/oracle/ora_replay_load.h"
#include "model/base_list.h"
#include "model/oracle/ora_constraint.h"
#include "model/oracle/ora_constraint_col.h"
#include "model/oracle/ora_foreign_key.h"
#include "model/oracle/ora_table.h"
#include "model/oracle/ora_views.h"

#include <gtest/gtest.h>

namespace ora_load_constraints_test {

namespace {

using ora_replay::Cells;

// Cell positions of a constraint row; ConstraintColumns comes last, so it equals the field count
// and is passed to Use as the row width.
enum { Owner, Table, Name, Type, Condition, Status, Generated, Deferrable, Deferred, Validated, Rely, Column, Position,
    IndexOwner, IndexName, ViewRelated, Invalid, ConstraintColumns };
// Cell positions of a foreign-key row; ForeignKeyColumns, the last value, is the row width given
// to Use.
enum { FOwner, FTable, FName, FRefOwner, FRefName, FDeferrable, FDeferred, FGenerated, FRely, FValidated, FColumn,
    FPosition, FDeleteRule, FStatus, ForeignKeyColumns };

QString Text(const char* Value)
{
    return QString::fromUtf8(Value);
}

// The schema holds APP.ORDERS, APP.LINES and HR.EMP and the APP views V_CHK, V_GEN and V_RO, so
// most rows find an object to attach to, while rows naming APP.GONE find none.
class OracleLoadConstraintsTest : public ora_replay::OracleReplayLoad {
protected:
    OracleLoadConstraintsTest()
    {
        for (const char* Key : {"APP.ORDERS", "APP.LINES", "HR.EMP"})
            AddTable(QString::fromLatin1(Key));
        for (const char* Name : {"V_CHK", "V_GEN", "V_RO"}) {
            auto View = std::make_unique<TOracleView>();
            View->SetOwner(QStringLiteral("APP"));
            View->SetName(QString::fromLatin1(Name));
            // The key is read from DisplayName only after owner and name are set, so it reflects
            // both.
            const QString Key = View->DisplayName();
            Schema().Views()->AddDict(Key, std::move(View));
        }
    }

    // The key is split at its first dot: section(0, 0) is the owner and section(1) everything
    // after, so "APP.ORDERS" gives owner APP and name ORDERS; the table is filed under the key
    // exactly as given.
    void AddTable(const QString& Key)
    {
        auto Made = std::make_unique<TOracleTable>();
        Made->SetOwner(Key.section(u'.', 0, 0));
        Made->SetName(Key.section(u'.', 1));
        Schema().Tables()->AddDict(Key, std::move(Made));
    }

    // dynamic_cast gives null both when GetDict finds nothing and when the entry is not a
    // TOracleTable.
    TOracleTable* TableOf(const char* Key) const
    {
        return dynamic_cast<TOracleTable*>(Schema().Tables()->GetDict(QString::fromLatin1(Key)));
    }
    TOracleView* ViewOf(const char* Key) const
    {
        return dynamic_cast<TOracleView*>(Schema().Views()->GetDict(QString::fromLatin1(Key)));
    }

    // Builds one constraint-column row for a user-named, enabled constraint; entries in Extra then
    // overwrite or add cells by position, so {Status, DISABLED} replaces ENABLED.
    static Cells Row(const char* Key, const char* ConstraintName, const char* ConstraintType, Cells Extra = {})
    {
        const QString Text = QString::fromLatin1(Key);
        Cells Made{{Owner, Text.section(u'.', 0, 0)}, {Table, Text.section(u'.', 1)},
            {Name, QString::fromLatin1(ConstraintName)}, {Type, QString::fromLatin1(ConstraintType)},
            {Generated, QStringLiteral("USER NAME")}, {Status, QStringLiteral("ENABLED")}};
        for (const auto& [Pos, Value] : Extra)
            Made[Pos] = Value;
        return Made;
    }

    // The constraint rows of a 10g server in the catalog's order.
    std::vector<Cells> ConstraintRows(bool WithReadOnly) const
    {
        // Ten rows: a key on HR.EMP outside the APP filter, a key on the absent APP.GONE, a check
        // spread over two rows, a two-column primary key, a generated NOT NULL check, a disabled
        // unique key on a lower-case column, and two view constraints of type V.
        std::vector<Cells> Rows{Row("HR.EMP", "PK_EMP", "P", {{Column, Text("ID")}, {Position, Text("1")}}),
            Row("APP.GONE", "PK_GONE", "P", {{Column, Text("ID")}, {Position, Text("1")}}),
            Row("APP.ORDERS", "CK_QTY", "C", {{Condition, Text("QTY > 0 AND PRICE > 0")}, {Column, Text("PRICE")}}),
            Row("APP.ORDERS", "CK_QTY", "C", {{Condition, Text("QTY > 0 AND PRICE > 0")}, {Column, Text("QTY")}}),
            Row("APP.ORDERS", "PK_ORDERS", "P",
                {{Column, Text("ORDER_ID")}, {Position, Text("1")}, {IndexName, Text("PK_ORDERS")},
                    {Deferrable, Text("DEFERRABLE")}, {Validated, Text("VALIDATED")}}),
            Row("APP.ORDERS", "PK_ORDERS", "P", {{Column, Text("LINE_NO")}, {Position, Text("2")}}),
            Row("APP.ORDERS", "SYS_C0042", "C",
                {{Condition, Text("\"ID\" IS NOT NULL")}, {Generated, Text("GENERATED NAME")}, {Column, Text("ID")}}),
            Row("APP.ORDERS", "UQ_CODE", "U", {{Column, Text("code")}, {Position, Text("1")},
                {Status, Text("DISABLED")}}),
            Row("APP.V_CHK", "V_CHK_OPTION", "V"),
            Row("APP.V_GEN", "SYS_C0099", "V", {{Generated, Text("GENERATED NAME")}})};
        // Type O rows belong to the pre-11 query only; the 19c test passes false, so V_RO stays
        // writable there.
        if (WithReadOnly)
            Rows.push_back(Row("APP.V_RO", "SYS_C0100", "O", {{Generated, Text("GENERATED NAME")}}));
        return Rows;
    }

    // Builds one foreign-key column row on APP.LINES. RefName names the referenced constraint, not
    // a table. Pos is the column's place in the key, delete rule and status default to NO ACTION
    // and ENABLED, and Extra overrides cells as in Row.
    static Cells Key(const char* KeyName, const char* RefOwner, const char* RefName, const char* ColumnName, int Pos,
        Cells Extra = {})
    {
        Cells Made{{FOwner, Text("APP")}, {FTable, Text("LINES")}, {FName, Text(KeyName)}, {FRefOwner, Text(RefOwner)},
            {FRefName, Text(RefName)}, {FColumn, Text(ColumnName)}, {FPosition, QString::number(Pos)},
            {FDeleteRule, Text("NO ACTION")}, {FStatus, Text("ENABLED")}};
        for (const auto& [PosKey, Value] : Extra)
            Made[PosKey] = Value;
        return Made;
    }
};

// One parameter case: a server version string and the expected query file for it.
struct ConstraintQueryCase {
    QString Version;
    const char* Golden;
};

class OracleConstraintQueryTest : public OracleLoadConstraintsTest,
                                  public ::testing::WithParamInterface<ConstraintQueryCase> {};

// The query lines are joined and compared with the expected file: 9.2 and 10.2 share the 10g text,
// while 11.1 and 19 share the 11g text.
TEST_P(OracleConstraintQueryTest, ReadOnlyConstraintsOnlyBeforeEleven)
{
    UseVersion(GetParam().Version);
    EXPECT_EQ(ora_replay::Joined(Load.ConstraintQueryLines(Connect.ServerVersion(), QString())),
        ora_replay::GoldenSql(GetParam().Golden));
}

INSTANTIATE_TEST_SUITE_P(Versions, OracleConstraintQueryTest,
    ::testing::Values(ConstraintQueryCase{QStringLiteral("9.2.0.8"), "constraints_10g.sql"},
        ConstraintQueryCase{QStringLiteral("10.2.0.5"), "constraints_10g.sql"},
        ConstraintQueryCase{QStringLiteral("11.1.0.7.0"), "constraints_11g.sql"},
        ConstraintQueryCase{QStringLiteral("19.0.0.0.0"), "constraints_11g.sql"}));

TEST_F(OracleLoadConstraintsTest, KeysChecksAndViewConstraintsOfATenGServer)
{
    UseVersion(QStringLiteral("10.2.0.5"));
    Load.SetSchemaFilter(QStringLiteral("APP"));
    Use("constraints_10g.sql", ConstraintColumns, ConstraintRows(true));
    // The alert texts are printed on failure to show why the step returned false.
    ASSERT_TRUE(Load.LoadConstraints()) << AlertTexts().join(u'\n').toStdString();

    const TOracleTable* Orders = TableOf("APP.ORDERS");
    // Two keys, PK_ORDERS and UQ_CODE, so check constraints are held in a separate list.
    ASSERT_EQ(Orders->Constraints()->Count(), 2);
    // Constraints are keyed name.owner, here PK_ORDERS.APP.
    const auto* Primary = dynamic_cast<TOracleConstraint*>(Orders->Constraints()->GetDict(QStringLiteral("PK_ORDERS.APP")));
    ASSERT_NE(Primary, nullptr);
    EXPECT_EQ(Primary->ConstraintType, ctPrimary);
    EXPECT_EQ(Primary->InTable, Orders);
    // Deferrable and Validated appear only in the key's first row, and the second row does not
    // clear them.
    EXPECT_TRUE(Primary->Deferrable);
    EXPECT_TRUE(Primary->Validated);
    EXPECT_EQ(Primary->IndexName, QStringLiteral("PK_ORDERS"));
    // No row sets an index owner; the key gets APP because it has an index name, while the unique
    // key below has none and keeps the owner empty.
    EXPECT_EQ(Primary->IndexOwner, QStringLiteral("APP"));
    ASSERT_EQ(Primary->Columns()->Count(), 2);
    EXPECT_EQ(Primary->Columns()->ItemAs<TOracleConstraintCol>(0)->ColName(), QStringLiteral("ORDER_ID"));
    EXPECT_EQ(Primary->Columns()->ItemAs<TOracleConstraintCol>(1)->ColName(), QStringLiteral("LINE_NO"));
    // Position 2 comes from the second row's Position cell.
    EXPECT_EQ(Primary->Columns()->ItemAs<TOracleConstraintCol>(1)->ColPos(), 2);

    // The row after the key's last column starts the next constraint.
    const auto* Unique = dynamic_cast<TOracleConstraint*>(Orders->Constraints()->GetDict(QStringLiteral("UQ_CODE.APP")));
    ASSERT_NE(Unique, nullptr);
    EXPECT_EQ(Unique->ConstraintType, ctUnique);
    EXPECT_TRUE(Unique->Disabled);
    EXPECT_TRUE(Unique->IndexOwner.isEmpty());
    ASSERT_EQ(Unique->Columns()->Count(), 1);
    // The lower-case catalog name is stored quoted, while upper-case ORDER_ID stays bare.
    EXPECT_EQ(Unique->Columns()->ItemAs<TOracleConstraintCol>(0)->ColName(), QStringLiteral("\"code\""));

    // One check although it names two columns; the NOT NULL one is absent.
    ASSERT_EQ(Orders->CheckConstraints()->Count(), 1);
    const auto* Check = Orders->CheckConstraints()->ItemAs<TOracleConstraint>(0);
    EXPECT_EQ(Check->ConstraintName, QStringLiteral("CK_QTY"));
    // The condition is kept as the catalog gave it, not rewritten.
    EXPECT_EQ(Check->CheckClause, QStringLiteral("QTY > 0 AND PRICE > 0"));

    // The key outside the schema filter is kept only for its dependants.
    EXPECT_EQ(TableOf("HR.EMP")->Constraints()->Count(), 0);
    // PK_EMP is counted only in ConstraintDependencies, not attached to HR.EMP and not in
    // Constraints; the foreign-key test relies on this when FK_A refers to it.
    EXPECT_EQ(Load.ConstraintDependencies()->Count(), 1);
    EXPECT_EQ(Load.Constraints()->GetDict(QStringLiteral("PK_EMP.HR")), nullptr);
    // The loader's list holds the same object as the table's list.
    EXPECT_EQ(Load.Constraints()->GetDict(QStringLiteral("PK_ORDERS.APP")), Primary);

    // A user-named V row records its name on the view; a generated name sets WithCheck but leaves
    // the name empty.
    EXPECT_TRUE(ViewOf("APP.V_CHK")->WithCheck);
    EXPECT_EQ(ViewOf("APP.V_CHK")->WithCheckName, QStringLiteral("V_CHK_OPTION"));
    EXPECT_TRUE(ViewOf("APP.V_GEN")->WithCheck);
    EXPECT_TRUE(ViewOf("APP.V_GEN")->WithCheckName.isEmpty());
    // The O row, added because ConstraintRows(true) was used, marks V_RO read-only.
    EXPECT_TRUE(ViewOf("APP.V_RO")->IsReadOnly);
    EXPECT_FALSE(ViewOf("APP.V_CHK")->IsReadOnly);
}

// The constraint step runs on 19c first, so Load.Constraints() holds PK_ORDERS and UQ_CODE before
// the foreign keys are read.
TEST_F(OracleLoadConstraintsTest, ForeignKeysTakeTheReferencedKeysColumns)
{
    UseVersion(QStringLiteral("19.0.0.0.0"));
    Load.SetSchemaFilter(QStringLiteral("APP"));
    Use("constraints_11g.sql", ConstraintColumns, ConstraintRows(false));
    ASSERT_TRUE(Load.LoadConstraints()) << AlertTexts().join(u'\n').toStdString();
    EXPECT_FALSE(ViewOf("APP.V_RO")->IsReadOnly);

    // The foreign-key query takes its schema list from the connection info, which is set apart
    // from the loader's schema filter above.
    Info.SetSchemaToInclude(QStringLiteral("APP"));
    Connect.SetConnection(&Info);
    // FK_A refers to HR.PK_EMP, known only as a dependency; FK_B and FK_C refer to loaded APP
    // keys; FK_D sits on the absent table GONE.
    Use("foreign_keys_app.sql", ForeignKeyColumns,
        {Key("FK_A", "HR", "PK_EMP", "emp_id", 1), Key("FK_A", "HR", "PK_EMP", "emp_line", 2),
            Key("FK_B", "APP", "PK_ORDERS", "order_id", 1, {{FDeferred, Text("DEFERRED")}}),
            Key("FK_B", "APP", "PK_ORDERS", "line", 2),
            Key("FK_C", "APP", "UQ_CODE", "code", 1, {{FDeleteRule, Text("CASCADE")}}),
            Key("FK_D", "APP", "PK_ORDERS", "x", 1, {{FTable, Text("GONE")}})});
    ASSERT_TRUE(Load.LoadForeignKeys()) << AlertTexts().join(u'\n').toStdString();

    const TOracleTable* Lines = TableOf("APP.LINES");
    // Only FK_B and FK_C attach. FK_A raises the single alert checked below, and FK_D is dropped
    // without one.
    ASSERT_EQ(Lines->ForeignKeys()->Count(), 2);
    const auto* First = Lines->ForeignKeys()->ItemAs<TOracleForeignKey>(0);
    EXPECT_EQ(First->KeyName, QStringLiteral("FK_B"));
    EXPECT_EQ(First->RefTable, TableOf("APP.ORDERS"));
    EXPECT_EQ(First->RefTableName, QStringLiteral("ORDERS"));
    EXPECT_EQ(First->RefTableOwner, QStringLiteral("APP"));
    // NO ACTION maps to raNone, and CASCADE to raCascade for FK_C below.
    EXPECT_EQ(First->DeleteAction, raNone);
    // DEFERRED is given only in FK_B's first row.
    EXPECT_TRUE(First->Deferred);
    ASSERT_EQ(First->Columns()->Count(), 2);
    // Stored as the key columns of every other constraint: quoted.
    EXPECT_EQ(First->Columns()->ItemAs<TOracleConstraintCol>(0)->ColName(), QStringLiteral("\"order_id\""));
    // References are the referenced key's columns, with its names and positions, not the
    // foreign-key rows' own cells.
    ASSERT_EQ(First->References()->Count(), 2);
    EXPECT_EQ(First->References()->ItemAs<TOracleConstraintCol>(0)->ColName(), QStringLiteral("ORDER_ID"));
    EXPECT_EQ(First->References()->ItemAs<TOracleConstraintCol>(1)->ColName(), QStringLiteral("LINE_NO"));
    EXPECT_EQ(First->References()->ItemAs<TOracleConstraintCol>(1)->ColPos(), 2);

    const auto* Second = Lines->ForeignKeys()->ItemAs<TOracleForeignKey>(1);
    EXPECT_EQ(Second->KeyName, QStringLiteral("FK_C"));
    EXPECT_EQ(Second->DeleteAction, raCascade);
    ASSERT_EQ(Second->References()->Count(), 1);
    // UQ_CODE's lower-case column comes back quoted, as the unique key stored it.
    EXPECT_EQ(Second->References()->ItemAs<TOracleConstraintCol>(0)->ColName(), QStringLiteral("\"code\""));
    EXPECT_EQ(Load.ForeignKeys()->Count(), 2);

    ASSERT_EQ(AlertTexts().size(), 1) << AlertTexts().join(u'\n').toStdString();
    EXPECT_TRUE(AlertTexts()[0].contains(
        QStringLiteral("Foreign Key FK_A on APP.LINES has been ignored most likely due to Schema filter.")));
    // Dropping FK_A marks the LINES foreign-key list as incomplete.
    EXPECT_TRUE(Schema().ListIncomplete(*TableOf("APP.LINES")->ForeignKeys()));
}

// With no constraints loaded and no schema list set, NO_SUCH_KEY cannot be resolved; the step
// still returns true but alerts once, attaches nothing and marks the list incomplete.
TEST_F(OracleLoadConstraintsTest, AnUnresolvedKeyInsideTheSchemaListIsAnError)
{
    Use("foreign_keys.sql", ForeignKeyColumns, {Key("FK_X", "APP", "NO_SUCH_KEY", "id", 1)});
    ASSERT_TRUE(Load.LoadForeignKeys());
    EXPECT_EQ(TableOf("APP.LINES")->ForeignKeys()->Count(), 0);
    ASSERT_EQ(AlertTexts().size(), 1);
    EXPECT_TRUE(AlertTexts()[0].contains(QStringLiteral("No reference table for foreign key FK_X on APP.LINES")));
    EXPECT_TRUE(Schema().ListIncomplete(*TableOf("APP.LINES")->ForeignKeys()));
}

// No SQL is registered with Use here; each step is expected to return false with one alert, two in
// total.
TEST_F(OracleLoadConstraintsTest, AFailedQueryEndsTheStepWithOneAlert)
{
    UseVersion(QStringLiteral("19.0.0.0.0"));
    EXPECT_FALSE(Load.LoadConstraints());
    EXPECT_FALSE(Load.LoadForeignKeys());
    EXPECT_EQ(AlertTexts().size(), 2);
}

} // namespace

}  // namespace ora_load_constraints_test
