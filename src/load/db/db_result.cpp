/*
 * Gives every result source a default Text and Bytes made from its Value, and turns any value of
 * the layer's types into its text form. Text goes through DbValueText, so all sources agree on
 * dates, doubles and bytes.
 */
#include "load/db/db_result.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

QString DbResultSource::Text(int Index) const
{
    return DbValueText(Value(Index));
}

QByteArray DbResultSource::Bytes(int Index) const
{
    const QVariant V = Value(Index);
    // A byte array keeps its bytes; any other value is sent as the UTF-8 of its string.
    if (V.typeId() == QMetaType::QByteArray)
        return V.toByteArray();
    return V.toString().toUtf8();
}

QString DbValueText(const QVariant& Value)
{
    // NULL gives a null QString, whatever the column's type.
    if (Value.isNull())
        return QString();
    switch (Value.typeId()) {
    case QMetaType::QString:
        return Value.toString();
    case QMetaType::QDateTime:
        return Value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    case QMetaType::QDate:
        return Value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime:
        return Value.toTime().toString(QStringLiteral("HH:mm:ss.zzz"));
    case QMetaType::Double:
    case QMetaType::Float:
        // Shortest exact digits: 0.1 gives "0.1", not seventeen digits.
        return QString::number(Value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QByteArray:
        // Upper-case hexadecimal: bytes 0x0A 0xFF give "0AFF".
        return QString::fromLatin1(Value.toByteArray().toHex().toUpper());
    case QMetaType::Bool:
        return Value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return Value.toString();
    }
}
