#pragma once

#include "app/web/web_curl.h"
#include "app/web/web_types.h"

#include <QString>
#include <QStringList>

// The text of a post whose server could not be reached or refused it,
// followed by the failure's own message.
QString WebPostFailureText(const QString& WebSite, const QString& Failure);

// A HEAD request to "https://" + WebSite; Ok when the site answered.
TWebTransferOutcome DetectSiteNow(const TWebServiceSettings& Service, const TWebProxy& Proxy,
                                  const std::atomic<bool>* Cancel);

// Posts the lines ("name=value" each) as a web form to
// "https://" + WebSite + "/" + FeedbackWebPage. An answer with an HTTP
// error status fails too.
TWebTransferOutcome PostFormNow(const QStringList& WebData, const TWebServiceSettings& Service,
                                const TWebProxy& Proxy, const std::atomic<bool>* Cancel,
                                TWebTransferProgress Progress);
