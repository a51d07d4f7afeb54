// The editor commands of the display: comments, bookmarks and replace.

#include "ui/data/std_data_display.h"

#include "ui/controls/clear_panel.h"
#include "ui/controls/msg_dialog.h"
#include "ui/controls/sql_editor.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>

namespace {

constexpr int StdDataDisplayReplaceNoteMs = 10000;

QAction* StdDataDisplayEditorAction(QWidget* Editor, const QKeySequence& Keys)
{
    auto* Action = new QAction(Editor);
    Action->setShortcut(Keys);
    Action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    Editor->addAction(Action);
    return Action;
}

} // namespace

void TfStdDataDisplay::BuildEditorCommands()
{
    FpopTextActions->addSeparator();
    QAction* Comment = FpopTextActions->addAction(QStringLiteral("Toggle Comment"));
    Comment->setObjectName(QStringLiteral("mToggleComment"));
    connect(Comment, &QAction::triggered, this, [this] { ToggleComment(); });
    connect(StdDataDisplayEditorAction(FDataSQL, QKeySequence(Qt::CTRL | Qt::Key_Slash)), &QAction::triggered, this,
        [this] { ToggleComment(); });
    connect(StdDataDisplayEditorAction(FDataSQL, QKeySequence(Qt::Key_F3)), &QAction::triggered, this,
        [this] { FindInScript(false); });
    connect(StdDataDisplayEditorAction(FDataSQL, QKeySequence(Qt::CTRL | Qt::Key_F)), &QAction::triggered, this,
        [this] { SearchSelectedWord(); });
    connect(StdDataDisplayEditorAction(FDataSQL, QKeySequence(Qt::CTRL | Qt::Key_E)), &QAction::triggered, this, [this] {
        // Just below the caret.
        const long Caret = FDataSQL->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
        const QPoint At(static_cast<int>(FDataSQL->SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0, Caret)),
            static_cast<int>(FDataSQL->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0, Caret)
                + FDataSQL->SendScintilla(QsciScintilla::SCI_TEXTHEIGHT, 0)));
        FpopTextActions->popup(FDataSQL->viewport()->mapToGlobal(At));
    });
    FDataSQL->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FDataSQL, &QWidget::customContextMenuRequested, this,
        [this](const QPoint& At) { FpopTextActions->popup(FDataSQL->mapToGlobal(At)); });
    QMenu* SetMarks = FpopTextActions->addMenu(QStringLiteral("Toggle Bookmark"));
    QMenu* GotoMarks = FpopTextActions->addMenu(QStringLiteral("Goto Bookmark"));
    for (const int Digit : {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}) {
        const auto Key = static_cast<Qt::Key>(Qt::Key_0 + Digit);
        QAction* Set = SetMarks->addAction(QStringLiteral("Bookmark %1").arg(Digit));
        Set->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Key));
        QAction* Go = GotoMarks->addAction(QStringLiteral("Bookmark %1").arg(Digit));
        Go->setShortcut(QKeySequence(Qt::CTRL | Key));
        for (QAction* Action : {Set, Go}) {
            Action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            FDataSQL->addAction(Action);
        }
        connect(Set, &QAction::triggered, this, [this, Digit] { ToggleBookmark(Digit); });
        connect(Go, &QAction::triggered, this, [this, Digit] { GotoBookmark(Digit); });
    }
    QAction* Replace = FpopTextActions->addAction(QStringLiteral("Search and Replace text"));
    Replace->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_R), QKeySequence(Qt::CTRL | Qt::Key_H)});
    Replace->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    FDataSQL->addAction(Replace);
    connect(Replace, &QAction::triggered, this, [this] { ShowReplace(); });
    FpopTextActions->addSeparator();
    QAction* Copy = FpopTextActions->addAction(QStringLiteral("Copy"));
    QAction* CopyRtf = FpopTextActions->addAction(QStringLiteral("Copy as RTF"));
    QAction* Save = FpopTextActions->addAction(QStringLiteral("Save to file"));
    QAction* Print = FpopTextActions->addAction(QStringLiteral("Print"));
    connect(Print, &QAction::triggered, this, [this] { PrintScript(false); });
    CopyRtf->setObjectName(QStringLiteral("mCopyAsRtf"));
    Save->setObjectName(QStringLiteral("mSaveToFile"));
    connect(Copy, &QAction::triggered, this, [this] {
        if (!PrepExporter(0))
            return;
        if (FDataSQL->VirtualMode())
            FDataSQL->VirtualView()->CopyToClipboard();
        else
            FDataSQL->copy();
    });
    connect(CopyRtf, &QAction::triggered, this, [this] { CopyAsRtf(); });
    connect(Save, &QAction::triggered, this, [this] {
        // A paged script is a file already.
        if (FDataSQL->VirtualMode())
            ShowNote(this, QStringLiteral("The file already exists and cannot be exported"), QImage(),
                StdDataDisplayReplaceNoteMs);
        else
            SaveScript();
    });
    Print->setObjectName(QStringLiteral("mPrint"));
    Copy->setObjectName(QStringLiteral("mCopy"));
    // What each command can work on, looked at as the menu opens.
    connect(FpopTextActions, &QMenu::aboutToShow, this, [this, Copy, CopyRtf, Save, Print, Replace, Comment] {
        const bool Paged = FDataSQL->VirtualMode();
        const bool HasText = Paged || FDataSQL->length() > 0;
        const bool HasSelection = Paged ? FDataSQL->VirtualView()->HasSelection() : FDataSQL->hasSelectedText();
        Copy->setEnabled(HasSelection);
        CopyRtf->setEnabled(HasSelection);
        Save->setEnabled(HasText && !Paged);
        Print->setEnabled(HasText && !Paged);
        Replace->setEnabled(!Paged && !FDataSQL->isReadOnly());
        Comment->setEnabled(!Paged && !FDataSQL->isReadOnly());
    });
    FDataSQL->UseReplacePrompt(QStringLiteral("RepPrompt") + objectName());
}

