/*
 * Tests CopyPublishedProperties and ConvertPublishedProperties on test classes registered before
 * each test. Copying pairs properties by name, takes only stored scalars, and appends copies of
 * list items, strings, collection items and nested objects to what the target already holds; a
 * schema copy ends with SetFK on the target. Converting sends each value through the target's
 * hooks and builds list items of the target's own classes. It drops items or nested objects the
 * target refuses, and reports a failed item as an alert on the owner schema while the rest of the
 * list is still converted.
 */
#include "project/persist/property_copier.h"

#include "project/persist/copy_classes.h"
#include "model/alert_list.h"
#include "sqltext/data_map_list.h"

#include <gtest/gtest.h>

namespace property_copier_test {

namespace {

class PropertyCopierTest : public ::testing::Test {
protected:
    // RegisterCopyClasses runs before every test, so calling it again after earlier tests must do
    // no harm.
    void SetUp() override { RegisterCopyClasses(); }

    // The list takes ownership of the new item through the moved unique_ptr.
    static void AddItem(TBaseList& List, const QString& Name, int Size)
    {
        auto item = std::make_unique<TCopyItem>();
        item->FName = Name;
        item->FSize = Size;
        List.AddItem(std::move(item));
    }

    // Callers release() the result into SetChild, which takes the raw pointer.
    static std::unique_ptr<TCopyItem> Child(const QString& Name)
    {
        auto child = std::make_unique<TCopyItem>();
        child->FName = Name;
        return child;
    }
};

} // namespace

TEST_F(PropertyCopierTest, CopiesStoredScalarsOnly)
{
    TCopyOwner source;
    source.FName = "orders";
    source.FCount = 3;
    source.FRatio = 0.5;
    source.FFlag = true;
    source.FExtra = QVariant(42);
    // FSecret is set on both sides, and the target's value must survive because the property is
    // not stored.
    source.FSecret = "not stored";
    source.FMark = 'x';
    TCopyOwner target;
    target.FSecret = "kept";

    EXPECT_TRUE(CopyPublishedProperties(&source, &target));

    EXPECT_EQ(target.FName, "orders");
    EXPECT_EQ(target.FCount, 3);
    EXPECT_EQ(target.FRatio, 0.5);
    EXPECT_TRUE(target.FFlag);
    EXPECT_EQ(target.FExtra, QVariant(42));
    EXPECT_EQ(target.FSecret, "kept");
    // FMark was set on the source but stays null on the target, so it is left out like FSecret.
    EXPECT_TRUE(target.FMark.isNull());
}

TEST_F(PropertyCopierTest, AddsFiledAndBoundCopiesOfListItems)
{
    TCopyOwner source;
    AddItem(*source.Items(), "A", 1);
    AddItem(*source.Items(), "B", 2);
    TCopyOwner target;
    // The target already holds Z, so the copies are appended after it: A lands at index 1 and B at
    // index 2.
    AddItem(*target.Items(), "Z", 9);

    CopyPublishedProperties(&source, &target);

    ASSERT_EQ(target.Items()->Count(), 3);
    auto* copy = target.Items()->ItemAs<TCopyItem>(1);
    ASSERT_NE(copy, nullptr);
    // The copy is a separate object, not the source's own item.
    EXPECT_NE(copy, source.Items()->Items(0));
    EXPECT_EQ(copy->FName, "A");
    EXPECT_EQ(copy->FSize, 1);
    // GetDict finds B by name, so copies are also entered in the list's name lookup.
    EXPECT_EQ(target.Items()->GetDict("B"), target.Items()->Items(2));
    // The SetTableView hook receives the target table and, when copying, the source table as the
    // original.
    EXPECT_EQ(copy->FTableView, &target);
    EXPECT_EQ(copy->FOriginal, &source);
}

TEST_F(PropertyCopierTest, AddsStringsCollectionItemsAndNestedObjects)
{
    TCopyOwner source;
    TCopyItem marker;
    // Only the pointer is carried over: the target's object for "first" is the same marker, not a
    // copy.
    source.Strings()->AddObject("first", &marker);
    static_cast<TCopyEntry*>(source.Entries()->Add())->FCaption = "entry";
    source.SetChild(Child("nested").release());
    TCopyOwner target;
    target.Strings()->Add("existing");

    CopyPublishedProperties(&source, &target);

    ASSERT_EQ(target.Strings()->Count(), 2);
    EXPECT_EQ(target.Strings()->Strings(1), "first");
    EXPECT_EQ(target.Strings()->Objects(1), &marker);
    ASSERT_EQ(target.Entries()->Count(), 1);
    EXPECT_EQ(static_cast<TCopyEntry*>(target.Entries()->Items(0))->FCaption, "entry");
    ASSERT_NE(target.Child(), nullptr);
    // The nested object is duplicated, not shared with the source.
    EXPECT_NE(target.Child(), source.Child());
    EXPECT_EQ(target.Child()->FName, "nested");
}

// Source and target are different classes, and values still meet because properties are matched by
// name.
TEST_F(PropertyCopierTest, PairsPropertiesByNameBetweenDifferentClasses)
{
    TSrcTable source;
    source.FName = "orders";
    source.FCount = 3;
    TTgtTable target;

    CopyPublishedProperties(&source, &target);

    EXPECT_EQ(target.FName, "orders");
    EXPECT_EQ(target.FCount, 3);
}

TEST_F(PropertyCopierTest, CopyingASchemaEndsWithSetFKOnTheTarget)
{
    TCopySchema source;
    source.ServerName = "alpha";
    TCopySchema target;

    CopyPublishedProperties(&source, &target);

    EXPECT_EQ(target.ServerName, "alpha");
    // FSetFKSource records which schema SetFK was given, here the source of the copy.
    EXPECT_EQ(target.FSetFKSource, &source);
}

TEST_F(PropertyCopierTest, MissingObjectsCopyNothing)
{
    TCopyOwner owner;
    owner.FName = "kept";
    // A null source or target returns true and leaves the other object untouched.
    EXPECT_TRUE(CopyPublishedProperties(nullptr, &owner));
    EXPECT_TRUE(CopyPublishedProperties(&owner, nullptr));
    EXPECT_TRUE(ConvertPublishedProperties(nullptr, &owner, false, nullptr));
    EXPECT_EQ(owner.FName, "kept");
}

// The source list holds three items; the target leaves out "drop me" on purpose in the tests
// below.
class PropertyConverterTest : public PropertyCopierTest {
protected:
    void SetUp() override
    {
        PropertyCopierTest::SetUp();
        FSource.FName = "orders";
        FSource.FCount = 3;
        FSource.FExtra = "x";
        FSource.FLegacy = "old";
        AddItem(*FSource.Items(), "a", 2);
        AddItem(*FSource.Items(), "drop me", 5);
        AddItem(*FSource.Items(), "c", 7);
    }

