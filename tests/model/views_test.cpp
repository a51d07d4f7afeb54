/*
 * Tests TBaseView through a fixture that holds a fresh view for each test and adds extended
 * properties and indexes to it. Properties are looked up by the name of the sub-object they belong
 * to. Names match exactly, and properties keep the order they were added in. The index lookup
 * walks the view's Indexes list and gathers each index's properties in turn.
 */
#include "model/views.h"

#include "model/base_list.h"
#include "core/class_registry.h"
#include "model/index.h"

#include <gtest/gtest.h>

namespace views_test {

namespace {

class BaseViewTest : public ::testing::Test {
protected:
    // OwnerName is the sub-object the property belongs to; an empty name means the view itself.
    void AddProperty(const QString& OwnerName, const QString& PropName)
    {
        auto prop = std::make_unique<TExtendedProperty>();
        prop->SetOwnerName(OwnerName);
        prop->SetPropName(PropName);
        FView.Properties()->Add(std::move(prop));
    }

    void AddIndex(const QString& IndexName)
    {
        auto index = std::make_unique<TIndex>();
        index->SetIndexName(IndexName);
        FView.Indexes()->Add(std::move(index));
    }

    static QStringList PropNames(const TExtPropArray& Props)
    {
        QStringList names;
        for (const TExtendedProperty* prop : Props) {
            names << prop->PropName();
        }
        return names;
    }

    TBaseView FView;
};

} // namespace

TEST_F(BaseViewTest, StartsQuotedWithItsOwnLists)
{
    EXPECT_EQ(FView.ObjectType(), otView);
    EXPECT_TRUE(FView.Quoted);
    EXPECT_TRUE(FView.AnsiNulls);
    EXPECT_FALSE(FView.SchemaBound);
    EXPECT_EQ(FView.Indexes()->ListName, "Indexes");
    EXPECT_EQ(FView.Indexes()->StoreClass()->Name(), "TIndex");
    EXPECT_EQ(FView.Columns()->ListName, "VColumns");
    EXPECT_EQ(FView.Columns()->StoreClass()->Name(), "TColumn");
    EXPECT_EQ(FView.Triggers()->ListName, "Triggers");
    EXPECT_EQ(FView.Triggers()->StoreClass()->Name(), "TTrigger");
    EXPECT_EQ(FView.NoCompareList(), " Active, MappedTablespace,  ID, Modified, Columns, ");
    EXPECT_EQ(FView.ObjectScriptPosition(), 30);
}

TEST_F(BaseViewTest, FindsPropertiesOfASubObjectByExactName)
{
    AddProperty("", "MS_Description");
    AddProperty("Qty", "Caption");
    AddProperty("qty", "Lower");
    AddProperty("Qty", "Format");

    // Qty has two properties, and GetExtendedProperty returns the first one added. Case counts, so
    // neither qty nor QTY reaches Qty's properties.
    ASSERT_NE(FView.GetExtendedProperty("Qty"), nullptr);
    EXPECT_EQ(FView.GetExtendedProperty("Qty")->PropName(), "Caption");
    EXPECT_EQ(FView.GetExtendedProperty("QTY"), nullptr);
    EXPECT_EQ(PropNames(FView.GetExtendedPropertyList("Qty")), QStringList({"Caption", "Format"}));
    EXPECT_EQ(PropNames(FView.GetExtendedPropertyList("")), QStringList({"MS_Description"}));
}

TEST_F(BaseViewTest, IndexPropertiesComeIndexByIndex)
{
    AddProperty("IX_B", "b1");
    AddProperty("IX_A", "a1");
    AddProperty("IX_B", "b2");
    AddProperty("Other", "o");
    // With no indexes the result is empty, even though properties name IX_A and IX_B.
    EXPECT_TRUE(FView.GetExtendedPropertyListForIndexes().empty());

    AddIndex("IX_A");
    AddIndex("IX_B");
    AddIndex("IX_NONE");
    // The order follows the Indexes list, IX_A before IX_B, not the order the properties were
    // added. IX_NONE has no properties, and Other belongs to no index.
    EXPECT_EQ(PropNames(FView.GetExtendedPropertyListForIndexes()), QStringList({"a1", "b1", "b2"}));
}

}  // namespace views_test
