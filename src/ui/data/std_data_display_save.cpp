// Saving, copying and exporting the script of the display.

#include "ui/data/std_data_display.h"

#include "model/schema.h"
#include "project/completion_file_name.h"
#include "project/options/export_encoding.h"
#include "project/project.h"
#include "project/project_files.h"
#include "project/project_list_item.h"
#include "project/system_settings.h"
#include "ui/controls/clear_panel.h"
#include "ui/controls/rtf_writer.h"
#include "ui/controls/sql_editor.h"
#include "ui/controls/sql_editor_rtf.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QSaveFile>

namespace {

constexpr int StdDataDisplaySaveNoteMs = 10000;
// A paged selection above this many lines (about 700,000,000 characters at
// 256 a line) is too large to copy.
constexpr qint64 StdDataDisplayMaxCopyLines = 2734375;
// A paged script file is copied in pieces of this size.
constexpr qint64 StdDataDisplayCopyChunk = 1 << 20;

// The database name the suggested file name carries: the target of a
// schema compare, else the run project's source.
QString StdDataDisplaySaveDatabaseName(const TProjectListItem* Item)
{
    // A null item, or an item with no run project, gives an empty name.
    const TBaseProject* Project = Item ? Item->RunProject() : nullptr;
    if (!Project)
        return QString();
    const TSchema* Schema = Project->SourceSchema();
    // For a schema compare the target replaces the source outright: a compare with no target
    // schema yields an empty name even when a source exists.
    if (const auto* Compare = dynamic_cast<const TSchemaCompareProject*>(Project))
        Schema = Compare->TargetSchema();
    return Schema ? Schema->DatabaseName : QString();
}

bool StdDataDisplaySameFile(const QString& One, const QString& Other)
{
    // canonicalFilePath is empty for a path that does not exist, so a save to a new file never
    // counts as the same file, and two missing paths never match through their empty strings.
    const QString Canonical = QFileInfo(One).canonicalFilePath();
    return !Canonical.isEmpty() && Canonical == QFileInfo(Other).canonicalFilePath();
}

} // namespace

// Returns the chosen path, or an empty string when the dialog is cancelled or gives no file;
// SaveScript treats empty as cancel.
QString TfStdDataDisplay::AskScriptSaveName()
{
    const TSystemSettings* Settings = GlobalSystemSettings();
    const QString Name = QStringLiteral("SZ_")
        + CleanFileName(StdDataDisplaySaveDatabaseName(FCurPMItem), false, false) + QStringLiteral(".sql");
    const QString Folder = Settings && !Settings->Scriptfolder.isEmpty()
        ? WithTrailingDelimiter(Settings->Scriptfolder) : QString();
    QFileDialog Dialog(this, QStringLiteral("Save Script"), Folder + Name,
        QStringLiteral("SQL Script (*.sql);;Rich Text (*.rtf)"));
    Dialog.setAcceptMode(QFileDialog::AcceptSave);
    Dialog.setDefaultSuffix(QStringLiteral("sql"));
    if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty())
        return QString();
    return Dialog.selectedFiles().constFirst();
}

// Picks the writer by target: an .rtf suffix in any case writes RTF, a paged editor copies its
// backing file, anything else writes the editor's text. A given name report becomes report.sql,
// while Report.RTF goes to SaveScriptRtf.
bool TfStdDataDisplay::SaveScript(const QString& FName)
{
    QString FileName;
    if (FName.isEmpty()) {
        FileName = AskScriptSaveName();
        if (FileName.isEmpty())
            return false;
    } else {
        const TSystemSettings* Settings = GlobalSystemSettings();
        const QFileInfo Given(FName);
        const QString Folder = Settings
            ? Settings->CheckOutputFolder(FCurPMItem ? FCurPMItem->ProjectPath() : QString(), FName,
                TSystemSettings::ScriptOutput)
            : WithTrailingDelimiter(Given.path());
        // The folder is joined to the bare file name with no separator in between, which the
        // fallback's WithTrailingDelimiter allows for.
        FileName = Folder + Given.fileName();
        // Only a name with no suffix at all gets .sql; dump.v2 keeps its name as given.
        if (Given.suffix().isEmpty())
            FileName += QStringLiteral(".sql");
    }
    if (QFileInfo(FileName).suffix().compare(QStringLiteral("rtf"), Qt::CaseInsensitive) == 0)
        return SaveScriptRtf(FileName);
    // Reached only for non-RTF names, so a paged script saved as RTF goes through PrepExporter
    // instead of a file copy.
    if (FDataSQL->VirtualMode())
        return CopyScriptFile(FileName);
    return SaveScriptText(FileName);
}

