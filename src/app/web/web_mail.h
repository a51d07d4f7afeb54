#pragma once

#include "app/web/web_curl.h"
#include "app/web/web_types.h"

#include <QString>
#include <QStringList>

class TEmail;
class TSystemSettings;

// The text of a mail asked for before the mail server is configured.
extern const QString WebMailNotConfiguredText;

// The mail server part of the system settings.
TMailServerSettings MailServerSettingsFrom(const TSystemSettings& Settings);

// The files a mail's attachment text names: the text is split at "," and
// ";" outside double quotes (so a quoted name keeps both), each entry
// trimmed; entries that name no existing file are left out.
QStringList MailAttachmentFiles(const QString& Attachments);

// Sends Email now, on the calling thread. Fails without sending when the
// host, user or sender is blank, or when the configured TLS cannot be used;
// never falls back to a plain connection.
TWebTransferOutcome SendMailNow(const TEmail& Email, const TMailServerSettings& Server,
                                const TWebServiceSettings& Service, const std::atomic<bool>* Cancel,
                                TWebTransferProgress Progress);
