/*
 * Exercises the SQL Server script writer TSQLSvrScript through a shared TSqlScriptFixture. The
 * fixture builds schemas, model objects and scripts, and exposes the script, compare and settings
 * options that tests change between calls. Each test first sets options. It then asks a script for
 * one piece of text, such as start and end settings, transaction framing, GO rows, NOEXEC guards,
 * object names or SET options. The text is compared with an exact string, a golden file through
 * MatchesGolden, or the T-SQL checks of tsql_check. Parameterised suites tabulate the switch
 * combinations, and hostile names check that catalog text stays bracketed or is refused.
 */
#include "script/sqlserver/sql_svr_script.h"

#include "core/qstring_printer.h"
#include "model/general_definition.h"
#include "model/sqlserver/sql_schema.h"
#include "model/views.h"
#include "project/map_list.h"
#include "project/options/compare_options.h"
#include "project/options/script_options.h"
#include "project/options/view_options.h"
#include "sql_script_harness.h"
#include "tsql_check.h"

#include <gtest/gtest.h>

namespace sql_svr_script_test {

namespace {

// Builds one labelled block of a golden file: a "-- " comment line carrying the label, then the
// text, each ended by CR LF, so a label "commit" opens its block with "-- commit".
QString Section(const QString& Label, const QString& Text)
{
    return QStringLiteral("-- ") + Label + QStringLiteral("\r\n") + Text + QStringLiteral("\r\n");
}

// Spells a flag for section labels: true gives "on", false gives "off".
QString OnOff(bool Value)
{
    return Value ? QStringLiteral("on") : QStringLiteral("off");
}

class SqlSvrScriptTest : public ::testing::Test {
protected:
    // gtest builds a new test object for each TEST_F, so every test starts from a fresh fixture
    // and option changes never carry over to the next test.
    TSqlScriptFixture Fx;
};

// ---------------------------------------------------------------------------
// Script start and end

TEST_F(SqlSvrScriptTest, StartSettingsWithAndWithoutUse)
{
    TSQLSvrBaseSchema* target = Fx.Schema(2016, QStringLiteral("Target"));
    Fx.ScriptOptions().AddUseInSchema = false;
    auto script = Fx.Script(nullptr, nullptr, target);
    // The first golden is taken with AddUseInSchema off, from a script given only a target schema.
    EXPECT_TRUE(MatchesGolden(script->DescribeScriptStartSettings(), QStringLiteral("start_settings.sql")));
    Fx.ScriptOptions().AddUseInSchema = true;
    // The USE brackets are written whatever the bracket option says.
    Fx.ScriptOptions().ShowBrackets = false;
    // The same script object is reused, so SetOptions hands it the changed options before the
    // second golden is taken.
    script->SetOptions(&Fx.Options());
    EXPECT_TRUE(MatchesGolden(script->DescribeScriptStartSettings(), QStringLiteral("start_settings_use.sql")));
    // Writing the start settings leaves the transaction counter at zero; the closing-texts test
    // shows it also resets a negative count.
    EXPECT_EQ(script->CurrentTransCount(), 0);
}

TEST_F(SqlSvrScriptTest, UseOfAHostileDatabaseNameStaysBracketed)
{
    Fx.ScriptOptions().AddUseInSchema = true;
    // Each hostile database name must either be refused with EScriptError when the start settings
    // are written, or give text that WellFormedTsql accepts, with the sentinel passed only for
    // names that carry one.
    for (const THostileName& hostile : HostileNames()) {
        SCOPED_TRACE(hostile.Label);
        auto script = Fx.Script(nullptr, nullptr, Fx.Schema(2016, hostile.Name));
        if (hostile.Refused) {
            EXPECT_THROW(script->DescribeScriptStartSettings(), EScriptError);
            continue;
        }
        const QString text = script->DescribeScriptStartSettings() + script->DescribeScriptEndSettings();
        EXPECT_TRUE(WellFormedTsql(text, hostile.HasSentinel ? HostileSentinel : QString()));
        // Start and end settings together must split into exactly four batches; a name that
        // smuggled in a GO row would change this count.
        EXPECT_EQ(CheckTsql(text).Batches.size(), 4);
    }
}

// ---------------------------------------------------------------------------
// Transaction texts

TEST_F(SqlSvrScriptTest, StartTransactionTextsByLevelAndSettings)
{
    // Isolation stays 0 for every start text in the first half; the isolation loop below varies it
    // on its own.
    Fx.ScriptOptions().TransactionIsolation = 0;
    // Level 2005 gets a single section; the flag combinations below run only at 2008 and 2016.
    QString text =
        Section(QStringLiteral("start 2005"), Fx.Script(nullptr, nullptr, Fx.Schema(2005))->DescribeStartTrans());
    // Two levels times three two-way flags gives 16 sections. Each comes from a fresh script, so
    // one DescribeStartTrans takes the counter from 0 to 1.
    for (const int level : {2008, 2016}) {
        for (const bool single : {false, true}) {
            for (const bool xactSingle : {false, true}) {
                for (const bool xactState : {false, true}) {
                    Fx.ScriptOptions().SingleTransaction = single;
                    Fx.Settings().XActSingle = xactSingle;
                    Fx.Settings().XActState = xactState;
                    auto script = Fx.Script(nullptr, nullptr, Fx.Schema(level));
                    text += Section(QStringLiteral("start %1 single %2 xactsingle %3 xactstate %4")
                                        .arg(level)
                                        .arg(OnOff(single), OnOff(xactSingle), OnOff(xactState)),
                                    script->DescribeStartTrans());
                    EXPECT_EQ(script->CurrentTransCount(), 1);
                }
            }
        }
    }
    Fx.ScriptOptions().SingleTransaction = false;
    Fx.Settings().XActState = true;
    // Seven values, 0 to 5 and -1, each written by GetTransIso(false) with SingleTransaction off
    // and XActState on.
    for (const int isolation : {0, 1, 2, 3, 4, 5, -1}) {
        Fx.ScriptOptions().TransactionIsolation = isolation;
        auto script = Fx.Script(nullptr, nullptr, Fx.Schema(2016));
        text += Section(QStringLiteral("isolation %1").arg(isolation), script->GetTransIso(false));
    }
    Fx.ScriptOptions().TransactionIsolation = 3;
    // The "memory" section asks GetTransIso(true) at isolation 3, from a script built with only a
    // null object.
    text += Section(QStringLiteral("isolation memory"), Fx.Script(nullptr)->GetTransIso(true));
    EXPECT_TRUE(MatchesGolden(text, QStringLiteral("transaction_start.sql")));
}

TEST_F(SqlSvrScriptTest, WithoutOptionsTheSettingAloneDecidesAndSerializableIsUsed)
{
    // Built directly with no SetOptions call and only a target schema. The expectations show the
    // XACT_ABORT line still follows Fx.Settings().XActState, while the isolation level falls back
    // to SERIALIZABLE.
    TSQLSvrScript script(nullptr, Fx.Schema(2016), nullptr, nullptr, nullptr);
    for (const bool state : {false, true}) {
        Fx.Settings().XActState = state;
        const QString text = script.DescribeStartTrans();
        // The XACT_ABORT line must come first in the text, for both values of the setting.
        EXPECT_TRUE(text.startsWith(state ? u"SET XACT_ABORT ON\r\n" : u"SET XACT_ABORT OFF\r\n"))
            << text.toStdString();
        EXPECT_TRUE(text.contains(u"SET TRANSACTION ISOLATION LEVEL SERIALIZABLE\r\n"));
    }
}

TEST_F(SqlSvrScriptTest, ClosingTransactionTextsAndCounter)
{
    // One script serves the whole sequence, so each call sees the counter that the previous calls
    // left.
    auto script = Fx.Script(nullptr, nullptr, Fx.Schema(2016));
    QString text;
    // SingleTransaction is flipped between calls on the same script without a new SetOptions; the
    // golden records what each call wrote under the value in force.
    Fx.ScriptOptions().SingleTransaction = true;
    text += Section(QStringLiteral("test error single"), script->DescribeTestError(false));
    text += Section(QStringLiteral("restart single"), script->DescribeRestartTrans());
    Fx.ScriptOptions().SingleTransaction = false;
    text += Section(QStringLiteral("test error closing single"), script->DescribeTestError(true));
    text += Section(QStringLiteral("test error"), script->DescribeTestError(false));
    text += Section(QStringLiteral("restart"), script->DescribeRestartTrans());
    text += Section(QStringLiteral("commit"), script->DescribeCommit());
    text += Section(QStringLiteral("pause"), script->DescribePauseTrans());
    text += Section(QStringLiteral("force start"), script->ForceStartTrans());
    text += Section(QStringLiteral("force stop"), script->ForceStopTrans());
    text += Section(QStringLiteral("end settings"), script->DescribeScriptEndSettings());
    EXPECT_TRUE(MatchesGolden(text, QStringLiteral("transaction_close.sql")));
    // Two restarts, three tests, a commit and a pause.
    EXPECT_EQ(script->CurrentTransCount(), 2 - 3 - 1 - 1);
    // Writing the start settings resets the counter, here from -3 back to 0.
    script->DescribeScriptStartSettings();
    EXPECT_EQ(script->CurrentTransCount(), 0);
}

TEST_F(SqlSvrScriptTest, TransactionsAreActiveOnlyWhenTheOptionsAskForThem)
{
    // TransActive follows UseTransactions as it is at the time of the call: flipping it on the
    // fixture changes the answer without a new SetOptions.
    auto script = Fx.Script(nullptr);
    Fx.ScriptOptions().UseTransactions = false;
    EXPECT_FALSE(script->TransActive());
    Fx.ScriptOptions().UseTransactions = true;
    EXPECT_TRUE(script->TransActive());
    // A script that never got options reports no active transaction.
    TSQLSvrScript bare(nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_FALSE(bare.TransActive());
}

TEST_F(SqlSvrScriptTest, FramedTransactionTextsAreWellFormed)
{
    Fx.ScriptOptions().SingleTransaction = false;
    auto script = Fx.Script(nullptr, nullptr, Fx.Schema(2016));
    // A whole framing sequence (start settings, start, closing test, pause, end settings) must
    // parse as T-SQL as one text, not only match piece by piece.
    const QString text = script->DescribeScriptStartSettings() + QStringLiteral("\r\n") +
                         script->DescribeStartTrans() + QStringLiteral("\r\n") + script->DescribeTestError(true) +
                         QStringLiteral("\r\n") + script->DescribePauseTrans() + script->DescribeScriptEndSettings();
    EXPECT_TRUE(WellFormedTsql(text));
}

// ---------------------------------------------------------------------------
// Buffers and the NOEXEC guard

struct NoExecCase {
    const char* Label;
    bool HasOptions;
    TGenScriptMode Mode;
    TToStringList List;
    bool Single;
    bool NoExecSetting;
    bool UseTransactions;
    // Guard is the expected outcome; every other field is an input. HasOptions decides whether
    // SetOptions gets the options or null, and List is the list that AddStr writes to.
    bool Guard;
};

class NoExecGuardTest : public ::testing::TestWithParam<NoExecCase> {};

TEST_P(NoExecGuardTest, FollowsEveryGoOnlyWhenAllConditionsHold)
{
    const NoExecCase& c = GetParam();
    // TestWithParam gives no shared Fx, so each parameter builds its own fixture.
    TSqlScriptFixture fx;
    fx.ScriptOptions().AddGO = true;
    fx.ScriptOptions().SingleTransaction = c.Single;
    fx.ScriptOptions().UseTransactions = c.UseTransactions;
    fx.Settings().NoExec = c.NoExecSetting;
    TSQLSvrScript script(nullptr, nullptr, nullptr, nullptr, nullptr);
    // With HasOptions false the script gets no options at all, which on its own removes the guard.
    script.SetOptions(c.HasOptions ? &fx.Options() : nullptr);
    script.GenScriptMode = c.Mode;
    // AllLists is compared whole, so the check does not depend on which list CurrentSetMode chose.
    script.CurrentSetMode = c.List;
    script.AddStr(QStringLiteral("SELECT 1"), teGO);
    // Guarded form: the statement and GO, then the @@ERROR test and its own GO, so a failed batch
    // turns on NOEXEC and the server compiles but does not run the rest.
    const QString expected = c.Guard ? QStringLiteral("SELECT 1\r\nGO\r\nIF (@@ERROR <> 0) SET NOEXEC ON\r\nGO\r\n")
                                     : QStringLiteral("SELECT 1\r\nGO\r\n");
    EXPECT_EQ(AllLists(script), expected);

    TStringList given;
    // AddGo into a caller's list puts a blank row between GO and the guard, because NoExecStr
    // begins with CR LF (see the next test).
    script.AddGo(&given);
    const QString expectedGiven =
        c.Guard ? QStringLiteral("GO\r\n\r\nIF (@@ERROR <> 0) SET NOEXEC ON\r\nGO\r\n") : QStringLiteral("GO\r\n");
    EXPECT_EQ(given.Text(), expectedGiven);
}

// Each row changes one input from AllHold. Only the Pre and Post lists keep the guard, so every
// other condition must hold at once for it to appear.
INSTANTIATE_TEST_SUITE_P(
    Conditions, NoExecGuardTest,
    ::testing::Values(NoExecCase{"AllHold", true, gsmScripter, ttStd, true, true, true, true},
                      NoExecCase{"PreList", true, gsmScripter, ttPre, true, true, true, true},
                      NoExecCase{"PostList", true, gsmScripter, ttPost, true, true, true, true},
                      NoExecCase{"NoOptions", false, gsmScripter, ttStd, true, true, true, false},
                      NoExecCase{"DisplayMode", true, gsmDisplay, ttStd, true, true, true, false},
                      NoExecCase{"CompareMode", true, gsmCompare, ttStd, true, true, true, false},
                      NoExecCase{"PreTransactionList", true, gsmScripter, ttTranPre, true, true, true, false},
                      NoExecCase{"PostTransactionList", true, gsmScripter, ttTranPost, true, true, true, false},
                      NoExecCase{"NotSingle", true, gsmScripter, ttStd, false, true, true, false},
                      NoExecCase{"SettingOff", true, gsmScripter, ttStd, true, false, true, false},
                      NoExecCase{"NoTransactions", true, gsmScripter, ttStd, true, true, false, false}),
    [](const auto& Info) { return std::string(Info.param.Label); });

TEST_F(SqlSvrScriptTest, NoExecTextIgnoresTheSettingAndTransactionSwitch)
{
    Fx.ScriptOptions().SingleTransaction = true;
    Fx.ScriptOptions().UseTransactions = false;
    Fx.Settings().NoExec = false;
    auto script = Fx.Script(nullptr);
    // The guard text comes back although NoExec and UseTransactions are off; those switches are
    // weighed only where AddStr and AddGo write the guard, as the table above shows.
    EXPECT_EQ(script->NoExecStr(), QStringLiteral("\r\nIF (@@ERROR <> 0) SET NOEXEC ON\r\nGO\r\n"));
    // The transaction post list gets no guard text at all.
    script->CurrentSetMode = ttTranPost;
    EXPECT_EQ(script->NoExecStr(), QString());
}

TEST_F(SqlSvrScriptTest, GoFollowsTheOption)
{
    Fx.ScriptOptions().SingleTransaction = false;
    Fx.ScriptOptions().AddGO = false;
    // With AddGO off, neither teGO nor AddGo writes a GO row.
    auto script = Fx.Script(nullptr);
    script->AddStr(QStringLiteral("a"), teGO);
    script->AddRow(QStringLiteral("b"));
    script->AddGo(nullptr);
    script->AddStr(QStringLiteral("c"), teNone);
    EXPECT_EQ(script->Script().Text(), QStringLiteral("a\r\nb\r\nc\r\n"));

    Fx.ScriptOptions().AddGO = true;
    // SetOptions runs again so that WithGO, which the settings test shows SetOptions fills from
    // AddGO, takes the new value.
    script->SetOptions(&Fx.Options());
    script->ClearAllScript();
    // teNone ends with GO while GO rows are on; no second GO after one.
    script->AddStr(QStringLiteral("a"), teNone);
    script->AddStr(QStringLiteral(""), teGO);
    script->AddRow(QStringLiteral("b\r\nc"));
    script->AddRow(QStringLiteral("d"), false, true);
    script->AddGo(nullptr);
    script->AddGo(nullptr);
    EXPECT_EQ(script->Script().Text(), QStringLiteral("a\r\nGO\r\nb\r\nc\r\nGO\r\nd\r\nGO\r\nGO\r\n"));
}

TEST_F(SqlSvrScriptTest, ClearingEmptiesConstraintsAndIndexesEvenWhenListsAreKept)
{
    auto script = Fx.Script(nullptr);
    script->AddStr(QStringLiteral("x"), teNo);
    // IgnoreClear keeps the main script list through ClearAllScript, but the constraint and index
    // lists are emptied regardless.
    script->IgnoreClear = true;
    script->ClearAllScript();
    EXPECT_EQ(script->Script().Count(), 1);
    EXPECT_EQ(script->Constraints().Count(), 0);
    EXPECT_EQ(script->Indexes().Count(), 0);
}

// ---------------------------------------------------------------------------
// Progress messages

TEST_F(SqlSvrScriptTest, ShowPrintFormsAlwaysEndInGo)
{
    // GO rows are off, yet each PRINT form must still end in GO in the golden.
    Fx.ScriptOptions().AddGO = false;
    auto script = Fx.Script(nullptr);
    script->DoShowPrint(QStringLiteral("Dropping View dbo.v"), true);
    script->DoShowPrint(QStringLiteral("View dbo.v"), false);
    // AsAlter changes the wording of the non-drop message; the golden records both forms.
    script->AsAlter = true;
    script->DoShowPrint(QStringLiteral("View dbo.v"), false);
    // With ShowPrint off, the "never" message must leave no trace in the golden.
    script->ShowPrint = false;
    script->DoShowPrint(QStringLiteral("never"), false);
    EXPECT_TRUE(MatchesGolden(script->Script().Text(), QStringLiteral("show_print.sql")));
}

TEST_F(SqlSvrScriptTest, ShowPrintEscapesItsText)
{
    auto script = Fx.Script(nullptr);
    script->DoShowPrint(QStringLiteral("Dropping View dbo.O'Brien%s%d"), true);
    // The message becomes an N'' literal: the quote in O'Brien is doubled, and %s and %d pass
    // through untouched, so no format expansion touches catalog text.
    EXPECT_EQ(script->Script()[0], QStringLiteral("PRINT N'Dropping View dbo.O''Brien%s%d'"));
}

// ---------------------------------------------------------------------------
// Naming

struct NamingCase {
    const char* Label;
    bool Brackets;
    bool IgnoreOwners;
    // OverrideNoOwner goes to SetOverrideNoOwner; NoOwner and NoBrackets are passed on each naming
    // call.
    bool OverrideNoOwner;
    bool NoOwner;
    bool NoBrackets;
    QString Owner;
    QString Name;
    QString Expected;
};

class ObjectScriptNameTest : public ::testing::TestWithParam<NamingCase> {};

TEST_P(ObjectScriptNameTest, NamesAsTheSwitchesSay)
{
    const NamingCase& c = GetParam();
    TSqlScriptFixture fx;
    fx.ScriptOptions().ShowBrackets = c.Brackets;
    fx.CompareOptions().IgnoreOwners = c.IgnoreOwners;
    auto* object = fx.Object<TBaseObject>(c.Owner, c.Name, otView);
    auto script = fx.Script(object);
    script->SetOverrideNoOwner(c.OverrideNoOwner);
    EXPECT_EQ(script->ObjectScriptName(object, c.NoOwner, false, c.NoBrackets), c.Expected);
    // No map list is given, so the mapped and unmapped names must agree.
    EXPECT_EQ(script->ObjectUnmappedName(object, c.NoOwner, false, c.NoBrackets), c.Expected);
}

// IrregularNamesKeepBrackets: brackets stay on a name with a space or a reserved word even with
// ShowBrackets off. ClosingBracketDoubled: a ] inside a name is written ]]. OverrideKeepsOwner:
// the override beats both IgnoreOwners and NoOwner. BlankOwner: an owner of spaces only is left
// out. BareForm: the NoBrackets argument gives owner.name raw, even with a space. The last case
// shows format directives written literally.
INSTANTIATE_TEST_SUITE_P(
    Switches, ObjectScriptNameTest,
    ::testing::Values(
        NamingCase{"Brackets", true, false, false, false, false, "dbo", "v", "[dbo].[v]"},
        NamingCase{"NoBrackets", false, false, false, false, false, "dbo", "v", "dbo.v"},
        NamingCase{"IrregularNamesKeepBrackets", false, false, false, false, false, "my schema", "select",
                   "[my schema].[select]"},
        NamingCase{"ClosingBracketDoubled", true, false, false, false, false, "dbo", "a]b", "[dbo].[a]]b]"},
        NamingCase{"OwnersIgnored", true, true, false, false, false, "dbo", "v", "[v]"},
        NamingCase{"OwnerLeftOut", true, false, false, true, false, "dbo", "v", "[v]"},
        NamingCase{"OverrideKeepsOwner", true, true, true, true, false, "dbo", "v", "[dbo].[v]"},
        NamingCase{"BlankOwner", true, false, true, false, false, "  ", "v", "[v]"},
        NamingCase{"BareForm", true, false, false, false, true, "dbo", "a b", "dbo.a b"},
        NamingCase{"FormatDirectivesAsWritten", true, false, false, false, false, "%s", "%s%d", "[%s].[%s%d]"}),
    [](const auto& Info) { return std::string(Info.param.Label); });

TEST_F(SqlSvrScriptTest, MappedOwnersOnlyInTheMappedName)
{
    TMapList map;
    TMapItem* item = map.Add();
    item->SetSourceName(QStringLiteral("A"));
    item->SetTargetName(QStringLiteral("B"));
    // The map is switched on, so owner A is written as B wherever the mapped name is used.
    map.SetActive(true);
    auto* object = Fx.Object<TBaseObject>(QStringLiteral("A"), QStringLiteral("v"), otView);
    TSQLSvrScript script(nullptr, nullptr, object, &map, nullptr);
    script.SetOptions(&Fx.Options());
    // Set after SetOptions, which fills WithBrackets from ShowBrackets (see the settings test) and
    // would overwrite an earlier value.
    script.WithBrackets = true;
    EXPECT_EQ(script.ObjectScriptName(object), QStringLiteral("[B].[v]"));
    EXPECT_EQ(script.ObjectUnmappedName(object), QStringLiteral("[A].[v]"));
    // The print name is mapped too, but carries no brackets.
    EXPECT_EQ(script.ObjectPrintName(object), QStringLiteral("B.v"));
    EXPECT_EQ(script.OwnerQualifiedName(QStringLiteral("A"), QStringLiteral("t")), QStringLiteral("[B].[t]"));
    // An empty owner yields the bare bracketed name.
    EXPECT_EQ(script.OwnerQualifiedName(QString(), QStringLiteral("t")), QStringLiteral("[t]"));
}

TEST_F(SqlSvrScriptTest, TempTableNameStandsForEveryNameUnlessTheRealOneIsAsked)
{
    auto* table = Fx.Object<TBaseObject>(QStringLiteral("dbo"), QStringLiteral("t"), otTable);
    auto* other = Fx.Object<TBaseObject>(QStringLiteral("dbo"), QStringLiteral("u"), otTable);
    Fx.ScriptOptions().ShowBrackets = true;
    auto script = Fx.Script(table);
    // Once TempTableName is set, it replaces the name of any object, even the unrelated table u,
    // while the owner is kept.
    script->TempTableName = QStringLiteral("_zarvo_xxx_t");
    EXPECT_EQ(script->ObjectScriptName(table), QStringLiteral("[dbo].[_zarvo_xxx_t]"));
    EXPECT_EQ(script->ObjectScriptName(other), QStringLiteral("[dbo].[_zarvo_xxx_t]"));
    // The third argument asks for the real name, giving [dbo].[t].
    EXPECT_EQ(script->ObjectScriptName(table, false, true), QStringLiteral("[dbo].[t]"));
    // The print name uses the temporary name as well.
    EXPECT_EQ(script->ObjectPrintName(table), QStringLiteral("dbo._zarvo_xxx_t"));
}

TEST_F(SqlSvrScriptTest, ANameHoldingAGoRowIsRefusedNamingTheObject)
{
    auto* object = Fx.Object<TBaseObject>(QStringLiteral("dbo"), QStringLiteral("a\r\nGO\r\nb"), otView);
    auto script = Fx.Script(object);
    try {
        script->ObjectScriptName(object);
        FAIL() << "no error";
    } catch (const EScriptError& error) {
        // The message must show the name with CR and LF written as visible backslash escapes, so
        // the GO row appears on a single line of the error.
        EXPECT_TRUE(QString::fromStdString(error.what()).contains(QStringLiteral("dbo.a\\r\\nGO\\r\\nb")))
            << error.what();
    }
}

// ---------------------------------------------------------------------------
// Settings

TEST_F(SqlSvrScriptTest, SettingsComeFromScriptDisplayAndInternalOptions)
{
    Fx.ScriptOptions().AddGO = true;
    Fx.ScriptOptions().ShowBrackets = false;
    Fx.ScriptOptions().IndentSpaces = 5;
    // The display options may be of another class; in that case only the script options are set.
    auto* display = dynamic_cast<TSQLSvrViewOptions*>(Fx.Options().DisplayOptions());
    if (display) {
        display->AddGO = true;
        display->ShowBrackets = false;
    }
    TSQLSvrScript script(nullptr, nullptr, nullptr, nullptr, nullptr);
    script.SetOptions(&Fx.Options());
    // SetOptions fills WithGO, WithBrackets and IndentSpaces from the options it is given.
    EXPECT_TRUE(script.WithGO);
    EXPECT_FALSE(script.WithBrackets);
    EXPECT_EQ(script.IndentSpaces, 5);
    // ISpaces gives IndentSpaces blanks, here 5.
    EXPECT_EQ(script.ISpaces(), QStringLiteral("     "));

    TSQLSvrScript child(nullptr, nullptr, nullptr, nullptr, nullptr);
    script.AddNotExistCheck = true;
    script.TempIndexName = QStringLiteral("ix_tmp");
    script.ShowProperties = false;
    // SetItems copies these fields from the parent, including those set on it directly after
    // SetOptions; the child never gets options of its own.
    child.SetItems(script);
    EXPECT_FALSE(child.WithBrackets);
    EXPECT_TRUE(child.AddNotExistCheck);
    EXPECT_EQ(child.TempIndexName, QStringLiteral("ix_tmp"));
    EXPECT_FALSE(child.ShowProperties);
}

TEST_F(SqlSvrScriptTest, StripStyleForTheAzureLevels)
{
    TSQLSvrScript script(nullptr, nullptr, nullptr, nullptr, nullptr);
    for (const int level : {2000, 2005, 2006, 2008, 2013, 2019}) {
        script.GenScriptAs = level;
        // Only levels 2006 and 2013 give 1; the others, including the neighbouring 2005 and 2008,
        // give 0.
        EXPECT_EQ(script.StripStyle(), (level == 2006 || level == 2013) ? 1u : 0u) << level;
    }
}

// ---------------------------------------------------------------------------
// SET options around a module

struct CheckSetsCase {
    const char* Label;
    TGenScriptMode Mode;
    bool AnsiNulls;
    bool Quoted;
    QString Before;
    // Before is the text from CheckSets(module, true), After the text from CheckSets(module,
    // false).
    QString After;
};

class CheckSetsTest : public ::testing::TestWithParam<CheckSetsCase> {};

TEST_P(CheckSetsTest, WritesTheSetOptionsTheModeAsks)
{
    const CheckSetsCase& c = GetParam();
    TSqlScriptFixture fx;
    fx.ScriptOptions().AddGO = true;
    fx.ScriptOptions().SingleTransaction = false;
    auto* module = fx.Object<TComplexDefinition>(QStringLiteral("dbo"), QStringLiteral("p"), otSP);
    module->AnsiNulls = c.AnsiNulls;
    module->Quoted = c.Quoted;
    auto script = fx.Script(module);
    script->GenScriptMode = c.Mode;
    script->CheckSets(module, true);
    EXPECT_EQ(script->Script().Text(), c.Before);
    // Cleared between the calls so that After holds only the second call's text.
    script->ClearAllScript();
    script->CheckSets(module, false);
    EXPECT_EQ(script->Script().Text(), c.After);
}

// With both flags on, nothing is written on either side. Scripter mode writes each OFF flag before
// the module and sets it back ON after. Display mode writes only the part before, and compare mode
// writes nothing. A GO follows each SET because AddGO is on.
INSTANTIATE_TEST_SUITE_P(
    Modes, CheckSetsTest,
    ::testing::Values(
        CheckSetsCase{"BothOn", gsmScripter, true, true, "", ""},
        CheckSetsCase{"ScripterBothOff", gsmScripter, false, false,
                      "SET ANSI_NULLS OFF\r\nGO\r\nSET QUOTED_IDENTIFIER OFF\r\nGO\r\n",
                      "SET ANSI_NULLS ON\r\nGO\r\nSET QUOTED_IDENTIFIER ON\r\nGO\r\n"},
        CheckSetsCase{"DisplayOnlyOff", gsmDisplay, false, false,
                      "SET ANSI_NULLS OFF\r\nGO\r\nSET QUOTED_IDENTIFIER OFF\r\nGO\r\n", ""},
        CheckSetsCase{"QuotedOnly", gsmScripter, true, false, "SET QUOTED_IDENTIFIER OFF\r\nGO\r\n",
                      "SET QUOTED_IDENTIFIER ON\r\nGO\r\n"},
        CheckSetsCase{"CompareNothing", gsmCompare, false, false, "", ""}),
    [](const auto& Info) { return std::string(Info.param.Label); });

// ---------------------------------------------------------------------------
// Child scripts

class TFailingChild : public TSQLSvrScript {
public:
    using TSQLSvrScript::TSQLSvrScript;
    // Counts destructions so the test can see DescribeChild free the child on both the throwing
    // and the normal path.
    ~TFailingChild() override { ++Freed; }
    // Static so the count outlives each child; the test resets it before use.
    static inline int Freed = 0;
};

TEST_F(SqlSvrScriptTest, AChildScriptIsFreedWhenDescribingFails)
{
    auto script = Fx.Script(nullptr);
    TFailingChild::Freed = 0;
    // Describe on this child throws EScriptError; DescribeChild must let the error through and
    // still free the child.
    EXPECT_THROW(script->DescribeChild<TFailingChild>(nullptr, [](TSQLSvrScript& Child) { Child.Describe(); }),
                 EScriptError);
    EXPECT_EQ(TFailingChild::Freed, 1);
    script->DescribeChild<TFailingChild>(nullptr, [](TSQLSvrScript& Child) {
        // The child writes to its post list; once DescribeChild returns, that text must be in the
        // parent's PostScript.
        Child.CurrentSetMode = ttPost;
        Child.AddStr(QStringLiteral("child text"), teNo);
    });
    EXPECT_EQ(TFailingChild::Freed, 2);
    EXPECT_EQ(script->PostScript().Text(), QStringLiteral("child text\r\n"));
}

} // namespace

namespace {

TEST_F(SqlSvrScriptTest, ConvertingADefinitionLeavesItAloneUnlessOwnersChange)
{
    auto* view = Fx.Object<TBaseObject>(QStringLiteral("dbo"), QStringLiteral("v"), otView);
    auto script = Fx.Script(view, Fx.Schema(2016));
    const QString definition = QStringLiteral("CREATE VIEW [dbo].[v] AS SELECT a FROM [dbo].[t]");
    bool hasCreate = false;
    // With owners kept, the definition must come back unchanged.
    EXPECT_EQ(script->ConvertDefinition(ctSqlSvr, definition, QStringLiteral("v"), false, nullptr, 0, hasCreate),
              definition);
    // With IgnoreOwners on, the converter drops the owner, so the owner-qualified bracketed name
    // must be gone from the result.
    Fx.CompareOptions().IgnoreOwners = true;
    const QString converted =
        script->ConvertDefinition(ctSqlSvr, definition, QStringLiteral("v"), false, nullptr, 0, hasCreate);
    EXPECT_FALSE(converted.contains(QStringLiteral("[dbo].[v]"))) << converted.toStdString();
    // Text the converter cannot read is scripted as loaded.
    const QString broken = QStringLiteral("CREATE VIEW [dbo].[v AS SELECT 'x");
    EXPECT_FALSE(script->ConvertDefinition(ctSqlSvr, broken, QStringLiteral("v"), true, nullptr, 0, hasCreate)
                     .isEmpty());
}

} // namespace

}  // namespace sql_svr_script_test
