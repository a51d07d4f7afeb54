#pragma once

#include <QString>

// The built-in report pages. Each is kept as a resource and, once used, as
// a file of the report folder that the user may edit.
enum class TReportTemplateKind {
    SchemaCompare,
    SchemaCompareSum,
    SchemaTree,
    DataCompareSum,
    DataCompareDetail,
};

// The template's file name in the report folder ("SchemaCompareTemplate.html").
QString ReportTemplateFileName(TReportTemplateKind Kind);

// The text of a template: the file in Folder (ending with "/") when it
// exists, used as the user left it; otherwise the built-in page, written
// into Folder together with the pictures its reports show. Throws
// ESqlqrxError naming the file that could not be read or written.
QString LoadReportTemplate(const QString& Folder, TReportTemplateKind Kind);
// Writes the pictures of a template's reports that Folder lacks.
void WriteMissingReportPictures(const QString& Folder, TReportTemplateKind Kind);
