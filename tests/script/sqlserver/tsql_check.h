#pragma once

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// The well-formedness check that stands in for running generated T-SQL (no
// SQL Server runs here). It reads a script with the SQL Server tokenizer
// and reports, one text each:
//   "open literal", "open identifier", "open comment": an item the script
//     (or one of its batches) ends in;
//   "comment breakout": a "*/" outside any comment;
//   "identifier breakout": a "]" outside any bracketed identifier;
//   "GO row inside a literal|identifier|comment": a line that the client
//     tools would split the script at, standing inside a quoted item;
//   "sentinel outside quoting at <offset>": the sentinel text found where it
//     is not wholly inside a literal, a bracketed or quoted identifier or a
//     comment;
//   "line end other than CR LF at <offset>".
// The script is also split into batches at its GO rows, as the client tools
// split it, and each batch must close all its items on its own.
struct TTsqlCheck {
    QStringList Problems;
    // The batches in order, without their GO rows.
    QStringList Batches;
};

TTsqlCheck CheckTsql(const QString& Script, const QString& Sentinel = QString());

// For EXPECT_TRUE: the check passes, or the problems and the script.
::testing::AssertionResult WellFormedTsql(const QString& Script, const QString& Sentinel = QString());
