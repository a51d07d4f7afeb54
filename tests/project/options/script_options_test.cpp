/*
 * Runs the shared defaults and help tests over seven script option classes. It then checks the
 * factory switches each server holds and how the SQL Server class names the entries of its value
 * lists. It also checks selected help texts and that a reset leaves alone the switches that script
 * generation sets.
 */
#include "project/options/script_options.h"

#include "core/qstring_printer.h"
#include "project/options/option_test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace script_options_test {

namespace {




// Each class yields one run per shared test, named for example
// ScriptOptions/OptionDefaultsTest.EveryHelpEntryOfAnOptionHasItsText/TSQLSvrScriptOptions.
INSTANTIATE_TEST_SUITE_P(ScriptOptions, OptionDefaultsTest, ::testing::Values(
    TOptionDefaultsCase{"TSQLSvrScriptOptions"},
    TOptionDefaultsCase{"TOraSSScriptOptions"},
    TOptionDefaultsCase{"TMySQLScriptOptions"},
    TOptionDefaultsCase{"TSSMySQLScriptOptions"},
    TOptionDefaultsCase{"TOraScriptOptions"},
    TOptionDefaultsCase{"TMyOraScriptOptions"},
    TOptionDefaultsCase{"TSSOraScriptOptions"}),
    OptionDefaultsCaseName);

// The switches script generation reads whether or not a class publishes
// them, as "Y" on and "-" off in the order AddGO, AddSemi, ShowBrackets,
// ShowExtended, ShowProperties, UseTransactions, AutoMapTablespaces,
// AddUseInSchema.
struct THeldSwitchesCase {
    const char* ClassName;
    const char* Switches;
};

void PrintTo(const THeldSwitchesCase& Case, std::ostream* os)
{
    *os << Case.ClassName;
}

// Reads the fields directly rather than through published properties, so switches a class does not
// publish still count. The loop order must match the case strings: "Y-YYYY--" means AddGO on,
// AddSemi off, the next four on and the last two off.
QString HeldSwitches(const TScriptOptions& O)
{
    QString flags;
    for (bool on : {O.AddGO, O.AddSemi, O.ShowBrackets, O.ShowExtended, O.ShowProperties, O.UseTransactions,
                    O.AutoMapTablespaces, O.AddUseInSchema}) {
        flags += on ? u'Y' : u'-';
    }
    return flags;
}

class HeldSwitchesTest : public ::testing::TestWithParam<THeldSwitchesCase> {};

TEST_P(HeldSwitchesTest, HoldTheServersFactoryValues)
{
    const std::unique_ptr<TBaseOptions> made = MakeLoadedOptions(QString::fromLatin1(GetParam().ClassName));
    // A class that is not a script option class makes the cast null and fails the assertion
    // instead of crashing.
    const auto* options = dynamic_cast<const TScriptOptions*>(made.get());
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(HeldSwitches(*options), QString::fromLatin1(GetParam().Switches));
    // These switches hold the same values in all seven classes.
    EXPECT_TRUE(options->AddSlash && options->EchoOn);
    EXPECT_FALSE(options->BlankLines || options->Define || options->AddExistsDrops);
}

INSTANTIATE_TEST_SUITE_P(ScriptOptions, HeldSwitchesTest, ::testing::Values(
    THeldSwitchesCase{"TSQLSvrScriptOptions", "Y-YYYY--"},
    THeldSwitchesCase{"TOraSSScriptOptions", "Y-YYYY--"},
    THeldSwitchesCase{"TMySQLScriptOptions", "-YY----Y"},
    THeldSwitchesCase{"TSSMySQLScriptOptions", "--Y-----"},
    THeldSwitchesCase{"TOraScriptOptions", "--Y-----"},
    THeldSwitchesCase{"TMyOraScriptOptions", "--Y-----"},
    THeldSwitchesCase{"TSSOraScriptOptions", "--Y---Y-"}),
    [](const ::testing::TestParamInfo<THeldSwitchesCase>& Info) { return std::string(Info.param.ClassName); });

struct TValueListCase {
    int Value;
    const char* PropName;
    const char* Text;
};

void PrintTo(const TValueListCase& Case, std::ostream* os)
{
    *os << Case.PropName << ' ' << Case.Value;
}

class ScriptValueListTest : public ::testing::TestWithParam<TValueListCase> {};

TEST_P(ScriptValueListTest, NamesTheChosenEntry)
{
    // The value is an index into the named property's list. Indexes 0, 1 and 4 pick entries, while
    // 5 and -1 fall outside and give empty text. A property without a list, such as IndentSpaces,
    // also gives empty text, and the property name must match in case.
    TSQLSvrScriptOptions options;
    EXPECT_EQ(options.GetOptionsValueByName(GetParam().Value, QString::fromLatin1(GetParam().PropName)),
              QString::fromLatin1(GetParam().Text));
}

// The leading space in " As Html" is part of the stored entry.
INSTANTIATE_TEST_SUITE_P(ScriptOptions, ScriptValueListTest, ::testing::Values(
    TValueListCase{0, "TransactionIsolation", "SERIALIZABLE"},
    TValueListCase{1, "TransactionIsolation", "READ UNCOMMITTED"},
    TValueListCase{4, "TransactionIsolation", "SNAPSHOT"},
    TValueListCase{5, "TransactionIsolation", ""},
    TValueListCase{-1, "TransactionIsolation", ""},
    TValueListCase{0, "LogScriptErrors", "None"},
    TValueListCase{2, "LogScriptErrors", " As Html"},
    TValueListCase{0, "IndentSpaces", ""},
    TValueListCase{0, "transactionisolation", ""}));

TEST(ScriptOptions, HelpTextsOfNote)
{
    TMySQLScriptOptions options;
    options.LoadDefaults();
    EXPECT_EQ(options.GetHelpData(u"Comments"),
              "SQL Zarvo header comment. The following keywords (case insensitive) can be added to the comment "
              "text:\n\n%TimeStamp% = Current date time stamp, %applyserver% = Target Server, %applydatabase% = "
              "Target DB, ");
    EXPECT_EQ(options.GetHelpData(u"SetEchoOn"),
              "Add SET ECHO ON/OFF. Determines whether or not to echo commands in a script that is executed.");
    EXPECT_EQ(options.GetHelpData(u"AddUseInSchema"),
              "Add USE <database> to the start of the synchronization script.");
    EXPECT_TRUE(options.GetHelpData(u"AddGo").isEmpty());
}

// Script generation switches these on and off itself; resetting the
// options leaves them as they were.
TEST(ScriptOptions, FactoryDefaultsLeaveGenerationSettingsAlone)
{
    TSQLSvrScriptOptions options;
    options.GenScriptAs = 2;
    options.IncludeTriggerinTable = true;
    options.GenerateInlineConstraints = true;
    options.ShowHints = true;
    options.SetFactoryDefaults();
    EXPECT_EQ(options.GenScriptAs, 2);
    EXPECT_TRUE(options.IncludeTriggerinTable && options.GenerateInlineConstraints && options.ShowHints);
}

} // namespace

}  // namespace script_options_test
