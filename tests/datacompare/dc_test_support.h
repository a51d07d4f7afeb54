#pragma once

#include "datacompare/zarvo_data.h"

#include <QByteArray>
#include <QString>

// Helpers of the data compare tests: cells and the fixture files.

// An int32 cell (kind 9) of Value with Status bits.
TZarvoData Int32Cell(qint32 Value, quint8 Status = 0);
// A text cell (kind 1) of 8-bit Text.
TZarvoData TextCell(const QByteArray& Text, quint8 Status = 0);

// The bytes of an annotated hex fixture under tests/fixtures/datacompare:
// pairs of hex digits, "#" starting a comment to the end of the line.
QByteArray HexFixture(const QString& Name);
// The whole content of a file; fails the test when it cannot be read.
QByteArray FileBytes(const QString& Path);

#include <utility>
#include <vector>

// A stored row: its status and cells.
using TTestRow = std::pair<int, std::vector<TZarvoData>>;
// A NULL cell of Kind.
TZarvoData NullCell(quint8 Kind);
// A cell of Kind holding Bytes.
TZarvoData BytesCell(quint8 Kind, const QByteArray& Bytes, quint8 NumForm0 = 0, quint8 NumForm1 = 0);
// Writes a table pair's files in Folder through the writer (every kind
// stored, rows of status 1 selected, the others not) and completes it unless
// told not to, setting the difference bitmap's bits of DiffBits as the engine
// does for a column that differs; the row file's name.
QString WriteTestTable(const QString& Folder, const std::vector<TTestRow>& Rows, bool Complete = true,
                       const std::vector<int>& DiffBits = {});
