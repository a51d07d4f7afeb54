/*
 * Holds TData's conversion of a binary QVariant into a 0x hex literal.
 */
#include "model/data_rows.h"

QByteArray TData::ConvertBinaryToHex(const QVariant& BinData)
{
    if (BinData.isNull() || BinData.metaType() != QMetaType::fromType<QByteArray>()) {
        return {};
    }
    const QByteArray bytes = BinData.toByteArray();
    if (bytes.isEmpty()) {
        return {};
    }
    // Bytes 0A FF give "0x0AFF".
    return QByteArrayLiteral("0x") + bytes.toHex().toUpper();
}