bool TfStdDataDisplay::SaveScriptRtf(const QString& FileName)
{
    if (!PrepExporter(1))
        return false;
    QSaveFile File(FileName);
    if (!File.open(QIODevice::WriteOnly) || File.write(FExportedRtf) < 0 || !File.commit()) {
        ShowNote(this, File.errorString(), QImage(), StdDataDisplaySaveNoteMs);
        return false;
    }
    return true;
}

bool TfStdDataDisplay::SaveScriptText(const QString& FileName)
{
    // Written whole before it replaces a file of that name.
    QSaveFile File(FileName);
    // The conditions short-circuit: if open or write fails, commit is never called and the
    // uncommitted QSaveFile is discarded when it goes out of scope, leaving any existing file
    // untouched.
    const bool Saved = File.open(QIODevice::WriteOnly)
        && File.write(ExportPreamble(TExportEncoding::Utf16LE)
               + EncodeExportText(FDataSQL->text(), TExportEncoding::Utf16LE)) >= 0
        && File.commit();
    if (!Saved)
        ShowNote(this, File.errorString(), QImage(), StdDataDisplaySaveNoteMs);
    return Saved;
}

bool TfStdDataDisplay::CopyScriptFile(const QString& FileName)
{
    // The file itself, byte for byte: what the editor shows is only a view of it.
    const QString Source = FDataSQL->VirtualFileName();
    // Saving onto the paged file itself needs no copy, so it succeeds at once.
    if (StdDataDisplaySameFile(Source, FileName))
        return true;
    QFile In(Source);
    QSaveFile Out(FileName);
    // The source is opened first, so a missing source fails before any temporary output file
    // exists.
    if (!In.open(QIODevice::ReadOnly)) {
        ShowNote(this, In.errorString(), QImage(), StdDataDisplaySaveNoteMs);
        return false;
    }
    bool Copied = Out.open(QIODevice::WriteOnly);
    // Reads at most 1 MiB at a time; an empty piece before the end means a read error, and a short
    // write fails the copy.
    while (Copied && !In.atEnd()) {
        const QByteArray Piece = In.read(StdDataDisplayCopyChunk);
        Copied = !Piece.isEmpty() && Out.write(Piece) == Piece.size();
    }
    if (!Copied || !Out.commit()) {
        // Discards the temporary file so the target stays as it was; the note shows the output's
        // error if it has one, else the input's, as after a failed read.
        Out.cancelWriting();
        ShowNote(this, Out.error() != QFileDevice::NoError ? Out.errorString() : In.errorString(), QImage(),
            StdDataDisplaySaveNoteMs);
        return false;
    }
    return true;
}

bool TfStdDataDisplay::PrepExporter(int Mode)
{
    FExportedRtf.clear();
    if (FDataSQL->VirtualMode()) {
        TVirtualTextView* View = FDataSQL->VirtualView();
        if (View->HasSelection()
            && View->SelectionEnd().Line - View->SelectionBegin().Line > StdDataDisplayMaxCopyLines) {
            ShowNote(this, QStringLiteral("Very large amount of text to copy. Try export"), QImage(),
                StdDataDisplaySaveNoteMs);
            return false;
        }
        // A paged script has no colours to keep.
        if (Mode == 1 && View->HasSelection())
            FExportedRtf = WriteRtf({TRtfRun{View->SelectedText(), QColor(Qt::black)}}, FEditorFont);
        return true;
    }
    if (Mode == 1)
        FExportedRtf = EditorSelectionRtf(*FDataSQL, FEditorFont);
    return true;
}

void TfStdDataDisplay::CopyAsRtf()
{
    if (!PrepExporter(1))
        return;
    // QClipboard takes ownership of the mime data, so it is not deleted here.
    auto* Data = new QMimeData;
    Data->setData(QStringLiteral("text/rtf"), FExportedRtf);
    Data->setText(FDataSQL->VirtualMode() ? FDataSQL->VirtualView()->SelectedText() : FDataSQL->selectedText());
    QApplication::clipboard()->setMimeData(Data);
}
