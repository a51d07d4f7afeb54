/*
 * Runs each load, table and compare option class through a help check. Each class is made by name
 * and loaded, must have at least one help entry, and an entry may have empty text exactly when its
 * level is hlInfo. OptionDefaultsCaseName names each generated case after its class.
 */
#include "project/options/option_classes.h"

#include "project/options/option_test_support.h"

#include "core/class_registry.h"
#include "core/qstring_printer.h"
#include "project/options/options.h"
#include <gtest/gtest.h>

#include <memory>

namespace option_classes_test {

namespace {

// The load, table and compare option classes: their factory defaults and
// the order of their options are pinned by the golden option files.
class OptionHelpTest : public ::testing::TestWithParam<TOptionDefaultsCase> {};

// Every help entry of an option explains it; a heading has no text.
TEST_P(OptionHelpTest, EveryHelpEntryOfAnOptionHasItsText)
{
    // A null result stops this case before the help list is read.
    const std::unique_ptr<TBaseOptions> options = MakeLoadedOptions(QString::fromLatin1(GetParam().ClassName));
    ASSERT_NE(options, nullptr);
    EXPECT_FALSE(options->HelpList().empty());
    for (const THelpData& entry : options->HelpList()) {
        // The check runs both ways: an hlInfo heading with text fails, and so does an option entry
        // without text.
        EXPECT_EQ(entry.HelpValue.isEmpty(), entry.HelpLevel == hlInfo) << entry.HelpName.toStdString();
    }
}

// One case per class name. Adding a class here puts it under the help check.
INSTANTIATE_TEST_SUITE_P(LoadTableAndCompareOptions, OptionHelpTest, ::testing::Values(
    TOptionDefaultsCase{"TSQLSvrLoadOptions"},
    TOptionDefaultsCase{"TMySQLLoadOptions"},
    TOptionDefaultsCase{"TOraLoadOptions"},
    TOptionDefaultsCase{"TMySQLOraLoadOptions"},
    TOptionDefaultsCase{"TSQLSvrTableOptions"},
    TOptionDefaultsCase{"TSQLSvrTableViewOptions"},
    TOptionDefaultsCase{"TMySQLTableOptions"},
    TOptionDefaultsCase{"TOraMySQLTableOptions"},
    TOptionDefaultsCase{"TSSMySQLTableOptions"},
    TOptionDefaultsCase{"TOraTableOptions"},
    TOptionDefaultsCase{"TOraTableViewOptions"},
    TOptionDefaultsCase{"TSSOraTableOptions"},
    TOptionDefaultsCase{"TOraSSTableOptions"},
    TOptionDefaultsCase{"TMySQLOraTableOptions"},
    TOptionDefaultsCase{"TSQLSvrCompareOptions"},
    TOptionDefaultsCase{"TMySQLCompareOptions"},
    TOptionDefaultsCase{"TSSMySQLCompareOptions"},
    TOptionDefaultsCase{"TMySQLSSCompareOptions"},
    TOptionDefaultsCase{"TOraMySQLCompareOptions"},
    TOptionDefaultsCase{"TOraCompareOptions"},
    TOptionDefaultsCase{"TSSOraCompareOptions"},
    TOptionDefaultsCase{"TOraSSCompareOptions"},
    TOptionDefaultsCase{"TMySQLOraCompareOptions"}),
    OptionDefaultsCaseName);

} // namespace

}  // namespace option_classes_test
