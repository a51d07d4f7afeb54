/*
 * Tests for TBaseList, a list of TPersistent items with an optional key index (the dict). Each
 * test builds a list with the fixture's Make helper, changes it, and then checks the item order
 * through Names, the keys through GetDict and GetByID, and item lifetimes through
 * TCountedObject::Live. The fixture resets Live before every test and registers the two sample
 * classes once per suite. The checks cover ownership (owning lists versus mirror lists that borrow
 * their objects), index on and off, Copy, the sort orders, and which changes move ReshapeStamp.
 */
#include "model/base_list.h"

#include "model/base_object.h"
#include "core/class_registry.h"
#include "model/definition.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <stdexcept>
#include <vector>

namespace base_list_test {

namespace {

// Counts live instances, so tests can see exactly when items are freed.
class TCountedObject : public TBaseObject {
    Q_GADGET
public:
    TCountedObject() { ++Live; }
    ~TCountedObject() override { --Live; }
    // SetUp resets this to zero before each test, so a test that ends with 0 has freed every
    // counted object it made and none twice.
    static inline int Live = 0;
};

// Files itself under its own name.
class TSelfFiled : public TBaseObject {
    Q_GADGET
public:
    // AddItem files an object under this key. A plain TBaseObject added with AddItem is expected
    // to stay unfiled, while this class is filed under its Name, or under an empty key when the
    // object is not a TBaseObject.
    QString GetDictName(const TPersistent* AObject) const override
    {
        const auto* obj = dynamic_cast<const TBaseObject*>(AObject);
        return obj ? obj->Name() : QString();
    }
};

// Never registered.
class TUnregisteredObject : public TBaseObject {
    Q_GADGET
};

class BaseListTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // TUnregisteredObject is left out on purpose, so that Copy meets a class it cannot build.
        RegisterClass<TCountedObject>();
        RegisterClass<TSelfFiled>();
    }

    void SetUp() override { TCountedObject::Live = 0; }

    template <class T = TBaseObject>
    static std::unique_ptr<T> Make(const QString& AName, int AID = 0, const QString& AOwner = {})
    {
        // The caller takes the object and usually hands it to a list. An owning list then frees
        // it.
        auto obj = std::make_unique<T>();
        obj->SetName(AName);
        obj->SetID(AID);
        obj->SetOwner(AOwner);
        return obj;
    }

    static QStringList Names(const TBaseList& List)
    {
        QStringList names;
        for (int i = 0; i < List.Count(); ++i) {
            const auto* obj = List.ItemAs<TBaseObject>(i);
            // Writes "<nil>" where ItemAs yields null, as it does for a slot filled by AddNilDict,
            // so nil entries still show in the order checks.
            names << (obj ? obj->Name() : QStringLiteral("<nil>"));
        }
        return names;
    }

    // A dynamic_cast, so this gives null for an item that is not a TBaseObject. The tests
    // dereference the result directly, so they use it only where a match is expected.
    static TBaseObject* Named(TPersistent* Item) { return dynamic_cast<TBaseObject*>(Item); }
};

} // namespace

TEST_F(BaseListTest, StartsEmptyVisibleOwningAndUnindexed)
{
    const TClassInfo& cls = TClassRegistry::ClassOf(typeid(TBaseObject));
    const TBaseList list(QStringLiteral("Tables"), &cls);
    EXPECT_EQ(list.ListName, "Tables");
    EXPECT_EQ(list.StoreClass(), &cls);
    EXPECT_TRUE(list.IsVisible);
    // A list made with the two-argument constructor owns its items and starts with the key index
    // off.
    EXPECT_TRUE(list.OwnsObjects());
    EXPECT_FALSE(list.UseHashList());
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(list.NoCompareList().isEmpty());
}

TEST_F(BaseListTest, ChangeStoreClassReplacesTheItemClass)
{
    TBaseList list;
    const TClassInfo& cls = TClassRegistry::ClassOf(typeid(TDefinition));
    list.ChangeStoreClass(&cls);
    EXPECT_EQ(list.StoreClass(), &cls);
    // GetNewObject builds a fresh instance from the class info, so the class name shows that the
    // store class really changed.
    EXPECT_EQ(TBaseList::GetNewObject(*list.StoreClass())->ClassName(), "TDefinition");
}

