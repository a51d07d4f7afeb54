/*
 * Tests how the SQL Server loader reads full-text index columns and full-text catalogs from
 * replayed query answers. Each test builds a small TSQL2000Schema by hand through AddTable, feeds
 * one golden statement with a fixture body through Answer, runs LoadFullTextIndexes or
 * LoadCatalogs, and then reads the schema back through Indexes and AlertObjects. The fixture
 * starts at server version 8.00.2039. The 7.0 test sets its version before calling Answer and
 * answers the 7.0 golden statement. A failed step shows up as a false result plus one alert whose
 * object name is the step's caption.
 */
#include "load/sqlserver/sql_load.h"

#include "core/qstring_printer.h"
#include "load/sqlserver/sql_load_tables_support.h"
#include "model/alert_list.h"
#include "model/catalog.h"
#include "model/sqlserver/sql_fulltext.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_tables.h"

#include <gtest/gtest.h>

#include <memory>

namespace sql_load_fulltext_test {

namespace {

// Golden file that holds the exact query texts; Answer looks statements up in it by keys such as
// "columns 2000".
const char* const Goldens = "fulltext_queries.golden";

// Column header shared by the full-text column bodies, in this order: table id, column name, type
// column, language and column id. Each test appends its own row: lines after it.
const QString FullTextRowColumns = QStringLiteral(
    "column: \"id\" int 10 0\ncolumn: \"colname\" QString 128 0\ncolumn: \"typecol\" QString 128 0\n"
    "column: \"language\" int 10 0\ncolumn: \"colid\" int 10 0\n");

class FullText2000Test : public ReplayLoadTest {
protected:
    FullText2000Test()
    {
        // Every test starts from an empty TSQL2000Schema reporting version 8.00.2039; a test may
        // call UseServerVersion again, before Answer.
        Loader.SetClock(&Clock);
        Loader.SetSchema(std::make_unique<TSQL2000Schema>());
        UseServerVersion(QStringLiteral("8.00.2039"), QStringLiteral("Standard Edition"));
    }

    // The loader owns the schema; this cast on a reference throws std::bad_cast if the schema does
    // not derive from TSQLSvrBaseSchema.
    TSQLSvrBaseSchema& Schema() { return dynamic_cast<TSQLSvrBaseSchema&>(*Loader.Schema()); }

    void Answer(const char* Golden, const QString& Body)
    {
        // The golden file is read on every call. A missing key fails the test and returns from
        // Answer before any fixture text is set.
        const auto Texts = ReadQueryGoldens(Goldens);
        ASSERT_TRUE(Texts.contains(QString::fromLatin1(Golden))) << Golden;
        // StatementFor pairs the expected query text with the body the replay returns for it.
        UseFixtureText(StatementFor(Texts.value(QString::fromLatin1(Golden)), Body));
    }

    // A table in ID order; Catalog: the entry the table loader makes for an
    // active full-text index, none when empty.
    TSQL2000Table& AddTable(int ID, const QString& Catalog = QString())
    {
        auto Table = std::make_unique<TSQL2000Table>();
        // The reference is taken before ownership moves into the schema's table list.
        TSQL2000Table& Result = *Table;
        Table->SetID(ID);
        // Names follow the id, so ID 30 gives "T30".
        Table->SetName(QStringLiteral("T%1").arg(ID));
        if (!Catalog.isEmpty()) {
            auto Index = std::make_unique<TSQLFullTextIndex>();
            Index->Catalog = Catalog;
            Index->IndexActive = true;
            Table->FullTextIndexes()->Add(std::move(Index));
        }
        Schema().Tables()->Add(std::move(Table));
        return Result;
    }

