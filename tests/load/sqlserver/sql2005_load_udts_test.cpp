/*
 * Tests how TSQL2005Load::LoadUDTs reads user-defined types in two passes, a types statement and
 * then a clr types statement, both from udt_queries.golden. The statement suite checks each
 * version's pair of statements against empty answers. UDTLoadTest sets up an sv16 schema holding a
 * default, a rule, a table type already in the list and a table whose columns refer to types by
 * ID, and it answers the types statement. Each row test then adds the CLR answer or a failure. The
 * tests check the values read, how columns get linked to their types, and how failure, cancel and
 * progress counting behave across the two passes.
 */
#include "load/sqlserver/sql2005_load.h"

#include "core/qstring_printer.h"
#include "load/sqlserver/sql2005_load_support.h"
#include "model/sqlserver/sql_columns.h"
#include "model/sqlserver/sql_definitions.h"
#include "model/sqlserver/sql_tables.h"
#include "model/sqlserver/sql_udt.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace sql2005_load_udts_test {

namespace {

// The golden file every Answer and Fail call in this file names.
const char* const Types = "udt_queries.golden";

// ---- Statements

class UDTStatementTest : public ModernLoadTest, public ::testing::WithParamInterface<StatementCase> {};

// An empty answer must not mark the UDT list incomplete, so IncompleteLists stays empty as well.
TEST_P(UDTStatementTest, AsksTheGoldenStatementsAndTakesEmptyResults)
{
    const StatementCase& Case = GetParam();
    UseVersion(QString::fromLatin1(Case.Version));
    UseSettings(Case.Settings);
    for (const char* Golden : Case.Goldens)
        Answer(Types, QString::fromLatin1(Golden), NoRows());
    EXPECT_TRUE((Loader.*Case.Step)());
    EXPECT_EQ(AlertTexts(), QStringList());
    EXPECT_EQ(Schema->UDTs()->Count(), 0);
    EXPECT_EQ(Schema->IncompleteLists(), QStringList());
}

// Each case lists its two goldens in order, types and then clr types. sv9 uses the "2005" forms,
// and sv9 with lsFiltered uses their "filtered" forms.
INSTANTIATE_TEST_SUITE_P(
    Types, UDTStatementTest,
    ::testing::Values(StatementCase{"2005", &TSQL2005Load::LoadUDTs, "sv9", lsDefaultSettings, {"types 2005", "clr types 2005"}},
                      StatementCase{"2005 filtered", &TSQL2005Load::LoadUDTs, "sv9", lsFiltered,
                                    {"types 2005 filtered", "clr types 2005 filtered"}},
                      StatementCase{"Azure", &TSQL2005Load::LoadUDTs, "svAZ", lsDefaultSettings, {"types", "clr types"}},
                      StatementCase{"2008", &TSQL2005Load::LoadUDTs, "sv10", lsSystemObjects, {"types", "clr types"}},
                      StatementCase{"2019", &TSQL2005Load::LoadUDTs, "sv19", lsSQLServerOptions,
                                    {"types", "clr types"}}));

// ---- Rows

// A 2016 schema with a default 901 and a rule 902, the table type 260 as
// the table types' load leaves it, and a table whose columns are of the
// alias type 257 and the CLR type 262.
class UDTLoadTest : public ModernLoadTest {
protected:
    // The constructor runs before each TEST_F, so every UDTLoadTest starts on sv16 with the
    // "types" statement already answered.
    UDTLoadTest()
    {
        UseVersion(QStringLiteral("sv16"));
        auto Default = std::make_unique<TSQLDefault>();
        Default->SetID(901);
        Default->SetName(QStringLiteral("dfZero"));
        Default->SetOwner(QStringLiteral("dbo"));
        Schema->Defaults()->Add(std::move(Default));
        auto Rule = std::make_unique<TSQLRule>();
        Rule->SetID(902);
        Rule->SetName(QStringLiteral("rPositive"));
        Rule->SetOwner(QStringLiteral("sales"));
        Schema->Rules()->Add(std::move(Rule));
        // The table type 260 enters the list without a name and stays at index 0. The types pass
        // gives it the name "OrderLines" rather than adding a second entry, which the count of 5
        // confirms.
        auto TableType = std::make_unique<TSQL2008UDT>();
        TableType->SetID(260);
        TableType->AddTable(1001, QStringLiteral("TT_OrderLines"), QStringLiteral("sales"), false);
        Schema->UDTs()->Add(std::move(TableType));
        auto Table = std::make_unique<TSQL2016Table>();
        Table->SetID(101);
        Table->SetName(QStringLiteral("Places"));
        for (const auto& [Name, Type] : {std::pair{"phone", 257}, std::pair{"location", 262}}) {
            auto Column = std::make_unique<TSQL2016Column>();
            Column->SetColName(QString::fromLatin1(Name));
            // UDTType holds the type ID that linking matches: 257 links this column to Phone and
            // 262 to Point.
            Column->UDTType = Type;
            Table->Columns()->Add(std::move(Column));
        }
        Schema->Tables()->AddByID(101, std::move(Table));
        AnswerFile(Types, QStringLiteral("types"), "types.rows");
    }

