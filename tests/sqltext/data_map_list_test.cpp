/*
 * Exercises TDataMapList's parsing of comma-separated type rows, its source-type lookup through
 * MapSrc and MapType, its replacement of default values, and its ownership of rows and name pairs.
 * Most tests load the built-in table for one direction through Loaded; the others build rows from
 * text or by hand. Each test builds its own map, so no state passes between tests.
 */
#include "sqltext/data_map_list.h"

#include "sqltext/map_name.h"

#include <gtest/gtest.h>

#include <ostream>

namespace data_map_list_test {

namespace {

// Fills the map with the built-in rows for MapType under the resource name SQLSVRRes and returns
// it, so a call can be chained.
TDataMapList& Loaded(TDataMapList& Map, TDataMapType MapType)
{
    Map.MapfromResource(QStringLiteral("SQLSVRRes"), MapType);
    return Map;
}

TEST(DataMapList, ReadsQuotedFieldsAsDecorationOnly)
{
    TDataMapList map;
    // The sixth field is a quoted comma; if that comma split the field, 19 and 4 would shift out
    // of their places, so the test expects max size and max type empty and precision 19, scale 4.
    map.MapFromList(QStringLiteral("money,decimal,1,0,0,',',19,4\r\n"), fmtSSMY);
    ASSERT_EQ(map.Count(), 1);
    const TDataItemMap* row = map.Items(0);
    EXPECT_EQ(row->SrcName, "money");
    EXPECT_EQ(row->NewName, "decimal");
    EXPECT_TRUE(row->WantSize);
    EXPECT_FALSE(row->HasMaxSz);
    EXPECT_TRUE(row->NewMaxSz.isEmpty());
    EXPECT_TRUE(row->NewMaxType.isEmpty());
    EXPECT_EQ(row->NewPrec, 19);
    EXPECT_EQ(row->NewScale, 4);
}

TEST(DataMapList, SortsRowsSoThatPatternRowsComeFirst)
{
    TDataMapList map;
    // The pattern row *char is written second but must sort first, so varchar2(10) and character
    // varying both match it before the exact varchar2 row.
    map.MapFromList(QStringLiteral("varchar2,a,0,0,0,,,-2,-2\r\n*char,b,0,0,0,,,-2,-2\r\n"), fmtORSS);
    ASSERT_EQ(map.Count(), 2);
    EXPECT_EQ(map.Items(0)->SrcName, "*char");
    TDataItemMap* found = nullptr;
    ASSERT_TRUE(map.MapSrc(QStringLiteral("varchar2(10)"), found));
    EXPECT_EQ(found->NewName, "b");
    ASSERT_TRUE(map.MapSrc(QStringLiteral("character varying"), found));
    EXPECT_EQ(found->NewName, "b");
}

TEST(DataMapList, KeepsALastRowWithoutLineBreak)
{
    TDataMapList map;
    // The final row has no CRLF after it and must still be counted.
    map.MapFromList(QStringLiteral("int,int,0,0,0,,,-2,-2\r\nbit,bit,0,0,0,,,-2,-2"), fmtMYSS);
    EXPECT_EQ(map.Count(), 2);
}

TEST(DataMapList, RefusesANumberFieldThatIsNoNumberAndKeepsEarlierRows)
{
    TDataMapList map;
    // The x in a numeric field of the second row throws after the first row is added; that row
    // must stay, and a later empty list must add nothing.
    EXPECT_THROW(map.MapFromList(QStringLiteral("int,int,0,0,0,,,-2,-2\r\nbit,bit,0,0,x,,,-2,-2\r\n"), fmtMYSS),
                 EDataMapError);
    ASSERT_EQ(map.Count(), 1);
    EXPECT_EQ(map.Items(0)->SrcName, "int");
    map.MapFromList(QString(), fmtMYSS);
    EXPECT_EQ(map.Count(), 1);
}

// One lookup in a built-in table, with the size text or replacement type expected once CheckSx has
// run.
struct MapSrcCase {
    TDataMapType MapType;
    QString Source;
    QString NewName;        // empty: no row matches
    QString InternalSz;
    QString InternalType;
};

void PrintTo(const MapSrcCase& Case, std::ostream* os)
{
    *os << '"' << Case.Source.toStdString() << '"';
}

class MapSrcTest : public ::testing::TestWithParam<MapSrcCase> {};

TEST_P(MapSrcTest, SettlesTheTargetSize)
{
    TDataMapList map;
    Loaded(map, GetParam().MapType);
    TDataItemMap* found = map.Items(0);   // a miss must reset it
    const bool matched = map.MapSrc(GetParam().Source, found);
    ASSERT_EQ(matched, !GetParam().NewName.isEmpty());
    if (!matched) {
        EXPECT_EQ(found, nullptr);
        return;
    }
    // InternalSz and InternalType are read only after CheckSx, and the expectations assume CheckSx
    // has settled them.
    found->CheckSx();
    EXPECT_EQ(found->NewName, GetParam().NewName);
    EXPECT_EQ(found->InternalSz, GetParam().InternalSz);
    EXPECT_EQ(found->InternalType, GetParam().InternalType);
}

// For example, char(300) from SQL Server is expected to leave no size and to name varchar(300) as
// the internal type, while char(30) keeps (30); unknowntype(5) must miss and reset found.
INSTANTIATE_TEST_SUITE_P(Examples, MapSrcTest, ::testing::Values(
    MapSrcCase{fmtSSMY, " VARCHAR (MAX) ", "varchar", "", "longtext"},
    MapSrcCase{fmtSSMY, "nvarchar(200)", "varchar", "(200)", ""},
    MapSrcCase{fmtMYSS, "varchar(10000)", "varchar", "(max)", ""},   // -1 is written as SQL Server's max
    MapSrcCase{fmtMYSS, "text", "nvarchar", "(max)", ""},
    MapSrcCase{fmtSSMY, "char(300)", "char", "", "varchar(300)"},    // not char(-2)
    MapSrcCase{fmtSSMY, "char(30)", "char", "(30)", ""},
    MapSrcCase{fmtORSS, "number(10,2)", "numeric", "(10,2)", ""},
    MapSrcCase{fmtSSOR, "decimal(18,2)", "number", "(18,2)", ""},
    MapSrcCase{fmtSSOR, "int", "number", "", ""},
    MapSrcCase{fmtSSMY, "image(16)", "longblob", "", ""},
    MapSrcCase{fmtSSMY, "int(4)", "int", "(11)", ""},
    MapSrcCase{fmtSSMY, "unknowntype(5)", "", "", ""}));

// Unlike the size-less number expected for int in MapSrcTest, the row found here carries precision
// 10 and scale 0.
TEST(DataMapList, IntKeepsItsFixedPrecisionForOracle)
{
    TDataMapList map;
    Loaded(map, fmtSSOR);
    TDataItemMap* found = nullptr;
    ASSERT_TRUE(map.MapSrc(QStringLiteral("int"), found));
    EXPECT_EQ(found->NewPrec, 10);
    EXPECT_EQ(found->NewScale, 0);
}

TEST(DataMapList, MapTypeLeavesAnUnknownTypeAsWritten)
{
    TDataMapList map;
    Loaded(map, fmtSSMY);
    // An unknown type comes back untouched, case and size included, while NVARCHAR(20) is matched
    // regardless of case and keeps its size.
    EXPECT_EQ(map.MapType(QStringLiteral("MyType(3)")), "MyType(3)");
    EXPECT_EQ(map.MapType(QStringLiteral("NVARCHAR(20)")), "varchar(20)");
}

struct DefaultCase {
    QString Source;
    QString Expected;
};

void PrintTo(const DefaultCase& Case, std::ostream* os)
{
    *os << '"' << Case.Source.toStdString() << '"';
}

class CvtDefaultTest : public ::testing::TestWithParam<DefaultCase> {};

TEST_P(CvtDefaultTest, ReplacesWholeKnownDefaults)
{
    TDataMapList map;
    Loaded(map, fmtORSS);
    EXPECT_EQ(map.CvtDefault(GetParam().Source), GetParam().Expected);
}

// A replacement applies to the whole default after trimming and regardless of case; text that only
// contains a known default, or is part of one, is returned as written.
INSTANTIATE_TEST_SUITE_P(OracleToSqlServer, CvtDefaultTest, ::testing::Values(
    DefaultCase{"  SYSDATE ", "sysdatetime()"},
    DefaultCase{"sys_guid", "(newid())"},
    DefaultCase{"getdate()", "getdate()"},
    DefaultCase{"sysdate + 1", "sysdate + 1"},   // a full replacement never swallows the rest
    DefaultCase{"u", "u"},                       // nor applies to a part of its own name
    DefaultCase{"", ""}));

TEST(DataMapList, PartialDefaultReplacesTheFirstOccurrence)
{
    TDataMapList map;
    // With false the replacement is partial: only the first match inside the trimmed text is
    // swapped, again regardless of case.
    map.AddDefault(QStringLiteral("now()"), QStringLiteral("getdate()"), false);
    EXPECT_EQ(map.DefaultCount(), 1);
    EXPECT_EQ(map.CvtDefault(QStringLiteral(" NOW() + 1 ")), "getdate() + 1");
}

TEST(DataMapList, OwnsItsRowsAndNamePairs)
{
    TDataMapList map;
    // Add refuses null, returns null and counts nothing; a real row comes back as the same pointer
    // the map now holds.
    EXPECT_EQ(map.Add(nullptr), nullptr);
    EXPECT_EQ(map.Count(), 0);
    TDataItemMap* added = map.Add(std::make_unique<TDataItemMap>());
    EXPECT_EQ(map.Items(0), added);
    EXPECT_EQ(added->NewPrec, -2);
    EXPECT_EQ(map.OwnerSchema, nullptr);
    ASSERT_NE(map.MapNames(), nullptr);
    EXPECT_EQ(map.MapNames()->Count(), 0);
    auto names = std::make_unique<TMapName>();
    names->Add(QStringLiteral("a"), QStringLiteral("b"));
    map.SetMapNames(std::move(names));
    EXPECT_EQ(map.MapNames()->Count(), 1);
    map.SetMapNames(nullptr);
    // Passing null to SetMapNames leaves an empty name list in place, so MapNames never returns
    // null here.
    EXPECT_EQ(map.MapNames()->Count(), 0);
}

} // namespace

}  // namespace data_map_list_test
