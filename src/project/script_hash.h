#pragma once

#include <QString>
#include <QStringView>

// The integrity hash of an on-completion script: the RIPEMD-256 digest of the
// script in the system code page between a fixed prefix and suffix, as 64
// lower-case hexadecimal digits. The editor stores it when the script is
// edited and the run refuses a script whose fresh hash differs, so the
// prefix and suffix must stay the same for as long as stored hashes are kept.

// Empty for a script that is blank after trimming; the script itself is
// hashed untrimmed.
QString ScriptIntegrityHash(QStringView Script);

// The prefix (four characters) and suffix (five characters). The system
// settings may set others; until then, and after setting an empty text, the
// built-in ones apply. Safe to call from any thread.
QString ScriptHashPrefix();
QString ScriptHashSuffix();
void SetScriptHashPrefix(const QString& Value);
void SetScriptHashSuffix(const QString& Value);
