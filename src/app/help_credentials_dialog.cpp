/*
 * Builds a modal sign-in dialog on the stack. It has a plain-text line naming the asking host and
 * any realm, a user-name field and a masked password field. Only an accepted dialog writes User
 * and Password and answers true.
 */
#include "app/help_credentials_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

bool AskHelpCredentials(QWidget* Parent, const QUrl& Url, const QString& Realm, QString& User, QString& Password)
{
    QDialog dialog(Parent);
    dialog.setWindowTitle(QStringLiteral("Sign in"));
    auto* layout = new QFormLayout(&dialog);
    auto* site = new QLabel(QStringLiteral("%1 asks for a user name and password%2.")
                                .arg(Url.host(),
                                     Realm.isEmpty() ? QString() : QStringLiteral(" (\"%1\")").arg(Realm)),
                            &dialog);
    // Plain text keeps a host or realm that holds markup characters from being rendered as rich
    // text.
    site->setTextFormat(Qt::PlainText);
    site->setWordWrap(true);
    auto* user = new QLineEdit(&dialog);
    auto* password = new QLineEdit(&dialog);
    password->setEchoMode(QLineEdit::Password);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addRow(site);
    layout->addRow(QStringLiteral("User name"), user);
    layout->addRow(QStringLiteral("Password"), password);
    layout->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Cancel or closing the dialog rejects it, and User and Password then stay as the caller
    // passed them.
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    User = user->text();
    Password = password->text();
    return true;
}
