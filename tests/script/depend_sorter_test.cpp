/*
 * Tests the dependency sorter that orders the create or drop steps of one bucket so that objects
 * are created after, and dropped before, the objects that refer to them. The fixture records
 * references between test objects, wraps each step in a TDependItem owned by Items and referenced
 * from Bucket, and sorts Bucket in place through SetIsDrop, GenerateReferenceList, Scan, then
 * Scan2. Single tests pin down particular orders and the reference table; a table-driven suite
 * checks on cycles and long chains that no item is lost and that only circular-reference warnings
 * are raised.
 */
#include "script/depend_sorter.h"

#include "core/qstring_printer.h"
#include "model/alert_list.h"
#include "script_test_objects.h"

#include <gtest/gtest.h>

#include <QSet>

namespace depend_sorter_test {

namespace {

// A bucket of one phase, sorted as the phase sort sorts it.
class DependSorterTest : public ::testing::Test {
protected:
    // Warnings from the sorter go to Alerts, which the cycle tests count and read.
    DependSorterTest() { Sorter.SetAlerts(&Alerts); }

    TDependItem* Add(const QString& Name, TDescription Step, bool IsDrop)
    {
        TBaseObject* object = Objects.Object(Name);
        // A create step puts the object in the first slot, a drop step in the third; the other
        // slots stay null.
        auto item = IsDrop ? std::make_unique<TDependItem>(nullptr, nullptr, object, nullptr, false)
                           : std::make_unique<TDependItem>(object, nullptr, nullptr, nullptr, false);
        // ID is the item's position in Items, so the first item added gets 0.
        item->ID = Items->Count();
        if (IsDrop) {
            item->DropAction = Step;
        } else {
            item->CreateAction = Step;
        }
        TDependItem* added = item.get();
        // Items owns the item; Bucket only holds a reference, and Bucket is what the sorter
        // reorders.
        Items->Add(std::move(item));
        Bucket->AddRef(added);
        return added;
    }

    std::vector<QString> Sort(bool IsDrop)
    {
        // The reference table is built from the records before either pass runs; Scan is the
        // pairwise pass and Scan2 the transitive one.
        Sorter.SetIsDrop(IsDrop);
        Sorter.GenerateReferenceList(&Objects.Records());
        Sorter.Scan(*Bucket, &Objects.Records());
        Sorter.Scan2(*Bucket);
        return ItemNames(*Bucket, IsDrop);
    }

