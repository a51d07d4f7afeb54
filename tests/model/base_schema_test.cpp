/*
 * Checks TBaseSchema's lists, its name and owner look-ups, its kind-to-list mapping and its walk
 * over published lists. BaseSchemaTest fills a schema with three tables: Orders owned by DBO,
 * Orders owned by sales, and Items owned by dbo. The look-up tests use a probe object whose name
 * and owner are matched against that list. TWalkSchema is registered once per suite so that its
 * extra published properties are known when BaseListLoop walks the class's properties.
 */
#include "model/base_schema.h"

#include "model/base_table.h"
#include "core/class_registry.h"
#include "model/principals.h"
#include "model/routines.h"
#include "model/sequence.h"
#include "core/string_list.h"
#include "model/views.h"
#include "sqltext/data_map_list.h"

#include <gtest/gtest.h>

#include <ostream>

namespace base_schema_test {

namespace {

// A server schema that publishes more lists, as the real ones do: an
// invisible dependency list and a visible extra one.
class TWalkSchema : public TBaseSchema {
    Q_GADGET
    Q_PROPERTY(TBaseList* DependencyList READ DependencyList)
    Q_PROPERTY(TBaseList* Extra READ Extra)

public:
    // Published as Extra, and visible by default, so BaseListLoop visits it after the four lists
    // of the base class.
    TBaseList* Extra() const { return FExtra.get(); }

private:
    std::unique_ptr<TBaseList> FExtra = std::make_unique<TBaseList>(QStringLiteral("Extra"));
};

// Hands ownership of the new object to List and returns a raw pointer that stays valid until the
// list deletes the item.
template <class T>
T* AddObject(TBaseList* List, const QString& Name, const QString& Owner, int ID = 0)
{
    auto object = std::make_unique<T>();
    object->SetName(Name);
    object->SetOwner(Owner);
    object->SetID(ID);
    T* added = object.get();
    List->Add(std::move(object));
    return added;
}

class BaseSchemaTest : public ::testing::Test {
protected:
    // Registration runs once for the whole suite, before any test builds a TWalkSchema.
    static void SetUpTestSuite() { RegisterClass<TWalkSchema>(); }

    void SetUp() override
    {
        FOrdersDbo = AddObject<TBaseTable>(FSchema.Tables(), "Orders", "DBO");
        FOrdersSales = AddObject<TBaseTable>(FSchema.Tables(), "Orders", "sales");
        AddObject<TBaseTable>(FSchema.Tables(), "Items", "dbo");
    }

