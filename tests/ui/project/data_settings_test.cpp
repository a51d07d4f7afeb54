/*
 * Tests the data-compare settings dialog against a project that has data-compare options. The
 * fixture records every result the dialog passes to OnResult. Start sets the update mode before
 * the flags, then loads the dialog, and Done clicks the done button and returns the last result.
 * The parameterised cases map box changes to a result, where the case names tie 3 to a reload and
 * 2 to a reset, and to the selection flags written. Other tests cover the pure DataSettingsFlags
 * and DataSettingsBounds helpers, box enabling, loading, storage warnings, the V5 preset, error
 * paths and a save and reopen round trip.
 */
#include "ui/project/data_settings.h"

#include "core/sqlqrx_error.h"
#include "project/dc_project.h"
#include "project/options/data_options.h"
#include "project/options/options.h"
#include "project/project_files.h"
#include "project/temp_home.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace data_settings_test {

namespace {

// A data compare project with options, shown to the dialog; the dialog's
// results are recorded.
class SettingsFixture {
public:
    SettingsFixture()
    {
        auto options = std::make_unique<TOptions>();
        options->SetOptionsType(otSSDataComp);
        // The project adopts the options of type otSSDataComp; IncludeViews reads its data-map
        // options from them.
        Project.AdoptOptions(options.release());
        Dialog.FProject = &Project;
        // Every result must come from the dialog itself, and each one is appended in order.
        Dialog.OnResult = [this](QObject* Sender, const QString&, int Result) {
            EXPECT_EQ(Sender, &Dialog);
            Results.push_back(Result);
        };
    }

    // The mode first, as a mode change clears flags.
    void Start(int Mode, const std::vector<int>& Flags)
    {
        Project.SetUpdateMode(Mode);
        for (int n : Flags) {
            Project.SetSelectionFlag(n, true);
        }
        Dialog.Load();
    }

    int Done()
    {
        Dialog.bDone()->click();
        // -1 means the click produced no result.
        return Results.empty() ? -1 : Results.back();
    }

    bool IncludeViews() const { return Project.Options()->DataMapOptions()->IncludeViews; }

