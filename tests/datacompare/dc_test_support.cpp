/*
 * Builds in-memory cells and reads the files that the data compare tests check against. The cell
 * helpers start from a default TZarvoData and set ValType, then a payload or NULL, then the status
 * or number-form bytes. The file readers report a gtest failure and return an empty array when a
 * file will not open, so the calling test goes on. WriteTestTable drives a TDCResultWriter through
 * its whole sequence: CreateFiles, StoreRow for each row, SetDiffBit, CompleteTable if asked, then
 * Close. It also checks that the writer raised no alerts.
 */
#include "datacompare/dc_test_support.h"

#include <QFile>

#include <gtest/gtest.h>

TZarvoData Int32Cell(qint32 Value, quint8 Status)
{
    TZarvoData cell;
    cell.ValType = vkInt32;
    // The little-endian order is built by hand, low byte first, so the payload is the same on any
    // host; for example -2 becomes FE FF FF FF.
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
        // Everything from the first '#' on a line is dropped, so a line "0A 1b # header" adds
        // "0A1b" to the digits.
        const qsizetype comment = line.indexOf('#');
        // simplified() also removes the carriage return of a CRLF file, and the replace removes
        // the spaces inside the line, leaving only hex digit pairs.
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

#include "datacompare/dc_result_writer.h"
#include "model/alert_list.h"
#include "project/dc_result.h"

TZarvoData NullCell(quint8 Kind)
{
    TZarvoData cell;
    cell.ValType = Kind;
    cell.SetNull();
    return cell;
}

TZarvoData BytesCell(quint8 Kind, const QByteArray& Bytes, quint8 NumForm0, quint8 NumForm1)
{
    TZarvoData cell;
    cell.ValType = Kind;
    cell.SetPayload(Bytes.constData(), static_cast<qint32>(Bytes.size()));
    cell.NumForm[0] = NumForm0;
    cell.NumForm[1] = NumForm1;
    return cell;
}

QString WriteTestTable(const QString& Folder, const std::vector<TTestRow>& Rows, bool Complete,
                       const std::vector<int>& DiffBits)
{
    TAlertList alerts;
    TDCResultWriter writer(&alerts);
    writer.SelectSource = true;
    const QString rowFile = writer.CreateFiles(Folder, QStringLiteral("T"));
    for (const TTestRow& row : Rows) {
        // TTestRow keeps the status first, but StoreRow takes the cells first, so the pair's
        // members are passed in reverse order.
        EXPECT_TRUE(writer.StoreRow(row.second, row.first));
    }
    // The bits are set after every row is stored and before the table is completed, in the same
    // order the engine uses for a differing column.
    for (const int position : DiffBits) {
        writer.SetDiffBit(position);
    }
    TDC_Result result;
    if (Complete) {
        EXPECT_TRUE(writer.CompleteTable(0, &result));
    }
    EXPECT_TRUE(writer.Close());
    // An alert raised at any step fails the calling test. The row file's name is returned even
    // then, so the test can still read whatever was written.
    EXPECT_EQ(alerts.Count(), 0);
    return rowFile;
}
