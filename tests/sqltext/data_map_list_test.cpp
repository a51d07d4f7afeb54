#include "sqltext/data_map_list.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

void FillTypeMap(TDataMapList& map)
{
    for (const char* source : {"varchar", "*char", "Number", "nvarchar"}) {
        auto item = std::make_unique<TDataItemMap>();
        item->SrcName = QString::fromLatin1(source);
        item->NewName = QStringLiteral("to ") + item->SrcName;
        map.Add(std::move(item));
    }
}

} // namespace

struct MapSrcCase {
    QString Source;
    QString NewName;   // empty: no entry matches
};

void PrintTo(const MapSrcCase& Case, std::ostream* os)
{
    *os << '"' << Case.Source.toStdString() << '"';
}

class MapSrcTest : public ::testing::TestWithParam<MapSrcCase> {};

TEST_P(MapSrcTest, FindsTheFirstMatchingEntry)
{
    TDataMapList map;
    FillTypeMap(map);
    const TDataItemMap* found = map.Items(0);   // a miss must reset it
    const bool matched = map.MapSrc(GetParam().Source, found);
    EXPECT_EQ(matched, !GetParam().NewName.isEmpty());
    EXPECT_EQ(found ? found->NewName : QString(), GetParam().NewName);
}

INSTANTIATE_TEST_SUITE_P(Types, MapSrcTest, ::testing::Values(
    MapSrcCase{"varchar", "to varchar"},
    MapSrcCase{" VARCHAR(50) ", "to varchar"},
    MapSrcCase{"varchar (50)", "to varchar"},
    MapSrcCase{"nvarchar(10)", "to *char"},     // the wildcard entry comes first
    MapSrcCase{"number(10,2)", "to Number"},
    MapSrcCase{"int", ""},
    MapSrcCase{"", ""}));

TEST(DataMapList, OwnsItsEntriesAndIgnoresANullOne)
{
    TDataMapList map;
    EXPECT_EQ(map.Add(nullptr), nullptr);
    EXPECT_EQ(map.Count(), 0);
    TDataItemMap* added = map.Add(std::make_unique<TDataItemMap>());
    EXPECT_EQ(map.Items(0), added);
    EXPECT_EQ(map.OwnerSchema, nullptr);
    EXPECT_EQ(map.MapNames, nullptr);
}
