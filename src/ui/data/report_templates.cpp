/*
 * Supplies the report templates and their pictures, taken from the user's report folder when
 * present and otherwise from built-in resources that are then copied there. LoadReportTemplate
 * reads an existing template as UTF-8, or writes the built-in page and the pictures for its kind.
 * WriteMissingReportPictures adds only the pictures that are absent. Every resource read goes
 * through ReportTemplateResource, which registers the resources first.
 */
#include "ui/data/report_templates.h"

#include "core/sqlqrx_error.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

// The resources live in this library; a static library's resource code is
// linked in only when something names it.
static void ReportTemplatesInitResources()
{
    // Kept outside the anonymous namespace because Q_INIT_RESOURCE must not be used inside a
    // namespace.
    Q_INIT_RESOURCE(reports);
}

namespace {

const QString ReportTemplateResourceFolder = QStringLiteral(":/reports/");

// Every report shows the expand and collapse pictures; the compare pages
// also the status pictures.
QStringList ReportTemplatePictures(TReportTemplateKind Kind)
{
    // These four pictures go with every kind; SchemaCompare and DataCompareSum add four status
    // pictures, for eight in all.
    QStringList pictures{QStringLiteral("minus.png"), QStringLiteral("plus.png"), QStringLiteral("arrow.png"),
                         QStringLiteral("arrowdown.png")};
    if (Kind == TReportTemplateKind::SchemaCompare || Kind == TReportTemplateKind::DataCompareSum) {
        pictures << QStringLiteral("equal.png") << QStringLiteral("insrc.png") << QStringLiteral("intgt.png")
                 << QStringLiteral("diff.png");
    }
    return pictures;
}

QByteArray ReportTemplateResource(const QString& Name)
{
    // Registered before each read, so no caller needs to call an init function first.
    ReportTemplatesInitResources();
    QFile resource(ReportTemplateResourceFolder + Name);
    if (!resource.open(QIODevice::ReadOnly)) {
        // A missing resource means the built-in files are incomplete; the name in the message
        // tells which one.
        throw ESqlqrxError(QStringLiteral("The built-in file %1 is missing").arg(Name));
    }
    return resource.readAll();
}

// Written completely or not at all.
void WriteReportTemplateFile(const QString& FileName, const QByteArray& Content)
{
    QSaveFile file(FileName);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a short
    // write or a failed commit leaves any earlier file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(Content) != Content.size() || !file.commit()) {
        throw ESqlqrxError(QStringLiteral("Cannot write %1: %2").arg(FileName, file.errorString()));
    }
}

} // namespace

QString ReportTemplateFileName(TReportTemplateKind Kind)
{
    switch (Kind) {
    case TReportTemplateKind::SchemaCompare: return QStringLiteral("SchemaCompareTemplate.html");
    case TReportTemplateKind::SchemaCompareSum: return QStringLiteral("SchemaCompareSumTemplate.html");
    case TReportTemplateKind::SchemaTree: return QStringLiteral("SchemaTreeTemplate.html");
    case TReportTemplateKind::DataCompareSum: return QStringLiteral("DataCompareSumTemplate.html");
    case TReportTemplateKind::DataCompareDetail: return QStringLiteral("DataCompareDetailTemplate.html");
    }
    // Reached only for a value outside the enum.
    return QString();
}

QString LoadReportTemplate(const QString& Folder, TReportTemplateKind Kind)
{
    const QString name = ReportTemplateFileName(Kind);
    const QString fileName = Folder + name;
    // The user's copy wins and nothing is written; its pictures are not checked here, which is
    // what WriteMissingReportPictures is for.
    if (QFileInfo::exists(fileName)) {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly)) {
            throw ESqlqrxError(QStringLiteral("Cannot read %1: %2").arg(fileName, file.errorString()));
        }
        return QString::fromUtf8(file.readAll());
    }
    const QByteArray page = ReportTemplateResource(name);
    // The page is written before its pictures; if a picture then fails, the next call finds the
    // page and skips the pictures, leaving them to WriteMissingReportPictures.
    WriteReportTemplateFile(fileName, page);
    for (const QString& picture : ReportTemplatePictures(Kind)) {
        WriteReportTemplateFile(Folder + picture, ReportTemplateResource(picture));
    }
    // Decoded from the resource bytes just written, not read back from disk.
    return QString::fromUtf8(page);
}

void WriteMissingReportPictures(const QString& Folder, TReportTemplateKind Kind)
{
    for (const QString& picture : ReportTemplatePictures(Kind)) {
        // Existing pictures, which the user may have replaced, are left untouched.
        if (!QFileInfo::exists(Folder + picture)) {
            WriteReportTemplateFile(Folder + picture, ReportTemplateResource(picture));
        }
    }
}
