#pragma once

#include <QString>
#include <QStringView>

#include <stdexcept>

// Passwords kept in the system's XML files are stored as "!" followed by the
// Blowfish cipher text of their UTF-16LE bytes in MIME32 form, 1 + ceil(16L/5)
// characters for L characters. The cipher key is the RIPEMD-256 digest of a
// working key; files written under another working key do not decode.

// Raised when a password cannot be enciphered; the save must then fail,
// since storing the password in plain is never acceptable.
class EStoredPasswordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The stored form of Text; an empty Text gives an empty result.
QString EncodeStoredPassword(QStringView Text);
// The password of a stored form. A text that is empty or does not start
// with "!" (a plain value of an older file, or one marked clear) comes back
// unchanged. A damaged stored form (a character outside the cipher text's
// alphabet, or a length that no password gives) is no error here, since a
// file must still read: it comes back marked unreadable (see
// IsUnreadableStoredPassword), never as a password that a login would send.
QString DecodeStoredPassword(QStringView Text);
// As DecodeStoredPassword, under WorkingKey instead of the configured one
// (files of other program versions were enciphered under their own key).
QString DecodeStoredPasswordWithKey(QStringView Text, const QString& WorkingKey);

// Whether Password is what a damaged stored form decoded to. Such a value
// is never a password: connections refuse to log in with it, and
// EncodeStoredPassword gives the damaged stored form back unchanged, so a
// file written again keeps what it held.
bool IsUnreadableStoredPassword(QStringView Password);

// The working key. The system settings set it when they are read; until
// then, and after setting an empty key, the built-in default applies, which
// is kept enciphered in the program rather than in plain. Safe to call from
// any thread.
QString StoredPasswordKey();
void SetStoredPasswordKey(const QString& WorkingKey);
