/*
 * Checks the column rules the SQL Server engine uses when a table is rebuilt and its data copied.
 * These rules decide whether an old column's type fits the new one, what filler a new NOT NULL
 * column gets, how the copy expression reads the old column, which columns may be kept, and when
 * two type names count as the same. TCopyRules binds a TRecordingSQLEngine into a TEngineFixture.
 * It adds table T to the source as the new table and to the target as the old one. Columns are
 * made from short specs through TypedColumn, and alerts are read back from the fixture.
 */
#include "script/sqlserver/sql_planning.h"

#include "script/engine/engine_test_support.h"
#include "model/base_table.h"
#include "model/column.h"
#include "model/sqlserver/sql_columns.h"
#include "sql_engine_test_support.h"

#include <QDateTime>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace sql_copy_rules_test {

namespace {

// Two tables of a rebuild and the engine that answers for their columns.
class TCopyRules {
public:
    // Run must stay declared before Engine, New and Old, since members are initialised in
    // declaration order and their initialisers use it.
    TCopyRules()
        : Engine(Run.BindEngine(std::make_unique<TRecordingSQLEngine>())),
          New(Run.Table(Run.Source(), "T", 101)),
          Old(Run.Table(Run.Target(), "T", 201))
    {
    }

    TColumn* NewColumn(const QString& Spec) { return Run.TypedColumn(*New, Spec); }
    TColumn* OldColumn(const QString& Spec) { return Run.TypedColumn(*Old, Spec); }

