/*
 * Checks how the SQL Server 2005 loader reads assemblies: file rows sharing an assembly id fold
 * into one assembly, permission and content codes map to model fields, and per-version trusted
 * checks set HasTrustedListing. Each test picks a server version, answers the named golden
 * statements with canned result text, runs LoadAssemblies and inspects the loaded schema. A second
 * suite calls TrustedAssemblyQuery directly and checks that any clr name comes back intact from
 * the N'...' literal closing its second line.
 */
#include "load/sqlserver/sql2005_load.h"

#include "core/qstring_printer.h"
#include "load/sqlserver/sql2005_load_support.h"
#include "model/sqlserver/sql_storage.h"

#include <gtest/gtest.h>

#include <optional>

namespace sql2005_load_assemblies_test {

namespace {

// Golden file whose named statements the tests answer or expect the loader to ask.
const char* const Definitions = "definition_queries.golden";

// Result text with one int column "count" and a single row, the form the count statements are
// answered with.
QString CountOf(int Count)
{
    return QStringLiteral("column: \"count\" int 10 0\nrow: \"%1\"\n").arg(Count);
}

// The clr name carried by all three Audit rows, expected back unchanged on the loaded assembly.
const QString AuditClr =
    QStringLiteral("audit, version=1.0.0.0, culture=neutral, publickeytoken=null, processorarchitecture=msil");

// Audit with three files, Tools with one file without content, an unknown
// permission set and a clr name holding quotes.
const QString AssemblyRows = QStringLiteral(
    "column: \"assembly_id\" int 10 0\n"
    "column: \"name\" QString 128 0\n"
    "column: \"owner\" QString 128 0\n"
    "column: \"modify_date\" QDateTime 23 3\n"
    "column: \"permission_set\" int 3 0\n"
    "column: \"is_visible\" bool 1 0\n"
    "column: \"file_id\" int 10 0\n"
    "column: \"file_name\" QString 260 0\n"
    "column: \"content\" QByteArray 2147483647 0\n"
    "column: \"clr_name\" QString 4000 0\n"
    "column: \"pid\" int 10 0\n"
    "row: \"65536\" \"Audit\" \"dbo\" \"2024-01-02T03:04:05.000\" \"3\" \"True\" \"1\" \"audit.dll\" \"4D5A90\" "
    "\"%1\" \"65536\"\n"
    "row: \"65536\" \"Audit\" \"dbo\" \"2024-01-02T03:04:05.000\" \"3\" \"True\" \"2\" \"audit.pdb\" \"0102\" "
    "\"%1\" \"65536\"\n"
    "row: \"65536\" \"Audit\" \"dbo\" \"2024-01-02T03:04:05.000\" \"3\" \"True\" \"3\" \"readme.txt\" \"41\" "
    "\"%1\" \"65536\"\n"
    "row: \"65537\" \"Tools\" NULL NULL \"9\" \"False\" \"1\" \"tools.dll\" NULL "
    "\"o'brien'; drop table x; --, version=1.0.0.0\" \"65537\"\n")
                                  .arg(AuditClr);

// The trusted check selects Count(*) as Total, so its answer needs a column of that name rather
// than "count".
QString TrustedCount(int Count)
{
    return QStringLiteral("column: \"Total\" int 10 0\nrow: \"%1\"\n").arg(Count);
}

// Fixture adding typed access to the loaded assemblies and their files; each dynamic_cast to a
// reference throws std::bad_cast on a wrong item type, which fails the test.
class AssemblyLoadTest : public ModernLoadTest {
protected:
    TBaseList& Assemblies() const { return *dynamic_cast<TSQLSvrSchema&>(*Schema).Assemblies(); }
    TAssembly& Assembly(int Index) const { return dynamic_cast<TAssembly&>(*Assemblies().Items(Index)); }
    TAssemblyFile& File(const TAssembly& Owner, int Index) const
    {
        return dynamic_cast<TAssemblyFile&>(*Owner.Files()->Items(Index));
    }

