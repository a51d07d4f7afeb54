/*
 * Exercises TPoplistMgr, a stack of opened words where each entry keeps a mode and a line number.
 * PopOn stores words in lower case (FirstPopItem gives "begin" for "Begin"), and every lookup or
 * removal compares without case. The tests cover lookups limited to the top or a depth, and
 * removal of one topmost match, of every match, or of a word together with its begin. They also
 * cover the trace text, saving and restoring whole stacks with HoldPopList and RestorePopList, and
 * registration in the class registry.
 */
#include "sqltext/poplist_mgr.h"

#include "core/class_registry.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace poplist_mgr_test {

using enum TCurrentMode;

namespace {

// Pushes the words bottom first, each opened on the line of its position.
void Push(TPoplistMgr& Stack, const std::vector<const char16_t*>& Words)
{
    int line = 1;
    for (const char16_t* word : Words) {
        Stack.PopOn(QStringView(word), cmSelect, line++);
    }
}

// Stack lists words bottom first. Query is a lambda over the const manager, so each case can call
// a different query method and compare its bool with Expected.
struct QueryCase {
    const char* Name;
    std::vector<const char16_t*> Stack;
    std::function<bool(const TPoplistMgr&)> Query;
    bool Expected;
};

void PrintTo(const QueryCase& Case, std::ostream* os)
{
    *os << Case.Name;
}

std::string CaseName(const ::testing::TestParamInfo<QueryCase>& Info)
{
    // The case name becomes the test name suffix, so it must be unique and valid as a gtest name.
    return Info.param.Name;
}

class PoplistQueryTest : public ::testing::TestWithParam<QueryCase> {};

TEST_P(PoplistQueryTest, AnswersByTheCaseRules)
{
    TPoplistMgr stack;
    Push(stack, GetParam().Stack);
    EXPECT_EQ(GetParam().Query(stack), GetParam().Expected);
}

// InPopList with true looks only at the top entry, and with false at every entry. IsInPopList
// checks at most the given number of entries from the top. Depth 1 sees only "begin", depth 2
// reaches "case", and depth 0 still sees the top. Empty stacks answer false to every query.
INSTANTIATE_TEST_SUITE_P(CaseRules, PoplistQueryTest, ::testing::Values(
    QueryCase{"InPopListNextIgnoresCaseOfValue", {u"BEGIN"}, [](const TPoplistMgr& S) { return S.InPopList(u"Begin", true); }, true},
    QueryCase{"InPopListNextLooksAtTopOnly", {u"case", u"begin"}, [](const TPoplistMgr& S) { return S.InPopList(u"CASE", true); }, false},
    QueryCase{"InPopListAnywhere", {u"case", u"begin"}, [](const TPoplistMgr& S) { return S.InPopList(u"CASE", false); }, true},
    QueryCase{"IsLastPop", {u"BEGIN"}, [](const TPoplistMgr& S) { return S.IsLastPop(u"BEGIN"); }, true},
    QueryCase{"IsLastPopOnEmptyStack", {}, [](const TPoplistMgr& S) { return S.IsLastPop(u"begin"); }, false},
    QueryCase{"IsInPopListUpToOne", {u"case", u"begin"}, [](const TPoplistMgr& S) { return S.IsInPopList(u"Case", 1); }, false},
    QueryCase{"IsInPopListUpToTwo", {u"case", u"begin"}, [](const TPoplistMgr& S) { return S.IsInPopList(u"Case", 2); }, true},
    QueryCase{"IsInPopListUpToZeroStillSeesTop", {u"case", u"begin"}, [](const TPoplistMgr& S) { return S.IsInPopList(u"BEGIN", 0); }, true},
    QueryCase{"IsInPopListOnEmptyStack", {}, [](const TPoplistMgr& S) { return S.IsInPopList(u"begin", 5); }, false},
    QueryCase{"SetInPopListAnyOfValues", {u"case", u"begin"}, [](const TPoplistMgr& S) { return S.SetInPopList({u"if", u"CASE"}); }, true},
    QueryCase{"SetInPopListNoneOfValues", {u"case", u"begin"}, [](const TPoplistMgr& S) { return S.SetInPopList({u"if", u"while"}); }, false}), CaseName);

TEST(PoplistMgr, PopOffRemovesTheTopmostEntryWhereverItStands)
{
    TPoplistMgr stack;
    // Bottom to top: begin(1), case(2), begin(3). PopOff removes the topmost match wherever it
    // stands, so "CASE" takes the middle entry.
    Push(stack, {u"begin", u"case", u"begin"});
    EXPECT_TRUE(stack.PopOff(u"CASE"));
    // PopList lists from the top down.
    EXPECT_EQ(stack.PopList(), QStringList({"begin", "begin"}));
    // No case is left, so PopOff answers false and changes nothing.
    EXPECT_FALSE(stack.PopOff(u"case"));
    EXPECT_TRUE(stack.PopOff(u"Begin"));
    EXPECT_EQ(stack.PopLineNum(u"BEGIN"), 1) << "the lower entry stays";
    EXPECT_EQ(stack.PopLineNum(u"case"), -1);
}

TEST(PoplistMgr, PopOffAllRemovesEveryEntryOrEmpties)
{
    TPoplistMgr stack;
    Push(stack, {u"if", u"begin", u"if"});
    // Every "if" goes whatever its depth, and the begin between the two ifs stays.
    stack.PopOffAll(u"IF");
    EXPECT_EQ(stack.PopList(), QStringList({"begin"}));
    // An empty word clears the whole stack.
    stack.PopOffAll(u"");
    EXPECT_EQ(stack.PopCount(), 0);
}

TEST(PoplistMgr, PopOffAllToBeginClosesTheBlockOfTheWord)
{
    TPoplistMgr stack;
    // Top down: if6, while5, if4, begin3, if2, case1. Every if goes, along with begin3, which sits
    // directly on if2. while and case stay.
    Push(stack, {u"case", u"if", u"begin", u"if", u"while", u"if"});
    stack.PopOffAllToBegin(u"IF");
    EXPECT_EQ(stack.PopList(), QStringList({"while", "case"}));

    TPoplistMgr other;
    // Here the begin sits on while, not on an if, so only the if is removed.
    Push(other, {u"while", u"begin", u"if"});
    other.PopOffAllToBegin(u"if");
    EXPECT_EQ(other.PopList(), QStringList({"begin", "while"})) << "the begin of another word stays";
}

TEST(PoplistMgr, TopEntryGivesWordAndMode)
{
    TPoplistMgr stack;
    // An empty stack gives an empty word and the mode cmNone.
    EXPECT_EQ(stack.FirstPopItem(), QString());
    EXPECT_EQ(stack.CurrentPopMode(), cmNone);
    stack.PopOn(u"CASE", cmCast, 7);
    stack.PopOn(u"Begin", cmCreateProc, 9);
    // The top entry is the last one pushed, stored in lower case, and carries its own mode.
    EXPECT_EQ(stack.FirstPopItem(), "begin");
    EXPECT_EQ(stack.CurrentPopMode(), cmCreateProc);
}

TEST(PoplistMgr, StackTraceListsFromTheTop)
{
    TPoplistMgr stack;
    EXPECT_EQ(stack.StackTrace(), QString());
    stack.PopOn(u"begin", cmNone, 3);
    stack.PopOn(u"if", cmNone, 5);
    // The trace runs from the top down. Each entry is preceded by a blank and followed by its line
    // in parentheses, and entries are separated by commas.
    EXPECT_EQ(stack.StackTrace(), " if (5), begin (3)");
}

TEST(PoplistMgr, HeldStacksComeBackInOrderWithModesAndLines)
{
    TPoplistMgr stack;
    stack.PopOn(u"begin", cmDeclare, 2);
    stack.PopOn(u"case", cmSelect, 4);
    // HoldPopList saves the current stack and leaves it empty, so a new stack can be built on top.
    stack.HoldPopList();
    EXPECT_EQ(stack.PopCount(), 0);
    stack.PopOn(u"if", cmNone, 8);
    stack.HoldPopList();

    // Holds come back last saved first. Each restore replaces the current stack whole, with its
    // modes and lines.
    ASSERT_TRUE(stack.RestorePopList());
    EXPECT_EQ(stack.PopList(), QStringList({"if"}));
    ASSERT_TRUE(stack.RestorePopList());
    EXPECT_EQ(stack.PopList(), QStringList({"case", "begin"}));
    EXPECT_EQ(stack.CurrentPopMode(), cmSelect);
    EXPECT_EQ(stack.StackTrace(), " case (4), begin (2)");

    // With nothing held, RestorePopList answers false and leaves the current two entries in place.
    EXPECT_FALSE(stack.RestorePopList()) << "nothing is held any more";
    EXPECT_EQ(stack.PopCount(), 2);
}

TEST(PoplistMgr, IsRegisteredForDescendants)
{
    // The lookup is by class name, and the found info must be able to create an instance.
    const TClassInfo* info = TClassRegistry::Find(u"TPoplistMgr");
    ASSERT_NE(info, nullptr);
    EXPECT_NE(info->CreateInstance(), nullptr);
}

} // namespace

}  // namespace poplist_mgr_test
