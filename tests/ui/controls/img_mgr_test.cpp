/*
 * Checks the shared image lists of ImgMgr(). It checks each list's picture size, and that every
 * index the windows use holds a non-null picture of that size with at least one visible pixel. It
 * also checks that images with different meanings differ, and that each object list of four schema
 * kinds finds a picture other than the placeholder at the index its schema gives.
 */
#include "ui/controls/img_mgr.h"

#include "model/base_list.h"
#include "model/mysql/mysql_schema.h"
#include "model/oracle/ora_schema.h"
#include "model/sqlserver/sql_schema.h"
#include "ui/controls/image_list.h"

#include <QImage>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <map>
#include <vector>

namespace img_mgr_test {
namespace {

using TListOf = TImageList* (TfImgMgr::*)() const;

// The indexes the windows take from one shared list.
struct TImgListCase {
    const char* Name;
    // Points at a const TfImgMgr member that returns the list, so one test body serves every list.
    TListOf List;
    int Size;
    std::vector<int> Indexes;
};

// Lets gtest print a failing case by its name.
std::ostream& operator<<(std::ostream& Out, const TImgListCase& Case)
{
    return Out << Case.Name;
}

class ImgMgrListTest : public ::testing::TestWithParam<TImgListCase> {};

TEST_P(ImgMgrListTest, EveryIndexTheWindowsUseHoldsAPictureOfTheListsSize)
{
    const TImageList* list = (ImgMgr().*GetParam().List)();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Width(), GetParam().Size);
    EXPECT_EQ(list->Height(), GetParam().Size);
    for (const int index : GetParam().Indexes) {
        const QImage image = list->Image(index);
        ASSERT_FALSE(image.isNull()) << index;
        EXPECT_EQ(image.size(), QSize(GetParam().Size, GetParam().Size)) << index;
        // Something is drawn: not every pixel is transparent.
        bool painted = false;
        // The loops stop at the first pixel with a non-zero alpha.
        for (int y = 0; y < image.height() && !painted; ++y) {
            for (int x = 0; x < image.width() && !painted; ++x) {
                painted = qAlpha(image.pixel(x, y)) > 0;
            }
        }
        EXPECT_TRUE(painted) << index;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lists, ImgMgrListTest,
    ::testing::Values(TImgListCase{"ToolBar", &TfImgMgr::PNGList24, 24, {27, 28, 31, 6, 10}},
                      TImgListCase{"CheckBoxes", &TfImgMgr::PNGList16, 16, {35, 36}},
                      TImgListCase{"RowStates", &TfImgMgr::plSmall, 16, {1, 2, 3, 5, 6, 42, 60, 23, 25}},
                      TImgListCase{"ProjectRows", &TfImgMgr::ilProjectGroup, 16, {0, 1, 2, 3, 4, 5, 6, 7, 8}}),
    [](const ::testing::TestParamInfo<TImgListCase>& Info) { return std::string(Info.param.Name); });

TEST(ImgMgrTest, TheImagesOfOneListDifferWhereTheirMeaningsDo)
{
    const TImageList* rows = ImgMgr().ilProjectGroup();
    std::vector<QImage> seen;
    // Each image of indexes 0 to 8 is compared with all the earlier ones, so any two equal
    // pictures fail.
    for (int index = 0; index <= 8; ++index) {
        for (const QImage& earlier : seen) {
            EXPECT_NE(rows->Image(index), earlier) << index;
        }
        seen.push_back(rows->Image(index));
    }
    const TImageList* small = ImgMgr().plSmall();
    EXPECT_NE(small->Image(5), small->Image(6));
    EXPECT_NE(small->Image(1), small->Image(2));
}

// Every object list of every schema kind finds its picture in the object
// image list by the index the schema gives it.
TEST(ImgMgrTest, EveryObjectListOfASchemaHasAPicture)
{
    std::vector<std::unique_ptr<TBaseSchema>> schemas;
    schemas.push_back(std::make_unique<TSQL2000Schema>());
    schemas.push_back(std::make_unique<TSQL2019Schema>());
    schemas.push_back(std::make_unique<TOracle10Schema>());
    schemas.push_back(std::make_unique<TMySQLSchema>());
    const TImageList* objects = ImgMgr().piObjList16();
    std::map<int, QString> used;
    for (const auto& schema : schemas) {
        schema->BaseListLoop(
            [&](TBaseList* List, void*, void*) {
                // A negative index means the schema gives that list no picture, so the list is
                // skipped.
                if (const int index = schema->ListImageIndex(List->ListName); index >= 0) {
                    // Keyed by index, so lists sharing a picture count once; the name only labels
                    // failures.
                    used[index] = List->ListName;
                }
                return true;
            },
            nullptr, nullptr);
    }
    // More than ten distinct indexes guard against the loop finding next to nothing.
    ASSERT_GT(used.size(), 10u);
    // An index no list uses holds the grey dot; every used one a picture.
    int spare = 0;
    // spare becomes the smallest unused index: with used indexes 0, 1, 2 and 4 it stops at 3.
    while (used.count(spare)) {
        ++spare;
    }
    const QImage dot = objects->Image(spare);
    for (const auto& [index, name] : used) {
        const QImage image = objects->Image(index);
        ASSERT_FALSE(image.isNull()) << qPrintable(name);
        EXPECT_EQ(image.size(), QSize(16, 16)) << qPrintable(name);
        EXPECT_NE(image, dot) << qPrintable(name);
    }
}

} // namespace
} // namespace img_mgr_test