    TDataCompareProject Project;
    TfDataSettings Dialog;
    std::vector<int> Results;
};

// Mode and Flags are the starting state and Change acts on the loaded dialog. Result is what Done
// must return, and FlagsOn and FlagsOff are flags that must end up set or clear.
struct SettingsCase {
    const char* Label;
    int Mode;
    std::vector<int> Flags;
    std::function<void(TfDataSettings&)> Change;
    int Result;
    std::vector<int> FlagsOn;
    std::vector<int> FlagsOff;
};

class DataSettingsDoneTest : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(DataSettingsDoneTest, GivesTheResultAndTheFlags)
{
    const SettingsCase& c = GetParam();
    SettingsFixture fixture;
    fixture.Start(c.Mode, c.Flags);
    c.Change(fixture.Dialog);
    EXPECT_EQ(fixture.Done(), c.Result);
    for (int n : c.FlagsOn) {
        EXPECT_TRUE(fixture.Project.GetSelectionFlag(n)) << "flag " << n;
    }
    for (int n : c.FlagsOff) {
        EXPECT_FALSE(fixture.Project.GetSelectionFlag(n)) << "flag " << n;
    }
}

void CheckAll(TfDataSettings& Dialog, std::initializer_list<int> Flags, bool On)
{
    for (int n : Flags) {
        // setChecked changes the box's state without emitting the button's clicked signal.
        Dialog.FlagBox(n)->setChecked(On);
    }
}

// From Manual, choosing Automatic returns 3 and clears flag 15. Choosing Manual clears 6 to 9 and
// 13 to 15 even when checked, but keeps 10 to 12. All three remove boxes checked give flags 2 to 5
// on and 1 off; none checked gives only 1 on. Reset pressed once returns 2, and pressed twice
// returns 1. Include Views returns 3 even after a reset.
INSTANTIATE_TEST_SUITE_P(
    BoxStates, DataSettingsDoneTest,
    ::testing::Values(
        SettingsCase{"ManualToAutomaticReloadsAndDropsDesignTime", 2, {15},
                     [](TfDataSettings& D) { D.rbAuto()->click(); }, 3, {}, {15}},
        SettingsCase{"ManualClearsTheAutomaticFlagsWhateverTheBoxes", 3, {},
                     [](TfDataSettings& D) {
                         CheckAll(D, {6, 7, 8, 9, 10, 11, 12, 13, 15}, true);
                         D.rbManual()->click();
                     },
                     1, {10, 11, 12}, {6, 7, 8, 9, 13, 14, 15}},
        SettingsCase{"SemiAutomaticKeepsTheBoxes", 3, {},
                     [](TfDataSettings& D) { CheckAll(D, {6, 7, 8, 9, 13, 15}, true); }, 1,
                     {6, 7, 8, 9, 13, 14, 15}, {}},
        SettingsCase{"AllThreeRemoveChecksMeanCheckNone", 1, {},
                     [](TfDataSettings& D) { CheckAll(D, {3, 4, 5}, true); }, 1, {2, 3, 4, 5}, {1}},
        SettingsCase{"NoRemoveCheckMeansCheckAll", 1, {3, 4, 5},
                     [](TfDataSettings& D) { CheckAll(D, {3, 4, 5}, false); }, 1, {1}, {2, 3, 4, 5}},
        SettingsCase{"OneRemoveCheckIsNeitherAllNorNone", 1, {},
                     [](TfDataSettings& D) { CheckAll(D, {4}, true); }, 1, {4}, {1, 2, 3, 5}},
        SettingsCase{"ResetPressedOnceAsksForAReset", 1, {},
                     [](TfDataSettings& D) { D.bReset()->click(); }, 2, {}, {}},
        SettingsCase{"ResetPressedTwiceAsksForNothing", 1, {},
                     [](TfDataSettings& D) {
                         D.bReset()->click();
                         D.bReset()->click();
                     },
                     1, {}, {}},
        SettingsCase{"IncludeViewsAloneReloads", 1, {},
                     [](TfDataSettings& D) { D.cbIncludeViews()->click(); }, 3, {}, {}},
        SettingsCase{"IncludeViewsOutweighsAReset", 1, {},
                     [](TfDataSettings& D) {
                         D.bReset()->click();
                         D.cbIncludeViews()->click();
                     },
                     3, {}, {}}),
    [](const ::testing::TestParamInfo<SettingsCase>& Info) { return std::string(Info.param.Label); });

TEST(DataSettingsFlags, ModeDecidesWhichBoxesCount)
{
    TDataSettingsBoxes boxes;
    boxes.AutoReload = boxes.AutoNewTables = boxes.NewlyDiscovered = boxes.DesignTime = true;
    boxes.UpdateMode = 1;
    // With mode 1 and the four boxes true, flags 6, 13 and 14 are on and 15 is off; with mode 3,
    // 15 is on. Indexes 0 and 16 read false.
    TDataSettingsFlags automatic = DataSettingsFlags(boxes);
    EXPECT_TRUE(automatic.At(6));
    EXPECT_TRUE(automatic.At(13));
    EXPECT_TRUE(automatic.At(14));
    EXPECT_FALSE(automatic.At(15));
    boxes.UpdateMode = 3;
    EXPECT_TRUE(DataSettingsFlags(boxes).At(15));
    EXPECT_FALSE(DataSettingsFlags(boxes).At(0));
    EXPECT_FALSE(DataSettingsFlags(boxes).At(16));
}

TEST(DataSettings, ModeEnablesTheInclusionBoxesOnlyWhenSemiAutomatic)
{
    SettingsFixture fixture;
    // In mode 2 the inclusion boxes 6 to 9, 13 and 15 are disabled while 10 stays enabled.
    // Semi-Automatic enables them, and Automatic disables 9 again.
    fixture.Start(2, {});
    for (int n : {6, 7, 8, 9, 13, 15}) {
        EXPECT_FALSE(fixture.Dialog.FlagBox(n)->isEnabled()) << n;
    }
    EXPECT_TRUE(fixture.Dialog.FlagBox(10)->isEnabled());
    fixture.Dialog.rbSemi()->click();
    for (int n : {6, 7, 8, 9, 13, 15}) {
        EXPECT_TRUE(fixture.Dialog.FlagBox(n)->isEnabled()) << n;
    }
    fixture.Dialog.rbAuto()->click();
    EXPECT_FALSE(fixture.Dialog.FlagBox(9)->isEnabled());
}

TEST(DataSettings, LoadShowsTheProjectAndStartsAtTheFirstSectionWithoutReset)
{
    SettingsFixture fixture;
    fixture.Project.StoreDiffData = false;
    fixture.Project.Options()->DataMapOptions()->IncludeViews = true;
    fixture.Start(3, {9, 11, 4});
    // The moved section and pressed reset are changed on purpose. The second Load must return to
    // section 1, clear the reset and forced reload, and refill every box from the project.
    fixture.Dialog.ChangeItem(4);
    fixture.Dialog.bReset()->click();
    fixture.Dialog.Load();
    EXPECT_EQ(fixture.Dialog.CurrentSection(), 1);
    EXPECT_FALSE(fixture.Dialog.ForceReload());
    EXPECT_FALSE(fixture.Dialog.bReset()->isChecked());
    EXPECT_TRUE(fixture.Dialog.rbSemi()->isChecked());
    EXPECT_TRUE(fixture.Dialog.FlagBox(9)->isChecked());
    EXPECT_TRUE(fixture.Dialog.FlagBox(11)->isChecked());
    EXPECT_TRUE(fixture.Dialog.FlagBox(4)->isChecked());
    EXPECT_FALSE(fixture.Dialog.FlagBox(7)->isChecked());
    EXPECT_TRUE(fixture.Dialog.cbIncludeViews()->isChecked());
    EXPECT_FALSE(fixture.Dialog.cbStoreDiff()->isChecked());
    EXPECT_TRUE(fixture.Dialog.cbStoreIdentical()->isChecked());
    // Reloading the project's own values and pressing done returns the plain result 1.
    EXPECT_EQ(fixture.Done(), 1);
}

TEST(DataSettings, StorageWarningsShowOnlyWhenNothingIsStored)
{
    SettingsFixture fixture;
    fixture.Start(1, {});
    fixture.Dialog.ChangeItem(3);
    const std::vector<QCheckBox*> boxes{fixture.Dialog.cbStoreIdentical(), fixture.Dialog.cbStoreInSource(),
                                        fixture.Dialog.cbStoreDiff(), fixture.Dialog.cbStoreInTarget()};
    // The four storage boxes start checked, so no warning shows. Clicking each once unchecks all
    // four and brings up the warning.
    EXPECT_FALSE(fixture.Dialog.StoreWarningShown());
    for (QCheckBox* box : boxes) {
        box->click();
    }
    EXPECT_TRUE(fixture.Dialog.StoreWarningShown());
    for (QCheckBox* box : boxes) {
        // Re-checking any single box hides the warning, and unchecking it again shows it once
        // more.
        box->click();
        EXPECT_FALSE(fixture.Dialog.StoreWarningShown()) << box->text().toStdString();
        box->click();
        EXPECT_TRUE(fixture.Dialog.StoreWarningShown());
    }
    fixture.Done();
    // After Done, none of the four storage choices is stored in the project.
    EXPECT_FALSE(fixture.Project.StoreIdenticalData || fixture.Project.StoreInSourceData ||
                 fixture.Project.StoreDiffData || fixture.Project.StoreInTargetData);
}

TEST(DataSettings, V5StyleSetsTheBoxesAndMarksOtherSettingsButWritesOnlyOnDone)
{
    SettingsFixture fixture;
    fixture.Start(1, {9, 11, 12});
    fixture.Dialog.FlagBox(13)->setChecked(true);
    // The V5 preset selects Semi-Automatic, checks 6 to 8, 10 and 15, and unchecks 13, 9, 11 and
    // 12. It marks other settings as changed, but the project keeps mode 1 and flag 9 until Done.
    fixture.Dialog.bV5()->click();
    EXPECT_TRUE(fixture.Dialog.rbSemi()->isChecked());
    for (int n : {6, 7, 8, 10, 15}) {
        EXPECT_TRUE(fixture.Dialog.FlagBox(n)->isChecked()) << n;
        EXPECT_FALSE(fixture.Project.GetSelectionFlag(n)) << n;
    }
    for (int n : {13, 9, 11, 12}) {
        EXPECT_FALSE(fixture.Dialog.FlagBox(n)->isChecked()) << n;
    }
    EXPECT_TRUE(fixture.Dialog.OtherChanged());
    EXPECT_EQ(fixture.Project.UpdateMode(), 1);
    EXPECT_TRUE(fixture.Project.GetSelectionFlag(9));

    // Moving to section 2 clears the changed-others mark.
    fixture.Dialog.ChangeItem(2);
    EXPECT_FALSE(fixture.Dialog.OtherChanged());
    EXPECT_FALSE(fixture.Project.ShownSettings);
    EXPECT_EQ(fixture.Done(), 1);
    // Done writes the preset: mode 3, the checked flags, flag 9 cleared and ShownSettings set.
    EXPECT_EQ(fixture.Project.UpdateMode(), 3);
    for (int n : {6, 7, 8, 10, 15}) {
        EXPECT_TRUE(fixture.Project.GetSelectionFlag(n)) << n;
    }
    EXPECT_FALSE(fixture.Project.GetSelectionFlag(9));
    EXPECT_TRUE(fixture.Project.ShownSettings);
}

TEST(DataSettings, DoneWithoutAResultEventRaises)
{
    SettingsFixture fixture;
    fixture.Start(1, {});
    // With no result handler, closing raises "Internal error - not dlg event" and leaves
    // ShownSettings unset.
    fixture.Dialog.OnResult = nullptr;
    try {
        fixture.Dialog.bCloseClick();
        FAIL() << "no error raised";
    } catch (const ESqlqrxError& Error) {
        EXPECT_EQ(Error.Message(), QStringLiteral("Internal error - not dlg event"));
    }
    EXPECT_FALSE(fixture.Project.ShownSettings);
}

TEST(DataSettings, LoadWithoutAProjectEndsAtOnce)
{
    SettingsFixture fixture;
    fixture.Dialog.FProject = nullptr;
    // With no project, Load ends the dialog at once with result 1.
    fixture.Dialog.Load();
    EXPECT_EQ(fixture.Results, std::vector<int>{1});
}

TEST(DataSettings, ASavedProjectKeepsTheFlagsAndStorageChoices)
{
    // A temporary home and a temporary directory keep the save and reopen away from real files.
    TTempHome home;
    QTemporaryDir dir;
    SettingsFixture fixture;
    fixture.Project.SetSourceType(QStringLiteral("TSQLConnection"));
    fixture.Project.SetTargetType(QStringLiteral("TSQLConnection"));
    fixture.Project.SetProjectName(QStringLiteral("settings"));
    fixture.Project.SetFilePath(dir.path());
    fixture.Start(1, {});
    fixture.Dialog.rbSemi()->click();
    CheckAll(fixture.Dialog, {3, 5, 7, 9, 11, 13}, true);
    fixture.Dialog.cbStoreIdentical()->click();
    fixture.Dialog.cbStoreInTarget()->click();
    ASSERT_EQ(fixture.Done(), 1);
    ASSERT_TRUE(fixture.Project.SaveProject()) << fixture.Project.ProcessError().toStdString();

    std::unique_ptr<TBaseProject> loaded;
    ASSERT_EQ(OpenProjectFile(nullptr, fixture.Project.GetFullFileName(), ptDataCompare, loaded), ProjectOpened);
    auto* data = dynamic_cast<TDataCompareProject*>(loaded.get());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->UpdateMode(), 3);
    // Every flag from 1 to Count must survive the save unchanged. Flag 14 is on after the round
    // trip although it was never checked.
    for (int n = 1; n <= TDataSettingsFlags::Count; ++n) {
        EXPECT_EQ(data->GetSelectionFlag(n), fixture.Project.GetSelectionFlag(n)) << "flag " << n;
    }
    EXPECT_TRUE(data->GetSelectionFlag(14));
    EXPECT_FALSE(data->StoreIdenticalData);
    EXPECT_TRUE(data->StoreInSourceData);
    EXPECT_TRUE(data->StoreDiffData);
    EXPECT_FALSE(data->StoreInTargetData);
    EXPECT_TRUE(data->ShownSettings);
}

