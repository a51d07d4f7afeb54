/*
 * Tests TFilterList and TFilterItem by their visible results. Each test builds its own list with
 * AddCondition, describes one table with Named, and checks Eval or a call on one item, so no state
 * passes between tests. Parameterized suites cover every search operator on a name, the AND/OR
 * joining of two conditions, and conditions on the comparison status. Single tests cover forced
 * patterns, errors from bad patterns, the result flags, scoping by object type, Assign and Reset,
 * and the search-value helpers.
 */
#include "project/filter_list.h"

#include <gtest/gtest.h>

#include <ostream>

namespace filter_list_test {

namespace {

// Takes a new item from List.Add and sets it, returning the item for further tuning by the test.
// The tests give fraAnd or fraOr only to a later condition, where it joins that condition to the
// one before.
TFilterItem* AddCondition(TFilterList& List, TFilterObject Object, TFilterOperator Operator, const QString& Value,
                          TFilterRowAction RowAction = fraNone)
{
    TFilterItem* item = List.Add();
    item->FilterObject = Object;
    item->FilterOperator = Operator;
    item->Value = Value;
    item->RowAction = RowAction;
    return item;
}

// Describes a table; Name is the schema and object joined by a dot, so Named("orders", "sales")
// gives "sales.orders". The ObjectType "Table" is what ApplyTo and object-type conditions are
// compared with below.
TFilterCompareValues Named(const QString& ObjectName, const QString& SchemaName = QStringLiteral("dbo"))
{
    TFilterCompareValues values;
    values.ObjectType = QStringLiteral("Table");
    values.Name = SchemaName + u'.' + ObjectName;
    values.ObjectName = ObjectName;
    values.SchemaName = SchemaName;
    return values;
}

// One row of the operator suite: the value and flags of a name condition, the text handed to
// EvalItem and the outcome it must give.
struct OperatorCase {
    TFilterOperator Operator;
    const char* Value;
    bool IgnoreCase;
    bool IgnoreSpaces;
    const char* Subject;
    bool Matches;
};

// Used by gtest to name a failing row; the operator is printed as its enum value.
std::ostream& operator<<(std::ostream& Out, const OperatorCase& Case)
{
    return Out << "op " << Case.Operator << " [" << Case.Value << "] on [" << Case.Subject << "]";
}

class FilterOperatorTest : public ::testing::TestWithParam<OperatorCase> {};

TEST_P(FilterOperatorTest, TestsTheSearchValue)
{
    TFilterList list;
    // EvalItem is called on the item itself, so list settings such as ApplyTo and row joins play
    // no part here.
    TFilterItem* item = AddCondition(list, fioObjectName, GetParam().Operator, QString::fromUtf8(GetParam().Value));
    item->IgnoreCase = GetParam().IgnoreCase;
    item->IgnoreSpaces = GetParam().IgnoreSpaces;
    EXPECT_EQ(item->EvalItem(QString::fromUtf8(GetParam().Subject)), GetParam().Matches);
}

// The two "my table" rows show that IgnoreSpaces drops the spaces of the search value but not of
// the subject. The list operators match whole items only ("sal" is not in "dbo,sales"), an empty
// subject is in no list, and an empty Contains value matches nothing.
INSTANTIATE_TEST_SUITE_P(Operators, FilterOperatorTest, ::testing::Values(
    OperatorCase{foContains, "ORD", true, false, "CustOrders", true},
    OperatorCase{foContains, "ORD", false, false, "CustOrders", false},
    OperatorCase{foNotContains, "ord", true, false, "Customers", true},
    OperatorCase{foStartsWith, "cust", true, false, "CustOrders", true},
    OperatorCase{foNotStartsWith, "cust", true, false, "CustOrders", false},
    OperatorCase{foEndsWith, "orders", true, false, "CustOrders", true},
    OperatorCase{foNotEndsWith, "orders", true, false, "Customers", true},
    OperatorCase{foEqual, "custorders", true, false, "CustOrders", true},
    OperatorCase{foNotEqual, "custorders", true, false, "CustOrders", false},
    OperatorCase{foEqual, "my table", true, true, "mytable", true},
    OperatorCase{foEqual, "my table", true, true, "my table", false},
    OperatorCase{foInList, "dbo,sales", true, false, "sales", true},
    OperatorCase{foInList, "dbo,sales", true, false, "sal", false},
    OperatorCase{foInList, "dbo,sales", true, false, "", false},
    OperatorCase{foNotInList, "dbo,sales", true, false, "sal", true},
    OperatorCase{foNotInList, "dbo,sales", true, false, "", true},
    OperatorCase{foRegEx, "^cust.*s$", true, false, "CustOrders", true},
    OperatorCase{foRegEx, "^ord", true, false, "CustOrders", false},
    OperatorCase{foContains, "", true, false, "anything", false}));

TEST(FilterItemTest, ForcedPatternsReplaceTheFirstFourOperators)
{
    TFilterList list;
    // Set before Add, so the new item takes the list's ForceRegEx, as the next check expects.
    list.ForceRegEx = true;
    TFilterItem* item = AddCondition(list, fioObjectName, foEqual, QStringLiteral("^cust"));
    EXPECT_TRUE(list.Eval(Named(QStringLiteral("CustOrders"))));
    EXPECT_TRUE(item->ForceRegEx);
    // With the pattern forced, NotEqual still matches CustOrders, so the operator's negation is
    // not applied.
    item->FilterOperator = foNotEqual;
    EXPECT_TRUE(list.Eval(Named(QStringLiteral("CustOrders"))));

    // Object-type conditions are never patterns.
    TFilterList types;
    types.ForceRegEx = true;
    // Read as a pattern, "tab.e" would match "Table"; the false result shows the type was compared
    // as plain text.
    AddCondition(types, fioObjectType, foEqual, QStringLiteral("tab.e"));
    EXPECT_FALSE(types.Eval(Named(QStringLiteral("x"))));
}

TEST(FilterItemTest, APatternThatDoesNotCompileIsRefusedNamingTheCondition)
{
    for (const bool forced : {false, true}) {
        TFilterList list;
        list.ForceRegEx = forced;
        // When forced, foContains is used so that the pattern comes only from ForceRegEx.
        AddCondition(list, fioSchemaName, forced ? foContains : foRegEx, QStringLiteral("sales[0-9"));
        try {
            // The schema name equals the value, so a plain text comparison would succeed quietly
            // instead of throwing.
            list.Eval(Named(QStringLiteral("Orders"), QStringLiteral("sales[0-9")));
            ADD_FAILURE() << "the pattern was taken as plain text";
        } catch (const EFilterListError& e) {
            // The message must name the compared part ("schema name") and quote the value.
            const QString text = QString::fromUtf8(e.what());
            EXPECT_TRUE(text.contains(QStringLiteral("schema name"))) << e.what();
            EXPECT_TRUE(text.contains(QStringLiteral("\"sales[0-9\""))) << e.what();
        }
    }
}

TEST(FilterItemTest, ResultFlagsAreFourCharacters)
{
    TFilterItem item;
    EXPECT_FALSE(item.HasResultFilters());
    // Positions are 1-based: setting 3 marks the third of four characters, giving "0010".
    // Positions 0 and 5 fall outside 1..4 and change nothing.
    item.SetResultFilter(3, true);
    item.SetResultFilter(5, true);
    item.SetResultFilter(0, true);
    EXPECT_EQ(item.ResultFilterItems, QStringLiteral("0010"));
    EXPECT_TRUE(item.GetResultFilter(3));
    EXPECT_FALSE(item.GetResultFilter(5));
    EXPECT_TRUE(item.HasResultFilters());
    item.SetResultFilter(3, false);
    // With its only set flag cleared, the item reports no result filters again.
    EXPECT_FALSE(item.HasResultFilters());
}

TEST(FilterListTest, AnEmptyListMatchesAndASkippedOnlyConditionDoesNot)
{
    TFilterList list;
    // A list with no conditions matches any object.
    EXPECT_TRUE(list.Eval(Named(QStringLiteral("t"))));
    AddCondition(list, fioObjectName, foEqual, QStringLiteral("t"));
    TFilterCompareValues values = Named(QStringLiteral("t"));
    // ObjectTypeOnly skips the name condition; a list whose every condition is skipped does not
    // match.
    values.ObjectTypeOnly = true;
    EXPECT_FALSE(list.Eval(values));
}

// One row of the join suite; each row is run twice, with a name and then a data condition first.
struct ChainCase {
    TFilterRowAction Join;
    const char* First;    // name the first condition matches
    const char* Second;   // schema the second condition matches
    bool Matches;         // for the object sales.orders
};

std::ostream& operator<<(std::ostream& Out, const ChainCase& Case)
{
    return Out << Case.First << (Case.Join == fraAnd ? " AND " : " OR ") << Case.Second;
}

class FilterChainTest : public ::testing::TestWithParam<ChainCase> {};

TEST_P(FilterChainTest, AndAndOrJoinConditionsInOrder)
{
    for (const TFilterObject firstObject : {fioObjectName, fioData}) {
        SCOPED_TRACE(firstObject == fioData ? "data condition first" : "name condition first");
        TFilterList list;
        // A data condition other than a text search names the object or its schema.
        AddCondition(list, firstObject, foEqual, QLatin1String(GetParam().First));
        AddCondition(list, fioSchemaName, foEqual, QLatin1String(GetParam().Second), GetParam().Join);
        // With foEqual, the data condition compares the object name here, so both passes must give
        // the same result.
        EXPECT_EQ(list.Eval(Named(QStringLiteral("orders"), QStringLiteral("sales"))), GetParam().Matches);
    }
}

INSTANTIATE_TEST_SUITE_P(Joins, FilterChainTest, ::testing::Values(
    ChainCase{fraAnd, "orders", "sales", true},
    ChainCase{fraAnd, "orders", "hr", false},
    ChainCase{fraAnd, "items", "sales", false},
    ChainCase{fraOr, "orders", "hr", true},
    ChainCase{fraOr, "items", "sales", true},
    ChainCase{fraOr, "items", "hr", false}));

TEST(FilterListTest, ATrueConditionBeforeOrEndsWithoutTheRest)
{
    TFilterList list;
    AddCondition(list, fioObjectName, foEqual, QStringLiteral("orders"));
    // Evaluation runs left to right with no precedence. "orders" is met and the next row is OR, so
    // Eval returns true there; the trailing AND "nowhere", which would be false, is never reached.
    AddCondition(list, fioSchemaName, foEqual, QStringLiteral("hr"), fraOr);
    AddCondition(list, fioSchemaName, foEqual, QStringLiteral("nowhere"), fraAnd);
    EXPECT_TRUE(list.Eval(Named(QStringLiteral("orders"), QStringLiteral("sales"))));
}

TEST(FilterListTest, DataTextSearchesReadTheData)
{
    TFilterList list;
    AddCondition(list, fioData, foContains, QStringLiteral("getdate"));
    TFilterCompareValues values = Named(QStringLiteral("v1"));
    // With Data empty, the text search has nothing to find.
    EXPECT_FALSE(list.Eval(values));
    values.Data = QStringLiteral("SELECT GETDATE()");
    // "getdate" finds "GETDATE()", so a new item ignores case unless told otherwise.
    EXPECT_TRUE(list.Eval(values));
    EXPECT_TRUE(list.HasDataFilter());
    EXPECT_FALSE(list.HasObjectTypeFilter());
}

TEST(FilterListTest, ConditionsForAnotherObjectTypeAreNotMet)
{
    TFilterList list;
    // A condition limited to views is not met by a table, so the list does not match.
    AddCondition(list, fioObjectName, foContains, QStringLiteral("o"))->ApplyTo = QStringLiteral("View");
    EXPECT_FALSE(list.Eval(Named(QStringLiteral("orders"))));
    list.GetItem(0)->ApplyTo = QStringLiteral("Table");
    EXPECT_TRUE(list.Eval(Named(QStringLiteral("orders"))));
}

struct ResultCase {
    bool SystemFilter;
    const char* Flags;
    const char* Value;
    TFilterOperator Operator;
    int Result;
    bool Matches;
};

class ResultConditionTest : public ::testing::TestWithParam<ResultCase> {};

// A single fioResult condition; the status checked is TFilterCompareValues::Result.
TEST_P(ResultConditionTest, MatchesTheComparisonStatus)
{
    TFilterList list;
    TFilterItem* item = AddCondition(list, fioResult, GetParam().Operator, QLatin1String(GetParam().Value));
    item->SystemFilter = GetParam().SystemFilter;
    item->ResultFilterItems = QLatin1String(GetParam().Flags);
    TFilterCompareValues values = Named(QStringLiteral("t"));
    values.Result = GetParam().Result;
    EXPECT_EQ(list.Eval(values), GetParam().Matches);
}

// System filters choose statuses by the four flags; the other rows read Value as a number. The
// statuses each one meets are listed as the expectations give them.
INSTANTIATE_TEST_SUITE_P(Statuses, ResultConditionTest, ::testing::Values(
    ResultCase{true, "1000", "", foInList, 1, true},
    ResultCase{true, "1000", "", foInList, 5, true},
    ResultCase{true, "1000", "", foInList, 4, false},
    ResultCase{true, "0101", "", foInList, 4, true},
    ResultCase{true, "0101", "", foNotInList, 4, false},
    ResultCase{false, "0000", "0", foEqual, 3, true},
    ResultCase{false, "0000", "1", foEqual, 4, true},
    ResultCase{false, "0000", "3", foEqual, 1, true},
    ResultCase{false, "0000", "3", foEqual, 2, false},
    // Not a number: the result so far (false for a list with conditions) stays.
    ResultCase{false, "0000", "x", foEqual, 1, false}));

TEST(FilterListTest, AssignCopiesConditionsAndSettings)
{
    TFilterList source;
    source.FilterAction = faSelection;
    source.PostSelectAction = saDoCheck;
    source.Persist = true;
    source.ForceRegEx = true;
    TFilterItem* item = AddCondition(source, fioSchemaName, foStartsWith, QStringLiteral("s"), fraOr);
    item->ForceRegEx = true;
    item->SetResultFilter(2, true);

    TFilterList copy;
    AddCondition(copy, fioObjectName, foEqual, QStringLiteral("old"));
    // Assign replaces the old "old" condition, leaving exactly one, and copies the actions and
    // Persist, but not ForceRegEx, either on the list or on its items.
    copy.Assign(&source);
    EXPECT_EQ(copy.FilterAction, faSelection);
    EXPECT_EQ(copy.PostSelectAction, saDoCheck);
    EXPECT_TRUE(copy.Persist);
    EXPECT_FALSE(copy.ForceRegEx);
    ASSERT_EQ(copy.Count(), 1);
    EXPECT_EQ(copy.GetItem(0)->FilterOperator, foStartsWith);
    EXPECT_EQ(copy.GetItem(0)->RowAction, fraOr);
    // The flag set at position 2 shows as the second character.
    EXPECT_EQ(copy.GetItem(0)->ResultFilterItems, QStringLiteral("0100"));
    EXPECT_FALSE(copy.GetItem(0)->ForceRegEx);

    copy.Reset();
    // Reset brings the two actions back to faInclude and saNone.
    EXPECT_EQ(copy.FilterAction, faInclude);
    EXPECT_EQ(copy.PostSelectAction, saNone);
}

TEST(FilterListTest, SearchValueHelpers)
{
    TFilterCompareValues source = Named(QStringLiteral("t"));
    source.Result = 3;
    source.ObjectTypeOnly = true;
    TFilterCompareValues target;
    // The copy takes the names and Result but leaves ObjectTypeOnly false, as a new value has it.
    CopyFilterCompareValues(source, target);
    EXPECT_EQ(target.Name, source.Name);
    EXPECT_EQ(target.Result, 3);
    EXPECT_FALSE(target.ObjectTypeOnly);
    // Emptying clears the names, sets Result to 0 and clears ObjectTypeOnly.
    EmptySearchValues(source);
    EXPECT_TRUE(source.ObjectName.isEmpty());
    EXPECT_EQ(source.Result, 0);
    EXPECT_FALSE(source.ObjectTypeOnly);
}

} // namespace

}  // namespace filter_list_test
