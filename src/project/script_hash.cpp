/*
 * Computes the integrity hash of a script and keeps the prefix and suffix it is wrapped in,
 * configurable from any thread and falling back on the built-in ones.
 */
#include "project/script_hash.h"

#include "core/code_page.h"

#include <QByteArray>
#include <QMutex>

#include <cryptopp/ripemd.h>

namespace {

const QString DefaultPrefix = QStringLiteral("SZx[");
const QString DefaultSuffix = QStringLiteral("]OCv1");

// One lock guards both configured texts, since the settings may set them while another thread
// hashes.
QMutex HashTextLock;
QString ConfiguredPrefix;
QString ConfiguredSuffix;

QString ConfiguredOr(const QString& Configured, const QString& Default)
{
    const QMutexLocker lock(&HashTextLock);
    // An empty configured text falls back on the built-in one, so an empty setting cannot leave
    // the wrapping blank.
    return Configured.isEmpty() ? Default : Configured;
}

void Configure(QString& Configured, const QString& Value)
{
    const QMutexLocker lock(&HashTextLock);
    Configured = Value;
}

} // namespace

QString ScriptHashPrefix()
{
    return ConfiguredOr(ConfiguredPrefix, DefaultPrefix);
}

QString ScriptHashSuffix()
{
    return ConfiguredOr(ConfiguredSuffix, DefaultSuffix);
}

void SetScriptHashPrefix(const QString& Value)
{
    Configure(ConfiguredPrefix, Value);
}

void SetScriptHashSuffix(const QString& Value)
{
    Configure(ConfiguredSuffix, Value);
}

QString ScriptIntegrityHash(QStringView Script)
{
    if (Script.trimmed().isEmpty()) {
        return QString();
    }
    // The wrapped script is converted to the system code page before hashing, so the hash depends
    // on that conversion as well as on the text.
    const QByteArray text = UnicodeToAnsi(ScriptHashPrefix() + Script.toString() + ScriptHashSuffix());
    // The RIPEMD-256 digest is 32 bytes, which toHex turns into 64 lower-case hexadecimal digits.
    QByteArray digest(CryptoPP::RIPEMD256::DIGESTSIZE, '\0');
    CryptoPP::RIPEMD256().CalculateDigest(reinterpret_cast<CryptoPP::byte*>(digest.data()),
                                          reinterpret_cast<const CryptoPP::byte*>(text.constData()),
                                          static_cast<size_t>(text.size()));
    return QString::fromLatin1(digest.toHex());
}
