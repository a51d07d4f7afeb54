// The result files of the row compare view's benchmarks: a table pair of
// five columns whose rows are, of every two hundred, one difference (its
// source and target halves) and otherwise identical, so that 1 % of the
// entries are in the Diff chain; and the project holding that pair.
#pragma once

#include "project/dc_project.h"

#include <QString>

#include <memory>

// Writes Rows stored rows into Folder under Name; the row file's name.
QString DataCmpBenchWrite(const QString& Folder, const QString& Name, qint64 Rows);
// The project whose first table pair the files belong to.
std::unique_ptr<TDataCompareProject> DataCmpBenchProject();
