/*
 * Tests TCollection through TNotes, a collection whose items are TNoteItem gadgets with a string,
 * an int that defaults to 7 and a pointer property. The three classes are registered once per
 * suite, so a collection can make items from a registered class and can refuse a class that is not
 * a collection item. The tests cover item creation and back-links, then insert, delete, clear and
 * move. They check that a bad index throws and leaves the list unchanged, and they check what
 * Assign copies between items and between collections.
 */
#include "core/collection.h"

#include "core/class_registry.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>

namespace collection_test {

namespace {

class TNoteItem : public TCollectionItem {
    Q_GADGET
    Q_PROPERTY(QString Caption MEMBER FCaption)
    Q_PROPERTY(int Size MEMBER FSize)
    Q_PROPERTY(TNoteItem* Link MEMBER FLink)

public:
    QString FCaption;
    // The default of 7 is checked on an item made by Add, which shows that Add runs the item's own
    // constructor.
    int FSize = 7;
    // A pointer property that item Assign leaves null in the target.
    TNoteItem* FLink = nullptr;
};

class TNotes : public TCollection {
    Q_GADGET
public:
    // Passes the registry's class for TNoteItem, so Add and Insert make TNoteItem objects and the
    // cast in Note holds.
    TNotes() : TCollection(TClassRegistry::ClassOf(typeid(TNoteItem))) {}
    TNoteItem* Note(int Index) const { return static_cast<TNoteItem*>(Items(Index)); }
};

// A TPersistent that is not a collection item. It serves as an item class that must be refused and
// as an Assign source that must change nothing.
class TPlainObject : public TPersistent {
    Q_GADGET
    Q_PROPERTY(QString Caption MEMBER FCaption)
public:
    QString FCaption = QStringLiteral("plain");
};

class CollectionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        RegisterClass<TNoteItem>();
        RegisterClass<TNotes>();
        RegisterClass<TPlainObject>();
    }

    // A collection holding the captions given, in order.
    static void Fill(TNotes& Notes, const QStringList& Captions)
    {
        for (const QString& caption : Captions) {
            static_cast<TNoteItem*>(Notes.Add())->FCaption = caption;
        }
    }

    static QStringList Captions(const TNotes& Notes)
    {
        QStringList captions;
        for (int i = 0; i < Notes.Count(); ++i) {
            captions << Notes.Note(i)->FCaption;
        }
        return captions;
    }
};

} // namespace

TEST_F(CollectionTest, MakesItemsOfItsItemClassAndTellsThemWhereTheyStand)
{
    TNotes notes;
    TCollectionItem* first = notes.Add();
    TCollectionItem* second = notes.Add();
    EXPECT_EQ(notes.Count(), 2);
    EXPECT_EQ(first->ClassName(), TNoteItem::staticMetaObject.className());
    EXPECT_EQ(static_cast<TNoteItem*>(first)->FSize, 7);
    EXPECT_EQ(first->Collection(), &notes);
    EXPECT_EQ(second->Index(), 1);
    EXPECT_EQ(notes.IndexOf(second), 1);

    // An item made outside any collection has no collection and index -1, and no collection finds
    // it.
    TNoteItem loose;
    EXPECT_EQ(loose.Collection(), nullptr);
    EXPECT_EQ(loose.Index(), -1);
    EXPECT_EQ(notes.IndexOf(&loose), -1);
}

TEST_F(CollectionTest, PlainCollectionMakesBaseItems)
{
    TCollection plain;
    EXPECT_EQ(plain.ItemClass().Name(), "TCollectionItem");
    EXPECT_EQ(plain.Add()->ClassName(), "TCollectionItem");
}

TEST_F(CollectionTest, RefusesAnItemClassThatIsNoCollectionItem)
{
    // Building a collection whose item class is not a collection item throws logic_error.
    EXPECT_THROW(TCollection(TClassRegistry::ClassOf(typeid(TPlainObject))), std::logic_error);
}