    // Index is the position in the UDT list, where index 0 is the preset table type.
    TSQLUDT& Type(int Index) const { return dynamic_cast<TSQLUDT&>(*Schema->UDTs()->Items(Index)); }
    TColumn& Column(int Index) const
    {
        return *Schema->Tables()->ItemAs<TBaseTable>(0)->Columns()->ItemAs<TColumn>(Index);
    }
};

TEST_F(UDTLoadTest, AliasTableAndCLRTypesAreReadAndTheColumnsLinked)
{
    AnswerFile(Types, QStringLiteral("clr types"), "clr_types.rows");
    ASSERT_TRUE(Loader.LoadUDTs());
    EXPECT_EQ(AlertTexts(), QStringList());
    // Five entries: the table type 260, three alias types from types.rows and one CLR type from
    // clr_types.rows.
    ASSERT_EQ(Schema->UDTs()->Count(), 5);

    const TSQLUDT& Lines = Type(0);
    EXPECT_EQ(Lines.Name(), QStringLiteral("OrderLines"));
    EXPECT_EQ(Lines.Owner(), QStringLiteral("sales"));
    EXPECT_EQ(Lines.UDTType, utTableType);
    EXPECT_TRUE(Lines.HasExtDef());

    const TSQLUDT& Phone = Type(1);
    EXPECT_EQ(typeid(Phone), typeid(TSQL2005UDT));
    EXPECT_EQ(Phone.ID(), 257);
    EXPECT_EQ(Phone.UDTType, utUserDefined);
    EXPECT_EQ(Phone.BaseType, QStringLiteral("varchar"));
    EXPECT_EQ(Phone.RawSize(), 20);
    EXPECT_TRUE(Phone.Nullable);
    EXPECT_TRUE(Phone.HasExtDef());
    // DefaultID 901 is resolved against Schema->Defaults() to fill the default's name and owner.
    // No rule is bound, so RuleName stays empty.
    EXPECT_EQ(Phone.DefaultID, 901);
    EXPECT_EQ(Phone.DefaultName, QStringLiteral("dfZero"));
    EXPECT_EQ(Phone.DefaultOwner, QStringLiteral("dbo"));
    EXPECT_EQ(Phone.RuleName, QString());

    const TSQLUDT& Amount = Type(2);
    EXPECT_EQ(Amount.BaseType, QStringLiteral("decimal"));
    EXPECT_EQ(Amount.Precision, 18);
    EXPECT_EQ(Amount.Scale, 2);
    EXPECT_EQ(Amount.Principal(), QStringLiteral("accounting"));
    // RuleID 902 is resolved the same way against Schema->Rules().
    EXPECT_EQ(Amount.RuleID, 902);
    EXPECT_EQ(Amount.RuleName, QStringLiteral("rPositive"));
    EXPECT_EQ(Amount.RuleOwner, QStringLiteral("sales"));
    EXPECT_EQ(Amount.DefaultName, QString());

    // NULL numbers read as 0 and raise nothing; a NULL size is none.
    const TSQLUDT& Counter = Type(3);
    EXPECT_EQ(Counter.Precision, 0);
    EXPECT_EQ(Counter.Scale, 0);
    EXPECT_EQ(Counter.RawSize(), -1);
    EXPECT_FALSE(Counter.Nullable);

    const TSQLUDT& Point = Type(4);
    EXPECT_EQ(Point.UDTType, utCLRType);
    EXPECT_EQ(Point.Assembly, QStringLiteral("Geometry"));
    EXPECT_EQ(Point.AssemblyClass, QStringLiteral("Geometry.Point"));
    // Unlike the alias types and the table type, the CLR type has no external definition.
    EXPECT_FALSE(Point.HasExtDef());
    EXPECT_FALSE(Point.Nullable);

    // Linking writes the type's name into DataType and points UDT at the list item, so the address
    // is compared with &Phone.
    EXPECT_EQ(Column(0).DataType, QStringLiteral("Phone"));
    EXPECT_EQ(Column(0).UDT, &Phone);
    EXPECT_EQ(Column(1).DataType, QStringLiteral("Point"));
    EXPECT_EQ(Column(1).UDTOwner, QStringLiteral("geo"));
}

TEST_F(UDTLoadTest, ASwitchedOffKindStillNamesTheColumnsAndThenEmptiesTheList)
{
    // The filter switches the UDT kind off, yet the statements are still answered and read.
    Connect.SetObjFilter(QStringLiteral("\"{User Defined Type}\""));
    AnswerFile(Types, QStringLiteral("clr types"), "clr_types.rows");
    ASSERT_TRUE(Loader.LoadUDTs());
    EXPECT_EQ(Schema->UDTs()->Count(), 0);
    EXPECT_EQ(Column(0).DataType, QStringLiteral("Phone"));
    EXPECT_EQ(Column(1).DataType, QStringLiteral("Point"));
    // No reference outlives the emptied list.
    EXPECT_EQ(Column(0).UDT, nullptr);
    EXPECT_EQ(Column(1).UDT, nullptr);
}

// A failing CLR pass does not fail the load: the four types from the first pass stay, one esBad
// alert carries the server's message, and the list is marked incomplete.
TEST_F(UDTLoadTest, AFailingCLRStatementKeepsTheOtherTypesAndMarksTheListIncomplete)
{
    Fail(Types, QStringLiteral("clr types"), QStringLiteral("VIEW DEFINITION permission denied"));
    ASSERT_TRUE(Loader.LoadUDTs());
    EXPECT_EQ(Schema->UDTs()->Count(), 4);
    ASSERT_EQ(Loader.SchemaAlerts()->Count(), 1);
    EXPECT_EQ(Alert(0)->ObjectName, QStringLiteral("UDTs"));
    EXPECT_EQ(Alert(0)->AlertType, esBad);
    EXPECT_TRUE(Alert(0)->Msg.contains(QStringLiteral("VIEW DEFINITION permission denied")));
    EXPECT_EQ(Schema->IncompleteLists(), QStringList{Schema->UDTs()->ListName});
    // The types read are linked all the same.
    EXPECT_EQ(Column(0).DataType, QStringLiteral("Phone"));
}

// When the first pass fails, the load returns false with one alert and columns are left unnamed.
TEST_F(UDTLoadTest, AFailingTypeStatementAnswersFalseWithoutLinking)
{
    Fail(Types, QStringLiteral("types"), QStringLiteral("Invalid object name"));
    EXPECT_FALSE(Loader.LoadUDTs());
    ASSERT_EQ(Loader.SchemaAlerts()->Count(), 1);
    EXPECT_EQ(Alert(0)->ObjectName, QStringLiteral("UDTs"));
    EXPECT_EQ(Column(0).DataType, QString());
}

// After the cancel only two entries exist, the preset table type and one alias type, and no column
// has been named.
TEST_F(UDTLoadTest, ACancelEndsTheLoadWithoutLinking)
{
    AnswerFile(Types, QStringLiteral("clr types"), "clr_types.rows");
    RecordProgress(2);
    EXPECT_FALSE(Loader.LoadUDTs());
    // The table type and the first alias type were read.
    EXPECT_EQ(Schema->UDTs()->Count(), 2);
    EXPECT_EQ(Column(0).DataType, QString());
}

// The counter goes on rising into the CLR pass (2, 4, 6) rather than starting again from zero.
TEST_F(UDTLoadTest, TheCLRPassContinuesTheRowCounter)
{
    AnswerFile(Types, QStringLiteral("clr types"), "clr_types.rows");
    RecordProgress();
    ASSERT_TRUE(Loader.LoadUDTs());
    EXPECT_EQ(Reports, (QStringList{QStringLiteral("Loading User Defined Data Types 2"),
                                    QStringLiteral("Loading User Defined Data Types 4"),
                                    QStringLiteral("Loading User Defined Data Types 6")}));
}

// This uses the plain fixture, so there is no preset table type: the 4 are three alias types and
// one CLR type, and each must be exactly TSQLAzureUDT under svAZ12.
TEST_F(ModernLoadTest, AzureTypesAreOfTheAzureClass)
{
    UseVersion(QStringLiteral("svAZ12"));
    Answer(Types, QStringLiteral("types"), ReadFixtureBody("types.rows"));
    Answer(Types, QStringLiteral("clr types"), ReadFixtureBody("clr_types.rows"));
    ASSERT_TRUE(Loader.LoadUDTs());
    ASSERT_EQ(Schema->UDTs()->Count(), 4);
    for (int Index = 0; Index < Schema->UDTs()->Count(); ++Index) {
        const TPersistent& Made = *Schema->UDTs()->Items(Index);
        EXPECT_EQ(typeid(Made), typeid(TSQLAzureUDT)) << Index;
    }
}

} // namespace

}  // namespace sql2005_load_udts_test