    TScriptTestObjects Objects;
    std::unique_ptr<TBaseList> Items = TScriptTestObjects::NewDependentList();
    std::unique_ptr<TBaseList> Bucket = TScriptTestObjects::NewMirrorList();
    TAlertList Alerts;
    TDependSorter Sorter;
};

TEST_F(DependSorterTest, CreatesAReferencedViewFirst)
{
    Objects.Refers("V2", "V1");
    // Added in the wrong order, so the sort has to move V1 ahead of V2, which refers to it.
    Add("V2", tdCreateView, false);
    Add("V1", tdCreateView, false);
    EXPECT_EQ(Sort(false), (std::vector<QString>{"dbo.V1", "dbo.V2"}));
}

TEST_F(DependSorterTest, DropsAViewBeforeTheTableItUses)
{
    Objects.Refers("V", "T");
    // On drop the order turns round: the referring view goes first.
    Add("T", tdDropObject, true);
    Add("V", tdDropObject, true);
    EXPECT_EQ(Sort(true), (std::vector<QString>{"dbo.V", "dbo.T"}));
}

TEST_F(DependSorterTest, CreatesAChainInOrderWhateverItsStartingOrder)
{
    Objects.Refers("C", "B");
    Objects.Refers("B", "A");
    Objects.Refers("D", "C");
    // The starting order D, C, A, B must still come out A to D along the chain.
    Add("D", tdCreateView, false);
    Add("C", tdCreateView, false);
    Add("A", tdCreateView, false);
    Add("B", tdCreateView, false);
    EXPECT_EQ(Sort(false), (std::vector<QString>{"dbo.A", "dbo.B", "dbo.C", "dbo.D"}));
}

TEST_F(DependSorterTest, TransitivePassCreatesEveryObjectAViewUsesBeforeIt)
{
    // The referenced views are taken out of the rest of the bucket one after
    // the other, adjacent ones included.
    Objects.Refers("V", "A");
    Objects.Refers("V", "B");
    Add("V", tdCreateView, false);
    Add("A", tdCreateView, false);
    Add("B", tdCreateView, false);
    // Only Scan2 runs here, so the order comes from the transitive pass alone.
    Sorter.SetIsDrop(false);
    Sorter.GenerateReferenceList(&Objects.Records());
    EXPECT_TRUE(Sorter.Scan2(*Bucket));
    EXPECT_EQ(ItemNames(*Bucket, false), (std::vector<QString>{"dbo.A", "dbo.B", "dbo.V"}));
}

TEST_F(DependSorterTest, TransitivePassDropsEveryObjectAViewUsesAfterIt)
{
    Objects.Refers("V", "A");
    Objects.Refers("V", "B");
    Add("A", tdDropObject, true);
    Add("B", tdDropObject, true);
    // C has no references and is expected to stay after the objects V uses.
    Add("V", tdDropView, true);
    Add("C", tdDropObject, true);
    Sorter.SetIsDrop(true);
    Sorter.GenerateReferenceList(&Objects.Records());
    EXPECT_TRUE(Sorter.Scan2(*Bucket));
    EXPECT_EQ(ItemNames(*Bucket, true), (std::vector<QString>{"dbo.V", "dbo.A", "dbo.B", "dbo.C"}));
}

TEST_F(DependSorterTest, KeepsTwoStepsOnOneObjectTogether)
{
    Objects.Refers("V", "T");
    Add("V", tdCreateView, false);
    Add("V", tdCreateView, false);
    Add("T", tdCreateView, false);
    Sorter.SetIsDrop(false);
    // Scan runs without GenerateReferenceList, reading the records passed to it; the two V items
    // are expected to stay next to each other after T.
    Sorter.Scan(*Bucket, &Objects.Records());
    const std::vector<QString> order = ItemNames(*Bucket, false);
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0], QStringLiteral("dbo.T"));
    EXPECT_EQ(order[1], QStringLiteral("dbo.V"));
    EXPECT_EQ(order[2], QStringLiteral("dbo.V"));
}

TEST_F(DependSorterTest, ARecordOfANameOnItselfOrdersNothing)
{
    // A package body refers to its specification, which bears the same
    // name: both come after the table the body reads, the body after its
    // specification.
    Objects.Refers("PKG", "T");
    Objects.Refers("PKG", "PKG");
    TDependItem* specification = Add("PKG", tdCreatePackage, false);
    TDependItem* body = Add("PKG", tdCreatePackBody, false);
    TDependItem* table = Add("T", tdCreateObject, false);
    // The self record must not move either PKG item: the specification stays ahead of the body, in
    // the order they were added, and both follow T.
    Sort(false);
    ASSERT_EQ(Bucket->Count(), 3);
    EXPECT_EQ(Bucket->Items(0), table);
    EXPECT_EQ(Bucket->Items(1), specification);
    EXPECT_EQ(Bucket->Items(2), body);
}

TEST_F(DependSorterTest, TransitivePassDropsItemsWithoutAnyStep)
{
    Add("A", tdCreateView, false);
    // tdNone means no step at all, so Scan2 is expected to remove such items from the bucket.
    Add("N", tdNone, false);
    Sorter.SetIsDrop(false);
    Sorter.GenerateReferenceList(&Objects.Records());
    Sorter.Scan2(*Bucket);
    EXPECT_EQ(ItemNames(*Bucket, false), (std::vector<QString>{"dbo.A"}));
    Bucket->Clear();
    Add("M", tdNone, false);
    // Even a bucket holding nothing but such an item ends empty.
    Sorter.Scan2(*Bucket);
    EXPECT_EQ(Bucket->Count(), 0);
}

