/*
 * Tests the loading of search property lists on several server versions: a count statement is
 * answered first, then the list rows. The tests check that rows are gathered into lists with their
 * properties, that a zero count loads no lists, and that a failing list statement leaves one
 * alert. Each test sets the version with UseVersion, registers answers or failures for named
 * statements in the golden file, calls Loader.LoadSearchPropertyLists(), and then reads the loaded
 * schema through the fixture's accessors.
 */
#include "load/sqlserver/sql2005_load.h"

#include "core/qstring_printer.h"
#include "load/sqlserver/sql2005_load_support.h"
#include "model/base_list.h"
#include "model/sqlserver/sql_storage.h"

#include <gtest/gtest.h>

namespace sql2005_load_search_properties_test {

namespace {

const char* const SearchGoldens = "search_property_queries.golden";

// Builds a result with one int column named "count" and one row, in the text format Answer takes;
// CountOf(3) gives the row "3".
QString CountOf(int Count)
{
    return QStringLiteral("column: \"count\" int 10 0\nrow: \"%1\"\n").arg(Count);
}

class SearchPropertyLoadTest : public ModernLoadTest {
protected:
    // dynamic_cast on a reference throws std::bad_cast if the version's schema is not a
    // TSQL2012Schema, so a wrong schema type fails the test loudly instead of reading a null list.
    TBaseList& Lists() const { return *dynamic_cast<TSQL2012Schema&>(*Schema).SearchPropertyList(); }
    const TSearchPropertyList& List(int Index) const
    {
        // Each item is cast to TSearchPropertyList; a list holding another type throws rather than
        // returning garbage.
        return dynamic_cast<const TSearchPropertyList&>(*Lists().Items(Index));
    }
    // Static because it reads only the list it is given, not fixture state.
    static const TSearchPropertyItem& Item(const TSearchPropertyList& List, int Index)
    {
        return dynamic_cast<const TSearchPropertyItem&>(*List.SearchProperties()->Items(Index));
    }
};

TEST_F(SearchPropertyLoadTest, RowsAreGroupedByList)
{
    UseVersion(QStringLiteral("sv16"));
    // The count is answered as 3 before the rows, and the rows file must hold three lists for the
    // Count check below to pass.
    Answer(SearchGoldens, QStringLiteral("search property list count"), CountOf(3));
    AnswerFile(SearchGoldens, QStringLiteral("search property lists"), "search_property_lists.rows");
    // Streaming the joined alert texts makes a failed load report why it failed.
    ASSERT_TRUE(Loader.LoadSearchPropertyLists()) << AlertTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(AlertTexts(), QStringList());
    ASSERT_EQ(Lists().Count(), 3);
    const TSearchPropertyList& Docs = List(0);
    EXPECT_EQ(Docs.ID(), 4);
    EXPECT_EQ(Docs.Name(), QStringLiteral("Docs"));
    EXPECT_EQ(Docs.Principal(), QStringLiteral("dbo"));
    ASSERT_EQ(Docs.SearchProperties()->Count(), 2);
    EXPECT_EQ(Item(Docs, 0).ID(), 1);
    EXPECT_EQ(Item(Docs, 0).Name(), QStringLiteral("Title"));
    EXPECT_EQ(Item(Docs, 0).PropertySetGUID, QStringLiteral("F29F85E0-4FF9-1068-AB91-08002B27B3D9"));
    EXPECT_EQ(Item(Docs, 0).PropertyIntID, 2);
    EXPECT_EQ(Item(Docs, 0).Description, QStringLiteral("The title"));
    EXPECT_EQ(Item(Docs, 1).Name(), QStringLiteral("Author"));
    // A property with no description reads back as a null QString, not as an empty literal.
    EXPECT_EQ(Item(Docs, 1).Description, QString());

    // "Empty" has no property rows, yet it still appears in order between the others, with zero
    // properties.
    EXPECT_EQ(List(1).Name(), QStringLiteral("Empty"));
    EXPECT_EQ(List(1).Principal(), QStringLiteral("loader"));
    EXPECT_EQ(List(1).SearchProperties()->Count(), 0);

    const TSearchPropertyList& Mail = List(2);
    EXPECT_EQ(Mail.ID(), 9);
    ASSERT_EQ(Mail.SearchProperties()->Count(), 1);
    EXPECT_EQ(Item(Mail, 0).Name(), QStringLiteral("Subject"));
}

TEST_F(SearchPropertyLoadTest, NoListAsksNothingMore)
{
    UseVersion(QStringLiteral("sv11"));
    // Only the count statement is answered; a count of zero must still give success and leave the
    // list empty.
    Answer(SearchGoldens, QStringLiteral("search property list count"), CountOf(0));
    EXPECT_TRUE(Loader.LoadSearchPropertyLists());
    EXPECT_EQ(Lists().Count(), 0);
}

TEST_F(SearchPropertyLoadTest, AFailingStatementLeavesItsAlert)
{
    UseVersion(QStringLiteral("sv19"));
    Answer(SearchGoldens, QStringLiteral("search property list count"), CountOf(1));
    // The count says one list, but the list statement fails with "denied", so the load returns
    // false and leaves exactly one esBad alert captioned "Search Property Lists".
    Fail(SearchGoldens, QStringLiteral("search property lists"), QStringLiteral("denied"));
    EXPECT_FALSE(Loader.LoadSearchPropertyLists());
    ASSERT_EQ(Loader.SchemaAlerts()->Count(), 1);
    EXPECT_EQ(Alert(0)->AlertType, esBad);
    EXPECT_EQ(Alert(0)->ObjectName, QStringLiteral("Search Property Lists"));
}

} // namespace

}  // namespace sql2005_load_search_properties_test
