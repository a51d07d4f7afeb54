/*
 * Checks that clicking through every wizard page on the real settings engine leaves the same files
 * under the home folder as the engine's silent install. TreeOf turns a folder into a map from
 * relative path to a digest of the file's bytes, or to "folder". ComparableBytes blanks the
 * save-time value in those bytes before hashing. EmptyFolder clears the home folder between the
 * two runs, and the test then compares the two maps key by key.
 */
#include "installer/wizard/main_form.h"

#include "app/web/loopback_peers.h"
#include "core/qstring_printer.h"
#include "installer/app_link.h"
#include "installer/master_config_fixture.h"
#include "installer/wizard/finish_row.h"
#include "installer/wizard/wizard_engine.h"
#include "installer/wizard/wizard_fakes.h"
#include "ui/controls/new_button.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QMap>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace wizard_install_test {

// The bytes of a file, the settings' time of the next update check (the
// moment of the save) left out.
QByteArray ComparableBytes(QFile& File)
{
    // The pattern is static so it is compiled once for all files. Because [^<]* also matches
    // nothing, an empty <NextCheck></NextCheck> becomes <NextCheck/> as well.
    static const QRegularExpression nextCheck(QStringLiteral("<NextCheck>[^<]*</NextCheck>"));
    return QString::fromUtf8(File.readAll()).replace(nextCheck, QStringLiteral("<NextCheck/>")).toUtf8();
}

// Every folder and file under Root, each file with a digest of its bytes.
QMap<QString, QByteArray> TreeOf(const QString& Root)
{
    QMap<QString, QByteArray> tree;
    // Hidden and System entries are included so dotfiles and special files count too.
    // NoDotAndDotDot keeps "." and ".." out of the map.
    QDirIterator it(Root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        // Folders map to the fixed text "folder", so an empty folder still appears as a key.
        QByteArray content = "folder";
        if (!info.isDir()) {
            QFile file(path);
            content = file.open(QIODevice::ReadOnly)
                          ? QCryptographicHash::hash(ComparableBytes(file), QCryptographicHash::Sha256).toHex()
                          : QByteArray("unreadable");
        }
        // Keys are relative to Root so that two runs under the same root produce comparable maps.
        tree.insert(QDir(Root).relativeFilePath(path), content);
    }
    return tree;
}

void EmptyFolder(const QString& Root)
{
    for (const QFileInfo& entry : QDir(Root).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        // A link to a folder is removed as a link, not followed, so nothing outside Root is
        // emptied.
        if (entry.isDir() && !entry.isSymLink()) {
            QDir(entry.filePath()).removeRecursively();
        } else {
            QFile::remove(entry.filePath());
        }
    }
}

using TWizardInstallTest = TMasterConfigFixture;

TEST_F(TWizardInstallTest, ClickingThroughInstallsWhatTheSilentInstallDoes)
{
    auto shell = std::make_unique<TFakeWizardShell>();
    TfMain form(std::make_unique<TMasterConfigEngine>(MakeEngine()), std::move(shell));
    form.FinishPauseMs = 0;
    form.show();
    ASSERT_TRUE(form.HasLoaded()) << form.mRelNotes->toPlainText().toStdString();
    while (form.PageIndex() < TfMain::pgFinish) {
        // The box is ticked on every page, so this loop needs no page check.
        form.cbLicAgree->setChecked(true);
        ASSERT_TRUE(form.bAction->isEnabled()) << "page " << form.PageIndex();
        form.bAction->click();
    }
    ASSERT_TRUE(web_test_peers::WaitUntil([&form] { return !form.Finishing(); }));
    // Every finish row must end as Done. A failing row prints its own text.
    for (const TFinishRow* row : form.FinishRows) {
        EXPECT_EQ(row->Kind(), TFinishRow::Done) << row->Text().toStdString();
    }
    EXPECT_EQ(form.lResult->text(), "SQL QRX has been installed and configured.");
    EXPECT_TRUE(QFileInfo(App() + "bin/sqlqrx").isExecutable());
    const QMap<QString, QByteArray> byWizard = TreeOf(Home());
    EXPECT_TRUE(byWizard.contains(QDir(Home()).relativeFilePath(AppLinkFileName()))) << "no menu entry";

    // Home is emptied so the silent install starts from nothing, and the next assertion proves it
    // did.
    EmptyFolder(Home());
    ASSERT_TRUE(TreeOf(Home()).isEmpty());
    ASSERT_TRUE(Engine()->SilentInstall()) << Lines.join('\n').toStdString();
    const QMap<QString, QByteArray> bySwitch = TreeOf(Home());
    // The keys are compared first, then each digest. This way a missing file and a differing file
    // give different failures.
    EXPECT_EQ(byWizard.keys(), bySwitch.keys());
    for (auto it = bySwitch.begin(); it != bySwitch.end(); ++it) {
        EXPECT_EQ(byWizard.value(it.key()), it.value()) << it.key().toStdString();
    }
}

} // namespace wizard_install_test
