#pragma once

#include <QString>
#include <QUrl>

class QWidget;

// Asks the user for the user name and password a web site of the help
// browser wants; false when the user cancels.
bool AskHelpCredentials(QWidget* Parent, const QUrl& Url, const QString& Realm, QString& User, QString& Password);
