/*
 * Builds a wizard window on a fresh fake engine and shell for each test and drives it page by
 * page. SetUp keeps raw pointers to the fakes before moving their ownership into the window, so
 * the pointers stay valid until TearDown destroys the window.
 */
#include "installer/wizard/wizard_fixture.h"

#include "app/web/loopback_peers.h"
#include "installer/wizard/finish_row.h"
#include "ui/controls/new_button.h"

#include <QCheckBox>

void TWizardFixture::SetUp()
{
    auto engine = std::make_unique<TFakeWizardEngine>();
    auto shell = std::make_unique<TFakeWizardShell>();
    Engine = engine.get();
    Shell = shell.get();
    Form = std::make_unique<TfMain>(std::move(engine), std::move(shell));
    Form->FinishPauseMs = 0;
}

void TWizardFixture::TearDown()
{
    Form.reset();
}

void TWizardFixture::Open()
{
    Form->show();
    ASSERT_TRUE(Form->HasLoaded());
}

void TWizardFixture::GoTo(int Page)
{
    while (Form->PageIndex() < Page) {
        if (Form->PageIndex() == TfMain::pgLicense) {
            // The licence box is ticked on that page before the isEnabled check below.
            Form->cbLicAgree->setChecked(true);
        }
        // ASSERT_TRUE returns from GoTo. Without it, a disabled button would leave the loop
        // clicking on the same page forever.
        ASSERT_TRUE(Form->bAction->isEnabled()) << "on page " << Form->PageIndex();
        Form->bAction->click();
    }
}

void TWizardFixture::RunFinish()
{
    GoTo(TfMain::pgFinish);
    // The test fails if the finish work is still running when WaitUntil gives up.
    ASSERT_TRUE(web_test_peers::WaitUntil([this] { return !Form->Finishing(); }));
}

QString TWizardFixture::RowText(TfMain::TRow Row) const
{
    return Form->FinishRows[Row]->Text();
}

bool TWizardFixture::RowShown(TfMain::TRow Row) const
{
    return Form->FinishRows[Row]->isVisible();
}