    TBaseSchema FSchema;
    TBaseTable* FOrdersDbo = nullptr;
    TBaseTable* FOrdersSales = nullptr;
};

// Describes one schema list: the accessor to call, the expected ListName and store class name, and
// whether it uses a hash list.
struct ListCase {
    const char* ListName;
    // A pointer to a const member accessor, so one test body can check every list.
    TBaseList* (TBaseSchema::*List)() const;
    QString ItemClass;
    bool Indexed;
};

void PrintTo(const ListCase& Case, std::ostream* os)
{
    *os << Case.ListName;
}

class SchemaListTest : public ::testing::TestWithParam<ListCase> {};

// Each list must own its items and be visible from the start; only Tables, Views and Sequences are
// hashed.
TEST_P(SchemaListTest, IsMadeForItsItemClass)
{
    const TBaseSchema schema;
    const TBaseList* list = (schema.*GetParam().List)();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->ListName, GetParam().ListName);
    EXPECT_EQ(list->StoreClass()->Name(), GetParam().ItemClass);
    EXPECT_EQ(list->UseHashList(), GetParam().Indexed);
    EXPECT_TRUE(list->OwnsObjects());
    EXPECT_TRUE(list->IsVisible);
}

INSTANTIATE_TEST_SUITE_P(Lists, SchemaListTest, ::testing::Values(
    ListCase{"Catalogs", &TBaseSchema::Catalogs, "TCatalog", false},
    ListCase{"Tables", &TBaseSchema::Tables, "TBaseTable", true},
    ListCase{"Views", &TBaseSchema::Views, "TBaseView", true},
    ListCase{"Procedures", &TBaseSchema::Procedures, "TStoredProcedure", false},
    ListCase{"Functions", &TBaseSchema::Functions, "TUserFunction", false},
    ListCase{"User Defined Types", &TBaseSchema::UDTs, "TUDT", false},
    ListCase{"Users", &TBaseSchema::Users, "TBaseUser", false},
    ListCase{"Roles", &TBaseSchema::Roles, "TRole", false},
    ListCase{"Synonyms", &TBaseSchema::Synonyms, "TSynonym", false},
    ListCase{"Sequences", &TBaseSchema::Sequences, "TBaseSequence", true},
    ListCase{"DDL Triggers", &TBaseSchema::DDLTriggers, "TTrigger", false}));

// MapOwnerName, when set, replaces the probe's owner for the match.
struct FindCase {
    const char* Title;
    QString Name;
    QString Owner;
    bool IgnoreCase;
    QString MapOwnerName;
    QString ExpectedOwner;   // of the table found; empty for none
};

void PrintTo(const FindCase& Case, std::ostream* os)
{
    *os << Case.Title;
}

class FindTableTest : public BaseSchemaTest, public ::testing::WithParamInterface<FindCase> {};

// Every expected match is one of the two Orders tables, so the found table is told apart by its
// owner.
TEST_P(FindTableTest, MatchesNameAndOwner)
{
    TBaseTable source;
    source.SetName(GetParam().Name);
    source.SetOwner(GetParam().Owner);
    const auto* found =
        dynamic_cast<TBaseTable*>(FSchema.FindTable(&source, GetParam().IgnoreCase, GetParam().MapOwnerName));
    if (GetParam().ExpectedOwner.isEmpty()) {
        EXPECT_EQ(found, nullptr);
    } else {
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->Name(), "Orders");
        EXPECT_EQ(found->Owner(), GetParam().ExpectedOwner);
    }
}

// With MapOwnerName "SALES", case-insensitive matching finds the sales table even though the
// probe's owner is "x". The same mapping fails when case counts, because "SALES" differs from
// "sales".
INSTANTIATE_TEST_SUITE_P(Cases, FindTableTest, ::testing::Values(
    FindCase{"IgnoringCase", "orders", "dbo", true, "", "DBO"},
    FindCase{"CaseCounts", "orders", "dbo", false, "", ""},
    FindCase{"Exact", "Orders", "DBO", false, "", "DBO"},
    FindCase{"MappedOwner", "Orders", "DBO", false, "sales", "sales"},
    FindCase{"MappedOwnerIgnoringCase", "ORDERS", "x", true, "SALES", "sales"},
    FindCase{"MappedOwnerCaseCounts", "Orders", "DBO", false, "SALES", ""},
    FindCase{"UnknownOwner", "Orders", "nobody", false, "", ""}));