TEST_F(BaseListTest, DuplicateKeyKeepsTheFirstObjectButAppendsTheSecond)
{
    TBaseList list;
    list.SetUseHashList(true);
    // With a duplicate key, the second object is still appended (index 1), but GetDict keeps
    // answering with the first one. The "t1" look-up also shows that keys are case-sensitive.
    EXPECT_EQ(list.AddDict(QStringLiteral("T1"), Make("first")), 0);
    EXPECT_EQ(list.AddDict(QStringLiteral("T1"), Make("second")), 1);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(Named(list.GetDict(QStringLiteral("T1")))->Name(), "first");
    EXPECT_EQ(list.GetDict(QStringLiteral("t1")), nullptr);
}

TEST_F(BaseListTest, IndexOffGivesNil)
{
    TBaseList list;
    list.AddDict(QStringLiteral("T1"), Make("T1"));
    EXPECT_EQ(list.Count(), 1);
    // While the index is off, AddDict appends the item but files no key.
    EXPECT_EQ(list.GetDict(QStringLiteral("T1")), nullptr);

    list.SetUseHashList(true);
    EXPECT_EQ(list.GetDict(QStringLiteral("T1")), nullptr);   // switching on files nothing
    // Only an explicit UpdateDict fills the index. Switching it off and on again leaves it empty,
    // so keys must be filed again after every off-on cycle.
    list.UpdateDict(QStringLiteral("T1"), list.Items(0));
    EXPECT_EQ(list.GetDict(QStringLiteral("T1")), list.Items(0));
    list.SetUseHashList(false);
    EXPECT_EQ(list.GetDict(QStringLiteral("T1")), nullptr);
    list.SetUseHashList(true);
    EXPECT_EQ(list.GetDict(QStringLiteral("T1")), nullptr);
}

TEST_F(BaseListTest, DeletingAnObjectRemovesAllItsKeys)
{
    TBaseList list;
    list.SetUseHashList(true);
    // The same object is filed twice, by ID 42 and by the name "T1". Deleting it must drop both
    // keys, while "T2" belongs to another item and stays.
    list.AddByID(42, Make<TCountedObject>("T1"));
    list.UpdateDict(QStringLiteral("T1"), list.Items(0));
    list.AddDict(QStringLiteral("T2"), Make("T2"));
    ASSERT_EQ(list.GetByID(42), list.Items(0));

    list.Delete(0);
    EXPECT_EQ(TCountedObject::Live, 0);
    EXPECT_EQ(list.GetByID(42), nullptr);
    EXPECT_EQ(list.GetDict(QStringLiteral("T1")), nullptr);
    EXPECT_EQ(Named(list.GetDict(QStringLiteral("T2")))->Name(), "T2");
}

TEST_F(BaseListTest, ClearFreesItemsAndTheirKeysButKeepsOtherKeys)
{
    TBaseList list;
    list.SetUseHashList(true);
    list.AddDict(QStringLiteral("a"), Make<TCountedObject>("a"));
    list.AddDict(QStringLiteral("b"), Make<TCountedObject>("b"));
    TBaseObject outside;
    // A key may point at an object outside the list. Clear drops only the keys of the items it
    // frees, so this stack object keeps its key and is never deleted.
    list.UpdateDict(QStringLiteral("outside"), &outside);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(TCountedObject::Live, 0);
    EXPECT_EQ(list.GetDict(QStringLiteral("a")), nullptr);
    EXPECT_EQ(list.GetDict(QStringLiteral("outside")), &outside);
}

TEST_F(BaseListTest, AddItemFilesUnderTheObjectsOwnKey)
{
    TBaseList list;
    list.SetUseHashList(true);
    list.AddItem(Make<TSelfFiled>("Orders"));
    list.AddItem(Make("Plain"));
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.GetDict(QStringLiteral("Orders")), list.Items(0));
    EXPECT_EQ(list.GetDict(QStringLiteral("Plain")), nullptr);
}

TEST_F(BaseListTest, NilEntriesKeepListAndIndexInStep)
{
    TBaseList list;
    list.SetUseHashList(true);
    // A nil entry takes a slot in the list as well as the index, so later positions stay aligned.
    // Delete removes it without any object to free.
    EXPECT_EQ(list.AddNilDict(), 0);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Items(0), nullptr);
    list.Delete(0);
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(BaseListTest, RenameDictMovesTheKeyOnly)
{
    TBaseList list;
    list.SetUseHashList(true);
    list.AddDict(QStringLiteral("old"), Make("T1"));
    list.AddDict(QStringLiteral("taken"), Make("T2"));
    EXPECT_TRUE(list.RenameDict(QStringLiteral("old"), QStringLiteral("new")));
    EXPECT_EQ(list.GetDict(QStringLiteral("old")), nullptr);
    EXPECT_EQ(list.GetDict(QStringLiteral("new")), list.Items(0));

    // Renaming onto a taken key must not lose the object from the index.
    EXPECT_FALSE(list.RenameDict(QStringLiteral("new"), QStringLiteral("taken")));
    EXPECT_EQ(list.GetDict(QStringLiteral("new")), list.Items(0));
    EXPECT_EQ(list.GetDict(QStringLiteral("taken")), list.Items(1));
    EXPECT_FALSE(list.RenameDict(QStringLiteral("absent"), QStringLiteral("x")));
    EXPECT_EQ(Names(list), QStringList({"T1", "T2"}));
}