TEST_F(CollectionTest, InsertsDeletesAndClears)
{
    TNotes notes;
    Fill(notes, {"a", "c"});
    static_cast<TNoteItem*>(notes.Insert(1))->FCaption = "b";
    // Insert(1) put b before c; Insert(0) now moves all three items up by one place.
    static_cast<TNoteItem*>(notes.Insert(0))->FCaption = "first";
    EXPECT_EQ(Captions(notes), QStringList({"first", "a", "b", "c"}));

    notes.Delete(1);
    EXPECT_EQ(Captions(notes), QStringList({"first", "b", "c"}));
    notes.Clear();
    EXPECT_EQ(notes.Count(), 0);
}

TEST_F(CollectionTest, IndexFaultsThrowAndChangeNothing)
{
    TNotes notes;
    Fill(notes, {"a", "b"});
    // With two items, index 2 fails for Items, Delete and the target of Move, and Insert(3) fails
    // too. After each throw the two captions are still in place.
    EXPECT_THROW(notes.Items(2), std::out_of_range);
    EXPECT_THROW(notes.Items(-1), std::out_of_range);
    EXPECT_THROW(notes.Insert(3), std::out_of_range);
    EXPECT_THROW(notes.Delete(2), std::out_of_range);
    EXPECT_THROW(notes.Move(0, 2), std::out_of_range);
    EXPECT_EQ(Captions(notes), QStringList({"a", "b"}));
}

struct MoveCase {
    int From;
    int To;
    QStringList Expected;
};

void PrintTo(const MoveCase& Case, std::ostream* os)
{
    *os << Case.From << " to " << Case.To;
}

class CollectionMoveTest : public CollectionTest, public ::testing::WithParamInterface<MoveCase> {};

// SetIndex takes the item out and puts it back at the new index, so the items between close up.
// For example, moving index 0 to 2 in a b c d gives b c a d.
TEST_P(CollectionMoveTest, MovesOneItemAndKeepsTheOthersInOrder)
{
    TNotes notes;
    Fill(notes, {"a", "b", "c", "d"});
    notes.Items(GetParam().From)->SetIndex(GetParam().To);
    EXPECT_EQ(Captions(notes), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Positions, CollectionMoveTest, ::testing::Values(
    MoveCase{0, 2, {"b", "c", "a", "d"}},
    MoveCase{3, 1, {"a", "d", "b", "c"}},
    MoveCase{2, 2, {"a", "b", "c", "d"}},
    MoveCase{0, 3, {"b", "c", "d", "a"}}));

// Assign copies the caption and the size but leaves the link null, and the target stays outside
// any collection. Assigning from a non-item or from null keeps the target as it was.
TEST_F(CollectionTest, ItemAssignCopiesSimplePropertiesOnly)
{
    TNotes notes;
    TNoteItem* source = static_cast<TNoteItem*>(notes.Add());
    source->FCaption = "source";
    source->FSize = 42;
    source->FLink = source;

    TNoteItem target;
    target.Assign(source);
    EXPECT_EQ(target.FCaption, "source");
    EXPECT_EQ(target.FSize, 42);
    EXPECT_EQ(target.FLink, nullptr);
    EXPECT_EQ(target.Collection(), nullptr);

    TPlainObject other;
    target.Assign(&other);
    target.Assign(nullptr);
    EXPECT_EQ(target.FCaption, "source");
}

// Collection Assign drops the target's old items and adds copies owned by the target. Assigning
// from itself or from a non-collection leaves the items unchanged.
TEST_F(CollectionTest, AssignReplacesItemsByCopies)
{
    TNotes source;
    Fill(source, {"x", "y"});
    TNotes target;
    Fill(target, {"old"});

    target.Assign(&source);
    EXPECT_EQ(Captions(target), QStringList({"x", "y"}));
    EXPECT_NE(target.Items(0), source.Items(0));
    EXPECT_EQ(target.Items(1)->Collection(), &target);

    target.Assign(&target);
    TPlainObject other;
    target.Assign(&other);
    EXPECT_EQ(Captions(target), QStringList({"x", "y"}));
}

}  // namespace collection_test

#include "collection_test.moc"