// A look-up answers from the list's name look-up table: every change of the
// list or of a name after the table was built must show in the next answer,
// and the first matching table in list order must win.
TEST_F(BaseSchemaTest, FindTableFollowsChangesOfTheListAndOfNames)
{
    TBaseTable probe;
    probe.SetName(QStringLiteral("orders"));
    probe.SetOwner(QStringLiteral("sales"));
    // The probe matches Orders/sales ignoring case, even though its name is lower case.
    EXPECT_EQ(FSchema.FindTable(&probe, true, {}), FOrdersSales);

    // Appended after the table was built: an exact match with a later
    // position loses to the earlier one that matches ignoring case.
    TBaseTable* later = AddObject<TBaseTable>(FSchema.Tables(), "orders", "sales");
    EXPECT_EQ(FSchema.FindTable(&probe, true, {}), FOrdersSales);
    // Case-sensitive matching skips FOrdersSales ("Orders" differs from "orders"), so only the
    // later exact match remains.
    EXPECT_EQ(FSchema.FindTable(&probe, false, {}), later);

    // Renamed after it was filed.
    FOrdersSales->SetName(QStringLiteral("OldOrders"));
    // Once FOrdersSales is renamed, the only table that matches "orders" ignoring case is the
    // later one.
    EXPECT_EQ(FSchema.FindTable(&probe, true, {}), later);
    probe.SetName(QStringLiteral("OLDORDERS"));
    // The renamed table is found under its new name, not the name it was filed with.
    EXPECT_EQ(FSchema.FindTable(&probe, true, {}), FOrdersSales);

    // Deleted, inserted at the front, sorted.
    FSchema.Tables()->Delete(FSchema.Tables()->IndexOf(FOrdersSales));
    // After the deletion, no table is named OldOrders.
    EXPECT_EQ(FSchema.FindTable(&probe, true, {}), nullptr);
    auto front = std::make_unique<TBaseTable>();
    front->SetName(QStringLiteral("OldOrders"));
    front->SetOwner(QStringLiteral("SALES"));
    TBaseTable* first = front.get();
    FSchema.Tables()->Insert(0, std::move(front));
    // The inserted table's owner "SALES" matches "sales" only because case is ignored.
    EXPECT_EQ(FSchema.FindTable(&probe, true, {}), first);
    TBaseTable* lowerOwner = AddObject<TBaseTable>(FSchema.Tables(), "OldOrders", "sales");
    // lowerOwner matches exactly, but it sits after first, so first still wins.
    EXPECT_EQ(FSchema.FindTable(&probe, true, {}), first);
    // Sorts owners descending with a case-sensitive compare. Because 's' sorts after 'S', "sales"
    // comes before "SALES", which moves lowerOwner ahead of first.
    FSchema.Tables()->CustomSort([](const TPersistent* A, const TPersistent* B) {
        return -QString::compare(static_cast<const TBaseObject*>(A)->Owner(),
                                 static_cast<const TBaseObject*>(B)->Owner());
    });
    EXPECT_EQ(FSchema.FindTable(&probe, true, {}), lowerOwner);

    // An empty entry is skipped; a cleared list finds nothing.
    FSchema.Tables()->Add(nullptr);
    EXPECT_EQ(FSchema.FindTable(&probe, true, {}), lowerOwner);
    FSchema.Tables()->Clear();
    EXPECT_EQ(FSchema.FindTable(&probe, true, {}), nullptr);
}

// The owner is read through its accessor at every look-up, so an owner
// handler that maps owners is followed.
TEST_F(BaseSchemaTest, FindTableAsksTheOwnerHandlerEveryTime)
{
    TBaseTable probe;
    probe.SetName(QStringLiteral("Orders"));
    probe.SetOwner(QStringLiteral("mapped"));
    EXPECT_EQ(FSchema.FindTable(&probe, false, {}), nullptr);
    // The handler rewrites the owner each time it is read, so the next look-up sees "mapped"
    // instead of "sales".
    FOrdersSales->OnWantOwner = [](TPersistent*, QString& AOwner, bool) { AOwner = QStringLiteral("mapped"); };
    EXPECT_EQ(FSchema.FindTable(&probe, false, {}), FOrdersSales);
}

struct IDCase {
    int ID;
    bool PartOfSchema;
};

void PrintTo(const IDCase& Case, std::ostream* os)
{
    *os << "ID " << Case.ID;
}

class SchemaIDTest : public ::testing::TestWithParam<IDCase> {};

// IDs 0 to 2 count as part of the schema; 3 and negative IDs do not.
TEST_P(SchemaIDTest, OnlyTheFirstThreeIDsBelongToTheSchema)
{
    EXPECT_EQ(TBaseSchema().ObjectIDPartofSchema(GetParam().ID), GetParam().PartOfSchema);
}

INSTANTIATE_TEST_SUITE_P(IDs, SchemaIDTest, ::testing::Values(
    IDCase{0, true}, IDCase{1, true}, IDCase{2, true}, IDCase{3, false}, IDCase{-1, false}));

struct ImageCase {
    QString ListName;
    int Image;
};

void PrintTo(const ImageCase& Case, std::ostream* os)
{
    *os << '"' << Case.ListName.toStdString() << '"';
}

class ListImageTest : public ::testing::TestWithParam<ImageCase> {};