TEST_F(BaseListTest, RemoveByDictFreesAnOwnedObjectExactlyOnce)
{
    TBaseList list;
    list.SetUseHashList(true);
    list.AddDict(QStringLiteral("a"), Make<TCountedObject>("a"));
    list.AddDict(QStringLiteral("b"), Make<TCountedObject>("b"));
    list.RemoveByDict(QStringLiteral("a"), true);
    EXPECT_EQ(TCountedObject::Live, 1);
    EXPECT_EQ(Names(list), QStringList({"b"}));
    // A key that is already gone is a no-op, so "a" is not freed a second time.
    list.RemoveByDict(QStringLiteral("a"), true);
    list.RemoveByDict(QStringLiteral("b"), false);
    // Live drops to 0 after the false flag too, so an owning list frees what it removes whatever
    // the flag says.
    EXPECT_EQ(TCountedObject::Live, 0);
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(BaseListTest, MirrorListFreesOnlyWhenAskedTo)
{
    TCountedObject kept;
    auto freed = std::make_unique<TCountedObject>();
    {
        // The false third argument makes a mirror: it borrows objects it does not own, and only an
        // explicit free request deletes one.
        TBaseList mirror(QStringLiteral("Mirror"), nullptr, false);
        mirror.SetUseHashList(true);
        mirror.AddDictRef(QStringLiteral("kept"), &kept);
        mirror.AddDictRef(QStringLiteral("freed"), freed.get());
        mirror.RemoveByDict(QStringLiteral("freed"), true);
        (void)freed.release();
        EXPECT_EQ(TCountedObject::Live, 1);
        // A mirror rejects every call that would make it take ownership of an object or give one
        // away, each with std::logic_error.
        EXPECT_THROW(mirror.Add(std::make_unique<TBaseObject>()), std::logic_error);
        EXPECT_THROW(mirror.Extract(0), std::logic_error);
        EXPECT_THROW(mirror.Copy(&mirror), std::logic_error);
    }
    // Destroying the mirror leaves the borrowed "kept" alive.
    EXPECT_EQ(TCountedObject::Live, 1);
}

// A compare that fails midway must neither free a mirror's borrowed
// objects nor lose or reorder an owning list's entries.
TEST_F(BaseListTest, ASortWhoseCompareThrowsLeavesEveryEntryInPlace)
{
    std::vector<std::unique_ptr<TCountedObject>> owned;
    TBaseList mirror(QStringLiteral("Mirror"), nullptr, false);
    TBaseList list;
    // IDs run 20 down to 1, so sorting by ID would reverse the whole list. The compare fails on
    // its 25th call, partway through that reordering.
    for (int i = 0; i < 20; ++i) {
        owned.push_back(Make<TCountedObject>(QString::number(i), 20 - i));
        mirror.AddRef(owned.back().get());
        list.Add(Make<TCountedObject>(QString::number(i), 20 - i));
    }
    const QStringList before = Names(list);
    for (TBaseList* sorted : {&mirror, &list}) {
        int calls = 0;
        EXPECT_THROW(sorted->CustomSort([&calls](const TPersistent* Item1, const TPersistent* Item2) {
            if (++calls == 25) {
                throw std::runtime_error("compare failed");
            }
            return TBaseList::SortID(Item1, Item2);
        }),
                     std::runtime_error);
        EXPECT_EQ(sorted->Count(), 20);
        EXPECT_EQ(Names(*sorted), before);
    }
    // 20 objects held by the vector plus 20 owned by the list. None was freed or duplicated while
    // the sort failed.
    EXPECT_EQ(TCountedObject::Live, 40);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(mirror.Items(i), owned[static_cast<size_t>(i)].get());
    }
}

TEST_F(BaseListTest, ExtractHandsTheObjectBackUnfiled)
{
    TBaseList list;
    list.SetUseHashList(true);
    list.AddDict(QStringLiteral("a"), Make<TCountedObject>("a"));
    // Extract hands ownership back to the caller and drops the item's key, so the object is still
    // alive (Live 1) but is no longer filed anywhere.
    std::unique_ptr<TPersistent> taken = list.Extract(0);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.GetDict(QStringLiteral("a")), nullptr);
    EXPECT_EQ(TCountedObject::Live, 1);
    EXPECT_THROW(list.Extract(0), std::out_of_range);
}

