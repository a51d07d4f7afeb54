#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// A 32-character text form of bytes without the easily confused m, o, v and
// 0: five bits per character, taken from the lowest bit of the first byte
// upwards. n bytes give ceil(8n / 5) characters.
QString Mime32Encode(QByteArrayView Bytes);
// Characters outside the alphabet are skipped; m characters give
// floor(5m / 8) bytes.
QByteArray Mime32Decode(QStringView Text);
