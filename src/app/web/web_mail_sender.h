#pragma once

// Makes the web front the mail sender of TRegDetails::SendEmail: each mail
// goes through a front of its own, and its caller is answered once with
// WM_EMAIL_DONE: the project item (0 when it has none) on success, -1 and
// the error text on failure. Main thread, at start-up.
void InstallWebMailSender();
