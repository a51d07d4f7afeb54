#pragma once

#include <QString>
#include <QStringView>

// Passwords as version-5 project files hold them. Newer files of that
// version use the stored form of today's files ("!" and a MIME32 cipher
// text), enciphered under the version's own passphrase; the oldest files
// used a cipher whose set-up is not known, so their passwords cannot be
// read back and decode to an empty text.

// The password of Text; empty for an empty Text, "!" alone, a text of the
// oldest format or a damaged one.
QString DecodeV5Password(QStringView Text);

// The passphrase of version-5 files. Until it is set, and after setting an
// empty one, the passphrase that version used applies; it is kept
// enciphered in the program rather than in plain. Safe from any thread.
QString V5Passphrase();
void SetV5Passphrase(const QString& Passphrase);
