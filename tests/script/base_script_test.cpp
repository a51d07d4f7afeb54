/*
 * Exercises the script-building base class through a small subclass that writes square brackets
 * and a GO batch separator, so quoting and separator behaviour can be checked without a real
 * dialect. Most tests fill one or more of the five row lists (pre, transaction-pre, main, post,
 * transaction-post) through SetRows, call one method, and compare what Rows reads back.
 * Table-driven suites cover how AddStr ends lines, which list a forced separator lands in, how
 * AddRow ends statements and how the option questions answer. The remaining tests cover merging
 * and clearing the lists, owner quoting and mapping, renamed-table names, transaction depth and
 * the abstract Describe calls.
 */
#include "script/base_script.h"

#include "core/qstring_printer.h"
#include "project/map_list.h"
#include "project/options/options.h"

#include <gtest/gtest.h>

#include <functional>

namespace base_script_test {

namespace {

// A dialect with brackets and a batch separator, as the SQL Server classes
// write them.
class TBracketScript : public TBaseScript {
public:
    // Every dependency is passed as null; tests that need options or a map list set them
    // afterwards through SetOptions and SetMapList.
    TBracketScript() : TBaseScript(nullptr, nullptr, nullptr, nullptr, nullptr) {}

    QString LeftBracket() const override { return QStringLiteral("["); }
    QString RightBracket() const override { return QStringLiteral("]"); }
    // AddTo chooses the target: a given list gets the GO row directly, while null sends it through
    // AddStr into whichever list is current.
    void AddGo(TStringList* AddTo) override
    {
        if (AddTo) {
            AddTo->Add(QStringLiteral("GO"));
        } else {
            AddStr(QStringLiteral("GO"));
        }
    }
};

// Reads a list back as plain strings so gtest can compare and print whole lists at once.
QStringList Rows(const TStringList& List)
{
    return List.ToStringList();
}

// Replaces a list's rows wholesale, so each test starts from exactly the rows it names.
void SetRows(TStringList& List, const QStringList& Rows)
{
    List.Clear();
    for (const QString& row : Rows) {
        List.Add(row);
    }
}

// ---------------------------------------------------------------------------
// AddStr

struct AddStrCase {
    const char* Name;
    QStringList Before;
    QString Value;
    TEOC EOC;
    // When true the case expects every row of the list joined into one, as RawJoinsEverything
    // shows.
    bool Raw;
    QStringList After;
    // Expected return value; in every case below it equals the row count of Before minus one, so
    // -1 for an empty list and 2 for three rows, that is the index of the last row present before
    // the call.
    int Result;
};

class AddStrTest : public ::testing::TestWithParam<AddStrCase> {};

TEST_P(AddStrTest, EndsTheLineAsAsked)
{
    const AddStrCase& c = GetParam();
    TBracketScript script;
    // Before goes into the main list, which is where AddStr with ttNah writes in these cases and
    // what Script() returns.
    SetRows(script.GetStringList(ttStd), c.Before);
    EXPECT_EQ(script.AddStr(c.Value, c.EOC, ttNah, c.Raw), c.Result);
    EXPECT_EQ(Rows(script.Script()), c.After);
}

// Notable expectations: a blank after a semicolon hides it, so a second one is appended;
// tePreComma and tePreSemi mark the last non-blank earlier row rather than the new one, and add
// nothing when there is no such row or only one row; a value already reading go, in any case, gets
// no extra GO; multi-line values split on both CRLF and LF.
INSTANTIATE_TEST_SUITE_P(Endings, AddStrTest, ::testing::Values(
    AddStrCase{"SemiAdded", {}, "select 1", teSemi, false, {"select 1;"}, -1},
    AddStrCase{"SemiKept", {"x"}, "select 1;", teSemi, false, {"x", "select 1;"}, 0},
    AddStrCase{"SemiAfterTrailingBlank", {}, "select 1; ", teSemi, false, {"select 1; ;"}, -1},
    AddStrCase{"SemiCRLF", {}, "a", teSemiCRLF, false, {"a;"}, -1},
    AddStrCase{"NoEnding", {"a", "b"}, "c", teNone, false, {"a", "b", "c"}, 1},
    AddStrCase{"MultiLineValue", {}, "a\r\nb\nc", teNo, false, {"a", "b", "c"}, -1},
    AddStrCase{"PreComma", {"(", "a int"}, "b int", tePreComma, false, {"(", "a int,", "b int"}, 1},
    AddStrCase{"PreCommaKept", {"(", "a int, "}, "b int", tePreComma, false, {"(", "a int, ", "b int"}, 1},
    AddStrCase{"PreCommaNeedsTwoRows", {"a int"}, "b int", tePreComma, false, {"a int", "b int"}, 0},
    AddStrCase{"PreSemiOnLastNonBlank", {"a", "b", "  "}, "c", tePreSemi, false, {"a", "b;", "  ", "c"}, 2},
    AddStrCase{"PreSemiKept", {"a", "b; "}, "c", tePreSemi, false, {"a", "b; ", "c"}, 1},
    AddStrCase{"PreSemiAllBlank", {"", " "}, "c", tePreSemi, false, {"", " ", "c"}, 1},
    AddStrCase{"RawJoinsEverything", {"a", "b"}, "c", teNone, true, {"abc"}, 1},
    AddStrCase{"GoAdded", {"a"}, "b", teGO, false, {"a", "b", "GO"}, 0},
    AddStrCase{"GoNotRepeated", {}, "go", teGO, false, {"go"}, -1},
    AddStrCase{"SemiGo", {}, "b", teSemiGo, false, {"b;", "GO"}, -1}),
    [](const ::testing::TestParamInfo<AddStrCase>& Info) { return std::string(Info.param.Name); });

TEST(AddStrsTest, AppendsEveryRowToTheChosenListAndSeparatesOnce)
{
    TBracketScript script;
    TStringList rows;
    rows.Add("a");
    rows.Add("b");
    // teNone with ttPost puts both rows into the post list and adds nothing after them.
    script.AddStrs(rows, teNone, ttPost);
    EXPECT_EQ(Rows(script.PostScript()), (QStringList{"a", "b"}));
    // With no forced list the rows go to the main list, followed by a single GO for the whole
    // batch rather than one per row.
    script.AddStrs(rows, teGO);
    EXPECT_EQ(Rows(script.Script()), (QStringList{"a", "b", "GO"}));
    // An empty list adds no rows and no second GO.
    script.AddStrs(TStringList(), teGO);
    EXPECT_EQ(Rows(script.Script()), (QStringList{"a", "b", "GO"}));
}

// A separator asked for together with a forced list ends that list's batch;
// the current list keeps what it held.
struct ForcedGoCase {
    const char* Name;
    TToStringList Current;
    TToStringList Forced;
    bool Rows;   // AddStrs instead of AddStr
};

class ForcedGoTest : public ::testing::TestWithParam<ForcedGoCase> {};

TEST_P(ForcedGoTest, SeparatorFollowsTheRowsIntoTheForcedList)
{
    const ForcedGoCase& c = GetParam();
    TBracketScript script;
    // The current list is set explicitly so the test can check afterwards that writing to a forced
    // list neither fills nor switches it.
    script.CurrentSetMode = c.Current;
    SetRows(script.GetStringList(c.Current), {"current"});
    if (c.Rows) {
        TStringList rows;
        rows.Add("a");
        rows.Add("b");
        script.AddStrs(rows, teGO, c.Forced);
        EXPECT_EQ(Rows(script.GetStringList(c.Forced)), (QStringList{"a", "b", "GO"}));
    } else {
        // teSemiGo gives the row its semicolon and then a GO, both in the forced list.
        script.AddStr("a", teSemiGo, c.Forced);
        EXPECT_EQ(Rows(script.GetStringList(c.Forced)), (QStringList{"a;", "GO"}));
    }
    EXPECT_EQ(Rows(script.GetStringList(c.Current)), QStringList{"current"});
    EXPECT_EQ(script.CurrentSetMode, c.Current);
}

INSTANTIATE_TEST_SUITE_P(Lists, ForcedGoTest, ::testing::Values(
    ForcedGoCase{"StdIntoPost", ttStd, ttPost, false},
    ForcedGoCase{"PostIntoStd", ttPost, ttStd, false},
    ForcedGoCase{"StdIntoPre", ttStd, ttPre, false},
    ForcedGoCase{"StdIntoTransactionPost", ttStd, ttTranPost, false},
    ForcedGoCase{"RowsStdIntoPost", ttStd, ttPost, true},
    ForcedGoCase{"RowsPreIntoTransactionPre", ttPre, ttTranPre, true}),
    [](const ::testing::TestParamInfo<ForcedGoCase>& Info) { return std::string(Info.param.Name); });

TEST(DelStrTest, DeletesOnlyARowInRange)
{
    TBracketScript script;
    SetRows(script.GetStringList(ttPre), {"a", "b"});
    // Indexes past the end and below zero are expected to be ignored; only index 0 removes a row.
    script.DelStr(5, ttPre);
    script.DelStr(-1, ttPre);
    script.DelStr(0, ttPre);
    EXPECT_EQ(Rows(script.PreScript()), (QStringList{"b"}));
}

// ---------------------------------------------------------------------------
// AddRow

struct AddRowCase {
    const char* Name;
    QStringList Before;
    QString Value;
    bool AddSemi;
    QStringList After;
};

class AddRowTest : public ::testing::TestWithParam<AddRowCase> {};

TEST_P(AddRowTest, EndsTheStatementOutsideComments)
{
    const AddRowCase& c = GetParam();
    TBracketScript script;
    // The post list is made current, so AddRow, which takes no list, is expected to write there.
    script.CurrentSetMode = ttPost;
    SetRows(script.GetStringList(ttPost), c.Before);
    // Only the last flag varies between cases; it asks for the statement to be ended with a
    // semicolon.
    script.AddRow(c.Value, false, false, c.AddSemi);
    EXPECT_EQ(Rows(script.PostScript()), c.After);
}

// Trailing blanks are dropped before the semicolon; a row holding a -- comment gets the semicolon
// on a row of its own, because on the same row it would be part of the comment; an empty value
// after a blank row adds nothing at all.
INSTANTIATE_TEST_SUITE_P(Rows, AddRowTest, ::testing::Values(
    AddRowCase{"Plain", {"a"}, "b", false, {"a", "b"}},
    AddRowCase{"SemiAppended", {}, "select 1  ", true, {"select 1;"}},
    AddRowCase{"SemiKept", {}, "select 1;", true, {"select 1;"}},
    AddRowCase{"CommentGetsOwnRow", {}, "  -- the end", true, {"  -- the end", ";"}},
    AddRowCase{"ShortCommentGetsOwnRow", {}, "--", true, {"--", ";"}},
    AddRowCase{"BlankLastRowUntouched", {"a", ""}, "", true, {"a", ""}}),
    [](const ::testing::TestParamInfo<AddRowCase>& Info) { return std::string(Info.param.Name); });

// ---------------------------------------------------------------------------
// Separators, semicolons and blank lines

struct FoundGoCase {
    const char* Name;
    QStringList Rows;
    bool Found;
};

class FoundGoTest : public ::testing::TestWithParam<FoundGoCase> {};

TEST_P(FoundGoTest, LooksBackPastBlankRows)
{
    TBracketScript script;
    SetRows(script.GetStringList(ttStd), GetParam().Rows);
    // A null list means the current list, which here is the main one, so both calls must give the
    // same answer.
    EXPECT_EQ(script.FoundGo(nullptr), GetParam().Found);
    EXPECT_EQ(script.FoundGo(&script.Script()), GetParam().Found);
}

// A GO is recognised with surrounding blanks and in lower case, but only as a whole row and only
// when no non-blank row follows it.
INSTANTIATE_TEST_SUITE_P(Lists, FoundGoTest, ::testing::Values(
    FoundGoCase{"GoThenBlanks", {"select 1", " go ", "", "  "}, true},
    FoundGoCase{"RowAfterGo", {"GO", "select 1"}, false},
    FoundGoCase{"Empty", {}, false},
    FoundGoCase{"GoInsideARow", {"GOTO x"}, false}),
    [](const ::testing::TestParamInfo<FoundGoCase>& Info) { return std::string(Info.param.Name); });

TEST(FoundGoTest, NoListWithoutCurrentList)
{
    TBracketScript script;
    SetRows(script.GetStringList(ttStd), {"GO"});
    // With no current list a null argument leaves nothing to search, so the GO in the main list is
    // not seen.
    script.CurrentSetMode = ttNah;
    EXPECT_FALSE(script.FoundGo(nullptr));
}

TEST(FoundSemiTest, LooksAtTheLastCharacterOfNonBlankText)
{
    // Only the very last character counts: a trailing space hides the semicolon, and blank or
    // empty text never ends in one.
    EXPECT_TRUE(TBaseScript::FoundSemi("a;"));
    EXPECT_FALSE(TBaseScript::FoundSemi("a; "));
    EXPECT_FALSE(TBaseScript::FoundSemi("   "));
    EXPECT_FALSE(TBaseScript::FoundSemi(""));
}

TEST(KillUnwantedCommaTest, RemovesTheLastCommaBeforeTrailingWhiteSpace)
{
    TBracketScript script;
    SetRows(script.GetStringList(ttStd), {"a,", "b,  ", "  "});
    // The comma goes from the last non-blank row only, keeping the blanks after it; the earlier
    // row a, keeps its comma.
    script.KillUnwantedComma();
    EXPECT_EQ(Rows(script.Script()), (QStringList{"a,", "b  ", "  "}));
    // Repeating the call changes nothing, because the last non-blank row no longer ends in a
    // comma.
    script.KillUnwantedComma();
    EXPECT_EQ(Rows(script.Script()), (QStringList{"a,", "b  ", "  "}));
}

TEST(ClearFirstBlankLinesTest, DropsOnlyLeadingBlankRows)
{
    // Leading blank rows, even with spaces, are dropped; the inner blank row stays and the result
    // ends in CRLF; text of nothing but blank rows gives an empty string.
    EXPECT_EQ(TBaseScript::ClearFirstBlankLines("\r\n  \r\nx\r\n\r\ny"), QStringLiteral("x\r\n\r\ny\r\n"));
    EXPECT_EQ(TBaseScript::ClearFirstBlankLines(" \r\n"), QString());
}

// ---------------------------------------------------------------------------
// The five lists together

class ScriptListsTest : public ::testing::Test {
protected:
    // Each list gets one distinct letter, so the order of letters after a call shows where each
    // list's rows went.
    ScriptListsTest()
    {
        SetRows(Script.GetStringList(ttPre), {"a"});
        SetRows(Script.GetStringList(ttTranPre), {"b"});
        SetRows(Script.GetStringList(ttStd), {"c"});
        SetRows(Script.GetStringList(ttPost), {"d"});
        SetRows(Script.GetStringList(ttTranPost), {"e"});
    }

