// Import of a file into the data editor of the details pane.

#include "ui/schema/schema_details.h"

#include "project/window_messages.h"
#include "ui/controls/clear_panel.h"
#include "ui/controls/sql_editor.h"
#include "ui/controls/sql_editor_commands.h"
#include "ui/schema/details_import_text.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>

#include <exception>
#include <new>

namespace {

// How long, in milliseconds, the import's failure notes stay shown.
constexpr int kImportNoteMs = 10000;

} // namespace

void TfSchemaDetails::ImportFile(const QString& FileName)
{
    try {
        // The loaded text takes the editor's own line break, so its lines match what the editor
        // writes.
        const QString lineBreak = EditorLineBreak(*DataSQL);
        switch (ImportKindOf(FileName)) {
        case TImportKind::ikXml:
            // XML replaces the whole text, so a paged editor first leaves paged mode and holds the
            // text itself.
            if (DataSQL->VirtualMode()) {
                DataSQL->SetVirtualMode(false);
            }
            DataSQL->setText(XmlWithLineBreaks(LoadFileText(FileName, false, 0, lineBreak), lineBreak));
            break;
        case TImportKind::ikText: LoadTextFile(FileName); break;
        case TImportKind::ikHex:
            // Hex text goes in at the caret, replacing any selection; a paged or read-only editor
            // silently takes nothing.
            if (!DataSQL->VirtualMode() && !DataSQL->isReadOnly()) {
                DataSQL->replaceSelectedText(LoadFileText(FileName, true, kHexLineWidth, lineBreak));
            }
            break;
        }
    } catch (const std::bad_alloc&) {
        ShowNote(this, QStringLiteral("Not enough memory to import %1").arg(FileName), QImage(), kImportNoteMs);
    } catch (const std::exception& error) {
        ShowNote(this, QString::fromUtf8(error.what()), QImage(), kImportNoteMs);
    }
}

void TfSchemaDetails::LoadTextFile(const QString& FileName)
{
    const QFileInfo file(FileName);
    // A missing file shows a note and leaves the editor as it was.
    if (!file.exists()) {
        ShowNote(this, QStringLiteral("Could not load the file ") + FileName, QImage(), kImportNoteMs);
        return;
    }
    // A file of exactly kImportVirtualBytes is still loaded whole as text.
    if (file.size() <= kImportVirtualBytes) {
        if (DataSQL->VirtualMode()) {
            DataSQL->SetVirtualMode(false);
        }
        DataSQL->setText(LoadFileText(FileName, false, 0, EditorLineBreak(*DataSQL)));
        // lRO is hidden after a whole-text load and shown after a paged one.
        lRO->hide();
        return;
    }
    // Too large to hold as text: a read-only paged view of the file, whose
    // rows are counted in the background.
    DataSQL->SetVirtualMode(true);
    // UniqueConnection keeps repeated large imports from connecting the signal again, so
    // PartialLoadDone runs once per count.
    connect(DataSQL->VirtualLines(), &TVirtualStringList::RowsCalcComplete, this, &TfSchemaDetails::PartialLoadDone,
            Qt::UniqueConnection);
    lLoading->setToolTip(QStringLiteral(
        "For large scripts loaded off disk a background process configures the document structure.\r\n"
        "Sometimes this can a little while and until done the EOF will only be the first page block."));
    lLoading->show();
    // Lets lLoading paint before the load call runs; user input is held back, so no command
    // reaches the pane half-way.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    DataSQL->VirtualLoadFromFile(FileName);
    lRO->show();
}

void TfSchemaDetails::PartialLoadDone()
{
    // The count can finish while the application closes or the pane is being destroyed; the label
    // is left alone then.
    if (!AppClosing.load() && !FDestroying) {
        lLoading->hide();
    }
}
