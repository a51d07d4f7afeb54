#include "datacompare/dc_test_support.h"

#include <QFile>

#include <gtest/gtest.h>

TZarvoData Int32Cell(qint32 Value, quint8 Status)
{
    TZarvoData cell;
    cell.ValType = vkInt32;
    const char bytes[4] = {static_cast<char>(Value), static_cast<char>(Value >> 8), static_cast<char>(Value >> 16),
                           static_cast<char>(Value >> 24)};
    cell.SetPayload(bytes, 4);
    cell.Status = Status;
    return cell;
}

TZarvoData TextCell(const QByteArray& Text, quint8 Status)
{
    TZarvoData cell;
    cell.ValType = vkString;
    cell.SetPayload(Text.constData(), static_cast<qint32>(Text.size()));
    cell.Status = Status;
    return cell;
}

QByteArray HexFixture(const QString& Name)
{
    QFile file(QStringLiteral(SQLQRX_TEST_FIXTURES "/datacompare/") + Name);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "missing fixture " << Name.toStdString();
        return {};
    }
    QByteArray hex;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const qsizetype comment = line.indexOf('#');
        hex += (comment < 0 ? line : line.left(comment)).simplified().replace(' ', "");
    }
    return QByteArray::fromHex(hex);
}

QByteArray FileBytes(const QString& Path)
{
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << Path.toStdString();
        return {};
    }
    return file.readAll();
}