void TfStdDataDisplay::SearchSelectedWord()
{
    QString Text = FDataSQL->selectedText();
    if (Text.isEmpty()) {
        int Line = 0;
        int Column = 0;
        FDataSQL->getCursorPosition(&Line, &Column);
        Text = FDataSQL->wordAtLineIndex(Line, Column);
    }
    if (!Text.isEmpty())
        FeFind->setText(Text);
    FeFind->setFocus();
}

int TfStdDataDisplay::WordStartColumn(int Line, int Column) const
{
    const int Length = static_cast<int>(FDataSQL->text(Line).size());
    const int Position = FDataSQL->positionFromLineIndex(Line, qBound(0, Column, Length));
    const auto Start = static_cast<int>(FDataSQL->SendScintilla(QsciScintilla::SCI_WORDSTARTPOSITION, Position, true));
    int StartLine = 0;
    int StartColumn = 0;
    FDataSQL->lineIndexFromPosition(Start, &StartLine, &StartColumn);
    return StartLine == Line ? StartColumn : 0;
}

void TfStdDataDisplay::ToggleComment()
{
    if (FDataSQL->VirtualMode() || FDataSQL->isReadOnly())
        return;
    int FirstLine = 0;
    int FirstColumn = 0;
    int LastLine = 0;
    int LastColumn = 0;
    const bool Selected = FDataSQL->hasSelectedText();
    if (Selected) {
        FDataSQL->getSelection(&FirstLine, &FirstColumn, &LastLine, &LastColumn);
        // The line the selection ends in is not part of it.
        if (LastLine > FirstLine)
            --LastLine;
    } else {
        FDataSQL->getCursorPosition(&FirstLine, &FirstColumn);
        FirstColumn = 0;
        LastLine = FirstLine;
    }
    int Column = WordStartColumn(FirstLine, FirstColumn);
    FDataSQL->beginUndoAction();
    for (int Line = FirstLine; Line <= LastLine; ++Line) {
        if (FDataSQL->text(Line).mid(Column, 2) == QStringLiteral("--")) {
            // Only the marker goes; whatever stands before it stays.
            FDataSQL->setSelection(Line, Column, Line, Column + 2);
            FDataSQL->removeSelectedText();
        } else {
            FDataSQL->insertAt(QStringLiteral("--"), Line, 0);
        }
        if (Line < LastLine)
            Column = WordStartColumn(Line + 1, Column);
    }
    FDataSQL->endUndoAction();
    if (!Selected)
        FDataSQL->setCursorPosition(qMin(FirstLine + 1, FDataSQL->lines() - 1), 0);
}

