/*
 * Tests the loader steps for full-text catalogs, diagrams, synonyms, XML schema collections and
 * assemblies against scripted server answers. Parameterized cases check which golden statements
 * each step asks for a server version and filter. They also check that a filter naming the whole
 * kind makes the step ask nothing. Fixed cases feed result rows and check the objects built and
 * the alerts left. Each answer is tied to a named golden statement, and a statement left
 * unanswered fails, so a test proves a statement was not asked by not answering it.
 */
#include "load/sqlserver/sql2005_load.h"

#include "core/qstring_printer.h"
#include "load/sqlserver/sql2005_load_support.h"
#include "model/sqlserver/sql_definitions.h"

#include <gtest/gtest.h>

namespace sql2005_load_catalogs_test {

namespace {

// The golden file of expected statement texts; every Answer and Fail call in this file looks its
// statement up here by name.
const char* const Definitions = "definition_queries.golden";

// One pattern per kind of these loaders, each with a quote that must stay
// inside its literal.
const QString QuotedFilter = QStringLiteral("\"<catalog>O'Brien%\",\"<diagram>O'Brien%\",\"<synonym>O'Brien%\","
                                            "\"<xmlschemacollection>O'Brien%\",\"<assembly>O'Brien%\"");

// One run of a step: the member to call, the server version name, whether the quoted filter is
// set, and the golden names to answer.
struct DefinitionStatementCase {
    const char* Title;
    LoaderStep Step;
    const char* Version;
    bool Filtered;
    std::vector<const char*> Goldens;
};

// Lets gtest print a case as title plus version, so cases sharing a title, such as "assemblies" on
// sv10 and svAZ12, stay apart in failure output.
void PrintTo(const DefinitionStatementCase& Case, std::ostream* Out)
{
    *Out << Case.Title << " on " << Case.Version;
}

// The count statements answer 1, the others an empty result.
class DefinitionStatementTest : public ModernLoadTest,
                                public ::testing::WithParamInterface<DefinitionStatementCase> {};

// Only the listed goldens are answered, so a step that sends any other or differently worded
// statement fails and cannot return true; no alert may be left either.
TEST_P(DefinitionStatementTest, AsksTheGoldenStatementsInOrder)
{
    const DefinitionStatementCase& Case = GetParam();
    UseVersion(QString::fromLatin1(Case.Version));
    // The filter has an O'Brien pattern per kind, so the filtered goldens show each step keeping
    // that quote inside its SQL string literal.
    if (Case.Filtered)
        Connect.SetObjFilter(QuotedFilter);
    for (const char* Golden : Case.Goldens) {
        const QString Name = QString::fromLatin1(Golden);
        // Goldens whose name ends in "count" get a one-row count of 1, unlike the count of 0 in
        // the diagram test below, so there is something to read; every other golden gets an empty
        // result.
        Answer(Definitions, Name,
               Name.endsWith(QLatin1String("count")) ? QStringLiteral("column: \"count\" int 10 0\nrow: \"1\"\n")
                                                     : NoRows());
    }
    // Calls the member through the pointer stored in the case, so one test body covers every step.
    EXPECT_TRUE((Loader.*Case.Step)());
    EXPECT_EQ(AlertTexts(), QStringList());
}

// The version picks the text: assemblies on sv9 has its own 2005 goldens, while sv10, svAZ12 and
// sv19 use the plain ones; catalogs is the only step here with no count statement before its list.
INSTANTIATE_TEST_SUITE_P(
    Definitions, DefinitionStatementTest,
    ::testing::Values(
        DefinitionStatementCase{"catalogs", &TSQL2005Load::LoadCatalogs, "sv9", false, {"catalogs"}},
        DefinitionStatementCase{"catalogs", &TSQL2005Load::LoadCatalogs, "sv19", false, {"catalogs"}},
        DefinitionStatementCase{"catalogs filtered", &TSQL2005Load::LoadCatalogs, "svAZ12", true,
                                {"catalogs filtered"}},
        DefinitionStatementCase{"diagrams", &TSQL2005Load::LoadDiagrams, "sv10", false,
                                {"diagram count", "diagrams"}},
        DefinitionStatementCase{"diagrams filtered", &TSQL2005Load::LoadDiagrams, "sv17", true,
                                {"diagram count", "diagrams filtered"}},
        DefinitionStatementCase{"synonyms", &TSQL2005Load::LoadSynonyms, "sv9", false,
                                {"synonym count", "synonyms"}},
        DefinitionStatementCase{"synonyms filtered", &TSQL2005Load::LoadSynonyms, "svAZ", true,
                                {"synonym count", "synonyms filtered"}},
        DefinitionStatementCase{"collections", &TSQL2005Load::LoadXMLSchemaCollections, "sv11", false,
                                {"collection count", "collections"}},
        DefinitionStatementCase{"collections filtered", &TSQL2005Load::LoadXMLSchemaCollections, "sv19", true,
                                {"collection count", "collections filtered"}},
        DefinitionStatementCase{"assemblies 2005", &TSQL2005Load::LoadAssemblies, "sv9", false,
                                {"assembly count", "assemblies 2005"}},
        DefinitionStatementCase{"assemblies 2005 filtered", &TSQL2005Load::LoadAssemblies, "sv9", true,
                                {"assembly count", "assemblies 2005 filtered"}},
        DefinitionStatementCase{"assemblies", &TSQL2005Load::LoadAssemblies, "sv10", false,
                                {"assembly count", "assemblies"}},
        DefinitionStatementCase{"assemblies", &TSQL2005Load::LoadAssemblies, "svAZ12", false,
                                {"assembly count", "assemblies"}},
        DefinitionStatementCase{"assemblies filtered", &TSQL2005Load::LoadAssemblies, "sv19", true,
                                {"assembly count", "assemblies filtered"}}));

// A filter naming a whole kind in braces, and the step for that kind.
struct SkippedDefinitionCase {
    const char* Filter;
    LoaderStep Step;
};

void PrintTo(const SkippedDefinitionCase& Case, std::ostream* Out)
{
    *Out << Case.Filter;
}

class SkippedDefinitionTest : public ModernLoadTest, public ::testing::WithParamInterface<SkippedDefinitionCase> {};

TEST_P(SkippedDefinitionTest, TheKindsEntryInTheFilterSkipsTheLoad)
{
    UseVersion(QStringLiteral("sv16"));
    Connect.SetObjFilter(QString::fromLatin1(GetParam().Filter));
    // No statement is answered: a query would fail the load.
    EXPECT_TRUE((Loader.*GetParam().Step)());
    EXPECT_EQ(AlertTexts(), QStringList());
    // The skipped step must also leave no list marked incomplete, so a kind filtered out is not
    // reported as partly loaded.
    EXPECT_EQ(Schema->IncompleteLists(), QStringList());
}

// Diagrams are not among these kinds; the option test further down is the one that shows the
// diagram load asking nothing.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SkippedDefinitionTest,
    ::testing::Values(SkippedDefinitionCase{"{Catalog}", &TSQL2005Load::LoadCatalogs},
                      SkippedDefinitionCase{"{Synonym}", &TSQL2005Load::LoadSynonyms},
                      SkippedDefinitionCase{"{XMLSchemaCollection}", &TSQL2005Load::LoadXMLSchemaCollections},
                      SkippedDefinitionCase{"{Assembly}", &TSQL2005Load::LoadAssemblies}));

// ---- Full-text catalogs

class CatalogLoadTest : public ModernLoadTest {
protected:
    // Casts by reference, so an item of another type throws std::bad_cast instead of giving null.
    TSQLCatalog& Catalog(int Index) const { return dynamic_cast<TSQLCatalog&>(*Schema->Catalogs()->Items(Index)); }
};

TEST_F(CatalogLoadTest, ACatalogOnTheDefaultFileGroupReadsBackWithoutOne)
{
    UseVersion(QStringLiteral("sv10"));
    // Row 5's data space equals this default and must read back as no file group; row 6 keeps
    // FTGROUP and row 7's NULL also reads back empty.
    Schema->DefaultFileGroup = QStringLiteral("DATA");
    Answer(Definitions, QStringLiteral("catalogs"),
           QStringLiteral("column: \"fulltext_catalog_id\" int 10 0\n"
                          "column: \"name\" QString 128 0\n"
                          "column: \"path\" QString 260 0\n"
                          "column: \"is_default\" bool 1 0\n"
                          "column: \"is_accent_sensitivity_on\" bool 1 0\n"
                          "column: \"dataspace\" QString 128 0\n"
                          "column: \"owner\" QString 128 0\n"
                          "row: \"5\" \"Docs\" \"/ft/docs\" \"True\" \"False\" \"DATA\" \"dbo\"\n"
                          "row: \"6\" \"Mail\" NULL \"False\" \"True\" \"FTGROUP\" NULL\n"
                          "row: \"7\" \"Notes\" NULL \"False\" \"False\" NULL \"sales\"\n"));
    ASSERT_TRUE(Loader.LoadCatalogs());
    // Row 6 has a NULL path and owner and row 7 a NULL path; none of them may raise an alert.
    EXPECT_EQ(AlertTexts(), QStringList());
    ASSERT_EQ(Schema->Catalogs()->Count(), 3);
    EXPECT_EQ(Catalog(0).ID(), 5);
    EXPECT_EQ(Catalog(0).Name(), QStringLiteral("Docs"));
    EXPECT_EQ(Catalog(0).Principal(), QStringLiteral("dbo"));
    EXPECT_EQ(Catalog(0).Path, QStringLiteral("/ft/docs"));
    EXPECT_TRUE(Catalog(0).Default);
    EXPECT_FALSE(Catalog(0).AccentSensitive);
    // Docs sat on DATA, the schema's default file group, so no file group is kept.
    EXPECT_EQ(Catalog(0).FileGroup(), QString());
    EXPECT_EQ(Catalog(1).FileGroup(), QStringLiteral("FTGROUP"));
    EXPECT_TRUE(Catalog(1).AccentSensitive);
    // No data space is the default one.
    EXPECT_EQ(Catalog(2).FileGroup(), QString());
}

TEST_F(CatalogLoadTest, AFailingStatementEndsTheLoadWithAnAlert)
{
    UseVersion(QStringLiteral("sv10"));
    Fail(Definitions, QStringLiteral("catalogs"), QStringLiteral("Invalid object name"));
    // A failing catalog statement makes the step return false, unlike the diagram step below,
    // which alerts and still returns true.
    EXPECT_FALSE(Loader.LoadCatalogs());
    ASSERT_EQ(Loader.SchemaAlerts()->Count(), 1);
    // The alert is prefixed with the stage name ahead of the server's message.
    EXPECT_TRUE(Alert(0)->Msg.startsWith(QStringLiteral("Within:Catalogs - ")));
}

// ---- Diagrams

const QString DiagramColumns = QStringLiteral("column: \"diagram_id\" int 10 0\n"
                                              "column: \"name\" QString 128 0\n"
                                              "column: \"owner\" QString 128 0\n"
                                              "column: \"version\" int 10 0\n"
                                              "column: \"definition\" QByteArray 2147483647 0\n"
                                              "column: \"principal_id\" int 10 0\n");

// Builds a one-column, one-row count answer; diagram tests use 0 to mean no diagram table and
// higher values to go on reading.
QString CountOf(int Count)
{
    return QStringLiteral("column: \"count\" int 10 0\nrow: \"%1\"\n").arg(Count);
}

class DiagramLoadTest : public ModernLoadTest {
protected:
    TDiagram& Diagram(int Index) const { return dynamic_cast<TDiagram&>(*Schema->Diagrams()->Items(Index)); }
};

TEST_F(DiagramLoadTest, WithoutTheDiagramTableTheFlagIsClearAndNothingIsRead)
{
    UseVersion(QStringLiteral("sv10"));
    // Set beforehand so the test proves a count of 0 clears the flag rather than leaving it
    // untouched.
    Schema->HasSysDiagrams = true;
    Answer(Definitions, QStringLiteral("diagram count"), CountOf(0));
    // Only the count is answered, so asking for the diagrams themselves would fail; the true
    // result shows they are not asked.
    EXPECT_TRUE(Loader.LoadDiagrams());
    EXPECT_FALSE(Schema->HasSysDiagrams);
    EXPECT_EQ(AlertTexts(), QStringList());
    EXPECT_EQ(Schema->Diagrams()->Count(), 0);
}

TEST_F(DiagramLoadTest, IgnoredDiagramPropertiesAskNothing)
{
    UseVersion(QStringLiteral("sv10"));
    UseSettings(lsSQLServerOptions);
    Options.GetCompareOptions()->IgnoreDiagramProperties = true;
    // Not even the count is answered.
    EXPECT_TRUE(Loader.LoadDiagrams());
    // With no count read the flag ends false.
    EXPECT_FALSE(Schema->HasSysDiagrams);
    EXPECT_EQ(AlertTexts(), QStringList());
}

TEST_F(DiagramLoadTest, TheDefinitionIsHexadecimalTextBrokenEvery127Bytes)
{
    UseVersion(QStringLiteral("sv16"));
    QByteArray Bytes;
    // Values run 1 to 255 and then 1 to 45, so no byte is zero, and the 300 bytes give 600
    // upper-case hex digits.
    for (int Index = 0; Index < 300; ++Index)
        Bytes += char(Index % 255 + 1);
    const QString Hex = QString::fromLatin1(Bytes.toHex().toUpper());
    Answer(Definitions, QStringLiteral("diagram count"), CountOf(1));
    Answer(Definitions, QStringLiteral("diagrams"),
           DiagramColumns + QStringLiteral("row: \"3\" \"Overview\" \"dbo\" \"1\" \"%1\" \"1\"\n").arg(Hex));
    ASSERT_TRUE(Loader.LoadDiagrams());
    EXPECT_EQ(AlertTexts(), QStringList());
    EXPECT_TRUE(Schema->HasSysDiagrams);
    ASSERT_EQ(Schema->Diagrams()->Count(), 1);
    const TDiagram& Overview = Diagram(0);
    EXPECT_EQ(Overview.ID(), 3);
    EXPECT_EQ(Overview.Name(), QStringLiteral("Overview"));
    EXPECT_EQ(Overview.Principal(), QStringLiteral("dbo"));
    EXPECT_EQ(Overview.Version, QStringLiteral("1"));
    EXPECT_EQ(Overview.SchemaBytes, QStringLiteral("1"));
    // The break is three characters: a backslash, a carriage return and a line feed.
    const QString Break = QStringLiteral("\\\r\n");
    EXPECT_EQ(Overview.DSRefData.count(Break), 2);
    // After the 128th and the 255th byte.
    EXPECT_EQ(Overview.DSRefData.indexOf(Break), 256);
    // The second break follows 127 more bytes: 256 digits, 3 break characters and 254 digits put
    // it at 513; the 45 bytes left (90 digits) are too few for a third break.
    EXPECT_EQ(Overview.DSRefData.indexOf(Break, 257), 256 + 3 + 254);
    // Removing the breaks must give back the full hex text, so no digit is lost or added at a
    // break.
    EXPECT_EQ(QString(Overview.DSRefData).remove(Break), Hex);
}

// Whether the count statement fails or the later statement reading the diagram table does.
struct UnreadableDiagramCase {
    const char* Title;
    bool CountFails;
};

void PrintTo(const UnreadableDiagramCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

class UnreadableDiagramTest : public DiagramLoadTest, public ::testing::WithParamInterface<UnreadableDiagramCase> {};

TEST_P(UnreadableDiagramTest, LeavesAnAlertAndTheListMarkedAndGoesOn)
{
    UseVersion(QStringLiteral("sv10"));
    if (GetParam().CountFails) {
        Fail(Definitions, QStringLiteral("diagram count"), QStringLiteral("permission denied"));
    } else {
        Answer(Definitions, QStringLiteral("diagram count"), CountOf(2));
        // The count of 2 lets the step go on to read the diagram table, which then fails.
        Fail(Definitions, QStringLiteral("diagrams"), QStringLiteral("SELECT permission denied on sysdiagrams"));
    }
    // Either failure still yields true: the load goes on, leaving one esBad alert and the Diagrams
    // list marked incomplete.
    EXPECT_TRUE(Loader.LoadDiagrams());
    ASSERT_EQ(Loader.SchemaAlerts()->Count(), 1);
    EXPECT_EQ(Alert(0)->AlertType, esBad);
    EXPECT_TRUE(Alert(0)->Msg.startsWith(QStringLiteral("Within:Diagrams - "))) << Alert(0)->Msg.toStdString();
    EXPECT_TRUE(Alert(0)->Msg.contains(QStringLiteral("permission denied")));
    EXPECT_TRUE(Schema->ListIncomplete(QStringLiteral("Diagrams")));
}

INSTANTIATE_TEST_SUITE_P(Failures, UnreadableDiagramTest,
                         ::testing::Values(UnreadableDiagramCase{"the count", true},
                                           UnreadableDiagramCase{"the diagram table", false}));

TEST_F(DiagramLoadTest, AStopEndsTheLoad)
{
    UseVersion(QStringLiteral("sv10"));
    Answer(Definitions, QStringLiteral("diagram count"), CountOf(3));
    Answer(Definitions, QStringLiteral("diagrams"),
           DiagramColumns + QStringLiteral("row: \"1\" \"A\" \"dbo\" \"1\" NULL \"1\"\n"
                                           "row: \"2\" \"B\" \"dbo\" \"1\" NULL \"1\"\n"
                                           "row: \"3\" \"C\" \"dbo\" \"1\" NULL \"1\"\n"));
    RecordProgress(2);
    // With RecordProgress(2) set, the step returns false although every statement is answered; the
    // first diagram, whose definition came as NULL, keeps empty reference data.
    EXPECT_FALSE(Loader.LoadDiagrams());
    EXPECT_EQ(Diagram(0).DSRefData, QString());
}

} // namespace

}  // namespace sql2005_load_catalogs_test