// The match is case-sensitive, so "tables" has no image. "Sequences" names a schema list but has
// none either, and an empty name gives -1.
TEST_P(ListImageTest, GoesByTheExactListName)
{
    EXPECT_EQ(TBaseSchema().ListImageIndex(GetParam().ListName), GetParam().Image);
}

INSTANTIATE_TEST_SUITE_P(Names, ListImageTest, ::testing::Values(
    ImageCase{"Tables", 0}, ImageCase{"Triggers", 3}, ImageCase{"User Defined Types", 7},
    ImageCase{"Database Properties", 10}, ImageCase{"DDL Triggers", 14}, ImageCase{"tables", -1},
    ImageCase{"Sequences", -1}, ImageCase{"", -1}));

} // namespace

TEST_F(BaseSchemaTest, PublishesItsFourMainListsAfterTheRoot)
{
    QStringList names;
    // Collects the names of every published property in declaration order, base classes included.
    for (const TPropInfo& prop : FSchema.ClassType().Properties()) {
        names << prop.Name();
    }
    // Only the names after ServerVersion are compared, so properties that come before it do not
    // affect the result.
    EXPECT_EQ(names.mid(names.indexOf("ServerVersion") + 1),
              QStringList({"Tables", "Views", "Procedures", "Functions"}));
    const TPropInfo* tables = FSchema.ClassType().FindProperty(u"Tables");
    // The published Tables property must return the same list object as the accessor, not a copy.
    EXPECT_EQ(tables->GetObject(&FSchema), FSchema.Tables());
}

TEST_F(BaseSchemaTest, OwnsTheFunctionMapOfItsConversions)
{
    ASSERT_NE(FSchema.FuncMapList, nullptr);
    // The function map points back to the schema that owns it.
    EXPECT_EQ(FSchema.FuncMapList->OwnerSchema, &FSchema);
    EXPECT_FALSE(FSchema.SortColsByName);
    EXPECT_FALSE(FSchema.AllowSysSchema);
    EXPECT_EQ(FSchema.GetSchemaList()->Count(), 0);
}

TEST_F(BaseSchemaTest, FindsNothingForNilOrKindsWithoutAList)
{
    EXPECT_EQ(FSchema.FindTable(nullptr, true, {}), nullptr);
    // Triggers have no search list of their own, so asking for that kind finds nothing even for a
    // real table.
    EXPECT_EQ(FSchema.FindSchemaObject(FOrdersDbo, otTrigger, false, {}), nullptr);
    EXPECT_EQ(FSchema.GetSearchList(otTrigger), nullptr);
    EXPECT_EQ(FSchema.GetSearchList(otUDT), FSchema.UDTs());
    EXPECT_EQ(FSchema.FindActualSchemaObject(FOrdersDbo, nullptr, false, {}), nullptr);
}

TEST_F(BaseSchemaTest, IgnoringCaseFoldsOnlyTheLettersAToZ)
{
    // The probe differs from "Été" only in the case of its ASCII T, which is folded. The later
    // "ÉTÉ" also differs in a final É against é, which is not folded, so no table is found.
    TBaseTable* summer = AddObject<TBaseTable>(FSchema.Tables(), QString::fromUtf8("Été"), "dbo");
    TBaseTable probe;
    probe.SetOwner(QStringLiteral("DBO"));
    probe.SetName(QString::fromUtf8("ÉTé"));
    EXPECT_EQ(FSchema.FindTable(&probe, true, {}), summer);
    probe.SetName(QString::fromUtf8("ÉTÉ"));
    EXPECT_EQ(FSchema.FindTable(&probe, true, {}), nullptr);
}

