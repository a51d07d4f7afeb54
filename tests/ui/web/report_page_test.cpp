/*
 * Tests ReportAddressAllowed, which decides from the report folder whether the report browser may
 * load an address. A temporary root holds reports/pictures, a sibling reports2 whose name starts
 * like the folder, and a symbolic link reports/outside pointing back to the root. Together they
 * check prefix matching, .. segments and links. Files must lie inside the folder, network schemes
 * are refused, and about: and data: addresses pass.
 */
#include "ui/web/report_page.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace report_page_test {

// A report folder with a picture, beside a folder whose name starts like
// it and a link inside it that points out of it.
class ReportFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Root.isValid());
        QDir root(Root.path());
        ASSERT_TRUE(root.mkpath(QStringLiteral("reports/pictures")));
        ASSERT_TRUE(root.mkdir(QStringLiteral("reports2")));
        // The link points at the root, so reports/outside/secret.html is outside the folder even
        // though its path runs through reports.
        ASSERT_TRUE(QFile::link(Root.path(), Folder() + QStringLiteral("/outside")));
    }

    QString Folder() const { return Root.filePath(QStringLiteral("reports")); }
    QUrl File(const QString& Relative) const { return QUrl::fromLocalFile(Root.filePath(Relative)); }

    QTemporaryDir Root;
};

TEST_F(ReportFolderTest, OnlyFilesInsideTheFolderAndAddressesThatReachNothingAreAllowed)
{
    // The .. case is built from the folder URL's text, so the dots stay in the address given to
    // the check.
    const struct {
        const char* Name;
        QUrl Url;
        bool Allowed;
    } cases[] = {
        {"a page of the folder", File(QStringLiteral("reports/index.html")), true},
        {"a picture below it", File(QStringLiteral("reports/pictures/plus.png")), true},
        {"the folder itself", File(QStringLiteral("reports")), true},
        {"a neighbour whose name starts alike", File(QStringLiteral("reports2/x.html")), false},
        {"out through ..", QUrl(QUrl::fromLocalFile(Folder()).toString() + QStringLiteral("/../secret.html")), false},
        {"out through a link", File(QStringLiteral("reports/outside/secret.html")), false},
        {"the system", QUrl(QStringLiteral("file:///etc/passwd")), false},
        {"the web", QUrl(QStringLiteral("https://example.invalid/")), false},
        {"plain http", QUrl(QStringLiteral("http://127.0.0.1:8080/x.png")), false},
        {"a web socket", QUrl(QStringLiteral("ws://127.0.0.1:8080/")), false},
        {"a blank page", QUrl(QStringLiteral("about:blank")), true},
        {"an inline page", QUrl(QStringLiteral("data:text/html,<b>x</b>")), true},
    };
    for (const auto& item : cases) {
        EXPECT_EQ(ReportAddressAllowed(Folder(), item.Url), item.Allowed) << item.Name;
    }
}

TEST_F(ReportFolderTest, WithoutAFolderNoFileIsAllowed)
{
    // With an empty folder, even a file inside reports is refused, while about:blank is still
    // allowed.
    EXPECT_FALSE(ReportAddressAllowed(QString(), File(QStringLiteral("reports/index.html"))));
    EXPECT_TRUE(ReportAddressAllowed(QString(), QUrl(QStringLiteral("about:blank"))));
}

} // namespace report_page_test