    // Per full-text index of Table: its catalog and its columns.
    static QStringList Indexes(const TBaseTable& Table)
    {
        QStringList Result;
        for (int Item = 0; Item < Table.FullTextIndexes()->Count(); ++Item) {
            const auto* Index = Table.FullTextIndexes()->ItemAs<TSQLFullTextIndex>(Item);
            QString Text = QStringLiteral("[%1]").arg(Index->Catalog);
            for (int Col = 0; Col < Index->FullTextColumns()->Count(); ++Col) {
                const auto* Column = Index->FullTextColumns()->ItemAs<TSQLFullTextColumn>(Col);
                // Example: column Body with type column Ext and language 1033 prints "
                // Body/Ext/1033"; an empty type column leaves two slashes, as in "Title//1031".
                Text += QStringLiteral(" %1/%2/%3").arg(Column->ColName, Column->TypeCol).arg(Column->Language);
            }
            Result << Text;
        }
        return Result;
    }

    QStringList AlertObjects() const
    {
        QStringList Result;
        // Only object names are collected, so tests check which load step failed, not the message
        // text.
        for (int Index = 0; Index < Loader.SchemaAlerts()->Count(); ++Index)
            Result << Loader.SchemaAlerts()->Items(Index)->ObjectName;
        return Result;
    }