int TfStdDataDisplay::BookmarkMarker(int Digit)
{
    int& Marker = FBookmarkMarkers[Digit];
    if (Marker < 0)
        Marker = FDataSQL->markerDefine(QsciScintilla::Bookmark);
    return Marker;
}

void TfStdDataDisplay::ToggleBookmark(int Digit)
{
    if (Digit < 0 || Digit > 9 || FDataSQL->VirtualMode())
        return;
    const int Marker = BookmarkMarker(Digit);
    if (Marker < 0)
        return;
    int Line = 0;
    int Column = 0;
    FDataSQL->getCursorPosition(&Line, &Column);
    const bool OnThisLine = (FDataSQL->markersAtLine(Line) & (1u << Marker)) != 0;
    // A digit marks one line at a time.
    FDataSQL->markerDeleteAll(Marker);
    if (!OnThisLine)
        FDataSQL->markerAdd(Line, Marker);
}

void TfStdDataDisplay::GotoBookmark(int Digit)
{
    if (Digit < 0 || Digit > 9 || FBookmarkMarkers[Digit] < 0 || FDataSQL->VirtualMode())
        return;
    const int Line = FDataSQL->markerFindNext(0, 1u << FBookmarkMarkers[Digit]);
    if (Line < 0)
        return;
    FDataSQL->setCursorPosition(Line, 0);
    FDataSQL->ensureLineVisible(Line);
}

void TfStdDataDisplay::ShowReplace()
{
    if (FIsReplaceActiveForTab || FDestroying || FDataSQL->VirtualMode())
        return;
    QString Find = FDataSQL->selectedText();
    if (Find.isEmpty()) {
        int Line = 0;
        int Column = 0;
        FDataSQL->getCursorPosition(&Line, &Column);
        Find = FDataSQL->wordAtLineIndex(Line, Column);
    }
    QString Replacement;
    FRepOptions |= FindOptionBit(frPrompt);
    FIsReplaceActiveForTab = true;
    const int Result = ReplaceMsg(QStringLiteral("Rep") + objectName(), this, nullptr, QStringLiteral("Replace"), Find,
        Replacement, FRepOptions, false);
    FIsReplaceActiveForTab = false;
    if (Result == mrDlgCancel) {
        FDataSQL->setFocus();
        return;
    }
    if (Find.isEmpty()) {
        ShowMsgOK(QStringLiteral("NoSearch") + objectName(), this, nullptr, QStringLiteral("Nothing to find"),
            QStringLiteral("Please enter a find value"));
        return;
    }
    if (ReplaceInScript(Find, Replacement, FRepOptions, Result == mrDlgReplace) == 0)
        ShowNote(this, QStringLiteral("Cannot find any reference to \"%1\"").arg(Find), QImage(),
            StdDataDisplayReplaceNoteMs);
}

int TfStdDataDisplay::ReplaceInScript(const QString& Find, const QString& Replacement, quint16 Options, bool Once)
{
    const auto Has = [Options](TDFindOption Option) { return (Options & FindOptionBit(Option)) != 0; };
    const bool Forward = !Has(frUp);
    int Line = 0;
    int Column = 0;
    FDataSQL->getCursorPosition(&Line, &Column);
    int Replaced = 0;
    bool ReplaceRest = false;
    FDataSQL->beginUndoAction();
    bool Found = FDataSQL->findFirst(Find, Has(frRegEx), Has(frMatchCase), Has(frWholeWord), false, Forward, Line,
        Column, false);
    while (Found) {
        TSynReplaceAction Action = raReplace;
        if (Has(frPrompt) && !ReplaceRest && FDataSQL->OnReplaceText) {
            int FoundLine = 0;
            int FoundColumn = 0;
            int EndLine = 0;
            int EndColumn = 0;
            FDataSQL->getSelection(&FoundLine, &FoundColumn, &EndLine, &EndColumn);
            Action = FDataSQL->OnReplaceText(FDataSQL->selectedText(), Replacement, FoundLine + 1, FoundColumn + 1);
        }
        if (Action == raCancel)
            break;
        ReplaceRest = ReplaceRest || Action == raReplaceAll;
        if (Action != raSkip) {
            FDataSQL->replace(Replacement);
            ++Replaced;
        }
        if (Once)
            break;
        Found = FDataSQL->findNext();
    }
    FDataSQL->endUndoAction();
    return Replaced;
}