    // Answers the count with 2, matching the two assemblies in AssemblyRows, so the main statement
    // is run.
    void UseAssemblies(const char* Version)
    {
        UseVersion(QString::fromLatin1(Version));
        Answer(Definitions, QStringLiteral("assembly count"), CountOf(2));
        // Only sv9 is answered under the "assemblies 2005" name; every other version gets
        // "assemblies", with the same rows.
        Answer(Definitions, QString::fromLatin1(Version) == QLatin1String("sv9") ? QStringLiteral("assemblies 2005")
                                                                             : QStringLiteral("assemblies"),
               AssemblyRows);
    }
};

TEST_F(AssemblyLoadTest, TheFileRowsOfOneAssemblyGiveOneAssemblyWithItsFilesInOrder)
{
    UseAssemblies("sv10");
    // The four rows give two assemblies: the three Audit rows share id 65536 and become its files.
    ASSERT_TRUE(Loader.LoadAssemblies());
    EXPECT_EQ(AlertTexts(), QStringList());
    ASSERT_EQ(Assemblies().Count(), 2);
    const TAssembly& Audit = Assembly(0);
    EXPECT_EQ(Audit.ID(), 65536);
    EXPECT_EQ(Audit.Name(), QStringLiteral("Audit"));
    EXPECT_EQ(Audit.Principal(), QStringLiteral("dbo"));
    EXPECT_EQ(Audit.Clr_Name, AuditClr);
    // Permission set code 3 in the row maps to alUnsafe.
    EXPECT_EQ(Audit.Access, alUnsafe);
    EXPECT_TRUE(Audit.Visible);
    EXPECT_TRUE(Audit.HasExtDef());
    EXPECT_EQ(Audit.Definition(), QString());
    ASSERT_EQ(Audit.Files()->Count(), 3);
    EXPECT_EQ(File(Audit, 0).ID(), 1);
    EXPECT_EQ(File(Audit, 0).ParentID, 65536);
    EXPECT_EQ(File(Audit, 0).Name(), QStringLiteral("audit.dll"));
    // Content keeps the hex text of the row while ContentData holds the bytes it decodes to.
    EXPECT_EQ(File(Audit, 0).Content, QStringLiteral("4D5A90"));
    EXPECT_EQ(File(Audit, 0).ContentData, QByteArray::fromHex("4D5A90"));
    EXPECT_EQ(File(Audit, 1).Name(), QStringLiteral("audit.pdb"));
    EXPECT_EQ(File(Audit, 2).Name(), QStringLiteral("readme.txt"));
}

TEST_F(AssemblyLoadTest, AnUnknownPermissionSetAndNoContentKeepTheDefaults)
{
    UseAssemblies("sv9");
    ASSERT_TRUE(Loader.LoadAssemblies());
    const TAssembly& Tools = Assembly(1);
    // Code 9 matches no permission set, so Access stays at a default-constructed assembly's value.
    EXPECT_EQ(Tools.Access, TAssembly().Access);
    EXPECT_FALSE(Tools.Visible);
    ASSERT_EQ(Tools.Files()->Count(), 1);
    // A NULL content column leaves both the text and the bytes empty.
    EXPECT_EQ(File(Tools, 0).Content, QString());
    EXPECT_TRUE(File(Tools, 0).ContentData.isEmpty());
}

struct TrustCase {
    const char* Version;
    int AuditCount;     // what the server answers for each assembly; -1:
    int ToolsCount;     // not asked
    bool AuditTrusted;
    bool ToolsTrusted;
};

// Lets gtest print the case as its version and the two answers, e.g. "sv17 1/0".
void PrintTo(const TrustCase& Case, std::ostream* Out)
{
    *Out << Case.Version << " " << Case.AuditCount << "/" << Case.ToolsCount;
}

class TrustedListingTest : public AssemblyLoadTest, public ::testing::WithParamInterface<TrustCase> {};

TEST_P(TrustedListingTest, IsAskedPerAssemblyOnlyWhereTheServerKeepsTheList)
{
    const TrustCase& Case = GetParam();
    UseAssemblies(Case.Version);
    // Where no check statement is answered, asking one would fail the load.
    if (Case.AuditCount >= 0)
        Answer(Definitions, QStringLiteral("trusted Audit"), TrustedCount(Case.AuditCount));
    if (Case.ToolsCount >= 0)
        Answer(Definitions, QStringLiteral("trusted O'Brien"), TrustedCount(Case.ToolsCount));
    ASSERT_TRUE(Loader.LoadAssemblies());
    EXPECT_EQ(AlertTexts(), QStringList());
    // Cases with no answer expect true for both assemblies, so no check being asked still gives a
    // trusted listing.
    EXPECT_EQ(Assembly(0).HasTrustedListing, Case.AuditTrusted);
    EXPECT_EQ(Assembly(1).HasTrustedListing, Case.ToolsTrusted);
}

// From sv17 on each assembly is checked: sv17 answers 1 for Audit and 0 for Tools, giving true and
// false; sv19 answers 0 and 2, giving false and true.
INSTANTIATE_TEST_SUITE_P(Versions, TrustedListingTest,
                         ::testing::Values(TrustCase{"sv9", -1, -1, true, true},
                                           TrustCase{"sv14", -1, -1, true, true},
                                           TrustCase{"sv16", -1, -1, true, true},
                                           TrustCase{"sv17", 1, 0, true, false},
                                           TrustCase{"sv19", 0, 2, false, true}));

// Reads the N'...' literal that closes Line from Start; nothing when the
// literal ends before the line does or never ends.
std::optional<QString> ClosingLiteral(const QString& Line, qsizetype Start)
{
    // The literal must start exactly at Start with N and a quote.
    if (Line.mid(Start, 2) != QLatin1String("N'"))
        return std::nullopt;
    QString Value;
    for (qsizetype Pos = Start + 2; Pos < Line.size(); ++Pos) {
        if (Line.at(Pos) != QLatin1Char('\'')) {
            Value += Line.at(Pos);
        } else if (Pos + 1 < Line.size() && Line.at(Pos + 1) == QLatin1Char('\'')) {
            Value += QLatin1Char('\'');
            ++Pos;
        } else {
            // A lone quote closes the literal; it only counts when it is the line's last
            // character, so text after it gives nothing.
            return Pos + 1 == Line.size() ? std::optional<QString>(Value) : std::nullopt;
        }
    }
    return std::nullopt;
}

class TrustedQueryTest : public ::testing::TestWithParam<QString> {};

// Parameterised by the clr name handed to TrustedAssemblyQuery.
TEST_P(TrustedQueryTest, TheClrNameStaysInsideItsLiteral)
{
    const QStringList Lines = TSQL2005Load::TrustedAssemblyQuery(GetParam());
    ASSERT_EQ(Lines.size(), 2);
    EXPECT_EQ(Lines.at(0), QStringLiteral("SELECT Count(*) as Total From sys.trusted_assemblies WITH (NOLOCK)"));
    const QString Prefix = QStringLiteral("WHERE description = ");
    ASSERT_TRUE(Lines.at(1).startsWith(Prefix));
    // Equality with the input only holds when every quote was doubled and the literal closes the
    // line; nullopt never equals a name.
    EXPECT_EQ(ClosingLiteral(Lines.at(1), Prefix.size()), GetParam());
}

// Names with quotes, doubled quotes, brackets, backticks, a comma-and-version tail and non-Latin
// text.
INSTANTIATE_TEST_SUITE_P(HostileNames, TrustedQueryTest,
                         ::testing::Values(QStringLiteral("o'brien'; drop table x; --"), QStringLiteral("'"),
                                           QStringLiteral("''"), QStringLiteral("a]b\"c`d"),
                                           QStringLiteral("select, version=1.0.0.0"),
                                           QStringLiteral("\u00e9t\u00e9 \u4e2d\u6587")));

} // namespace

}  // namespace sql2005_load_assemblies_test