    TSQLLoad Loader{&Connect};
};

TEST_F(FullText2000Test, ColumnsJoinTheTablesThatHaveThemAndNoOtherTableGetsAnIndex)
{
    // Table 10 already carries an active entry on catalog Docs; tables 20, 30 and 40 have none.
    TSQL2000Table& Active = AddTable(10, QStringLiteral("Docs"));
    TSQL2000Table& Plain = AddTable(20);
    TSQL2000Table& Inactive = AddTable(30);
    TSQL2000Table& Last = AddTable(40);
    // Id 5 matches no table and is dropped. Both rows of id 10 join the Docs entry in row order.
    // Id 30 has no entry yet, so it gets a new one with an empty catalog.
    Answer("columns 2000", FullTextRowColumns
                               + QStringLiteral("row: \"5\" \"Gone\" \"\" \"1033\" \"1\"\n"
                                                "row: \"10\" \"Body\" \"Ext\" \"1033\" \"2\"\n"
                                                "row: \"10\" \"Title\" \"\" \"1031\" \"3\"\n"
                                                "row: \"30\" \"Notes\" \"\" \"1033\" \"1\"\n"));

    ASSERT_TRUE(Loader.LoadFullTextIndexes());
    EXPECT_EQ(Indexes(Active), QStringList{QStringLiteral("[Docs] Body/Ext/1033 Title//1031")});
    EXPECT_EQ(Indexes(Plain), QStringList());
    EXPECT_EQ(Indexes(Inactive), QStringList{QStringLiteral("[] Notes//1033")});
    EXPECT_EQ(Indexes(Last), QStringList());
    // The query is closed again once the load returns.
    EXPECT_FALSE(Connect.Q().Active());
}

TEST_F(FullText2000Test, OnlyTheLastTableHoldingFullTextColumnsGetsAnIndex)
{
    TSQL2000Table& First = AddTable(10);
    TSQL2000Table& Second = AddTable(20);
    TSQL2000Table& Third = AddTable(30);
    // Only id 30 has a row, so tables 10 and 20 get nothing even though they come earlier in id
    // order.
    Answer("columns 2000", FullTextRowColumns + QStringLiteral("row: \"30\" \"Notes\" \"\" \"1033\" \"1\"\n"));

    ASSERT_TRUE(Loader.LoadFullTextIndexes());
    EXPECT_EQ(Indexes(First), QStringList());
    EXPECT_EQ(Indexes(Second), QStringList());
    EXPECT_EQ(Indexes(Third), QStringList{QStringLiteral("[] Notes//1033")});
}

TEST_F(FullText2000Test, SQLServer7ReadsNoTypeColumnOrLanguage)
{
    UseServerVersion(QStringLiteral("7.00.1063"), QStringLiteral("Standard Edition"));
    TSQL2000Table& Table = AddTable(10, QStringLiteral("Docs"));
    // The 7.0 answer carries an empty type column and language 0, and both are stored as they
    // come.
    Answer("columns 7.0", FullTextRowColumns + QStringLiteral("row: \"10\" \"Body\" \"\" \"0\" \"2\"\n"));
    ASSERT_TRUE(Loader.LoadFullTextIndexes());
    EXPECT_EQ(Indexes(Table), QStringList{QStringLiteral("[Docs] Body//0")});
}

TEST_F(FullText2000Test, WithoutTablesNothingIsAsked)
{
    // No fixture text is set, yet the load succeeds and leaves no alert.
    EXPECT_TRUE(Loader.LoadFullTextIndexes());
    EXPECT_TRUE(AlertObjects().isEmpty());
}

TEST_F(FullText2000Test, AFailingQueryFailsUnderItsCaption)
{
    AddTable(10);
    // An error answer makes the load return false, with exactly one alert under the caption Full
    // Text Indexes.
    Answer("columns 2000", QStringLiteral("error: 42000 208 \"no access\"\n"));
    EXPECT_FALSE(Loader.LoadFullTextIndexes());
    EXPECT_EQ(AlertObjects(), QStringList{QStringLiteral("Full Text Indexes")});
    EXPECT_FALSE(Connect.Q().Active());
}

TEST_F(FullText2000Test, CatalogsAreReadInIDOrder)
{
    // Catalog rows give id and name; items keep the row order, 5 before 9.
    Answer("catalogs 2000", QStringLiteral("column: \"ftcatid\" int 10 0\ncolumn: \"name\" QString 128 0\n"
                                           "row: \"5\" \"Docs\"\nrow: \"9\" \"Archive\"\n"));
    ASSERT_TRUE(Loader.LoadCatalogs());
    const TBaseList& Catalogs = *Schema().Catalogs();
    ASSERT_EQ(Catalogs.Count(), 2);
    const auto* First = Catalogs.ItemAs<TCatalog>(0);
    EXPECT_EQ(First->ID(), 5);
    EXPECT_EQ(First->Name(), QStringLiteral("Docs"));
    // Fields the rows do not carry take fixed values: owner dbo, not default, not accent
    // sensitive.
    EXPECT_EQ(First->Principal(), QStringLiteral("dbo"));
    EXPECT_FALSE(First->Default);
    EXPECT_FALSE(First->AccentSensitive);
    EXPECT_EQ(Catalogs.ItemAs<TCatalog>(1)->Name(), QStringLiteral("Archive"));
}

TEST_F(FullText2000Test, ACatalogWithoutNameLeavesAnAlert)
{
    Answer("catalogs 2000",
           QStringLiteral("column: \"ftcatid\" int 10 0\ncolumn: \"name\" QString 128 0\nrow: \"5\" NULL\n"));
    ASSERT_TRUE(Loader.LoadCatalogs());
    ASSERT_EQ(Loader.SchemaAlerts()->Count(), 1);
    EXPECT_TRUE(Loader.SchemaAlerts()->Items(0)->Msg.contains(QStringLiteral("Catalog Name is Null for Catalog ID 5")))
        << Loader.SchemaAlerts()->Items(0)->Msg.toStdString();
}

TEST_F(FullText2000Test, SkippedCatalogsAskNothingAndAnswerTrue)
{
    // With this object filter on the connection, the catalog step is skipped: no fixture text is
    // set, no catalog is made and the result is still true.
    Connect.SetObjFilter(QStringLiteral("\"{Catalog}\""));
    EXPECT_TRUE(Loader.LoadCatalogs());
    EXPECT_EQ(Schema().Catalogs()->Count(), 0);
    EXPECT_TRUE(AlertObjects().isEmpty());
}

TEST_F(FullText2000Test, AFailingCatalogQueryFailsUnderItsCaption)
{
    Answer("catalogs 2000", QStringLiteral("error: 42000 208 \"no access\"\n"));
    EXPECT_FALSE(Loader.LoadCatalogs());
    EXPECT_EQ(AlertObjects(), QStringList{QStringLiteral("Catalogs")});
}

} // namespace

}  // namespace sql_load_fulltext_test
