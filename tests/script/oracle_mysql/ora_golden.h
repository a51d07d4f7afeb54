#pragma once

// Reviewed Oracle scripts, compared byte for byte, line ends included: a
// whole synchronisation script ends every line with CR LF, while the
// manager's texts joined by a test keep a statement's inner line feeds.
//
// On a difference the failure shows the lines that differ (golden lines
// marked "-", written lines "+", line ends made visible) and the written
// script is kept beside the build as <name>.actual for a person to read and
// diff; a golden is never replaced by the test.

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

inline QString OraGoldenText(const QString& Name)
{
    QFile file(QStringLiteral(SQLQRX_TEST_FIXTURES "/script/oracle/") + Name);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

// The lines of two texts between their common head and tail, each line with
// its end shown as \r and \n.
inline std::string OraGoldenLineDiff(const QString& Expected, const QString& Actual)
{
    const auto lines = [](const QString& Text) {
        QStringList split = Text.split(u'\n');
        for (qsizetype i = 0; i + 1 < split.size(); ++i) {
            split[i] += u'\n';
        }
        for (QString& line : split) {
            line.replace(QStringLiteral("\r"), QStringLiteral("\\r"));
            line.replace(QStringLiteral("\n"), QStringLiteral("\\n"));
        }
        return split;
    };
    const QStringList expected = lines(Expected);
    const QStringList actual = lines(Actual);
    qsizetype head = 0;
    while (head < expected.size() && head < actual.size() && expected[head] == actual[head]) {
        ++head;
    }
    qsizetype tail = 0;
    while (tail < expected.size() - head && tail < actual.size() - head &&
           expected[expected.size() - 1 - tail] == actual[actual.size() - 1 - tail]) {
        ++tail;
    }
    std::string out = "first difference at line " + std::to_string(head + 1) + "\n";
    const qsizetype context = std::max<qsizetype>(0, head - 3);
    for (qsizetype i = context; i < head; ++i) {
        out += "  " + expected[i].toStdString() + "\n";
    }
    for (qsizetype i = head; i < expected.size() - tail; ++i) {
        out += "- " + expected[i].toStdString() + "\n";
    }
    for (qsizetype i = head; i < actual.size() - tail; ++i) {
        out += "+ " + actual[i].toStdString() + "\n";
    }
    return out;
}

inline ::testing::AssertionResult MatchesOraGolden(const QString& Actual, const QString& Name)
{
    const QString expected = OraGoldenText(Name);
    if (expected == Actual && !expected.isEmpty()) {
        return ::testing::AssertionSuccess();
    }
    const QString kept = QDir::current().filePath(Name + QStringLiteral(".actual"));
    QFile file(kept);
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(Actual.toUtf8()) >= 0;
    file.close();
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    if (expected.isEmpty()) {
        failure << "golden file " << Name.toStdString() << " is missing or empty\n";
    } else {
        failure << "differs from " << Name.toStdString() << ", " << OraGoldenLineDiff(expected, Actual);
    }
    if (written) {
        failure << "the written script is kept as " << kept.toStdString();
    }
    return failure;
}