TEST_F(BaseListTest, CopyMakesEveryCopyFromTheFirstItemsClass)
{
    TBaseList source;
    source.Add(Make<TDefinition>("v1", 1, "dbo"));
    source.Add(Make("t1", 2, "hr"));
    TBaseList target;
    // Hashing is on here so that the check on "v1" below shows that Copy files no keys for the
    // clones.
    target.SetUseHashList(true);
    target.Add(Make("kept"));

    EXPECT_TRUE(target.Copy(&source));
    ASSERT_EQ(target.Count(), 3);
    // Copy appends after the existing "kept". Each clone is built from the class of the first
    // source item, so the plain "t1" also comes back as a TDefinition. Its owner is copied, as
    // "hr.t1" shows.
    EXPECT_EQ(Names(target), QStringList({"kept", "v1", "t1"}));
    EXPECT_EQ(target.Items(1)->ClassName(), "TDefinition");
    EXPECT_EQ(target.Items(2)->ClassName(), "TDefinition");
    EXPECT_EQ(Named(target.Items(2))->DisplayName(), "hr.t1");
    EXPECT_NE(target.Items(1), source.Items(0));
    EXPECT_EQ(target.GetDict(QStringLiteral("v1")), nullptr);
}

TEST_F(BaseListTest, CopyWithAnUnregisteredFirstClassCopiesNothing)
{
    TBaseList source;
    source.Add(Make<TUnregisteredObject>("odd"));
    source.Add(Make("t1"));
    TBaseList target;
    // The first item's class was never registered, so nothing is copied, yet Copy still reports
    // true. A null source and an empty source also return true.
    EXPECT_TRUE(target.Copy(&source));
    EXPECT_EQ(target.Count(), 0);
    EXPECT_TRUE(target.Copy(nullptr));
    TBaseList empty;
    EXPECT_TRUE(target.Copy(&empty));
    EXPECT_EQ(target.Count(), 0);
}

TEST_F(BaseListTest, IndexFaultsThrow)
{
    TBaseList list;
    list.Add(Make("a"));
    EXPECT_THROW(list.Items(1), std::out_of_range);
    EXPECT_THROW(list.Delete(-1), std::out_of_range);
    // With one item, Insert accepts indices 0 to 1 only, so 2 throws. Insert(0) then puts "first"
    // in front.
    EXPECT_THROW(list.Insert(2, Make("b")), std::out_of_range);
    list.Insert(0, Make("first"));
    EXPECT_EQ(Names(list), QStringList({"first", "a"}));
}

struct SortCase {
    const char* Title;
    // A pointer to the TBaseList sort method under test, called through list.*Sort.
    void (TBaseList::*Sort)();
    QStringList Expected;
};

// Gives parameterized test names the case title instead of a byte dump.
void PrintTo(const SortCase& Case, std::ostream* os)
{
    *os << Case.Title;
}

class BaseListSortTest : public BaseListTest, public ::testing::WithParamInterface<SortCase> {};

