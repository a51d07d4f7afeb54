/*
 * Loads a file into the data editor. ImportKindOf picks how to treat the file from its extension.
 * LoadFileText reads the file whole and returns either decoded text or, through HexLiteral, a
 * wrapped hexadecimal literal. XmlWithLineBreaks splits XML text between adjacent tags.
 */
#include "ui/schema/details_import_text.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

TImportKind ImportKindOf(const QString& FileName)
{
    // The suffix after the last dot, lower-cased: "a.XML" is XML, "a" or "a.txt" is text, and
    // "a.bin" is hex.
    const QString suffix = QFileInfo(FileName).suffix().toLower();
    if (suffix == QLatin1String("xml")) {
        return TImportKind::ikXml;
    }
    if (suffix.isEmpty() || suffix == QLatin1String("sql") || suffix == QLatin1String("txt")) {
        return TImportKind::ikText;
    }
    return TImportKind::ikHex;
}

QString HexLiteral(const QByteArray& Bytes, int LineWidth, const QString& LineBreak)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    QString text;
    text.reserve(2 + Bytes.size() * 2 + (Bytes.size() / 127 + 1) * LineBreak.size());
    text += QStringLiteral("0x");
    // Starting at 1 and adding 2 per byte, a width of 255 is reached after 127 bytes. Each line
    // therefore holds 127 bytes, and a byte count divisible by 127 ends with a break. No bytes
    // give just "0x".
    int count = 1;
    for (const char byte : Bytes) {
        const auto value = static_cast<unsigned char>(byte);
        text += QLatin1Char(kDigits[value >> 4]);
        text += QLatin1Char(kDigits[value & 0x0F]);
        count += 2;
        if (count >= LineWidth) {
            text += LineBreak;
            count = 1;
        }
    }
    return text;
}

QString XmlWithLineBreaks(const QString& Text, const QString& LineBreak)
{
    // Copied, because replace changes the string in place.
    QString text = Text;
    return text.replace(QStringLiteral("><"), QLatin1Char('>') + LineBreak + QLatin1Char('<'));
}

QString LoadFileText(const QString& FileName, bool AsHex, int LineWidth, const QString& LineBreak)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly)) {
        return QStringLiteral("Cannot load file") + LineBreak + file.errorString();
    }
    const QByteArray bytes = file.readAll();
    // A read can fail after a successful open; both failures give the same message.
    if (file.error() != QFileDevice::NoError) {
        return QStringLiteral("Cannot load file") + LineBreak + file.errorString();
    }
    if (AsHex) {
        return HexLiteral(bytes, LineWidth, LineBreak);
    }
    // Falls back to UTF-8 when encodingForData recognises no encoding.
    QStringDecoder decoder(QStringConverter::encodingForData(bytes).value_or(QStringConverter::Utf8));
    return decoder(bytes);
}
