#include "app/error_form.h"
#include "app/feedback_form.h"
#include "app/release_notes_form.h"
#include "app/start_up_form.h"
#include "ui/controls/drop_down_panel.h"

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace small_windows_render_test {

// Saves a shown window as a picture for a person to look at.
void SaveSmallWindow(QWidget& Window, const QString& Name)
{
    const QString folder = qEnvironmentVariable("SQLQRX_RENDER_DIR", QStringLiteral("/tmp"));
    Window.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Window.grab().save(folder + QLatin1Char('/') + Name));
}

// The about, error, release notes and feedback windows as pictures in
// SQLQRX_RENDER_DIR (/tmp by default); run with
// --gtest_also_run_disabled_tests.
TEST(SmallWindowsRenderTest, DISABLED_RenderEachWindow)
{
    TfStartUp about;
    about.lVersion->setText(QStringLiteral("Version 0.1"));
    SaveSmallWindow(about, QStringLiteral("about_window.png"));

    TfError error;
    error.Load(QStringLiteral("Access violation at address 0040A1B2.<BR>Read of address 00000000."));
    SaveSmallWindow(error, QStringLiteral("error_window.png"));

    TfReleaseNotes notes;
    notes.Load();
    SaveSmallWindow(notes, QStringLiteral("release_notes_window.png"));

    TfGeneral general;
    QImage picture(640, 400, QImage::Format_RGB32);
    picture.fill(QColor(200, 220, 240));
    general.LoadFeedback(picture);
    general.eComment->setPlainText(QStringLiteral("The compare tab could show the row counts."));
    SaveSmallWindow(*general.pFeedbackPanel, QStringLiteral("feedback_panel.png"));
}

} // namespace small_windows_render_test
