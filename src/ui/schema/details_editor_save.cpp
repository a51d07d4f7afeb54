// Saving the editor of the selected tab as a script or as rich text.

#include "ui/schema/schema_details.h"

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

#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>

namespace {

constexpr int kSaveNoteMs = 10000;

QString ScriptFolder()
{
    const TSystemSettings* settings = GlobalSystemSettings();
    // Empty when there are no settings or no folder; otherwise the trailing delimiter lets a file
    // name be appended directly.
    return settings && !settings->Scriptfolder.isEmpty() ? WithTrailingDelimiter(settings->Scriptfolder) : QString();
}

// The editor's whole text; a paged editor's from its file.
QString EditorText(TSQLEditor& Editor)
{
    return Editor.VirtualMode() ? Editor.VirtualLines()->Text() : Editor.text();
}

} // namespace

QString TfSchemaDetails::AskSaveName() const
{
    // Without a project or a source schema, no file name is proposed, only the folder.
    const TBaseProject* project = CurPMItem ? CurPMItem->RunProject() : nullptr;
    const TSchema* source = project ? project->SourceSchema() : nullptr;
    const QString proposed =
        source ? QStringLiteral("SZ_") + CleanFileName(source->DatabaseName, false, false) + QStringLiteral(".sql")
               : QString();
    QFileDialog dialog(const_cast<TfSchemaDetails*>(this), QStringLiteral("Save Script"), ScriptFolder() + proposed,
                       QStringLiteral("SQL Script (*.sql);;Rich Text (*.rtf)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("sql"));
    // A cancelled dialog gives an empty name, and SaveScript then stops.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

bool TfSchemaDetails::SaveScript(const QString& FileName)
{
    TSQLEditor* editor = GetWhatSQL();
    if (!editor) {
        return false;
    }
    QString name = FileName.isEmpty() ? AskSaveName() : FileName;
    if (name.isEmpty()) {
        return false;
    }
    const QFileInfo given(name);
    // Only a name passed in without a '/' is put in the script folder; a name from the dialog is
    // used as it is.
    if (!FileName.isEmpty() && !name.contains(QLatin1Char('/'))) {
        name = ScriptFolder() + name;
    }
    // The suffix comes from the name as given, so "report" is saved as "report.sql", and
    // "notes.RTF" is saved as a script.
    if (given.suffix().isEmpty()) {
        name += QStringLiteral(".sql");
    }
    // Only a lower-case ".rtf" asks for rich text.
    const bool asRtf = given.suffix() == QLatin1String("rtf");
    // RTF comes from PrepExporter; a script is a UTF-16LE preamble followed by the text in that
    // encoding.
    const QByteArray content = asRtf ? PrepExporter(1)
                                     : ExportPreamble(TExportEncoding::Utf16LE)
                                           + EncodeExportText(EditorText(*editor), TExportEncoding::Utf16LE);
    // Written whole before it replaces a file of that name.
    QSaveFile file(name);
    // A failed open, a short write or a failed commit shows the file's error and returns false.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit()) {
        ShowNote(this, file.errorString(), QImage(), kSaveNoteMs);
        return false;
    }
    return true;
}

QByteArray TfSchemaDetails::PrepExporter(int Mode) const
{
    TSQLEditor* editor = GetWhatSQL();
    // Only mode 1 gives output; any other mode, or no editor, gives an empty array.
    if (Mode != 1 || !editor) {
        return {};
    }
    if (editor->VirtualMode()) {
        // A paged script has no colours to keep.
        return WriteRtf({TRtfRun{EditorText(*editor), QColor(Qt::black)}}, editor->EditorFont());
    }
    // The whole text is exported unless text is selected, in which case only the selection is.
    int from = 0;
    int to = editor->length();
    if (editor->hasSelectedText()) {
        from = static_cast<int>(editor->SendScintilla(QsciScintilla::SCI_GETSELECTIONSTART));
        to = static_cast<int>(editor->SendScintilla(QsciScintilla::SCI_GETSELECTIONEND));
    }
    return WriteRtf(EditorStyledRuns(*editor, from, to), editor->EditorFont());
}
