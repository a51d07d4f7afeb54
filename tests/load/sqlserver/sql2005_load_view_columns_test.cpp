/*
 * Tests how TSQL2005Load::LoadViewColumns reads view columns from view_column_queries.golden into
 * views that the tests add by ID, as the view loader would leave them. One suite checks each
 * version's statement and column class. The value tests read view_columns.rows into views 11 and
 * 13 and check types, identity, defaults, computed columns, and which flags each version reads.
 * The last tests cover a failing statement and the step's place and gate in the data-compare step
 * list.
 */
#include "load/sqlserver/sql2005_load.h"

#include "core/qstring_printer.h"
#include "load/sqlserver/sql2005_load_support.h"
#include "model/base_list.h"
#include "model/views.h"
#include "model/sqlserver/sql_columns.h"
#include "model/sqlserver/sql_views.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace sql2005_load_view_columns_test {

namespace {

// The golden file every Answer and Fail call in this file names.
const char* const ViewColumnQueries = "view_column_queries.golden";

// The view loader's result without its statement: views by ID.
void AddView(TSQLSvrBaseSchema& Schema, int ID, const char* Name)
{
    auto View = std::make_unique<TSQL2012View>();
    View->SetID(ID);
    View->SetName(QString::fromLatin1(Name));
    View->SetOwner(QStringLiteral("dbo"));
    Schema.Views()->AddByID(ID, std::move(View));
}

// Index is the position in Views(), in the order AddView was called.
const TBaseView& ViewAt(const TSQLSvrBaseSchema& Schema, int Index)
{
    return dynamic_cast<const TBaseView&>(*Schema.Views()->Items(Index));
}

const TSQLColumn& ColumnAt(const TBaseView& View, int Index)
{
    return dynamic_cast<const TSQLColumn&>(*View.Columns()->Items(Index));
}

// ---- Statements and classes per version

struct ViewColumnVersionCase {
    const char* Version;
    bool ColumnFilter;
    const char* Golden;
    const std::type_info* Column;
};

// gtest prints the version, plus a note when the filter is on, in test names and failure messages.
void PrintTo(const ViewColumnVersionCase& Case, std::ostream* Out)
{
    *Out << Case.Version << (Case.ColumnFilter ? " with a column filter" : "");
}

class ViewColumnVersionTest : public ModernLoadTest, public ::testing::WithParamInterface<ViewColumnVersionCase> {};

TEST_P(ViewColumnVersionTest, AsksTheGoldenStatementAndMakesTheVersionsColumns)
{
    const ViewColumnVersionCase& Case = GetParam();
    UseVersion(QString::fromLatin1(Case.Version));
    if (Case.ColumnFilter)
        Connect.SetColFilter(QStringLiteral("tmp%,\"it's\""));
    AddView(*Schema, 11, "Active");
    AnswerFile(ViewColumnQueries, QString::fromLatin1(Case.Golden), "view_columns.rows");
    // If the load fails, the alert texts are printed with the failure.
    ASSERT_TRUE(Loader.LoadViewColumns()) << AlertTexts().join(QLatin1Char('\n')).toStdString();
    const TBaseView& View = ViewAt(*Schema, 0);
    // Only view 11 is added here, so the rows for view 13 and for any view not loaded are passed
    // over, and view 11 keeps its 10 columns.
    ASSERT_EQ(View.Columns()->Count(), 10);
    const TPersistent& First = *View.Columns()->Items(0);
    EXPECT_EQ(typeid(First), *Case.Column);
    EXPECT_EQ(AlertTexts(), QStringList());
}

// The column class follows the version: sv9 makes TSQL2005Column, svAZ and svAZ12 make
// TSQLAzureColumn, and sv10, sv16 and sv19 make TSQL2008Column. sv16 with the filter asks "view
// columns 2008 filtered".
INSTANTIATE_TEST_SUITE_P(
    Versions, ViewColumnVersionTest,
    ::testing::Values(ViewColumnVersionCase{"sv9", false, "view columns", &typeid(TSQL2005Column)},
                      ViewColumnVersionCase{"sv9", true, "view columns filtered", &typeid(TSQL2005Column)},
                      ViewColumnVersionCase{"svAZ", false, "view columns", &typeid(TSQLAzureColumn)},
                      ViewColumnVersionCase{"svAZ12", true, "view columns filtered", &typeid(TSQLAzureColumn)},
                      ViewColumnVersionCase{"sv10", false, "view columns 2008", &typeid(TSQL2008Column)},
                      ViewColumnVersionCase{"sv16", true, "view columns 2008 filtered", &typeid(TSQL2008Column)},
                      ViewColumnVersionCase{"sv19", false, "view columns 2008", &typeid(TSQL2008Column)}));

// ---- Column values

class ViewColumnLoadTest : public ModernLoadTest {
protected:
    // An ASSERT inside this void helper returns only from Load, so the calling test keeps running
    // after a failed assertion here.
    void Load(const char* Version, const char* Golden)
    {
        UseVersion(QString::fromLatin1(Version));
        AddView(*Schema, 11, "Active");
        AddView(*Schema, 13, "Totals");
        AnswerFile(ViewColumnQueries, QString::fromLatin1(Golden), "view_columns.rows");
        ASSERT_TRUE(Loader.LoadViewColumns()) << AlertTexts().join(QLatin1Char('\n')).toStdString();
        ASSERT_EQ(ViewAt(*Schema, 0).Columns()->Count(), 10);
        ASSERT_EQ(ViewAt(*Schema, 1).Columns()->Count(), 1);
    }
    // Index is a column position in view 11, which is index 0 in Views().
    const TSQLColumn& Column(int Index) const { return ColumnAt(ViewAt(*Schema, 0), Index); }
};

TEST_F(ViewColumnLoadTest, ReadsTypesIdentityAndDefaultsOfEveryColumn)
{
    Load("sv16", "view columns 2008");
    const TSQLColumn& Id = Column(0);
    EXPECT_EQ(Id.ID(), 11);
    EXPECT_EQ(Id.ColPos(), 1);
    EXPECT_EQ(Id.ColName(), QStringLiteral("Id"));
    EXPECT_EQ(Id.DataType, QStringLiteral("int"));
    // A UDTType of -1 marks a system type with no user type ID.
    EXPECT_EQ(Id.UDTType, -1);
    EXPECT_EQ(Id.IdentitySettings, QStringLiteral("(1, 1)"));
    EXPECT_TRUE(Id.Identity);
    EXPECT_TRUE(Id.NotForReplication);
    EXPECT_FALSE(Id.Nullable);
    // A view column belongs to no table, so InTable stays null.
    EXPECT_EQ(Id.InTable, nullptr);

    // An alias type: no system name, its own ID kept.
    const TSQLColumn& Code = Column(1);
    EXPECT_EQ(Code.DataType, QString());
    EXPECT_EQ(Code.UDTType, 257);
    EXPECT_EQ(Code.BaseType, QStringLiteral("varchar"));
    EXPECT_EQ(Code.Collation, QStringLiteral("Latin1_General_CI_AS"));
    EXPECT_FALSE(Code.Identity);

    // hierarchyid is a known type whose system type is not.
    const TSQLColumn& Node = Column(2);
    EXPECT_EQ(Node.DataType, QStringLiteral("hierarchyid"));
    EXPECT_EQ(Node.UDTType, -1);
    EXPECT_EQ(Node.BaseType, QString());

    const TSQLColumn& Price = Column(3);
    EXPECT_EQ(Price.DefaultID, 500);
    EXPECT_EQ(Price.DefaultName(), QStringLiteral("Zero"));
    EXPECT_EQ(Price.DefaultOwner(), QStringLiteral("dbo"));
    // A bound default's DefaultValue is built from its owner and name, each put in brackets: "dbo"
    // and "Zero" give "[dbo].[Zero]".
    EXPECT_EQ(Price.DefaultValue, QStringLiteral("[dbo].[Zero]"));
    EXPECT_EQ(Price.RuleID, 600);
    EXPECT_EQ(Price.RuleName, QStringLiteral("Positive"));
    EXPECT_EQ(Price.RuleOwner, QStringLiteral("sales"));

    // A "]" in a bound default's names stays inside its brackets.
    EXPECT_EQ(Column(4).DefaultValue, QStringLiteral("[we]]ird].[Odd]]Default]"));

    const TSQLColumn& Created = Column(5);
    // A default without an owner keeps its own expression text, "(getdate())", as DefaultValue.
    EXPECT_EQ(Created.DefaultName(), QStringLiteral("DF_Created"));
    EXPECT_EQ(Created.DefaultOwner(), QString());
    EXPECT_EQ(Created.DefaultValue, QStringLiteral("(getdate())"));

    // Columns without a default or rule keep none.
    EXPECT_EQ(Id.DefaultValue, QString());
    EXPECT_EQ(Id.RuleName, QString());

    // The one column of view 13 (index 1) is computed, and its expression is kept as
    // ComputedValue.
    const TSQLColumn& Total = ColumnAt(ViewAt(*Schema, 1), 0);
    EXPECT_EQ(Total.ID(), 13);
    EXPECT_TRUE(Total.Computed);
    EXPECT_EQ(Total.ComputedValue, QStringLiteral("([a]+[b])"));
    EXPECT_TRUE(Total.GUIDCol);
    EXPECT_FALSE(Total.Nullable);
    EXPECT_EQ(AlertTexts(), QStringList());
}

TEST_F(ViewColumnLoadTest, PassesOverTheColumnsOfViewsNotLoaded)
{
    // The fixture's column named "Lost" belongs to a view not added to the schema, so it must
    // appear under neither view.
    Load("sv16", "view columns 2008");
    for (int Index = 0; Index < 2; ++Index) {
        const TBaseView& View = ViewAt(*Schema, Index);
        for (int Position = 0; Position < View.Columns()->Count(); ++Position)
            EXPECT_NE(ColumnAt(View, Position).ColName(), QStringLiteral("Lost"));
    }
}

// What each version reads of the XML, padding and storage flags.
struct ViewColumnFlagCase {
    const char* Version;
    const char* Golden;
    bool XMLRead;          // padding, collection and document flag
    bool StorageRead;      // sparse, column set, FILESTREAM
};

void PrintTo(const ViewColumnFlagCase& Case, std::ostream* Out)
{
    *Out << Case.Version;
}

class ViewColumnFlagTest : public ViewColumnLoadTest, public ::testing::WithParamInterface<ViewColumnFlagCase> {};

TEST_P(ViewColumnFlagTest, ReadsTheFlagsTheVersionHas)
{
    // Column 6 is an xml document column, column 7 is xml content, column 8 is not xml, and column
    // 9 carries the storage flags.
    const ViewColumnFlagCase& Case = GetParam();
    Load(Case.Version, Case.Golden);
    const TSQLColumn& Doc = Column(6);
    const TSQLColumn& Content = Column(7);
    const TSQLColumn& Label = Column(8);
    EXPECT_EQ(Doc.IsXMLDocument, Case.XMLRead);
    EXPECT_FALSE(Content.IsXMLDocument);
    // Only an xml column can be a document, whatever the row says.
    EXPECT_FALSE(Label.IsXMLDocument);
    // These are the fixture's collection values, kept only when the version reads the XML columns.
    EXPECT_EQ(Doc.CollectionID, Case.XMLRead ? 65536 : 0);
    EXPECT_EQ(Doc.CollectionName, Case.XMLRead ? QStringLiteral("Orders") : QString());
    EXPECT_EQ(Doc.CollectionOwner, Case.XMLRead ? QStringLiteral("dbo") : QString());
    // ANSI padding is read along with the XML flags, so it follows XMLRead too.
    EXPECT_EQ(Column(0).AnsiPadded, Case.XMLRead);
    const TSQLColumn& Props = Column(9);
    EXPECT_TRUE(Props.Persisted);
    // A dynamic_cast to a pointer gives null for classes other than TSQL2008Column, so those
    // versions skip the storage checks.
    const auto* Later = dynamic_cast<const TSQL2008Column*>(&Props);
    if (Case.StorageRead) {
        ASSERT_NE(Later, nullptr);
        EXPECT_TRUE(Later->IsSparse);
        EXPECT_TRUE(Later->IsColumnSet);
        EXPECT_TRUE(Later->IsFilestream);
    } else if (Later) {
        EXPECT_FALSE(Later->IsSparse);
        EXPECT_FALSE(Later->IsColumnSet);
        EXPECT_FALSE(Later->IsFilestream);
    }
}

// svAZ reads no XML or padding flags while svAZ12 does, and only the "view columns 2008" versions
// read the storage flags.
INSTANTIATE_TEST_SUITE_P(Versions, ViewColumnFlagTest,
                         ::testing::Values(ViewColumnFlagCase{"sv9", "view columns", true, false},
                                           ViewColumnFlagCase{"svAZ", "view columns", false, false},
                                           ViewColumnFlagCase{"svAZ12", "view columns", true, false},
                                           ViewColumnFlagCase{"sv10", "view columns 2008", true, true},
                                           ViewColumnFlagCase{"sv19", "view columns 2008", true, true}));

// ---- Failure and the data-compare load

TEST_F(ViewColumnLoadTest, AFailingStatementEndsTheLoadWithTheAlert)
{
    UseVersion(QStringLiteral("sv16"));
    AddView(*Schema, 11, "Active");
    // With the statement failing, the load returns false and adds one esBad alert captioned "View
    // Columns" that carries the server's message.
    Fail(ViewColumnQueries, QStringLiteral("view columns 2008"), QStringLiteral("Invalid object name"));
    EXPECT_FALSE(Loader.LoadViewColumns());
    ASSERT_EQ(Loader.SchemaAlerts()->Count(), 1);
    EXPECT_EQ(Alert(0)->AlertType, esBad);
    EXPECT_EQ(Alert(0)->ObjectName, QStringLiteral("View Columns"));
    EXPECT_TRUE(Alert(0)->Msg.contains(QStringLiteral("Invalid object name")));
}

TEST_F(ViewColumnLoadTest, RunsInTheDataCompareLoadOnlyAndOnlyWithViews)
{
    // LoadViewColumns must come right after LoadViews in the data-compare steps and must not
    // appear in the plain schema steps.
    const auto Steps = TSQL2005Load::DefaultDataSchemaSteps();
    int Views = -1;
    int Columns = -1;
    for (int Index = 0; Index < static_cast<int>(Steps.size()); ++Index) {
        if (Steps[Index].Name == QLatin1String("LoadViews"))
            Views = Index;
        if (Steps[Index].Name == QLatin1String("LoadViewColumns"))
            Columns = Index;
    }
    ASSERT_GE(Views, 0);
    ASSERT_EQ(Columns, Views + 1);
    for (const TLoadStep& Step : TSQL2005Load::DefaultSchemaSteps())
        EXPECT_NE(Step.Name, QStringLiteral("LoadViewColumns"));

    // The gate asks for loaded views: without one the loader is not called.
    UseVersion(QStringLiteral("sv16"));
    // The gate is checked to be set before it is called, first with no view and then with view 11
    // loaded.
    ASSERT_TRUE(Steps[Columns].When);
    EXPECT_FALSE(Steps[Columns].When(Loader));
    AddView(*Schema, 11, "Active");
    EXPECT_TRUE(Steps[Columns].When(Loader));
}

} // namespace

}  // namespace sql2005_load_view_columns_test
