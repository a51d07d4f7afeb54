#include "project/v5_password.h"

#include "core/stored_password.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

constexpr QChar StoredPrefix = u'!';

// The default passphrase in stored form under KeyText.
constexpr char EncipheredDefault[] = "!yey34khc2dbabrtxiqgf4z7rwh6habzzp54t48b2helh92r4lrhnxyia7a86cciujb1gntazab";
constexpr char KeyText[] = "5E0C71A2-9D4B-4C3F-8E26-B1F07A3D59C4";

QMutex PassphraseLock;
QString ConfiguredPassphrase;   // empty: the default applies

} // namespace

QString V5Passphrase()
{
    {
        const QMutexLocker lock(&PassphraseLock);
        if (!ConfiguredPassphrase.isEmpty()) {
            return ConfiguredPassphrase;
        }
    }
    return DecodeStoredPasswordWithKey(QString::fromLatin1(EncipheredDefault), QString::fromLatin1(KeyText));
}

void SetV5Passphrase(const QString& Passphrase)
{
    const QMutexLocker lock(&PassphraseLock);
    ConfiguredPassphrase = Passphrase;
}

QString DecodeV5Password(QStringView Text)
{
    // Only the "!" form can be read; see the header.
    if (Text.size() < 2 || !Text.startsWith(StoredPrefix)) {
        return QString();
    }
    return DecodeStoredPasswordWithKey(Text, V5Passphrase());
}