TEST_F(BaseSchemaTest, FindAnyObjectSearchesTheKindsInOrder)
{
    AddObject<TBaseView>(FSchema.Views(), "Items", "dbo");
    auto* proc = AddObject<TStoredProcedure>(FSchema.Procedures(), "Ship", "dbo");
    auto* role = AddObject<TRole>(FSchema.Roles(), "Ship", "dbo");
    AddObject<TBaseUser>(FSchema.Users(), "Clerk", "");

    TBaseObject probe;
    probe.SetName(QStringLiteral("Items"));
    probe.SetOwner(QStringLiteral("dbo"));
    // The table of that name comes before the view.
    EXPECT_NE(FSchema.FindSchemaObject(&probe, otView, false, {}), nullptr);
    EXPECT_EQ(FSchema.FindAnyObject(&probe, false, {})->ObjectType(), otTable);
    probe.SetName(QStringLiteral("ship"));
    // The procedure and the role both match "ship" ignoring case, and the procedure is searched
    // first. The role is still reachable through FindSchemaObject with otRole.
    EXPECT_EQ(FSchema.FindAnyObject(&probe, true, {}), proc);
    EXPECT_EQ(FSchema.FindSchemaObject(&probe, otRole, true, {}), role);
    probe.SetName(QStringLiteral("Clerk"));
    probe.SetOwner({});
    // Users are found with an empty owner when the probe's owner is empty too.
    EXPECT_EQ(FSchema.FindAnyObject(&probe, false, {})->ObjectType(), otUser);
    probe.SetName(QStringLiteral("Missing"));
    EXPECT_EQ(FSchema.FindAnyObject(&probe, true, {}), nullptr);
}

TEST_F(BaseSchemaTest, TriggersBelongOnlyToTables)
{
    auto* view = AddObject<TBaseView>(FSchema.Views(), "V", "dbo");
    EXPECT_EQ(FSchema.TriggersForObject(FOrdersDbo), FOrdersDbo->Triggers());
    EXPECT_EQ(FSchema.TriggersForObject(view), nullptr);
    EXPECT_EQ(FSchema.TriggersForObject(nullptr), nullptr);
    // AssignTriggers reports success for a view, even though TriggersForObject gives no list for
    // views.
    EXPECT_TRUE(FSchema.AssignTriggers(view, view->Triggers()));
}

TEST_F(BaseSchemaTest, ClearListsKeepsTheSequences)
{
    AddObject<TBaseView>(FSchema.Views(), "V", "dbo");
    AddObject<TRole>(FSchema.Roles(), "R", "");
    AddObject<TBaseSequence>(FSchema.Sequences(), "S", "dbo");
    EXPECT_TRUE(FSchema.ClearLists());
    EXPECT_EQ(FSchema.Tables()->Count(), 0);
    EXPECT_EQ(FSchema.Views()->Count(), 0);
    EXPECT_EQ(FSchema.Roles()->Count(), 0);
    // ClearLists empties tables, views and roles but leaves the one sequence in place.
    EXPECT_EQ(FSchema.Sequences()->Count(), 1);
}

TEST_F(BaseSchemaTest, BaseListLoopWalksVisiblePublishedLists)
{
    TWalkSchema schema;
    // DependencyList is published but invisible, so the walk must skip it.
    ASSERT_FALSE(schema.DependencyList()->IsVisible);
    QStringList walked;
    const auto collect = [&walked](TBaseList* List, void*, void*) {
        walked << List->ListName;
        return true;
    };
    EXPECT_TRUE(schema.BaseListLoop(collect, nullptr, nullptr));
    EXPECT_EQ(walked, QStringList({"Tables", "Views", "Procedures", "Functions", "Extra"}));

    // Hiding a list at run time removes it from the next walk, which shows that visibility is
    // checked on every pass.
    schema.Views()->IsVisible = false;
    walked.clear();
    EXPECT_TRUE(schema.BaseListLoop(collect, nullptr, nullptr));
    EXPECT_EQ(walked, QStringList({"Tables", "Procedures", "Functions", "Extra"}));
}

TEST_F(BaseSchemaTest, BaseListLoopStopsWhenTheFunctionSaysSo)
{
    int calls = 0;
    int limit = 2;
    // Counts the calls and returns false once the count reaches *Limit. With a limit of 2, the
    // second call stops the loop.
    const auto stopAtLimit = [&calls](TBaseList*, void* Limit, void*) {
        return ++calls < *static_cast<int*>(Limit);
    };
    // The loop returns false once the callback does, and no list after that is visited.
    EXPECT_FALSE(FSchema.BaseListLoop(stopAtLimit, &limit, nullptr));
    EXPECT_EQ(calls, 2);
}

}  // namespace base_schema_test

#include "base_schema_test.moc"
