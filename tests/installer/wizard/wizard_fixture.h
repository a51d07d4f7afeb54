#pragma once

#include "installer/wizard/main_form.h"
#include "installer/wizard/wizard_fakes.h"

#include <gtest/gtest.h>

#include <memory>

// A wizard window on a fake engine and shell, its finish work without
// pauses; tests set the fakes up before Open().
class TWizardFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Shows the window, which starts the engine up and fills the pages.
    void Open();
    // Clicks "&Next" (agreeing to the licence on the way) up to Page.
    void GoTo(int Page);
    // Goes on to the finish page and waits for the finish work's end.
    void RunFinish();
    QString RowText(TfMain::TRow Row) const;
    bool RowShown(TfMain::TRow Row) const;

    TFakeWizardEngine* Engine = nullptr;
    TFakeWizardShell* Shell = nullptr;
    std::unique_ptr<TfMain> Form;
};
