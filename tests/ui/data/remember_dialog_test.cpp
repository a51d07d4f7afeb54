/*
 * Tests TfRemberDlg::Load for each TRememberMode. For each mode it checks the title, the first
 * line of the read-only info text, which buttons are shown and with what captions, and whether the
 * logo is removed and the form shortened. A parameterised suite checks one table row per mode.
 * Plain tests cover the full warning text, the help text's length, repeated loads on one dialog, a
 * mode with no row, and the dialog result of each button. Each test builds a fresh dialog and
 * compares its height with the design height read before Load.
 */
#include "ui/data/remember_dialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace remember_dialog_test {

namespace {

// One expected outcome of Load for a mode and switch flag. KeepsLogo also decides whether the
// height must stay at the design value or fall below it.
struct RememberCase {
    const char* Name;
    TRememberMode Mode;
    bool IsSwitch;
    const char* Title;
    const char* FirstLine;  // empty: not checked
    bool ShowsOK;
    const char* CancelCaption;
    bool KeepsLogo;
};

// Prints only the case name, so gtest reports a failing parameter by name instead of as a byte
// dump.
std::ostream& operator<<(std::ostream& Out, const RememberCase& Case)
{
    return Out << Case.Name;
}

// Splits the info text at each newline, so an empty line between paragraphs becomes an empty
// entry, which the warning test relies on.
QStringList InfoLines(const TfRemberDlg& Dlg)
{
    return Dlg.mInfo->toPlainText().split(QLatin1Char('\n'));
}

class RememberDialogModes : public ::testing::TestWithParam<RememberCase> {};

TEST_P(RememberDialogModes, LoadFillsTitleTextAndButtons)
{
    const RememberCase& Case = GetParam();
    TfRemberDlg Dlg;
    // Read before Load, so a removed logo shows up as a smaller height.
    const int DesignHeight = Dlg.height();
    Dlg.Load(Case.Mode, Case.IsSwitch);

    EXPECT_EQ(Dlg.lTitle->text(), QString::fromUtf8(Case.Title));
    if (*Case.FirstLine)
        EXPECT_EQ(InfoLines(Dlg).value(0), QString::fromUtf8(Case.FirstLine));
    // Uses isHidden rather than isVisible, because the dialog is never shown and isVisible would
    // be false for every child of a hidden window.
    EXPECT_EQ(!Dlg.bOK->isHidden(), Case.ShowsOK);
    EXPECT_EQ(Dlg.bCancel->text(), QString::fromUtf8(Case.CancelCaption));
    EXPECT_EQ(!Dlg.iLogo->isHidden(), Case.KeepsLogo);
    if (Case.KeepsLogo)
        EXPECT_EQ(Dlg.height(), DesignHeight);
    else
        EXPECT_LT(Dlg.height(), DesignHeight);
    EXPECT_TRUE(Dlg.mInfo->isReadOnly());
}

// Only the beta mode keeps the logo, and only the two script warnings show OK with a Cancel
// caption. The beta and first-schema help texts offer Close alone.
INSTANTIATE_TEST_SUITE_P(
    Modes, RememberDialogModes,
    ::testing::Values(
        RememberCase{"Beta", TRememberMode::rmBeta, false, "Version 6 - BETA Version", "", false, "&Close", true},
        RememberCase{"SchemaScript", TRememberMode::rmSchemaScript, false, "Execute Change Script on Target",
                     "This process WILL change your target database schema!", true, "&Cancel", false},
        RememberCase{"SchemaScriptSwitched", TRememberMode::rmSchemaScript, true, "Execute Change Script on SOURCE",
                     "This process WILL change your SOURCE database schema!", true, "&Cancel", false},
        RememberCase{"DataScript", TRememberMode::rmDataScript, false, "Execute Change Script on Target",
                     "This process WILL change your target database data!", true, "&Cancel", false},
        // A data script changes the target even for a switched item.
        RememberCase{"DataScriptSwitched", TRememberMode::rmDataScript, true, "Execute Change Script on Target",
                     "This process WILL change your target database data!", true, "&Cancel", false},
        RememberCase{"FirstSchema", TRememberMode::rmFirstSchema, false, "First Time Schema Compare Help",
                     "Click Display button to change the Compare layout.", false, "&Close", false}),
    [](const ::testing::TestParamInfo<RememberCase>& Info) { return std::string(Info.param.Name); });

// The whole list is compared, so an added, missing or reordered line fails as well.
TEST(RememberDialog, WarningAsksToContinueAfterAnEmptyLine)
{
    TfRemberDlg Dlg;
    Dlg.Load(TRememberMode::rmDataScript, false);
    EXPECT_EQ(InfoLines(Dlg),
              (QStringList{"This process WILL change your target database data!",
                           "We strongly recommend backing up your target database before running this script.", "",
                           "Continue executing the script?"}));
}

TEST(RememberDialog, FirstSchemaHelpHasSixLines)
{
    TfRemberDlg Dlg;
    Dlg.Load(TRememberMode::rmFirstSchema, false);
    EXPECT_EQ(InfoLines(Dlg).size(), 6);
}

// After the third load the height still equals the first short height, so hiding the logo again
// does not shrink the form a second time, and the beta load in between does not bring the logo
// back.
TEST(RememberDialog, SecondLoadKeepsTheLogoRemovedAndTheFormShortOnce)
{
    TfRemberDlg Dlg;
    Dlg.Load(TRememberMode::rmSchemaScript, false);
    const int ShortHeight = Dlg.height();
    Dlg.Load(TRememberMode::rmBeta, false);
    EXPECT_TRUE(Dlg.iLogo->isHidden());
    Dlg.Load(TRememberMode::rmDataScript, false);
    EXPECT_TRUE(Dlg.iLogo->isHidden());
    EXPECT_EQ(Dlg.height(), ShortHeight);
}

// Mode 42 matches no row, so even with the switch flag set every design value stays, including the
// plain Close caption without the ampersand that Load gives it.
TEST(RememberDialog, ModeOutsideTheTableLeavesTheDesign)
{
    TfRemberDlg Dlg;
    const int DesignHeight = Dlg.height();
    Dlg.Load(static_cast<TRememberMode>(42), true);
    EXPECT_EQ(Dlg.lTitle->text(), QStringLiteral("Version 6 - BETA Version"));
    EXPECT_EQ(Dlg.bCancel->text(), QStringLiteral("Close"));
    EXPECT_FALSE(Dlg.iLogo->isHidden());
    EXPECT_EQ(Dlg.height(), DesignHeight);
}

// OK accepts; the cancel button rejects, and a help dialog without OK can only
// be closed with Rejected while its check box stays readable for the caller.
TEST(RememberDialog, ButtonsGiveTheResultAndKeepTheCheckBox)
{
    TfRemberDlg Warning;
    Warning.Load(TRememberMode::rmDataScript, false);
    Warning.cbNoShow->setChecked(true);
    Warning.bOK->click();
    EXPECT_EQ(Warning.result(), QDialog::Accepted);

    TfRemberDlg Help;
    Help.Load(TRememberMode::rmFirstSchema, false);
    // open shows the dialog without a nested event loop, so the test goes on to tick the box and
    // click while the dialog is open.
    Help.open();
    Help.cbNoShow->setChecked(true);
    Help.bCancel->click();
    EXPECT_EQ(Help.result(), QDialog::Rejected);
    EXPECT_TRUE(Help.cbNoShow->isChecked());
}

}  // namespace

}  // namespace remember_dialog_test
