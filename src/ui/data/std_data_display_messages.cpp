/*
 * Runs the display's messages list: jumping from a message to its script line, filtering to
 * errors, searching message text, copying the selected messages, and saving every message to a
 * text or HTML file. Rows are read from FMessages by row index through MessageRow, which may
 * return null, so each reader checks the pointer. The error filter is state held by FMessages and
 * changes what rowCount reports. The save path turns the filter off and puts it back afterwards,
 * so the file holds every row.
 */
#include "ui/data/std_data_display.h"

#include "model/schema.h"
#include "project/project_files.h"
#include "project/project_list_item.h"
#include "project/system_settings.h"
#include "ui/controls/clear_panel.h"
#include "ui/controls/sql_editor.h"
#include "ui/data/result_rows.h"
#include "ui/data/script_messages_model.h"
#include "ui/data/script_messages_view.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <vector>

namespace {

constexpr int StdDataDisplaySavedNoteMs = 4000;
constexpr int StdDataDisplayErrorNoteMs = 10000;
// How long a failed backward search keeps the find box marked red.
constexpr int StdDataDisplayFindMarkMs = 5000;

} // namespace

void TfStdDataDisplay::GotoMessageLine(const QModelIndex& Index)
{
    if (!Index.isValid())
        return;
    const TRowData* Row = FMessages->MessageRow(Index.row());
    if (!Row)
        return;
    if (const std::optional<int> Line = ScriptMessageLine(ScriptMessageText(*Row)))
        FDataSQL->GotoLineAndCenter(*Line);
}

void TfStdDataDisplay::FilterErrors(bool ApplyFilter)
{
    // Setting the button emits its toggle signal, which calls FilterErrors again with a matching
    // state. The model is therefore filtered only once, and the button never disagrees with the
    // list.
    if (FbErrFilter->isChecked() != ApplyFilter) {
        // The button's toggle comes back here.
        FbErrFilter->setChecked(ApplyFilter);
        return;
    }
    FMessages->SetOnlyErrors(ApplyFilter);
    // FpEmpty is laid over the grid's viewport whenever no row passes the filter.
    FpEmpty->setVisible(FMessages->rowCount() == 0);
    if (FpEmpty->isVisible())
        FpEmpty->setGeometry(FvtResults->viewport()->geometry());
}

bool TfStdDataDisplay::FindMessage(bool Backwards)
{
    const QString Text = FeDataFind->text();
    const int Count = FMessages->rowCount();
    if (Text.isEmpty() || Count == 0)
        return false;
    const QModelIndex Current = FvtResults->currentIndex();
    // The search starts one row past the current row in the search direction, or at one end of the
    // list when no row is current, and it never wraps. With 5 rows and row 2 current, a forward
    // search tests only rows 3 and 4.
    int Row = Current.isValid() ? Current.row() + (Backwards ? -1 : 1) : (Backwards ? Count - 1 : 0);
    for (; Row >= 0 && Row < Count; Row += Backwards ? -1 : 1) {
        const TRowData* Shown = FMessages->MessageRow(Row);
        // Only the first column is matched, and case is ignored.
        if (Shown && !Shown->ColData.empty() && Shown->ColData[0].Text.contains(Text, Qt::CaseInsensitive)) {
            const QModelIndex Found = FMessages->index(Row, 0);
            FvtResults->setCurrentIndex(Found);
            FvtResults->scrollTo(Found);
            return true;
        }
    }
    // Only a failed backward search marks the box. The timer is tied to the box, so it is dropped
    // if the box is destroyed first.
    if (Backwards) {
        FeDataFind->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid red; background: #FFD7D7; }"));
        QTimer::singleShot(StdDataDisplayFindMarkMs, FeDataFind, [Edit = FeDataFind] { Edit->setStyleSheet(QString()); });
    }
    return false;
}

QString TfStdDataDisplay::SelectedMessagesText() const
{
    QModelIndexList Selected = FvtResults->selectionModel()->selectedRows();
    // selectedRows comes in selection order, and sorting by row keeps the copied lines in list
    // order. Rows picked as 4 then 1 copy as the title, row 1 and row 4, each line ended by CRLF.
    std::sort(Selected.begin(), Selected.end(),
        [](const QModelIndex& Left, const QModelIndex& Right) { return Left.row() < Right.row(); });
    QStringList Lines{ScriptMessagesTitle()};
    for (const QModelIndex& Index : Selected) {
        if (const TRowData* Row = FMessages->MessageRow(Index.row()))
            Lines << ScriptMessageText(*Row);
    }
    return Lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

void TfStdDataDisplay::CopySelectedMessages()
{
    QApplication::clipboard()->setText(SelectedMessagesText());
}

bool TfStdDataDisplay::SaveGridToFile(const QString& Filename, TSaveStyle Style, bool IncHeader, bool ErrorsOnly)
{
    const int Count = FMessages->rowCount();
    // An empty list writes no file and shows no note.
    if (Count == 0)
        return false;
    std::vector<const TRowData*> Rows;
    Rows.reserve(static_cast<size_t>(Count));
    for (int Row = 0; Row < Count; ++Row)
        Rows.push_back(FMessages->MessageRow(Row));
    QString Error;
    if (!WriteScriptMessageLog(Filename, ScriptMessageLogLines(Rows, Style, IncHeader, ErrorsOnly), Error)) {
        ShowNote(this, QStringLiteral("Cannot save the file (%1)").arg(Error), QImage(), StdDataDisplayErrorNoteMs);
        return false;
    }
    ShowNote(this, QStringLiteral("Saved %1").arg(Filename), QImage(), StdDataDisplaySavedNoteMs);
    return true;
}

void TfStdDataDisplay::SaveMessagesAs(TSaveStyle Style)
{
    const QString Ext = Style == ssHTML ? QStringLiteral("html") : QStringLiteral("txt");
    const QString Name = CleanFileName(FSchema ? FSchema->DatabaseName : QString(), false, false) + u'.' + Ext;
    const TSystemSettings* Settings = GlobalSystemSettings();
    const QString Folder = Settings && FCurPMItem
        ? Settings->CheckOutputFolder(FCurPMItem->ProjectPath(), Name, TSystemSettings::ScriptOutput)
        : QString();
    QFileDialog Dialog(this, QStringLiteral("Save Script Messages"), Folder + Name,
        Style == ssHTML ? QStringLiteral("HTML File (*.html)") : QStringLiteral("Text File (*.txt)"));
    Dialog.setAcceptMode(QFileDialog::AcceptSave);
    Dialog.setDefaultSuffix(Ext);
    if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty())
        return;
    // The whole list, shown or hidden by the filter.
    const bool Filtered = FMessages->OnlyErrors();
    FMessages->SetOnlyErrors(false);
    SaveGridToFile(Dialog.selectedFiles().constFirst(), Style, true, false);
    // The user's filter is put back once the file has been written.
    FMessages->SetOnlyErrors(Filtered);
}
