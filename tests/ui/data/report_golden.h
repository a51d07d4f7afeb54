#pragma once

#include <QString>
#include <QStringList>

// The report pages against their golden files under
// tests/fixtures/golden/reports. A golden is read and checked by a person
// before it is committed; a page that differs is left beside the system's
// temporary files as <golden>.actual for that reading.
namespace report_golden {

// The page against its golden file, line by line.
void ExpectGolden(const QString& Html, const QString& GoldenName);

// The element ids that occur more than once in the page.
QStringList RepeatedIds(const QString& Html);

} // namespace report_golden
