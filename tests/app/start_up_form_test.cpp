/*
 * Checks the start-up window. The notice's year range ends in the given year, but never below a
 * set floor. The copy button puts only a header on the clipboard until RegDetails is set, and
 * after that adds the trace checkpoints and thread checkpoints. The website button opens the
 * support page through the replaceable OpenAddress hook.
 */
#include "app/start_up_form.h"

#include "core/run_control.h"
#include "project/reg_details.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace start_up_form_test {

TEST(StartUpFormTest, NoticeRangeEndsInTheYearButNeverBefore2020)
{
    const struct {
        int Year;
        const char* Ends;
    } cases[] = {{2019, "2019-2020 "}, {2020, "2019-2020 "}, {2026, "2019-2026 "}, {2031, "2019-2031 "}};
    for (const auto& item : cases) {
        EXPECT_TRUE(CopyrightNotice(item.Year).contains(QString::fromLatin1(item.Ends)))
            << item.Year << ": " << CopyrightNotice(item.Year).toStdString();
    }
}

TEST(StartUpFormTest, CopyLoggingDataCarriesTheDumpsOnlyWithTheFolderObject)
{
    // Clearing first leaves exactly the two checkpoints logged here.
    ClearTraceCheckpoints();
    LogCheckpoint(71);
    LogCheckpoint(72);
    TfStartUp form;
    // With no RegDetails, only the header is copied.
    form.bCopyClick();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Log Data from SQL Zarvo: "));

    TRegDetails details;
    form.RegDetails = &details;
    form.bCopyClick();
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(copied.startsWith(QStringLiteral("Log Data from SQL Zarvo: \n")));
    // Checkpoints are listed newest first, each followed by a comma.
    EXPECT_TRUE(copied.contains(QStringLiteral("Checkpoints: 72,71,"))) << copied.toStdString();
    EXPECT_TRUE(copied.contains(QStringLiteral("Thread checkpoints: ")));
    ClearTraceCheckpoints();
}

TEST(StartUpFormTest, WebSiteButtonOpensTheSupportPage)
{
    TfStartUp form;
    QStringList opened;
    // Replacing the hook keeps the test from opening anything and records the address instead.
    form.OpenAddress = [&](const QString& Address) {
        opened << Address;
        return true;
    };
    form.bWebSiteClick();
    EXPECT_EQ(opened, QStringList{SupportWebSite()});
    EXPECT_EQ(form.bWebSite->text(), SupportWebSite());
}

} // namespace start_up_form_test
