#pragma once

// Reviewed Oracle scripts, compared byte for byte: the Oracle texts mix
// line feeds and CR LF, and a golden keeps both as they are.

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>

inline QString OraGoldenText(const QString& Name)
{
    QFile file(QStringLiteral(SQLQRX_TEST_FIXTURES "/script/oracle/") + Name);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

inline ::testing::AssertionResult MatchesOraGolden(const QString& Actual, const QString& Name)
{
    const QString expected = OraGoldenText(Name);
    if (expected.isEmpty()) {
        return ::testing::AssertionFailure() << "golden file " << Name.toStdString() << " is missing or empty";
    }
    if (expected == Actual) {
        return ::testing::AssertionSuccess();
    }
    qsizetype at = 0;
    while (at < expected.size() && at < Actual.size() && expected[at] == Actual[at]) {
        ++at;
    }
    const auto visible = [](QString Text) {
        Text.replace(QStringLiteral("\r"), QStringLiteral("\\r"));
        Text.replace(QStringLiteral("\n"), QStringLiteral("\\n\n"));
        return Text.toStdString();
    };
    const qsizetype from = std::max<qsizetype>(0, at - 80);
    return ::testing::AssertionFailure() << "differs from " << Name.toStdString() << " at character " << at
                                         << "\nexpected: ..." << visible(expected.mid(from, 200))
                                         << "\nactual:   ..." << visible(Actual.mid(from, 200));
}
