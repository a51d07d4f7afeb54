/*
 * Tests TAlertList and TAlertListItem: the defaults of new items, the published property order,
 * AddAlert's duplicate rule, how AddList and InsertList copy items (also from the list itself),
 * ErrorStateExists over sets of severities, and Assign.
 */
#include "model/alert_list.h"

#include "core/class_registry.h"

#include <QObject>

#include <gtest/gtest.h>

#include <ostream>

namespace alert_list_test {

namespace {

// Collects each item's Msg in list order.
QStringList Messages(const TAlertList& List)
{
    QStringList messages;
    for (int i = 0; i < List.Count(); ++i) {
        messages << List.Items(i)->Msg;
    }
    return messages;
}

// Adds through Add() rather than AddAlert, so equal messages are all kept.
void AddPlain(TAlertList& List, const QStringList& Messages)
{
    for (const QString& msg : Messages) {
        List.Add()->Msg = msg;
    }
}

} // namespace

TEST(AlertList, NewItemsCarryTheirDefaults)
{
    TAlertList list;
    const TAlertListItem* item = list.Add();
    EXPECT_TRUE(item->Header.isEmpty());
    EXPECT_TRUE(item->Msg.isEmpty());
    EXPECT_EQ(item->ObjectType, -1);
    EXPECT_EQ(item->AlertType, esIgnore);
    EXPECT_FALSE(item->IsDrop);
    EXPECT_EQ(list.Owner(), nullptr);

    QObject owner;
    EXPECT_EQ(TAlertList(&owner).Owner(), &owner);
}

TEST(AlertList, PublishesTheAlertFieldsInOrder)
{
    QStringList names;
    for (const TPropInfo& prop : TClassRegistry::Find(u"TAlertListItem")->Properties()) {
        names << prop.Name();
    }
    EXPECT_EQ(names, QStringList({"Header", "Msg", "ObjectType", "ObjectName", "AlertType", "IsDrop"}));
}

// The second call repeats the exact Msg with another header and severity and is dropped; the third
// differs only in case and is kept, so the match is on Msg alone and case-sensitive.
TEST(AlertList, AddAlertKeepsOnlyTheFirstOfTheSameDetail)
{
    TAlertList list;
    list.AddAlert(esWarning, QStringLiteral("Load"), QStringLiteral("Column skipped"), otTable,
                  QStringLiteral("dbo.T1"), true);
    list.AddAlert(esFatal, QStringLiteral("Other"), QStringLiteral("Column skipped"));
    list.AddAlert(esBad, QStringLiteral("Load"), QStringLiteral("column skipped"));
    ASSERT_EQ(list.Count(), 2);
    const TAlertListItem* first = list.Items(0);
    EXPECT_EQ(first->AlertType, esWarning);
    EXPECT_EQ(first->Header, "Load");
    EXPECT_EQ(first->ObjectType, otTable);
    EXPECT_EQ(first->ObjectName, "dbo.T1");
    EXPECT_TRUE(first->IsDrop);
    EXPECT_TRUE(list.AlertMsgExists(QStringLiteral("Column skipped")));
    EXPECT_FALSE(list.AlertMsgExists(QStringLiteral("COLUMN SKIPPED")));
}

// AddList appends new copies (distinct pointers) even when an equal Msg is already there, and a
// null source adds nothing.
TEST(AlertList, AddListCopiesDuplicatesThatAddAlertRefuses)
{
    TAlertList source;
    AddPlain(source, {"A", "B"});
    TAlertList target;
    target.AddAlert(esWarning, {}, QStringLiteral("A"));
    target.AddList(&source);
    EXPECT_EQ(Messages(target), QStringList({"A", "A", "B"}));
    EXPECT_NE(target.Items(1), source.Items(0));
    target.AddList(nullptr);
    EXPECT_EQ(target.Count(), 3);
}

// InsertList appends the source's items from last to first.
TEST(AlertList, InsertListAppendsInReverseOrder)
{
    TAlertList source;
    AddPlain(source, {"A", "B", "C"});
    TAlertList target;
    target.InsertList(&source);
    EXPECT_EQ(Messages(target), QStringList({"C", "B", "A"}));
}

// Only the items present when the call starts are copied: AddList takes 2 to 4, then InsertList
// appends those four reversed (B, A, B, A), giving 8 with "B" at index 4.
TEST(AlertList, AddingAListToItselfCopiesEachAlertOnce)
{
    TAlertList list;
    AddPlain(list, {"A", "B"});
    list.AddList(&list);
    EXPECT_EQ(Messages(list), QStringList({"A", "B", "A", "B"}));
    list.InsertList(&list);
    EXPECT_EQ(list.Count(), 8);
    EXPECT_EQ(list.Items(4)->Msg, "B");
}

struct ErrorStateCase {
    const char* Title;
    TErrorStateList States;
    bool Exists;
};

// Makes gtest name each parameter by its Title.
void PrintTo(const ErrorStateCase& Case, std::ostream* os)
{
    *os << Case.Title;
}

class ErrorStateExistsTest : public ::testing::TestWithParam<ErrorStateCase> {};

// The list holds a warning and a suggestion; a set matches when any of its severities is present,
// and an empty set matches nothing.
TEST_P(ErrorStateExistsTest, LooksForAnySeverityOfTheSet)
{
    TAlertList list;
    list.AddAlert(esWarning, {}, QStringLiteral("w"));
    list.AddAlert(esSuggestion, {}, QStringLiteral("s"));
    EXPECT_EQ(list.ErrorStateExists(GetParam().States), GetParam().Exists);
}

INSTANTIATE_TEST_SUITE_P(Sets, ErrorStateExistsTest, ::testing::Values(
    ErrorStateCase{"empty", {}, false},
    ErrorStateCase{"fatal", {esFatal}, false},
    ErrorStateCase{"warning", {esWarning}, true},
    ErrorStateCase{"fatal_or_suggestion", {esFatal, esSuggestion}, true}));

TEST(AlertList, ItemAssignCopiesEveryFieldFromAnotherAlertOnly)
{
    TAlertListItem source;
    source.Header = QStringLiteral("H");
    source.Msg = QStringLiteral("M");
    source.ObjectType = otView;
    source.ObjectName = QStringLiteral("v1");
    source.AlertType = esFatal;
    source.IsDrop = true;
    TAlertListItem target;
    target.Assign(&source);
    EXPECT_EQ(target.Header, "H");
    EXPECT_EQ(target.Msg, "M");
    EXPECT_EQ(target.ObjectType, otView);
    EXPECT_EQ(target.ObjectName, "v1");
    EXPECT_EQ(target.AlertType, esFatal);
    EXPECT_TRUE(target.IsDrop);

    // Assign from a plain TCollectionItem leaves the alert's fields unchanged.
    const TCollectionItem other;
    target.Assign(&other);
    EXPECT_EQ(target.Msg, "M");
}

}  // namespace alert_list_test
