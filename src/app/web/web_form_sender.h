#pragma once

#include "app/web/web_types.h"

#include <QStringList>

class QObject;
class TSystemSettings;

// Posts Lines as a form to the web service on a worker and answers Caller
// with WM_WEB_RETURNED (a TTextMessageEvent): Kind, negated when the post
// failed, and the reply text (the failure's text then). Settings, when
// given, supply the proxy. Progress, when set, hears of the upload on the
// main thread. False, with no answer, when the request could not start.
bool PostWebForm(QObject* Caller, TWebActionType Kind, const QStringList& Lines, const TSystemSettings* Settings,
                 TWebProg Progress = {});

// Cancels every form post still under way (the program is closing).
void CancelWebForms();
