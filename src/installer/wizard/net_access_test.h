#pragma once

#include "app/web/web_types.h"

class QObject;

// Tries an HTTPS connection to Service's web site through Proxy on a web
// worker, checking the certificate and the host, and posts
// WM_NET_TEST_RESULT to Window when it ended: first parameter 1 when the
// site answered, 0 otherwise. False when no request could be started.
bool StartNetAccessTest(QObject* Window, const TWebServiceSettings& Service, const TWebProxy& Proxy);