    TBracketScript Script;
};

TEST_F(ScriptListsTest, MergeFoldsTheSideListsAroundTheMainText)
{
    // The expected order is pre, transaction-pre, main, post, transaction-post, and the four side
    // lists end empty.
    Script.MergeAllStrs({});
    EXPECT_EQ(Rows(Script.Script()), (QStringList{"a", "b", "c", "d", "e"}));
    EXPECT_EQ(Script.PreScript().Count() + Script.PreTransScript().Count() + Script.PostScript().Count() +
                  Script.PostTransScript().Count(),
              0);
}

TEST_F(ScriptListsTest, MergeLeavesExcludedListsApart)
{
    // Lists named in the set keep their rows and are left out of the merge.
    Script.MergeAllStrs({ttPre, ttTranPost});
    EXPECT_EQ(Rows(Script.Script()), (QStringList{"b", "c", "d"}));
    EXPECT_EQ(Rows(Script.PreScript()), (QStringList{"a"}));
    EXPECT_EQ(Rows(Script.PostTransScript()), (QStringList{"e"}));
}

TEST_F(ScriptListsTest, ClearAllScriptRespectsIgnoreClear)
{
    // With IgnoreClear set the call is expected to leave all five rows in place.
    Script.IgnoreClear = true;
    Script.ClearAllScript();
    EXPECT_EQ(Script.Script().Count() + Script.PreScript().Count() + Script.PreTransScript().Count() +
                  Script.PostScript().Count() + Script.PostTransScript().Count(),
              5);
    Script.IgnoreClear = false;
    Script.ClearAllScript();
    EXPECT_EQ(Script.Script().Count() + Script.PreScript().Count() + Script.PreTransScript().Count() +
                  Script.PostScript().Count() + Script.PostTransScript().Count(),
              0);
}

TEST_F(ScriptListsTest, AddAllStrsGroupsOrFlattens)
{
    TBracketScript grouped;
    // With these flags each side list is copied into its own list and the main list of the new
    // script stays empty.
    grouped.AddAllStrs(Script, false, true);
    EXPECT_EQ(Rows(grouped.Script()), QStringList());
    EXPECT_EQ(Rows(grouped.PreTransScript()), (QStringList{"b"}));
    EXPECT_EQ(Rows(grouped.PostScript()), (QStringList{"d"}));

    TBracketScript scripter;
    // In scripter mode the lists stay apart even with the flags that flatten them in the default
    // mode below.
    scripter.GenScriptMode = gsmScripter;
    scripter.AddAllStrs(Script, true, false);
    EXPECT_EQ(Rows(scripter.Script()), (QStringList{"c"}));
    EXPECT_EQ(Rows(scripter.PreScript()), (QStringList{"a"}));

    TBracketScript flat;
    flat.AddAllStrs(Script, true, false);
    // Flattened, the transaction-pre row comes before the pre row, unlike the order MergeAllStrs
    // gives.
    EXPECT_EQ(Rows(flat.Script()), (QStringList{"b", "a", "c", "d", "e"}));
    EXPECT_EQ(flat.PreScript().Count(), 0);
}

TEST_F(ScriptListsTest, TextFormsOfTheMainList)
{
    SetRows(Script.GetStringList(ttStd), {"select 1", "  "});
    // ScriptAsText ends every row, the blank one included, with CRLF; ScriptAsSingleLine is
    // expected to give only the text, without the trailing blank row.
    EXPECT_EQ(Script.ScriptAsText(), QStringLiteral("select 1\r\n  \r\n"));
    EXPECT_EQ(Script.ScriptAsSingleLine(), QStringLiteral("select 1"));
}

// ---------------------------------------------------------------------------
// Names and settings

TEST(GenRecreateTableNameTest, PrefixesNamesThatStayWithin128Characters)
{
    TBracketScript script;
    // The prefix is 11 characters, so names up to 117 characters are simply prefixed: 11 + 117 =
    // 128.
    EXPECT_EQ(script.GenRecreateTableName("T"), QStringLiteral("_zarvo_xxx_T"));
    EXPECT_EQ(script.GenRecreateTableName(QString(117, u'n')), QStringLiteral("_zarvo_xxx_") + QString(117, u'n'));
}

TEST(GenRecreateTableNameTest, LongNamesStayWithin128CharactersAndApart)
{
    TBracketScript script;
    // Longer names must still give exactly 128 characters, starting with the prefix and the start
    // of the name.
    const QString longest = script.GenRecreateTableName(QString(128, u'n'));
    EXPECT_EQ(longest.size(), 128);
    EXPECT_TRUE(longest.startsWith(QStringLiteral("_zarvo_xxx_nnn")));
    EXPECT_EQ(script.GenRecreateTableName(QString(118, u'n')).size(), 128);
    // Names differing only in their last character must still give different results, and the same
    // input the same result.
    const QString a = script.GenRecreateTableName(QString(127, u'n') + u'a');
    const QString b = script.GenRecreateTableName(QString(127, u'n') + u'b');
    EXPECT_EQ(a.size(), 128);
    EXPECT_NE(a, b);
    EXPECT_EQ(script.GenRecreateTableName(QString(127, u'n') + u'a'), a) << "the same name gives the same name";
    // A character outside the basic plane is never cut in half.
    const QString astral = QString(107, u'n') + QString::fromUtf8("ð") + QString(20, u'n');
    const QString cut = script.GenRecreateTableName(astral);
    EXPECT_LE(cut.size(), 128);
    // The test takes the first underscore after the prefix as the end of the kept part of the name
    // and checks that the character before it is not a high surrogate.
    EXPECT_FALSE(cut[cut.indexOf(u'_', 11) - 1].isHighSurrogate());
}

TEST(OwnerNameTest, QuotesHostileNamesSoTheyCannotLeaveTheirBrackets)
{
    TBracketScript script;
    // A closing bracket inside a name is doubled, so it cannot end the bracketed name early; an
    // empty owner leaves only the table name.
    EXPECT_EQ(script.DisplayOwnerName("a]b", "x]y"), QStringLiteral("[a]]b].[x]]y]"));
    EXPECT_EQ(script.DisplayOwnerName("", "t"), QStringLiteral("[t]"));
    // In these calls one flag combination returns the name unchanged, even with a bracket in it,
    // another adds a trailing dot, and another brackets it.
    EXPECT_EQ(script.MapOwner("o]", false, true, true), QStringLiteral("o]"));
    EXPECT_EQ(script.MapOwner("o", false, true, false), QStringLiteral("o."));
    EXPECT_EQ(script.MapOwner("o", false, false, true), QStringLiteral("[o]"));
}

TEST(OwnerNameTest, MapsOwnersAndDropsThemWhenOwnersAreIgnored)
{
    TMapList map;
    // An active map list renaming owner dbo to sales; DisplayOwnerName is expected to apply it
    // while owners are not ignored.
    map.SetActive(true);
    TMapItem* pair = map.Add();
    pair->SetSourceName("dbo");
    pair->SetTargetName("sales");
    TOptions options;
    options.SetOptionsType(otSSComp);
    options.GetCompareOptions()->IgnoreOwners = false;
    TBracketScript script;
    script.SetMapList(&map);
    script.SetOptions(&options);
    EXPECT_EQ(script.DisplayOwnerName("dbo", "t"), QStringLiteral("[sales].[t]"));
    // Once owners are ignored the owner is dropped entirely, and MapOwner with its second flag set
    // gives an empty string.
    options.GetCompareOptions()->IgnoreOwners = true;
    EXPECT_EQ(script.DisplayOwnerName("dbo", "t"), QStringLiteral("[t]"));
    EXPECT_EQ(script.MapOwner("dbo", true, false, false), QString());
}

TEST(SetOptionsTest, TakesHintsAndIndentFromTheScriptOptions)
{
    TOptions options;
    options.SetOptionsType(otSSComp);
    // AddComments turns on ShowHints and IndentSpaces sets the width of ISpaces, here five spaces.
    options.GetScriptOptions()->AddComments = true;
    options.GetScriptOptions()->IndentSpaces = 5;
    TBracketScript script;
    script.SetOptions(&options);
    EXPECT_TRUE(script.ShowHints);
    EXPECT_EQ(script.ISpaces(), QStringLiteral("     "));

    TBracketScript copy;
    script.AsAlter = true;
    script.TempTableName = "tmp";
    script.CurrentSetMode = ttPost;
    // SetItems is expected to copy the flags, the options pointer itself, the temporary table name
    // and the current list.
    copy.SetItems(script);
    EXPECT_TRUE(copy.AsAlter);
    EXPECT_EQ(copy.Options(), &options);
    EXPECT_EQ(copy.TempTableName, QStringLiteral("tmp"));
    EXPECT_EQ(copy.CurrentSetMode, ttPost);
}

TEST(AbstractDescribeTest, NamesTheMissingDescriptionWithoutAReference)
{
    TBracketScript script;
    try {
        // The base Describe has no class to describe and must throw EScriptError with this exact
        // text.
        script.Describe();
        FAIL() << "Describe of the base class must raise";
    } catch (const EScriptError& error) {
        EXPECT_STREQ(error.what(), "Abstraction Error: Attempting to Describe an object that has not been defined "
                                   "as a known class - internal error");
    }
    EXPECT_THROW(script.DescribeDrop(nullptr), EScriptError);
    EXPECT_THROW(script.DescribeAlter(nullptr, 0), EScriptError);
}

TEST(TransactionTextsTest, BaseWritesNothingButKeepsTheDepth)
{
    TBracketScript script;
    // The base class writes no transaction text but still tracks the depth: after a restart it
    // reads 2, after commit, test error and pause it reads -1, and the start settings reset it to
    // 0.
    EXPECT_EQ(script.DescribeStartTrans(), QString());
    script.DescribeRestartTrans();
    EXPECT_EQ(script.CurrentTransCount(), 2);
    script.DescribeCommit();
    script.DescribeTestError(false);
    script.DescribePauseTrans();
    EXPECT_EQ(script.CurrentTransCount(), -1);
    script.DescribeScriptStartSettings();
    EXPECT_EQ(script.CurrentTransCount(), 0);
}

TEST(ConvertDefinitionTest, ConvertsAndKeepsTheHeaderFlag)
{
    TBracketScript script;
    bool hasCreate = false;
    // The definition starts with CREATE, so the flag is expected to come back true, and the select
    // text must survive the conversion.
    const QString converted = script.ConvertDefinition(ctSqlSvr, "CREATE VIEW dbo.V AS SELECT 1 AS A", "V", true,
                                                       nullptr, 0, hasCreate);
    EXPECT_TRUE(hasCreate);
    EXPECT_TRUE(converted.contains("SELECT 1 AS A")) << converted.toStdString();
}

// ---------------------------------------------------------------------------
// Option questions

struct WantCase {
    const char* Name;
    TOptionsType Type;   // otNone: no options at all
    bool OnInternal;     // the flags are set on the internal options
    // Sets the chosen ignore flags on either the table and compare options in force or the
    // internal ones.
    std::function<void(TBaseTableOptions&, TBaseCompareOptions&)> Set;
    TGenScriptMode Mode;
    // The answers of the six questions (index constraints asked for some
    // and for all).
    bool Check, Ext, FKNames, IndConsNames, IndexSome, IndexAll, PKOnly;
};

class WantTest : public ::testing::TestWithParam<WantCase> {};

void ClearFlags(TBaseTableOptions* Table, TBaseCompareOptions* Compare)
{
    if (Table) {
        Table->IgnoreCheckConstraints = false;
        Table->IgnoreForeignKeyNames = false;
        Table->IgnoreIndexAndConstraintNames = false;
        Table->IgnoreIndexesAndConstraints = false;
        Table->IgnoreAllIndexesAndConstraints = false;
    }
    if (Compare) {
        Compare->IgnoreExtendedProperties = false;
    }
}

TEST_P(WantTest, AsksTheOptionsInForceThenTheInternalOnes)
{
    const WantCase& c = GetParam();
    TOptions options;
    TBracketScript script;
    script.GenScriptMode = c.Mode;
    if (c.Type != otNone) {
        options.SetOptionsType(c.Type);
        // Both sets of flags are cleared first, so only what Set turns on decides the answers.
        ClearFlags(options.GetTableOptions(), options.GetCompareOptions());
        ClearFlags(options.InternalTableOptions(), options.InternalCompareOptions());
        // OnInternal picks which set Set writes to, so a case can check that the internal options
        // are consulted too.
        TBaseTableOptions* table = c.OnInternal ? options.InternalTableOptions() : options.GetTableOptions();
        TBaseCompareOptions* compare = c.OnInternal ? options.InternalCompareOptions() : options.GetCompareOptions();
        ASSERT_NE(table, nullptr);
        ASSERT_NE(compare, nullptr);
        c.Set(*table, *compare);
        script.SetOptions(&options);
    }
    EXPECT_EQ(script.Want_CheckConstraints(), c.Check);
    EXPECT_EQ(script.Want_ExtProperties(), c.Ext);
    EXPECT_EQ(script.Want_FKNames(), c.FKNames);
    EXPECT_EQ(script.Want_IndConsNames(), c.IndConsNames);
    // The all form only follows IgnoreAllIndexesAndConstraints, which IgnoreEverything leaves
    // clear, so it stays true in those cases.
    EXPECT_EQ(script.Want_IndexConstraints(false), c.IndexSome);
    EXPECT_EQ(script.Want_IndexConstraints(true), c.IndexAll);
    EXPECT_EQ(script.Want_PK_Only(), c.PKOnly);
}

void Nothing(TBaseTableOptions&, TBaseCompareOptions&) {}

void IgnoreEverything(TBaseTableOptions& Table, TBaseCompareOptions& Compare)
{
    Table.IgnoreCheckConstraints = true;
    Table.IgnoreForeignKeyNames = true;
    Table.IgnoreIndexAndConstraintNames = true;
    Table.IgnoreIndexesAndConstraints = true;
    Compare.IgnoreExtendedProperties = true;
}

// Without options every question is answered yes and PK-only no; scripter mode keeps asking for
// foreign key and index names even when they are ignored; with otSSDataComp the flags set on the
// internal options decide.
INSTANTIATE_TEST_SUITE_P(Options, WantTest, ::testing::Values(
    WantCase{"NoOptions", otNone, false, Nothing, gsmCompare, true, true, true, true, true, true, false},
    WantCase{"TableOptionsClear", otSSComp, false, Nothing, gsmCompare, true, true, true, true, true, true, false},
    WantCase{"TableOptionsSet", otSSComp, false, IgnoreEverything, gsmCompare,
             false, false, false, false, false, true, true},
    WantCase{"ScripterAlwaysNames", otSSComp, false, IgnoreEverything, gsmScripter,
             false, false, true, true, false, true, true},
    WantCase{"AllIndexesIgnored", otSSComp, false,
             [](TBaseTableOptions& Table, TBaseCompareOptions&) { Table.IgnoreAllIndexesAndConstraints = true; },
             gsmCompare, true, true, true, true, false, false, false},
    WantCase{"InternalOnlyClear", otSSDataComp, true, Nothing, gsmCompare, true, true, true, true, true, true, false},
    WantCase{"InternalOnlySet", otSSDataComp, true, IgnoreEverything, gsmCompare,
             false, false, false, false, false, true, true}),
    [](const ::testing::TestParamInfo<WantCase>& Info) { return std::string(Info.param.Name); });

TEST(WantExtPropertiesTest, NeverForThe2006Level)
{
    TBracketScript script;
    // This level alone turns extended properties off, with no options set at all.
    script.GenScriptAs = 2006;
    EXPECT_FALSE(script.Want_ExtProperties());
}

} // namespace

}  // namespace base_script_test
