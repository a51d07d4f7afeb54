#include "core/stored_password.h"

#include "core/code_page.h"
#include "core/mime32.h"

#include <QByteArray>
#include <QMutex>
#include <QMutexLocker>

#include <cryptopp/blowfish.h>
#include <cryptopp/modes.h>
#include <cryptopp/ripemd.h>

#include <array>
#include <exception>
#include <optional>

namespace {

constexpr QChar StoredPrefix = u'!';
// Leads the value of a damaged stored form, followed by that form. No
// password holds a NUL character: the client libraries end it there.
constexpr QChar UnreadableStoredMark = u'\0';

// The built-in working key, enciphered under KeyText. Both are data here,
// not a password in plain.
constexpr char EncipheredDefaultKey[] =
    "83e3215fd4df320a0ed49e2df03810843a41081bb1a7580b9ee8d349701d0e87106fb4dbbaea693c989284744191";
constexpr char KeyText[] = "7C3E9A14-5B2D-4F8E-A61C-0D93B7E25F48";

QMutex KeyLock;
QString ConfiguredKey;   // empty: the default applies

// Blowfish in CFB mode with full-block feedback (NIST SP 800-38A): a
// standard mode that keeps the length, so one character costs two cipher
// bytes. The vector is fixed at all FF bytes, since the stored form has no
// room for one.
using TEncryption = CryptoPP::CFB_Mode<CryptoPP::Blowfish>::Encryption;
using TDecryption = CryptoPP::CFB_Mode<CryptoPP::Blowfish>::Decryption;

const std::array<CryptoPP::byte, CryptoPP::Blowfish::BLOCKSIZE>& FixedVector()
{
    static const auto vector = [] {
        std::array<CryptoPP::byte, CryptoPP::Blowfish::BLOCKSIZE> bytes{};
        bytes.fill(0xFF);
        return bytes;
    }();
    return vector;
}

const CryptoPP::byte* Bytes(const QByteArray& Data)
{
    return reinterpret_cast<const CryptoPP::byte*>(Data.constData());
}

CryptoPP::byte* Bytes(QByteArray& Data)
{
    return reinterpret_cast<CryptoPP::byte*>(Data.data());
}

template <class TMode>
QByteArray Apply(const QByteArray& Key, const QByteArray& Input)
{
    TMode cipher(Bytes(Key), static_cast<size_t>(Key.size()), FixedVector().data());
    QByteArray output(Input.size(), '\0');
    if (!Input.isEmpty()) {
        cipher.ProcessData(Bytes(output), Bytes(Input), static_cast<size_t>(Input.size()));
    }
    return output;
}

QByteArray Utf16LE(QStringView Text)
{
    QByteArray bytes;
    bytes.reserve(Text.size() * 2);
    for (const QChar c : Text) {
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    return bytes;
}

QString FromUtf16LE(const QByteArray& Bytes)
{
    QString text(Bytes.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto low = static_cast<unsigned char>(Bytes[2 * i]);
        const auto high = static_cast<unsigned char>(Bytes[2 * i + 1]);
        text[i] = QChar(static_cast<char16_t>(low | (high << 8)));
    }
    return text;
}

QString DefaultWorkingKey()
{
    const QByteArray cipher = QByteArray::fromHex(EncipheredDefaultKey);
    return FromUtf16LE(Apply<TDecryption>(QByteArray(KeyText), cipher));
}

// The cipher key: the RIPEMD-256 digest of the working key in the system
// code page.
QByteArray PasswordKey(const QString& WorkingKey)
{
    const QByteArray workingKey = UnicodeToAnsi(WorkingKey);
    QByteArray digest(CryptoPP::RIPEMD256::DIGESTSIZE, '\0');
    CryptoPP::RIPEMD256().CalculateDigest(Bytes(digest), Bytes(workingKey), static_cast<size_t>(workingKey.size()));
    return digest;
}

// The cipher bytes of the text after "!", or nothing when the text cannot
// be what EncodeStoredPassword writes: two bytes for each character of a
// password, and as many characters as those bytes take. A character outside
// the alphabet is skipped by the decoding and so shortens the bytes below
// what the length asks for.
std::optional<QByteArray> StoredCipherBytes(QStringView Encoded)
{
    const QByteArray cipher = Mime32Decode(Encoded);
    const qsizetype charsForBytes = (cipher.size() * 8 + 4) / 5;
    if (cipher.isEmpty() || cipher.size() % 2 != 0 || charsForBytes != Encoded.size()) {
        return std::nullopt;
    }
    return cipher;
}

QString UnreadableStoredPassword(QStringView Stored)
{
    return UnreadableStoredMark + Stored.toString();
}

} // namespace

QString StoredPasswordKey()
{
    {
        const QMutexLocker lock(&KeyLock);
        if (!ConfiguredKey.isEmpty()) {
            return ConfiguredKey;
        }
    }
    return DefaultWorkingKey();
}

void SetStoredPasswordKey(const QString& WorkingKey)
{
    const QMutexLocker lock(&KeyLock);
    ConfiguredKey = WorkingKey;
}

QString EncodeStoredPassword(QStringView Text)
{
    if (Text.isEmpty()) {
        return QString();
    }
    if (IsUnreadableStoredPassword(Text)) {
        return Text.mid(1).toString();
    }
    QString stored;
    try {
        const QByteArray cipher = Apply<TEncryption>(PasswordKey(StoredPasswordKey()), Utf16LE(Text));
        stored = StoredPrefix + Mime32Encode(cipher);
    } catch (const std::exception& error) {
        throw EStoredPasswordError(std::string("The password could not be enciphered for storing: ") + error.what());
    }
    // Never hand out a stored form that would not give the password back.
    if (DecodeStoredPassword(stored) != Text) {
        throw EStoredPasswordError("The password could not be enciphered for storing.");
    }
    return stored;
}

QString DecodeStoredPassword(QStringView Text)
{
    return DecodeStoredPasswordWithKey(Text, StoredPasswordKey());
}

QString DecodeStoredPasswordWithKey(QStringView Text, const QString& WorkingKey)
{
    if (!Text.startsWith(StoredPrefix)) {
        return Text.toString();
    }
    const std::optional<QByteArray> cipher = StoredCipherBytes(Text.mid(1));
    if (!cipher) {
        return UnreadableStoredPassword(Text);
    }
    try {
        return FromUtf16LE(Apply<TDecryption>(PasswordKey(WorkingKey), *cipher));
    } catch (const CryptoPP::Exception&) {
        return UnreadableStoredPassword(Text);
    }
}

bool IsUnreadableStoredPassword(QStringView Password)
{
    return Password.startsWith(UnreadableStoredMark);
}