// Parent is the parent's size and Width the dialog's width; Bounds is the rectangle expected.
struct BoundsCase {
    QSize Parent;
    int Width;
    QRect Bounds;
};

class DataSettingsBoundsTest : public ::testing::TestWithParam<BoundsCase> {};

TEST_P(DataSettingsBoundsTest, CentresInTheParent)
{
    EXPECT_EQ(DataSettingsBounds(GetParam().Parent, GetParam().Width), GetParam().Bounds);
}

// For 1000x800 and width 600: x is (1000-600)/2 = 200, the height is 630 and y is (800-630)/2 =
// 85. For 1000x600 the height shrinks to 590, which is 600-10, with y 5. For 500x900 the width
// does not fit, so x is 5, and y is (900-630)/2 = 135.
INSTANTIATE_TEST_SUITE_P(Parents, DataSettingsBoundsTest,
                         ::testing::Values(BoundsCase{{1000, 800}, 600, {200, 85, 600, 630}},
                                           BoundsCase{{1000, 600}, 600, {200, 5, 600, 590}},
                                           BoundsCase{{500, 900}, 600, {5, 135, 600, 630}}));

TEST(DataSettings, FollowsItsParentsSize)
{
    QWidget host;
    host.resize(1000, 800);
    SettingsFixture fixture;
    fixture.Dialog.setParent(&host);
    fixture.Start(1, {});
    host.show();
    fixture.Dialog.show();
    EXPECT_EQ(fixture.Dialog.geometry(), DataSettingsBounds(host.size(), fixture.Dialog.width()));
    // Shrinking the host to 500 makes the shown dialog follow, giving a height of 490, the
    // parent's height less 10.
    host.resize(1000, 500);
    EXPECT_EQ(fixture.Dialog.height(), 490);
    // Detaches the dialog from the host before the locals are destroyed.
    fixture.Dialog.setParent(nullptr);
}

} // namespace

} // namespace data_settings_test
