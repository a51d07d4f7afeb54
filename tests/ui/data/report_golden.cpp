/*
 * Compares a rendered report page with its stored golden file, and lists the element ids that
 * repeat in a page. ExpectGolden stops at the first differing line and saves the whole page to the
 * temporary folder so it can be read. RepeatedIds scans every id attribute in document order.
 */
#include "report_golden.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace report_golden {

void ExpectGolden(const QString& Html, const QString& GoldenName)
{
    const QString golden = QStringLiteral(SQLQRX_TEST_FIXTURES "/golden/reports/") + GoldenName;
    QFile file(golden);
    // A golden that cannot be opened counts as having no lines. Because value() returns an empty
    // string past either list's end, extra or missing lines show as a difference against an empty
    // line.
    const QStringList want = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split(u'\n')
                                                            : QStringList();
    const QStringList got = Html.split(u'\n');
    for (qsizetype i = 0; i < qMax(want.size(), got.size()); ++i) {
        if (want.value(i) != got.value(i)) {
            const QString actual = QDir::temp().filePath(GoldenName + QStringLiteral(".actual"));
            QFile out(actual);
            if (out.open(QIODevice::WriteOnly)) {
                out.write(Html.toUtf8());
            }
            // Only the first difference is reported, with a one-based line number, and the early
            // return keeps a long divergence from flooding the output.
            ADD_FAILURE() << GoldenName.toStdString() << " differs at line " << i + 1 << "\n  golden: "
                          << want.value(i).toStdString() << "\n  report: " << got.value(i).toStdString()
                          << "\n  (the report is in " << actual.toStdString() << ")";
            return;
        }
    }
}

QStringList RepeatedIds(const QString& Html)
{
    QSet<QString> seen;
    QStringList repeated;
    static const QRegularExpression idPattern(QStringLiteral(" id=\"([^\"]*)\""));
    for (const QRegularExpressionMatch& match : idPattern.globalMatch(Html)) {
        // An id seen n times is listed n - 1 times, so three uses of "x" give "x" twice.
        if (seen.contains(match.captured(1))) {
            repeated.append(match.captured(1));
        }
        seen.insert(match.captured(1));
    }
    return repeated;
}

} // namespace report_golden