TEST_P(BaseListSortTest, SortsAscending)
{
    TBaseList list;
    // Rows as (name, ID, owner). By ID: Gamma 1, alpha 2, beta 3, Alpha 10. The Name order is
    // case-insensitive, because beta comes before Gamma. NameOwner breaks the Alpha/alpha tie by
    // owner, ann before zed. OwnerName groups ann (alpha, Gamma) ahead of zed (Alpha, beta).
    list.Add(Make("beta", 3, "zed"));
    list.Add(Make("Alpha", 10, "zed"));
    list.Add(Make("alpha", 2, "ann"));
    list.Add(Make("Gamma", 1, "ann"));
    (list.*GetParam().Sort)();
    EXPECT_EQ(Names(list), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Orders, BaseListSortTest, ::testing::Values(
    SortCase{"ID", &TBaseList::SortIDList, {"Gamma", "alpha", "beta", "Alpha"}},
    SortCase{"Name", &TBaseList::SortNameList, {"Alpha", "alpha", "beta", "Gamma"}},
    SortCase{"NameOwner", &TBaseList::SortNameOwnerList, {"alpha", "Alpha", "beta", "Gamma"}},
    SortCase{"OwnerName", &TBaseList::SortOwnerNameList, {"alpha", "Gamma", "Alpha", "beta"}}));

TEST_F(BaseListTest, CompareFunctionsTreatOtherObjectsAsNeutral)
{
    const auto named = Make("T1", 5);
    const TBasicObject other;
    // The name compares give 0 when either side is not a TBaseObject or is null. SortID instead
    // places such an item before a named one.
    EXPECT_EQ(TBaseList::SortName(named.get(), &other), 0);
    EXPECT_EQ(TBaseList::SortNameOwner(&other, named.get()), 0);
    EXPECT_EQ(TBaseList::SortOwnerName(named.get(), nullptr), 0);
    EXPECT_GT(TBaseList::SortID(named.get(), &other), 0);
    EXPECT_LT(TBaseList::SortID(nullptr, named.get()), 0);
}

TEST_F(BaseListTest, CustomSortIsStableAndKeepsTheNameIndex)
{
    TBaseList list(QStringLiteral("Objects"));
    list.SetUseHashList(true);
    list.AddDict(QStringLiteral("k3"), Make("c", 2));
    list.AddDict(QStringLiteral("k1"), Make("a", 1));
    list.AddDict(QStringLiteral("k2"), Make("b", 2));
    // The compare may carry state, as a server class's member compare does.
    int direction = -1;
    // The result is -1 * SortID(Item2, Item1), which equals SortID(Item1, Item2): ascending by ID.
    // c and b tie on 2 and keep their order, a, c, b, so the sort is stable. The keys still reach
    // the same objects afterwards.
    list.CustomSort([direction](const TPersistent* Item1, const TPersistent* Item2) {
        return direction * TBaseList::SortID(Item2, Item1);
    });
    EXPECT_EQ(Names(list), QStringList({"a", "c", "b"}));
    EXPECT_EQ(Named(list.GetDict(QStringLiteral("k3")))->Name(), "c");
    EXPECT_EQ(Named(list.GetDict(QStringLiteral("k1")))->Name(), "a");
}

#include "base_list_test.moc"

// Look-up tables kept over a list's entries elsewhere rely on the reshape
// stamp: it must move with every change other than an append, or such a
// table would answer from entries that have left the list.
struct ReshapeCase {
    const char* Title;
    // Applied to a list that holds b (ID 2) and a (ID 1), both filed under their names.
    std::function<void(TBaseList&)> Change;
    bool Moves;
};

void PrintTo(const ReshapeCase& Case, std::ostream* os)
{
    *os << Case.Title;
}

class BaseListReshapeTest : public BaseListTest, public ::testing::WithParamInterface<ReshapeCase> {};

TEST_P(BaseListReshapeTest, StampMovesWithEveryChangeButAnAppend)
{
    TBaseList list;
    list.SetUseHashList(true);
    list.AddDict(QStringLiteral("b"), Make("b", 2));
    list.AddDict(QStringLiteral("a"), Make("a", 1));
    const quint64 before = list.ReshapeStamp();
    GetParam().Change(list);
    // Appends and RenameDict change no existing position, so the stamp stays. Insert, removals,
    // Clear and both sorts move it. Each sort here really reorders b, a into a, b.
    EXPECT_EQ(list.ReshapeStamp() != before, GetParam().Moves);
}

INSTANTIATE_TEST_SUITE_P(Changes, BaseListReshapeTest, ::testing::Values(
    ReshapeCase{"Add", [](TBaseList& L) { L.Add(std::make_unique<TBaseObject>()); }, false},
    ReshapeCase{"AddDict", [](TBaseList& L) { L.AddDict(QStringLiteral("c"), std::make_unique<TBaseObject>()); }, false},
    ReshapeCase{"AddNilDict", [](TBaseList& L) { L.AddNilDict(); }, false},
    ReshapeCase{"RenameDict", [](TBaseList& L) { L.RenameDict(QStringLiteral("a"), QStringLiteral("z")); }, false},
    ReshapeCase{"Insert", [](TBaseList& L) { L.Insert(0, std::make_unique<TBaseObject>()); }, true},
    ReshapeCase{"Delete", [](TBaseList& L) { L.Delete(1); }, true},
    ReshapeCase{"Extract", [](TBaseList& L) { (void)L.Extract(1); }, true},
    ReshapeCase{"RemoveByDict", [](TBaseList& L) { L.RemoveByDict(QStringLiteral("a"), false); }, true},
    ReshapeCase{"Clear", [](TBaseList& L) { L.Clear(); }, true},
    ReshapeCase{"SortIDList", [](TBaseList& L) { L.SortIDList(); }, true},
    ReshapeCase{"CustomSort", [](TBaseList& L) { L.CustomSort(&TBaseList::SortName); }, true}));

}  // namespace base_list_test
