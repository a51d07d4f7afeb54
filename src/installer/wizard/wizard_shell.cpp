/*
 * Implements TWizardShell with Qt's standard dialogs, process start and window calls, one call per
 * method. Confirm makes Cancel the default button, so Enter without a choice answers false.
 * StartProgram passes no arguments and does not wait. StartWindowMove answers false when the
 * widget has no native window yet or the platform refuses the move.
 */
#include "installer/wizard/wizard_shell.h"

#include "ui/controls/default_browser.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QWidget>
#include <QWindow>

QString TDesktopWizardShell::ChooseFolder(QWidget* Parent, const QString& Title, const QString& Start)
{
    return QFileDialog::getExistingDirectory(Parent, Title, Start);
}

bool TDesktopWizardShell::Confirm(QWidget* Parent, const QString& Text)
{
    return QMessageBox::question(Parent, QStringLiteral("SQL QRX Config"), Text, QMessageBox::Ok | QMessageBox::Cancel,
                                 QMessageBox::Cancel) == QMessageBox::Ok;
}

void TDesktopWizardShell::Inform(QWidget* Parent, const QString& Text)
{
    QMessageBox::information(Parent, QStringLiteral("SQL QRX Config"), Text);
}

bool TDesktopWizardShell::StartProgram(const QString& Filename)
{
    return QProcess::startDetached(Filename, {});
}

bool TDesktopWizardShell::OpenAddress(const QString& Address)
{
    return OpenInDefaultBrowser(Address);
}

bool TDesktopWizardShell::StartWindowMove(QWidget* Window)
{
    QWindow* handle = Window->windowHandle();
    return handle && handle->startSystemMove();
}