    TSrcTable FSource;
    TTgtTable FTarget;
    TDataMapList FMapList;
};

TEST_F(PropertyConverterTest, PassesValuesThroughTheTargetsHooks)
{
    EXPECT_TRUE(ConvertPublishedProperties(&FSource, &FTarget, false, &FMapList));

    // The target's hooks upper-case the name, prefix FExtra, see the map list passed in, and
    // record the unknown Legacy property as "Legacy=old".
    EXPECT_EQ(FTarget.FName, "ORDERS");
    EXPECT_EQ(FTarget.FCount, 3);
    EXPECT_EQ(FTarget.FExtra, QVariant("converted x"));
    EXPECT_EQ(FTarget.FSeenMapList, &FMapList);
    EXPECT_EQ(FTarget.FUnknown, QStringList{"Legacy=old"});
}

TEST_F(PropertyConverterTest, MakesListItemsOfTheTargetClassAndDropsAbortedOnes)
{
    // The true flag reaches the new items as InCompatMode. The target's hook doubles each size: 2
    // becomes 4 and 7 becomes 14.
    ConvertPublishedProperties(&FSource, &FTarget, true, &FMapList);

    ASSERT_EQ(FTarget.Items()->Count(), 2);
    auto* first = FTarget.Items()->ItemAs<TTgtColumn>(0);
    auto* second = FTarget.Items()->ItemAs<TTgtColumn>(1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->FName, "a");
    EXPECT_EQ(first->FSize, 4);
    EXPECT_EQ(second->FName, "c");
    EXPECT_EQ(second->FSize, 14);
    EXPECT_TRUE(first->InCompatMode);
    EXPECT_EQ(FTarget.Items()->GetDict("c"), second);
    EXPECT_EQ(FTarget.Items()->GetDict("drop me"), nullptr);
    EXPECT_EQ(first->FTableView, &FTarget);
    // When converting, FOriginal is the source item, while a plain copy passes the source table.
    EXPECT_EQ(first->FOriginal, FSource.Items()->Items(0));
}

TEST_F(PropertyConverterTest, AnItemThatFailsIsLeftOutWithAnAlertAndTheRestOfTheListIsConverted)
{
    TCopySchema schema;
    // Alerts and incomplete lists are reported on the schema the map list names as its owner.
    FMapList.OwnerSchema = &schema;
    FSource.Items()->Clear();
    AddItem(*FSource.Items(), "a", 2);
    AddItem(*FSource.Items(), "fail here", 3);
    AddItem(*FSource.Items(), "c", 7);

    // The call reports failure, yet it keeps going with the items after the failed one.
    EXPECT_FALSE(ConvertPublishedProperties(&FSource, &FTarget, false, &FMapList));

    ASSERT_EQ(FTarget.Items()->Count(), 2);
    EXPECT_EQ(FTarget.Items()->ItemAs<TTgtColumn>(0)->FName, "a");
    EXPECT_EQ(FTarget.Items()->ItemAs<TTgtColumn>(1)->FName, "c");
    ASSERT_EQ(schema.SchemaAlerts()->Count(), 1);
    const QString alert = schema.SchemaAlerts()->Items(0)->Msg;
    EXPECT_TRUE(alert.contains("fail here")) << alert.toStdString();
    EXPECT_TRUE(alert.contains("no such type in the target")) << alert.toStdString();
    // The list that lost an item is incomplete, so that what only the other
    // side holds is never offered for dropping.
    EXPECT_EQ(schema.IncompleteLists(), QStringList{FTarget.Items()->ListName});
}

// "drop me" is still left out here, but on purpose, unlike "fail here" above.
TEST_F(PropertyConverterTest, AnItemTheTargetLeavesOutOnPurposeKeepsTheListComplete)
{
    TCopySchema schema;
    FMapList.OwnerSchema = &schema;

    ConvertPublishedProperties(&FSource, &FTarget, false, &FMapList);

    EXPECT_TRUE(schema.IncompleteLists().isEmpty());
}

TEST_F(PropertyConverterTest, DropsANestedObjectThatAborts)
{
    // The "drop this" child is refused by the target and gives no nested object. The next call
    // replaces it with a "keep" child, which converts.
    FSource.SetChild(Child("drop this").release());
    ConvertPublishedProperties(&FSource, &FTarget, false, nullptr);
    EXPECT_EQ(FTarget.Child(), nullptr);

    TTgtTable kept;
    FSource.SetChild(Child("keep").release());
    ConvertPublishedProperties(&FSource, &kept, false, nullptr);
    ASSERT_NE(kept.Child(), nullptr);
    EXPECT_EQ(kept.Child()->FName, "keep");
}

TEST_F(PropertyConverterTest, StopsAndFailsWhenTheTargetAborts)
{
    // A name of "abort" stops the conversion at the name, so the count and the list items that
    // follow it are never set.
    FSource.FName = "abort";
    EXPECT_FALSE(ConvertPublishedProperties(&FSource, &FTarget, false, nullptr));
    EXPECT_EQ(FTarget.FCount, 0);
    EXPECT_EQ(FTarget.Items()->Count(), 0);
}

TEST_F(PropertyConverterTest, KeepsStringsAndConvertsCollectionItems)
{
    // Strings pass through unchanged, and collection items are rebuilt with their captions.
    FSource.Strings()->Add("line");
    static_cast<TCopyEntry*>(FSource.Entries()->Add())->FCaption = "entry";

    ConvertPublishedProperties(&FSource, &FTarget, false, nullptr);

    ASSERT_EQ(FTarget.Strings()->Count(), 1);
    EXPECT_EQ(FTarget.Strings()->Strings(0), "line");
    ASSERT_EQ(FTarget.Entries()->Count(), 1);
    EXPECT_EQ(static_cast<TCopyEntry*>(FTarget.Entries()->Items(0))->FCaption, "entry");
}

TEST_F(PropertyConverterTest, ConvertingASchemaEndsWithSetFKOnTheTarget)
{
    TCopySchema source;
    TCopySchema target;
    // Converting, like copying, ends with SetFK on the target schema.
    EXPECT_TRUE(ConvertPublishedProperties(&source, &target, false, nullptr));
    EXPECT_EQ(target.FSetFKSource, &source);
}

}  // namespace property_copier_test