TEST_F(DependSorterTest, CreateItemWithoutSourceSideIsNamedByItsTargetParent)
{
    Objects.Refers("V", "T");
    TDependItem* view = Add("V", tdCreateView, false);
    // This item has only its fourth slot filled, with table T, so the sorter has to name it
    // through that parent; being T, it goes before V.
    auto item = std::make_unique<TDependItem>(nullptr, nullptr, nullptr, Objects.Object("T", otTable), false);
    item->CreateAction = tdCreateView;
    TDependItem* parentOnly = item.get();
    Items->Add(std::move(item));
    Bucket->AddRef(parentOnly);
    Sorter.SetIsDrop(false);
    Sorter.GenerateReferenceList(&Objects.Records());
    Sorter.Scan2(*Bucket);
    ASSERT_EQ(Bucket->Count(), 2);
    EXPECT_EQ(Bucket->Items(0), parentOnly);
    EXPECT_EQ(Bucket->Items(1), view);
}

TEST_F(DependSorterTest, ReferenceTableExpandsTransitivelyAndSkipsDefaultsBelowTheFirstLevel)
{
    Objects.Refers("V3", "V2");
    Objects.Refers("V2", "V1");
    Objects.Refers("V1", "D", dtDefault);
    Objects.Refers("T", "D2", dtDefault);
    // ReferencesOf gives the transitive list as comma-terminated names: V3 reaches V2 and V1 but
    // not D, because a default record is followed only at the first level, as T's entry shows.
    Sorter.GenerateReferenceList(&Objects.Records());
    EXPECT_EQ(Sorter.ReferencesOf("dbo.V3"), QStringLiteral("dbo.V2,dbo.V1,"));
    EXPECT_EQ(Sorter.ReferencesOf("dbo.V1"), QStringLiteral("dbo.D,"));
    // A default record counts at the first level.
    EXPECT_EQ(Sorter.ReferencesOf("dbo.T"), QStringLiteral("dbo.D2,"));
    // Names are matched case-sensitively, so an upper-case owner finds nothing.
    EXPECT_EQ(Sorter.ReferencesOf("DBO.V3"), QString());
}

TEST_F(DependSorterTest, ReferenceNamesMatchWholeEntriesOnly)
{
    // "dbo.V1," ends "xdbo.V1," but is not held by it.
    auto record = std::make_unique<TDependency>();
    record->ReferencingName = QStringLiteral("dbo.V2");
    record->ReferencedName = QStringLiteral("xdbo.V1");
    Objects.Records().Add(std::move(record));
    Add("V2", tdCreateView, false);
    Add("V1", tdCreateView, false);
    // With no whole-name match, V2 is not taken to need V1 and the starting order stands.
    EXPECT_EQ(Sort(false), (std::vector<QString>{"dbo.V2", "dbo.V1"}));
}

// ---------------------------------------------------------------------------
// Every item of a bucket survives, cycles and long chains included.

struct BucketShape {
    const char* Name;
    int Count;
    // Each pair: object i refers to object j.
    std::vector<std::pair<int, int>> Refers;
    bool IsDrop;
};

class SorterInvariantTest : public DependSorterTest, public ::testing::WithParamInterface<BucketShape> {};

