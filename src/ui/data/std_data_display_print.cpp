// Printing the script of the display.

#include "ui/data/std_data_display.h"

#include "ui/controls/clear_panel.h"
#include "ui/controls/sql_editor.h"

#include <Qsci/qsciprinter.h>

#include <QPrintDialog>

namespace {

constexpr int StdDataDisplayPrintNoteMs = 10000;

} // namespace

bool TfStdDataDisplay::PrintScriptOn(QsciPrinter& Printer, bool SelectionOnly)
{
    const auto Refuse = [this](const QString& Why) {
        ShowNote(this, QStringLiteral("Cannot print at this time\r\n%1").arg(Why), QImage(), StdDataDisplayPrintNoteMs);
        return false;
    };
    // The editor holds no text of a paged script; its file is the script.
    if (FDataSQL->VirtualMode())
        return Refuse(QStringLiteral("The script is shown from its file %1").arg(FDataSQL->VirtualFileName()));
    Printer.setDocName(QStringLiteral("SQL Zarvo Script Print"));
    if (!SelectionOnly || !FDataSQL->hasSelectedText())
        return Printer.printRange(FDataSQL) > 0 || Refuse(QStringLiteral("The printer could not be started"));
    // The printer's line range also prints the line after its end; a copy
    // of the selected text alone prints exactly it.
    TSQLEditor Selected;
    Selected.SetEditorFont(FEditorFont);
    Selected.setMarginLineNumbers(0, true);
    Selected.setTabWidth(FDataSQL->tabWidth());
    Selected.setText(FDataSQL->selectedText());
    if (Printer.printRange(&Selected) <= 0)
        return Refuse(QStringLiteral("The printer could not be started"));
    return true;
}

void TfStdDataDisplay::PrintScript(bool AutoSend)
{
    QsciPrinter Printer(QPrinter::HighResolution);
    if (AutoSend) {
        Printer.setCopyCount(1);
        PrintScriptOn(Printer, false);
        return;
    }
    QPrintDialog Dialog(&Printer, this);
    Dialog.setOption(QAbstractPrintDialog::PrintSelection, FDataSQL->hasSelectedText());
    Dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (Dialog.exec() != QDialog::Accepted)
        return;
    PrintScriptOn(Printer, Dialog.printRange() == QAbstractPrintDialog::Selection);
}