    TEngineFixture Run;
    TRecordingSQLEngine& Engine;
    TBaseTable* New;
    TBaseTable* Old;
};

// ---------------------------------------------------------------------------

struct TCompatibleCase {
    const char* NewSpec;   // "name type [size]"; size -1 is (max)
    const char* OldSpec;
    bool Compatible;
};

class ColTypesCompatibleTest : public ::testing::TestWithParam<TCompatibleCase> {};

TEST_P(ColTypesCompatibleTest, AnswersWhetherTheOldDataFitsTheNewType)
{
    const TCompatibleCase& c = GetParam();
    TCopyRules rules;
    TColumn* newColumn = rules.NewColumn(QString::fromLatin1(c.NewSpec));
    TColumn* oldColumn = rules.OldColumn(QString::fromLatin1(c.OldSpec));
    EXPECT_EQ(rules.Engine.ColTypesCompatible(newColumn, oldColumn), c.Compatible);
}

// Covers large types against their (max) forms, widened numbers, a text-to-number pair and a
// computed new column. For example, varchar 50 cannot take text but varchar (max) can. The same
// decimal-from-int pair is compatible when the column names match and not when they differ.
INSTANTIATE_TEST_SUITE_P(
    Pairs, ColTypesCompatibleTest,
    ::testing::Values(TCompatibleCase{"a varchar -1", "a text", true}, TCompatibleCase{"a nvarchar -1", "a ntext", true},
                      TCompatibleCase{"a varchar 50", "a text", false}, TCompatibleCase{"a text", "a varchar -1", true},
                      TCompatibleCase{"a text", "a varchar 50", false}, TCompatibleCase{"a bigint", "a int", true},
                      TCompatibleCase{"amount decimal 10,2", "amount int", true},
                      TCompatibleCase{"price decimal 10,2", "quantity int", false},
                      TCompatibleCase{"a datetime2", "a date", true}, TCompatibleCase{"a varbinary", "a image", true},
                      TCompatibleCase{"a nvarchar 20", "a char 10", true}, TCompatibleCase{"a int", "a varchar 10", false},
                      TCompatibleCase{"a int computed", "a int", false}, TCompatibleCase{"a xml", "a xml", true}));

// ---------------------------------------------------------------------------

struct TFillCase {
    const char* Spec;
    const char* Fill;   // nullptr: the current date and time
    bool Filled;
};

class SetNotNullFillTest : public ::testing::TestWithParam<TFillCase> {};

TEST_P(SetNotNullFillTest, GivesTheFillerOfTheType)
{
    const TFillCase& c = GetParam();
    TCopyRules rules;
    TColumn* column = rules.NewColumn(QString::fromLatin1(c.Spec));
    EXPECT_EQ(rules.Engine.SetNotNullFill(column), c.Filled);
    // Fixed fillers are compared as text. A date type's filler is the current time, so it is
    // checked by its shape and by being within 120 seconds of now, which allows for the delay
    // between writing and reading it.
    if (c.Fill) {
        EXPECT_EQ(column->TargetName, QString::fromLatin1(c.Fill));
        return;
    }
    // ISO 8601 with the "T": no DATEFORMAT or language reads it otherwise.
    static const QRegularExpression iso(QStringLiteral("^'(\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2})'$"));
    const QRegularExpressionMatch match = iso.match(column->TargetName);
    ASSERT_TRUE(match.hasMatch()) << column->TargetName.toStdString();
    const QDateTime written = QDateTime::fromString(match.captured(1), Qt::ISODate);
    EXPECT_TRUE(written.isValid());
    EXPECT_LE(std::abs(written.secsTo(QDateTime::currentDateTime())), 120);
}

// Geography gets no filler, and SetNotNullFill answers false with TargetName empty; datetimeoffset
// gets an empty string literal rather than a time.
INSTANTIATE_TEST_SUITE_P(Types, SetNotNullFillTest,
                         ::testing::Values(TFillCase{"a int", "0", true}, TFillCase{"a money", "0", true},
                                           TFillCase{"a datetime", nullptr, true}, TFillCase{"a date", nullptr, true},
                                           TFillCase{"a datetimeoffset", "''", true},
                                           TFillCase{"a varbinary", "0x0", true},
                                           TFillCase{"a hierarchyid", "'/'", true},
                                           TFillCase{"a geography", "", false},
                                           TFillCase{"a uniqueidentifier", "newid()", true},
                                           TFillCase{"a nvarchar", "''", true}));

TEST(SetNotNullFillTest, APeriodColumnOfASystemVersionedTableGetsNoFiller)
{
    TCopyRules rules;
    auto* column = dynamic_cast<TSQL2008Column*>(rules.NewColumn(QStringLiteral("valid_from datetime2")));
    ASSERT_NE(column, nullptr);
    // With GenAlwaysType set to 1, this datetime2 column gets no filler and the call answers
    // false.
    column->GenAlwaysType = 1;
    EXPECT_FALSE(rules.Engine.SetNotNullFill(column));
}

// ---------------------------------------------------------------------------

struct TCopyCase {
    const char* NewSpec;
    const char* OldSpec;
    const char* Expression;
    bool Fatal;
};

class SetCopyExpressionTest : public ::testing::TestWithParam<TCopyCase> {};

// Each case checks the copy expression, that NonScriptState stays 0, and how many fatal precision
// alerts are raised.
TEST_P(SetCopyExpressionTest, ReadsTheOldColumnCastWhereThePrecisionShrinks)
{
    const TCopyCase& c = GetParam();
    TCopyRules rules;
    TColumn* newColumn = rules.NewColumn(QString::fromLatin1(c.NewSpec));
    TColumn* oldColumn = rules.OldColumn(QString::fromLatin1(c.OldSpec));
    rules.Engine.SetCopyExpression(newColumn, oldColumn);
    EXPECT_EQ(newColumn->TargetName, QString::fromLatin1(c.Expression));
    EXPECT_EQ(newColumn->NonScriptState, 0);
    EXPECT_EQ(rules.Run.Alerts().filter(QStringLiteral("esFatal Change of precision")).size(), c.Fatal ? 1 : 0);
}

// A narrower precision, or real taken from float, casts with one fatal alert. Numeric and decimal
// of equal precision read the column as it is. A ] in a name is doubled, e.g. a]b becomes [a]]b],
// and the old column's name is read even when the new one differs.
INSTANTIATE_TEST_SUITE_P(
    Pairs, SetCopyExpressionTest,
    ::testing::Values(TCopyCase{"a numeric 8,2", "a numeric 10,2", "CAST([a] AS [numeric] (8,2))", true},
                      TCopyCase{"a decimal 10,2", "a numeric 10,2", "[a]", false},
                      TCopyCase{"a real", "a float 53,0", "CAST([a] AS [real])", true},
                      TCopyCase{"a]b int", "a]b int", "[a]]b]", false},
                      TCopyCase{"n numeric 8,2", "a]b numeric 10,2", "CAST([a]]b] AS [numeric] (8,2))", true}));

TEST(SetCopyExpressionTest, ANewXmlSchemaCollectionIsCastToWithAWarning)
{
    TCopyRules rules;
    auto* newColumn = dynamic_cast<TSQLColumn*>(rules.NewColumn(QStringLiteral("doc xml")));
    auto* oldColumn = dynamic_cast<TSQLColumn*>(rules.OldColumn(QStringLiteral("d]oc xml")));
    ASSERT_TRUE(newColumn && oldColumn);
    // A collection set only on the new column makes the copy cast to typed xml naming it, with
    // owner and name each bracketed and ] doubled. NonScriptState becomes 3 and one warning is
    // raised.
    newColumn->CollectionName = QStringLiteral("Sch]ema");
    newColumn->CollectionOwner = QStringLiteral("dbo");
    rules.Engine.SetCopyExpression(newColumn, oldColumn);
    EXPECT_EQ(newColumn->TargetName, QStringLiteral("CAST([d]]oc] AS [xml] (CONTENT [dbo].[Sch]]ema]))"));
    EXPECT_EQ(newColumn->NonScriptState, 3);
    EXPECT_EQ(rules.Run.Alerts().filter(QStringLiteral("esWarning Change of XML Schema Collection")).size(), 1);
}

TEST(SetCopyExpressionTest, AColumnLeftOutByTheEncryptionPlanningKeepsItsMarker)
{
    TCopyRules rules;
    TColumn* newColumn = rules.NewColumn(QStringLiteral("a numeric 8,2"));
    TColumn* oldColumn = rules.OldColumn(QStringLiteral("a numeric 10,2"));
    // A NonScriptState already set, here 99, makes the call do nothing: no expression, no alert,
    // and the marker is kept.
    newColumn->NonScriptState = 99;
    rules.Engine.SetCopyExpression(newColumn, oldColumn);
    EXPECT_EQ(newColumn->NonScriptState, 99);
    EXPECT_TRUE(newColumn->TargetName.isEmpty());
    EXPECT_EQ(rules.Run.Alerts(), QStringList());
}

TEST(CheckKeptColumnTest, FilestreamAndColumnSetColumnsAreNotCarriedOver)
{
    TCopyRules rules;
    auto* column = dynamic_cast<TSQL2008Column*>(rules.NewColumn(QStringLiteral("f varbinary -1")));
    ASSERT_NE(column, nullptr);
    // Both flags are set on one column and each gives its own warning, hence two alerts; Keep is
    // cleared as well as the answer being false, while a plain int column is kept.
    column->IsFilestream = true;
    column->IsColumnSet = true;
    EXPECT_FALSE(rules.Engine.CheckKeptColumn(column));
    EXPECT_FALSE(column->Keep);
    EXPECT_EQ(rules.Run.Alerts().filter(QStringLiteral("esWarning Cannot transfer type")).size(), 2);
    TColumn* plain = rules.NewColumn(QStringLiteral("p int"));
    EXPECT_TRUE(rules.Engine.CheckKeptColumn(plain));
    EXPECT_TRUE(plain->Keep);
}

// ---------------------------------------------------------------------------

struct TSameTypeCase {
    const char* SrcData;
    const char* SrcBase;
    const char* TgtData;
    const char* TgtBase;
    bool Same;
};

class SameColumnTypeTest : public ::testing::TestWithParam<TSameTypeCase> {};

TEST_P(SameColumnTypeTest, TreatsNumericAsDecimalAndRealAsFloat)
{
    const TSameTypeCase& c = GetParam();
    TCopyRules rules;
    EXPECT_EQ(rules.Engine.SameColumnType(QString::fromLatin1(c.SrcData), QString::fromLatin1(c.SrcBase),
                                          QString::fromLatin1(c.TgtData), QString::fromLatin1(c.TgtBase)),
              c.Same);
}

// Type names are compared without regard to case, numeric matches decimal and real matches float.
// Where both sides carry a base type, the base types decide, so two user types over int match. An
// empty source type matches nothing in these cases.
INSTANTIATE_TEST_SUITE_P(Pairs, SameColumnTypeTest,
                         ::testing::Values(TSameTypeCase{"numeric", "", "DECIMAL", "", true},
                                           TSameTypeCase{"real", "", "float", "", true},
                                           TSameTypeCase{"Money", "", "money", "", true},
                                           TSameTypeCase{"int", "", "bigint", "", false},
                                           TSameTypeCase{"MyType", "int", "OtherType", "int", true},
                                           TSameTypeCase{"int", "int", "int", "bigint", false},
                                           TSameTypeCase{"", "", "int", "", false}));

} // namespace

}  // namespace sql_copy_rules_test