TEST_P(SorterInvariantTest, KeepsEveryItemWithAtMostOneWarningPerPosition)
{
    const BucketShape& shape = GetParam();
    for (const auto& [from, to] : shape.Refers) {
        Objects.Refers(QStringLiteral("O%1").arg(from), QStringLiteral("O%1").arg(to));
    }
    QSet<const TPersistent*> before;
    for (int i = 0; i < shape.Count; ++i) {
        // Items are collected as pointers so the sets before and after the sort can be compared
        // regardless of order.
        before.insert(Add(QStringLiteral("O%1").arg(i), shape.IsDrop ? tdDropObject : tdCreateObject, shape.IsDrop));
    }
    Sort(shape.IsDrop);
    ASSERT_EQ(Bucket->Count(), shape.Count);
    QSet<const TPersistent*> after;
    for (int i = 0; i < Bucket->Count(); ++i) {
        after.insert(Bucket->Items(i));
    }
    EXPECT_EQ(after, before);
    // At most one warning per item, and every warning must be a circular-reference one.
    EXPECT_LE(Alerts.Count(), shape.Count);
    for (int i = 0; i < Alerts.Count(); ++i) {
        EXPECT_EQ(Alerts.Items(i)->Header, QStringLiteral("Circular Reference"));
    }
}

// Builds pairs in which each object refers to the next, e.g. Chain(3) gives (0,1) and (1,2), so O0
// refers to O1 and O1 to O2.
std::vector<std::pair<int, int>> Chain(int Length)
{
    std::vector<std::pair<int, int>> refers;
    for (int i = 1; i < Length; ++i) {
        refers.emplace_back(i - 1, i);
    }
    return refers;
}

INSTANTIATE_TEST_SUITE_P(Shapes, SorterInvariantTest, ::testing::Values(
    BucketShape{"CycleOfTwoCreated", 2, {{0, 1}, {1, 0}}, false},
    BucketShape{"CycleOfTwoDropped", 2, {{0, 1}, {1, 0}}, true},
    BucketShape{"CycleOfThreeCreated", 3, {{0, 1}, {1, 2}, {2, 0}}, false},
    BucketShape{"CycleOfThreeWithOthers", 6, {{0, 1}, {1, 2}, {2, 0}, {3, 0}, {4, 5}}, false},
    BucketShape{"CycleOfThreeDropped", 3, {{0, 1}, {1, 2}, {2, 0}}, true},
    BucketShape{"ChainSixtyDeepCreated", 60, Chain(60), false},
    BucketShape{"ChainSixtyDeepDropped", 60, Chain(60), true}),
    [](const ::testing::TestParamInfo<BucketShape>& Info) { return std::string(Info.param.Name); });

TEST_F(DependSorterTest, ReportsACycleOfTwoAsACircularReference)
{
    Objects.Refers("A", "B");
    Objects.Refers("B", "A");
    Add("A", tdCreateView, false);
    Add("B", tdCreateView, false);
    Sort(false);
    EXPECT_EQ(Bucket->Count(), 2);
    ASSERT_GE(Alerts.Count(), 1);
    // A cycle of two is expected to keep both items and to raise a warning whose message names a
    // dbo object.
    EXPECT_EQ(Alerts.Items(0)->AlertType, esWarning);
    EXPECT_TRUE(Alerts.Items(0)->Msg.startsWith("Potential dependency circular reference in dbo."));
}

TEST_F(DependSorterTest, ChainSixtyDeepCreatedInReverseComesOutInOrder)
{
    for (int i = 1; i < 60; ++i) {
        // Each O_i refers to O_(i-1), and the items are then added from O59 down, a fully reversed
        // starting order.
        Objects.Refers(QStringLiteral("O%1").arg(i), QStringLiteral("O%1").arg(i - 1));
    }
    for (int i = 59; i >= 0; --i) {
        Add(QStringLiteral("O%1").arg(i), tdCreateView, false);
    }
    const std::vector<QString> order = Sort(false);
    ASSERT_EQ(order.size(), 60u);
    // Whatever a long chain does to the pairwise pass, nothing is created
    // before the view it uses.
    for (int i = 0; i < 60; ++i) {
        EXPECT_EQ(order[static_cast<size_t>(i)], QStringLiteral("dbo.O%1").arg(i));
    }
}

} // namespace

}  // namespace depend_sorter_test
