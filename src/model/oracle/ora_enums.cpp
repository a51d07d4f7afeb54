/*
 * Derives each Oracle enumeration's display text from its reflected value name, so every Cvt
 * function is a single call to ValueText.
 */
#include "model/oracle/ora_enums.h"

#include <QMetaEnum>

namespace {

// The texts are the value names less their lower-case prefix, so they
// cannot drift apart from the names that files store.
template <class TEnum>
QString ValueText(TEnum Value)
{
    // valueToKey returns nullptr for an ordinal that no value of the type has, and that gives the
    // empty text.
    const char* key = QMetaEnum::fromType<TEnum>().valueToKey(static_cast<int>(Value));
    if (!key) {
        return {};
    }
    // Skips only the leading lower-case letters: "lcmCacheReads" gives "CacheReads" and "lfNA"
    // gives "NA". A name made only of lower-case letters would come out empty.
    while (*key >= 'a' && *key <= 'z') {
        ++key;
    }
    // Enumerator names are plain identifiers, so reading them as Latin-1 loses nothing.
    return QString::fromLatin1(key);
}

} // namespace

QString CvtCatalogType(TCatalogType Value)
{
    return ValueText(Value);
}

QString CvtIOTType(TIOTType Value)
{
    return ValueText(Value);
}

QString CvtTableDuration(TTableDuration Value)
{
    return ValueText(Value);
}

QString CvtCompressFor(TCompressFor Value)
{
    return ValueText(Value);
}

QString CvtPartitionType(TPartitionType Value)
{
    return ValueText(Value);
}

QString CvtNestType(TNestType Value)
{
    return ValueText(Value);
}

QString CvtLobCacheMode(TLobCacheMode Value)
{
    return ValueText(Value);
}

QString CvtLobEncrypt(TLobEncrypt Value)
{
    return ValueText(Value);
}

QString CvtLobCompression(TLobCompression Value)
{
    return ValueText(Value);
}

QString CvtLobDeduplication(TLobDeduplication Value)
{
    return ValueText(Value);
}

QString CvtLobFormat(TLobFormat Value)
{
    return ValueText(Value);
}

QString CvtRetention(TRetention Value)
{
    return ValueText(Value);
}

QString CvtLogGroupType(TLogGroupType Value)
{
    return ValueText(Value);
}

QString CvtIndexOwner(TIndexOwner Value)
{
    return ValueText(Value);
}

QString CvtUserStatus(TUserStatus Value)
{
    return ValueText(Value);
}

// TRefreshMode and TRefreshMethod share the rm prefix; each text is read from its own type's
// names, so they cannot mix.
QString CvtRefreshMode(TRefreshMode Value)
{
    return ValueText(Value);
}

QString CvtRefreshMethod(TRefreshMethod Value)
{
    return ValueText(Value);
}

QString CvtBuildMode(TBuildMode Value)
{
    return ValueText(Value);
}

QString CvtMVState(TMVState Value)
{
    return ValueText(Value);
}

QString CvtMVIndexType(TMVIndexType Value)
{
    return ValueText(Value);
}
