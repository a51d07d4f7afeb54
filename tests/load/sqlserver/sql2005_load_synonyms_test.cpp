/*
 * Checks the loader's synonym and XML schema collection steps, and the static re-indenting applied
 * to collection text. Synonym rows become TSQLSynonym objects whose reference is kept verbatim.
 * Collections are loaded into a schema that already holds a table and a table type. Each has XML
 * columns pointing at one collection ID the answer returns and one it does not, so the tests can
 * see which column names get resolved. A stop or a failed statement leaves those names empty.
 */
#include "load/sqlserver/sql2005_load.h"

#include "core/qstring_printer.h"
#include "load/sqlserver/sql2005_load_support.h"
#include "model/sqlserver/sql_columns.h"
#include "model/sqlserver/sql_definitions.h"
#include "model/sqlserver/sql_tables.h"
#include "model/sqlserver/sql_udt.h"

#include <gtest/gtest.h>

namespace sql2005_load_synonyms_test {

namespace {

const char* const Definitions = "definition_queries.golden";

// A one-column count answer; for example, CountOf(2) answers the count statement with a single row
// of "2".
QString CountOf(int Count)
{
    return QStringLiteral("column: \"count\" int 10 0\nrow: \"%1\"\n").arg(Count);
}

// ---- Synonyms

class SynonymLoadTest : public ModernLoadTest {};

TEST_F(SynonymLoadTest, ReadsTheReferenceAsTheCatalogWritesIt)
{
    UseVersion(QStringLiteral("sv10"));
    Answer(Definitions, QStringLiteral("synonym count"), CountOf(2));
    // The second row has a NULL modify date and a schema-only reference, so both forms of row are
    // read.
    Answer(Definitions, QStringLiteral("synonyms"),
                QStringLiteral("column: \"object_id\" int 10 0\n"
                               "column: \"name\" QString 128 0\n"
                               "column: \"owner\" QString 128 0\n"
                               "column: \"modify_date\" QDateTime 23 3\n"
                               "column: \"base_object_name\" QString 1035 0\n"
                               "row: \"801\" \"Archive\" \"sales\" \"2024-01-02T03:04:05.000\" "
                               "\"[History].[dbo].[Orders]\"\n"
                               "row: \"802\" \"Local\" \"dbo\" NULL \"[dbo].[Items]\"\n"));
    ASSERT_TRUE(Loader.LoadSynonyms());
    EXPECT_EQ(AlertTexts(), QStringList());
    ASSERT_EQ(Schema->Synonyms()->Count(), 2);
    const auto& Archive = dynamic_cast<const TSQLSynonym&>(*Schema->Synonyms()->Items(0));
    EXPECT_EQ(Archive.ID(), 801);
    EXPECT_EQ(Archive.Name(), QStringLiteral("Archive"));
    EXPECT_EQ(Archive.Owner(), QStringLiteral("sales"));
    EXPECT_EQ(Archive.Reference, QStringLiteral("[History].[dbo].[Orders]"));
    // The reference name is stored as text, and ReferenceID is expected to stay 0 after this step.
    EXPECT_EQ(Archive.ReferenceID, 0);
}

// ---- Re-indenting the collection text

struct IndentCase {
    const char* Title;
    QString In;
    QString Out;
};

void PrintTo(const IndentCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

class IndentXMLSchemaTest : public ::testing::TestWithParam<IndentCase> {};

TEST_P(IndentXMLSchemaTest, GivesTheSameLinesOnEveryRun)
{
    // Runs the indentation twice on the same input to show that the output depends only on that
    // input.
    const QString First = TSQL2005Load::IndentXMLSchema(GetParam().In);
    EXPECT_EQ(First, GetParam().Out);
    EXPECT_EQ(TSQL2005Load::IndentXMLSchema(GetParam().In), First);
}

// Each nesting level adds four spaces and lines end with CRLF. Text inside an element stays
// attached to the closing tag that follows it, which then sits one level deeper, and an unclosed
// tag ends the output.
INSTANTIATE_TEST_SUITE_P(
    Texts, IndentXMLSchemaTest,
    ::testing::Values(
        IndentCase{"a root with a self-closing and an empty element", QStringLiteral("<r><a/><b></b></r>"),
                   QStringLiteral("<r>\r\n    <a/>\r\n    <b>\r\n    </b>\r\n</r>")},
        IndentCase{"blanks and line breaks between tags are dropped",
                   QStringLiteral("  <r>\n  <a/>\r\n\t<b>  </b> </r>  "),
                   QStringLiteral("<r>\r\n    <a/>\r\n    <b>\r\n    </b>\r\n</r>")},
        IndentCase{"an element inside an opened element goes deeper",
                   QStringLiteral("<r><a><x/></a><b><y/></b></r>"),
                   QStringLiteral("<r>\r\n    <a>\r\n        <x/>\r\n    </a>\r\n    <b>\r\n        <y/>\r\n"
                                  "    </b>\r\n</r>")},
        IndentCase{"text moves with the closing tag after it", QStringLiteral("<r><d>text</d></r>"),
                   QStringLiteral("<r>\r\n    <d>\r\n        text</d>\r\n        </r>")},
        IndentCase{"a text without tags stays as it is", QStringLiteral("  plain  "), QStringLiteral("plain")},
        IndentCase{"a tag that is never closed ends the text", QStringLiteral("<r><a"),
                   QStringLiteral("<r>\r\n    <a")},
        IndentCase{"an empty text", QString(), QString()}));

// ---- XML schema collections

const QString CollectionRows = QStringLiteral(
    "column: \"xml_collection_id\" int 10 0\n"
    "column: \"name\" QString 128 0\n"
    "column: \"owner\" QString 128 0\n"
    "column: \"principal\" QString 128 0\n"
    "column: \"modify_date\" QDateTime 23 3\n"
    "column: \"content\" QString 2147483647 0\n"
    "row: \"65540\" \"Invoices\" \"sales\" \"dbo\" \"2024-01-02T03:04:05.000\" \"  <r><a/><b></b></r>  \"\n"
    "row: \"65541\" \"Orders\" \"dbo\" NULL NULL \"<s/>\"\n"
    "row: \"65542\" \"Parts\" \"dbo\" NULL NULL \"<p/>\"\n");

// A table and a table type, each with an XML column of a loaded collection
// and one of a collection the object filter left out.
class CollectionLoadTest : public ModernLoadTest {
protected:
    // Table 101 and the table type DocList each get the same two XML columns, so resolution is
    // checked on both owners.
    void UseColumns()
    {
        UseVersion(QStringLiteral("sv10"));
        auto Table = std::make_unique<TSQL2008Table>();
        Table->SetID(101);
        Table->SetName(QStringLiteral("Docs"));
        AddXMLColumns(*Table->Columns());
        Schema->Tables()->AddByID(101, std::move(Table));
        auto Type = std::make_unique<TSQL2008UDT>();
        Type->SetName(QStringLiteral("DocList"));
        Type->SetTable(new TUDTTable());
        AddXMLColumns(*Type->Table()->Columns());
        Schema->UDTs()->Add(std::move(Type));
    }
    static void AddXMLColumns(TBaseList& Columns)
    {
        // 65541 matches the Orders row of CollectionRows, while 70000 matches no row and stands
        // for a collection the filter left out.
        for (int CollectionID : {65541, 70000}) {
            auto Column = std::make_unique<TSQL2008Column>();
            Column->SetColName(QStringLiteral("x%1").arg(CollectionID));
            Column->CollectionID = CollectionID;
            Columns.Add(std::move(Column));
        }
    }
    TSQLColumn& ColumnIn(const TBaseList& Columns, int Index) const
    {
        return dynamic_cast<TSQLColumn&>(*Columns.Items(Index));
    }
    // Relies on the single table added by UseColumns being at index 0.
    const TBaseList& TableColumns() const { return *Schema->Tables()->ItemAs<TBaseTable>(0)->Columns(); }
    const TBaseList& TypeColumns() const
    {
        return *dynamic_cast<TSQL2008UDT&>(*Schema->UDTs()->Items(0)).Table()->Columns();
    }
    TBaseList* Collections() const { return dynamic_cast<TSQLSvrSchema&>(*Schema).XMLSchemaCollections(); }
    TXMLSchemaCollection& Collection(int Index) const
    {
        return dynamic_cast<TXMLSchemaCollection&>(*Collections()->Items(Index));
    }
};

// Content holds only the re-indented text, with the row's outer blanks dropped. XMLDef and
// Definition stay empty.
TEST_F(CollectionLoadTest, CollectionsHoldTheReindentedTextOnly)
{
    UseColumns();
    Answer(Definitions, QStringLiteral("collection count"), CountOf(3));
    Answer(Definitions, QStringLiteral("collections"), CollectionRows);
    ASSERT_TRUE(Loader.LoadXMLSchemaCollections());
    EXPECT_EQ(AlertTexts(), QStringList());
    ASSERT_EQ(Collections()->Count(), 3);
    const TXMLSchemaCollection& Invoices = Collection(0);
    EXPECT_EQ(Invoices.ID(), 65540);
    EXPECT_EQ(Invoices.Owner(), QStringLiteral("sales"));
    EXPECT_EQ(Invoices.Principal(), QStringLiteral("dbo"));
    EXPECT_EQ(Invoices.Content, QStringLiteral("<r>\r\n    <a/>\r\n    <b>\r\n    </b>\r\n</r>"));
    EXPECT_EQ(Invoices.XMLDef, QString());
    EXPECT_EQ(Invoices.Definition(), QString());
}

TEST_F(CollectionLoadTest, XMLColumnsGetTheNamesOfLoadedCollectionsOnly)
{
    UseColumns();
    Answer(Definitions, QStringLiteral("collection count"), CountOf(3));
    Answer(Definitions, QStringLiteral("collections"), CollectionRows);
    ASSERT_TRUE(Loader.LoadXMLSchemaCollections());
    // The same expectations hold for the table's columns and for the table type's columns.
    for (const TBaseList* Columns : {&TableColumns(), &TypeColumns()}) {
        EXPECT_EQ(ColumnIn(*Columns, 0).CollectionName, QStringLiteral("Orders"));
        EXPECT_EQ(ColumnIn(*Columns, 0).CollectionOwner, QStringLiteral("dbo"));
        // The collection of this column was left out by the filter.
        EXPECT_EQ(ColumnIn(*Columns, 1).CollectionName, QString());
    }
}

// The progress callback stops the load when the reported count reaches 2, so the step returns
// false and no column gets a collection name.
TEST_F(CollectionLoadTest, AStopLeavesTheColumnsUnresolved)
{
    UseColumns();
    Answer(Definitions, QStringLiteral("collection count"), CountOf(3));
    Answer(Definitions, QStringLiteral("collections"), CollectionRows);
    RecordProgress(2);
    EXPECT_FALSE(Loader.LoadXMLSchemaCollections());
    EXPECT_EQ(ColumnIn(TableColumns(), 0).CollectionName, QString());
    EXPECT_EQ(ColumnIn(TypeColumns(), 0).CollectionName, QString());
}

TEST_F(CollectionLoadTest, NoUserCollectionAsksNoMore)
{
    UseColumns();
    // The count leaves the sys schema's collection out.
    Answer(Definitions, QStringLiteral("collection count"), CountOf(0));
    EXPECT_TRUE(Loader.LoadXMLSchemaCollections());
    EXPECT_EQ(AlertTexts(), QStringList());
    EXPECT_EQ(Collections()->Count(), 0);
}

TEST_F(CollectionLoadTest, AFailingStatementEndsTheLoadWithAnAlert)
{
    UseColumns();
    Answer(Definitions, QStringLiteral("collection count"), CountOf(1));
    // The count succeeds but the collections statement fails, which must end the step with one
    // alert under the XML Schema Collections section.
    Fail(Definitions, QStringLiteral("collections"), QStringLiteral("XML_SCHEMA_NAMESPACE failed"));
    EXPECT_FALSE(Loader.LoadXMLSchemaCollections());
    ASSERT_EQ(Loader.SchemaAlerts()->Count(), 1);
    EXPECT_TRUE(Alert(0)->Msg.startsWith(QStringLiteral("Within:XML Schema Collections - ")));
}

} // namespace

}  // namespace sql2005_load_synonyms_test
