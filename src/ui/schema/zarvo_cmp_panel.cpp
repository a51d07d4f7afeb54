/*
 * Shows two texts side by side with their differences marked. Compare copies the panel's options
 * into FEngine, runs it on FLeftText and FRightText, and writes each side's rows into its
 * TSQLEditor through FillEditors. EndCompare then places the row markers, resets both views to the
 * top and shows the navigation buttons when differences exist. Both editors report scrolls to
 * FollowScroll, which mirrors the position onto the other side and repaints the centre bar of row
 * images and the graphic overview. NextDiff and PrevDiff search the engine from the caret or the
 * last row found, GoToDiff highlights the found row until a ten-second timer ends the notice, and
 * each editor keeps one darker caret-row marker, tracked by its handle.
 */
#include "ui/schema/zarvo_cmp_panel.h"

#include "core/scoped_value.h"
#include "ui/controls/color_arithmetic.h"
#include "ui/schema/cmp_center_images.h"
#include "ui/schema/cmp_find_dialog.h"
#include "ui/schema/cmp_panel.h"

#include <QAction>
#include <QApplication>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

#include <memory>

namespace {

// Background markers of the rows; of several on one row the highest wins,
// so the navigation highlight comes after the kinds, and the darker shade of
// each on the caret's row after all of them.
constexpr int kCmpMarkerMod = 16;
constexpr int kCmpMarkerAdd = 17;
constexpr int kCmpMarkerDel = 18;
constexpr int kCmpMarkerHigh = 19;
// Each kind's caret shade uses the kind's number plus 4: 16..19 become 20..23, so the two sets
// never share a number.
constexpr int kCmpMarkerCaretShift = 4;
// Amount passed to DarkenColor for the caret shades of the four row colours.
constexpr int kCmpCaretDarken = 40;

// How long the highlight of a found difference stays, in milliseconds: ten seconds.
constexpr int kCmpNoticeMs = 10000;
// Point size that ZoomRevert returns to.
constexpr int kCmpDefaultFontSize = 9;
// Zoom refuses any decrease once the size is at or below this.
constexpr int kCmpMinFontSize = 3;
// Side in pixels of the two navigation buttons; ReLayout places the second one this far plus one
// pixel to the right of the first.
constexpr int kCmpButtonSize = 14;
// Room under the centre bar's marks for the navigation buttons.
constexpr int kCmpButtonRoom = 16;
// One standard wheel notch in Qt's angleDelta, given in eighths of a degree; DoMouseWheelScroll
// scrolls one step per whole notch.
constexpr int kCmpWheelStep = 120;

// Lines that fit in the editor's visible area, as Scintilla counts them.
int CmpLinesOnScreen(const TSQLEditor* Editor)
{
    return static_cast<int>(Editor->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN));
}

// Height of one text line in pixels, never below 1, so it can serve as a row pitch.
int CmpTextHeight(const TSQLEditor* Editor)
{
    return qMax(1, static_cast<int>(Editor->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0)));
}

// The rows of one side of a comparison as UTF-8, a line break between two
// rows, encoded row by row as the whole text joined would be.
QByteArray CmpSideUtf8(const TTextCompare& Engine, bool Left)
{
    const auto rowText = [&Engine, Left](int Row) {
        return Left ? Engine.LeftRowText(Row) : Engine.RightRowText(Row);
    };
    // The reservation counts the UTF-16 units of every row plus one per row: rows "ab" and "c"
    // reserve 2 + 2 + 1 = 5 bytes for the 4 bytes of "ab\nc".
    qsizetype units = Engine.RowCount();
    for (int row = 0; row < Engine.RowCount(); ++row)
        units += rowText(row).size();
    // Exact for ASCII text; other text grows the buffer as it goes.
    QByteArray text;
    text.reserve(units);
    for (int row = 0; row < Engine.RowCount(); ++row) {
        // No break follows the last row, so N rows make N editor lines and editor line i is engine
        // row i, which the markers and gutter numbers rely on.
        if (row > 0)
            text.append('\n');
        text.append(rowText(row).toUtf8());
    }
    return text;
}

} // namespace

TZarvoCmpPanel::TZarvoCmpPanel(QWidget* Parent)
    : QWidget(Parent)
{
    // Beep is a replaceable member; the navigation calls it when a search has nowhere to go and
    // skips it when it is empty.
    Beep = [] { QApplication::beep(); };
    FCenterAdd = CmpCenterImage(TCmpCenterImage::ciAdded);
    FCenterDiff = CmpCenterImage(TCmpCenterImage::ciModified);
    FCenterDel = CmpCenterImage(TCmpCenterImage::ciDeletedBlue);

    // The notice bar starts hidden, which ReLayout turns into zero height.
    FPanelTop = new TCmpPanel(this);
    FPanelTop->setObjectName(QStringLiteral("NoticeBar"));
    FPanelTop->SetColor(palette().color(QPalette::ToolTipBase));
    FPanelTop->hide();

    // The editors and centre bar must exist before ApplyFont and ApplyMarkerColors, which touch
    // both editors.
    CreateEditors();
    CreateCenterBar();

    FPanelGraph = new TCmpPanel(this);
    FPanelGraph->setObjectName(QStringLiteral("GraphPanel"));
    FPanelGraph->setAccessibleName(tr("Overview of the differences"));
    FPanelGraph->setCursor(Qt::PointingHandCursor);
    FPanelGraph->SetColor(QColorFromBgr(fGraphOptions.GraphColor()));
    // The graph panel draws and reacts to clicks through these callbacks; its colour comes from
    // the graph options in BGR order.
    FPanelGraph->fOnPaint = [this](QPainter& Painter) { PaintGraph(Painter); };
    FPanelGraph->OnMouseDown = [this](QMouseEvent* Event) { GraphMouseDown(Event); };

    CreatePopupMenu();
    ApplyFont();
    ApplyMarkerColors();
}

TZarvoCmpPanel::~TZarvoCmpPanel()
{
    // The editors point at the engine's records, which die first.
    EditorLeft->SetWrongList(nullptr);
    EditorRight->SetWrongList(nullptr);
}

void TZarvoCmpPanel::CreateEditors()
{
    EditorLeft = new TSQLEditor(this);
    EditorRight = new TSQLEditor(this);
    EditorLeft->setObjectName(QStringLiteral("SLeft"));
    EditorRight->setObjectName(QStringLiteral("SRight"));
    EditorLeft->setAccessibleName(tr("Left text"));
    EditorRight->setAccessibleName(tr("Right text"));
    // The side number selects the changed-word colour in SetUpEditor and is handed to the editor
    // by SetSide.
    SetUpEditor(EditorLeft, 1);
    SetUpEditor(EditorRight, 2);
}

// Ignores a null editor and one already shown, which would otherwise be deleted while in use. The
// old editor is held by a unique_ptr and deleted only when this returns, after its successor has
// been set up and the comparison redrawn. fLastFocused is cleared so it never names the deleted
// editor. A left editor arriving while the panel has no tab width lends its own; otherwise the
// panel's width is applied.
void TZarvoCmpPanel::ReplaceEditor(TSQLEditor*& Slot, TSQLEditor* Editor, int Side)
{
    if (!Editor || Editor == EditorLeft || Editor == EditorRight)
        return;
    // The replaced editor goes when the new one has taken its place.
    const std::unique_ptr<TSQLEditor> replaced(Slot);
    if (fLastFocused == replaced.get())
        fLastFocused = nullptr;
    Slot = Editor;
    Editor->setParent(this);
    SetUpEditor(Editor, Side);
    Editor->SetHighlighting(FShowSyntaxColor);
    Editor->SetRegExSearch(FUseRegEx);
    if (Side == 1 && fTabWidth == 0)
        SetTabWidth(Editor->tabWidth());
    else if (fTabWidth != 0)
        Editor->setTabWidth(fTabWidth);
    replaced->hide();
    ApplyFont();
    ApplyMarkerColors();
    Editor->show();
    ReLayout();
    // The new editor shows the rows its partner shows.
    FillEditors();
    EndCompare();
}

// A null highlighter is ignored and leaves the current one.
void TZarvoCmpPanel::SetSynHighLeft(QsciLexer* Value)
{
    if (!Value)
        return;
    EditorLeft->SetHighlighter(Value);
    // A highlighter brings its own line-number style: the gutter keeps ours.
    ApplyFont();
}

void TZarvoCmpPanel::SetSynHighRight(QsciLexer* Value)
{
    if (!Value)
        return;
    EditorRight->SetHighlighter(Value);
    ApplyFont();
}

void TZarvoCmpPanel::SetUpEditor(TSQLEditor* Editor, int Side)
{
    Editor->SetSide(Side);
    // Changed words: what the left text had in red, what the right has in green.
    Editor->SetWrongColor(Side == 1 ? QColor(0xFF, 0xB4, 0xAA) : QColor(0x86, 0xDC, 0x86));
    Editor->setFrameStyle(QFrame::NoFrame);
    // Margin 0 holds the line numbers as right-aligned text supplied through OnGutterGetText;
    // margin 1 is given zero width.
    Editor->setMarginType(0, QsciScintilla::TextMarginRightJustified);
    // GutterText takes the row as Line - 1.
    Editor->OnGutterGetText = [this, Editor](int Line, QString& Text) { Text = GutterText(Editor, Line - 1); };
    Editor->setMarginWidth(1, 0);
    Editor->setMarginsForegroundColor(QColor(0x00, 0x80, 0x80));
    Editor->setSelectionBackgroundColor(QColor(0x31, 0x6A, 0xC5));
    Editor->setSelectionForegroundColor(Qt::white);
    Editor->setEdgeMode(QsciScintilla::EdgeNone);
    Editor->setAutoIndent(true);
    Editor->setIndentationsUseTabs(false);
    Editor->setTabIndents(true);
    Editor->setBackspaceUnindents(true);
    // Each row kind gets two background markers, its own colour and the darker caret shade four
    // numbers above it; ApplyMarkerColors sets their colours.
    for (const int marker : {kCmpMarkerMod, kCmpMarkerAdd, kCmpMarkerDel, kCmpMarkerHigh}) {
        Editor->markerDefine(QsciScintilla::Background, marker);
        Editor->markerDefine(QsciScintilla::Background, marker + kCmpMarkerCaretShift);
    }
    ConnectEditor(Editor);
}

void TZarvoCmpPanel::ConnectEditor(TSQLEditor* Editor)
{
    // Every caret move re-places that editor's caret shade.
    connect(Editor, &QsciScintilla::cursorPositionChanged, this, [this, Editor] { MarkCaretRow(Editor); });
    Editor->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Editor, &QWidget::customContextMenuRequested, this,
            [this, Editor](const QPoint& Pos) { fPopMenu->popup(Editor->mapToGlobal(Pos)); });
    // The filter watches the editor for keys and focus, and its viewport, which receives the wheel
    // events.
    Editor->installEventFilter(this);
    Editor->viewport()->installEventFilter(this);
    // Both scroll bars and SCN_UPDATEUI may report the same scroll; FollowScroll drops the repeats
    // by comparing with the last shared position.
    connect(Editor->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this, Editor] { FollowScroll(Editor, true); });
    connect(Editor->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            [this, Editor] { FollowScroll(Editor, false); });
    // Scintilla scrolls by itself too (caret moves, commands): it reports those
    // when it updates its view.
    connect(Editor, &QsciScintillaBase::SCN_UPDATEUI, this, [this, Editor](int Updated) {
        if (Updated & QsciScintillaBase::SC_UPDATE_V_SCROLL)
            FollowScroll(Editor, true);
        if (Updated & QsciScintillaBase::SC_UPDATE_H_SCROLL)
            FollowScroll(Editor, false);
    });
}

// The centre bar paints the row images itself; its buttons stay hidden until EndCompare finds
// differences.
void TZarvoCmpPanel::CreateCenterBar()
{
    FPanelMid = new TCmpPanel(this);
    FPanelMid->setObjectName(QStringLiteral("CenterBar"));
    FPanelMid->SetColor(FCenterColor);
    FPanelMid->fOnPaint = [this](QPainter& Painter) { PaintCenter(Painter); };
    const auto makeButton = [this](Qt::ArrowType Arrow, const QString& Name, const QString& Hint) {
        auto* button = new QToolButton(FPanelMid);
        button->setObjectName(Name);
        button->setArrowType(Arrow);
        button->setAutoRaise(true);
        button->setFixedSize(kCmpButtonSize, kCmpButtonSize);
        button->setToolTip(Hint);
        button->setAccessibleName(Hint);
        button->hide();
        return button;
    };
    FPrevDiffButton = makeButton(Qt::UpArrow, QStringLiteral("BtnDiffPrev"),
                                 tr("Find the previous difference"));
    FNextDiffButton = makeButton(Qt::DownArrow, QStringLiteral("BtnDiffNext"),
                                 tr("Find the next difference"));
    connect(FPrevDiffButton, &QToolButton::clicked, this, &TZarvoCmpPanel::PrevDiff);
    connect(FNextDiffButton, &QToolButton::clicked, this, &TZarvoCmpPanel::NextDiff);
}

void TZarvoCmpPanel::CreatePopupMenu()
{
    fPopMenu = new QMenu(this);
    fPopMenu->setObjectName(QStringLiteral("popZarvoPMenu"));
    // The plain menu serves both editors and the panel itself.
    fPopMenu->addAction(tr("Cu&t"), this, &TZarvoCmpPanel::mCut);
    fPopMenu->addAction(tr("&Copy"), QKeySequence(QStringLiteral("Ctrl+C")), this,
                        &TZarvoCmpPanel::mCopy);
    fPopMenu->addAction(tr("&Paste"), this, &TZarvoCmpPanel::mPaste);
    fPopMenu->addAction(tr("Select &All"), QKeySequence(QStringLiteral("Ctrl+A")), this,
                        &TZarvoCmpPanel::mSelectAll);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& Pos) { fPopMenu->popup(mapToGlobal(Pos)); });
}

// Find Next starts disabled; the differences-only item starts enabled only when the last
// comparison found differences, and Compare and EndCompare switch it later.
void TZarvoCmpPanel::AddExtendedMenu()
{
    fPopMenu->addSeparator();
    fPopMenu->addAction(tr("&Find"), QKeySequence(QStringLiteral("Ctrl+S")), this, &TZarvoCmpPanel::mFind);
    FFindNextAction = fPopMenu->addAction(tr("Find &Next"), QKeySequence(QStringLiteral("Shift+Ctrl+S")), this,
                                          &TZarvoCmpPanel::mFindNext);
    FFindNextAction->setEnabled(false);
    fPopMenu->addSeparator();
    QAction* numbers = fPopMenu->addAction(tr("Hide &Line Numbers"));
    connect(numbers, &QAction::triggered, this, [this, numbers] {
        mHideNums();
        // The label is chosen from FShowLineNums after mHideNums has run, so it names what the
        // next click will do.
        numbers->setText(FShowLineNums ? tr("Hide &Line Numbers") : tr("Show &Line Numbers"));
    });
    FOnlyDiffsAction = fPopMenu->addAction(tr("Show &Differences Only"));
    FOnlyDiffsAction->setCheckable(true);
    FOnlyDiffsAction->setChecked(fOnlyDiffs);
    FOnlyDiffsAction->setEnabled(fDiffCount > 0);
    connect(FOnlyDiffsAction, &QAction::triggered, this, [this] { mSetDiff(FOnlyDiffsAction); });
    QAction* graph = fPopMenu->addAction(tr("Show &Graphic Overview"));
    graph->setCheckable(true);
    graph->setChecked(GraphVisible());
    // The menu toggles the check mark itself; mSetGraph serves items that do not.
    connect(graph, &QAction::toggled, this, &TZarvoCmpPanel::ShowGraph);
    fPopMenu->addSeparator();
    fPopMenu->addAction(tr("Increase Font Size"), this, &TZarvoCmpPanel::mZoomIt);
    fPopMenu->addAction(tr("Decrease Font Size"), this, &TZarvoCmpPanel::mZoomOut);
    fPopMenu->addAction(tr("Reset Font Size"), this, &TZarvoCmpPanel::mRestoreZoom);
}

void TZarvoCmpPanel::ApplyFont()
{
    // Both editors take the system's fixed-width font at FFontSize, and the gutter colour is set
    // again with it.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(FFontSize);
    for (TSQLEditor* editor : {EditorLeft, EditorRight}) {
        editor->SetEditorFont(font);
        editor->setMarginsForegroundColor(QColor(0x00, 0x80, 0x80));
    }
    // The gutter width is measured in the new font.
    UpdateGutterWidth();
}

void TZarvoCmpPanel::ApplyMarkerColors()
{
    for (TSQLEditor* editor : {EditorLeft, EditorRight}) {
        editor->setMarkerBackgroundColor(FModLineColor, kCmpMarkerMod);
        editor->setMarkerBackgroundColor(fAddLineColor, kCmpMarkerAdd);
        editor->setMarkerBackgroundColor(fDelLineColor, kCmpMarkerDel);
        editor->setMarkerBackgroundColor(fHighLineColor, kCmpMarkerHigh);
        // Each caret shade is the kind's colour darkened, stored four numbers above it.
        for (const auto& [marker, color] : {std::pair{kCmpMarkerMod, FModLineColor}, std::pair{kCmpMarkerAdd, fAddLineColor},
                                            std::pair{kCmpMarkerDel, fDelLineColor}, std::pair{kCmpMarkerHigh, fHighLineColor}})
            editor->setMarkerBackgroundColor(DarkenColor(color, kCmpCaretDarken), marker + kCmpMarkerCaretShift);
    }
}

// ---------------------------------------------------------------- comparison

bool TZarvoCmpPanel::Compare()
{
    // These reset even when a comparison is already running and the call returns early.
    LastDiffFound = 0;
    LastTopLine = -1;
    if (fCompareActive)
        return true;
    // The flag is restored when Compare returns, so a nested call in between is turned away.
    TScopedValue<bool> active(fCompareActive, true);
    // Navigation and the differences-only item stay off until EndCompare knows there are
    // differences; a running notice is ended and the find text cleared first.
    ShowPrevNext(false);
    if (FOnlyDiffsAction)
        FOnlyDiffsAction->setEnabled(false);
    if (fFindDialog)
        fFindDialog->SetFindText(QString());
    EndDiffNotice();
    FEngine.IgnoreCase = fIgnoreCase;
    FEngine.IgnoreSpaces = fIgnoreSpaces;
    FEngine.IgnoreTabs = fIgnoreTabs;
    FEngine.OnlyDiffs = fOnlyDiffs;
    // The editors drop their word lists before the engine builds new ones.
    EditorLeft->SetWrongList(nullptr);
    EditorRight->SetWrongList(nullptr);
    FEngine.Compare(FLeftText, FRightText);
    // The panel shows this result until the user compares again.
    FEngine.ReleaseRoom();
    fDiffCount = FEngine.DiffCount();
    FillEditors();
    // Always answers true.
    EndCompare();
    return true;
}

void TZarvoCmpPanel::FillEditors()
{
    // One side at a time, straight from the rows into the editor's own
    // encoding: no list of the rows nor UTF-16 copy of a whole side is made.
    for (auto [editor, left] : {std::pair{EditorLeft, true}, std::pair{EditorRight, false}}) {
        // Read-only is lifted only while the text is written, then set back to the panel's
        // setting.
        editor->setReadOnly(false);
        editor->SetUtf8Text(CmpSideUtf8(FEngine, left));
        editor->setReadOnly(fReadOnly);
    }
}

void TZarvoCmpPanel::EndCompare()
{
    // Row markers come first: MarkRows deletes all markers, including the caret shades, which
    // MarkCaretRow then adds back.
    MarkRows();
    MarkCaretRow(EditorLeft);
    MarkCaretRow(EditorRight);
    WriteGutters();
    UpdateGutterWidth();
    // Word differences are attached only when there are any.
    if (!FEngine.WordDiffList().empty()) {
        EditorLeft->SetWrongList(&FEngine.WordDiffList());
        EditorRight->SetWrongList(&FEngine.WordDiffList());
    }
    // Both sides start at the top and FSyncedTop is reset to match, so a later scroll of either
    // side counts as new.
    EditorLeft->setFirstVisibleLine(0);
    EditorRight->setFirstVisibleLine(0);
    FSyncedTop = 0;
    RepaintBars();
    if (fAutoGraph)
        ShowGraph(true);
    if (fDiffCount > 0) {
        ShowPrevNext(FShowDiffBtns);
        if (FOnlyDiffsAction)
            FOnlyDiffsAction->setEnabled(true);
    }
}

// On an added row the left side shows a filler in the added colour and the right the modified
// colour. On a deleted row the left shows the modified colour and the right the deleted colour.
// Modified rows take the modified colour on both sides, and unchanged rows get no marker.
void TZarvoCmpPanel::MarkRows()
{
    for (TSQLEditor* editor : {EditorLeft, EditorRight})
        editor->markerDeleteAll();
    const std::vector<TCmpRow>& rows = FEngine.Rows();
    for (int row = 0; row < FEngine.RowCount(); ++row) {
        switch (rows[static_cast<size_t>(row)].Kind) {
        case rkAdded:
            EditorLeft->markerAdd(row, kCmpMarkerAdd);
            EditorRight->markerAdd(row, kCmpMarkerMod);
            break;
        case rkModified:
            EditorLeft->markerAdd(row, kCmpMarkerMod);
            EditorRight->markerAdd(row, kCmpMarkerMod);
            break;
        case rkDeleted:
            EditorLeft->markerAdd(row, kCmpMarkerMod);
            EditorRight->markerAdd(row, kCmpMarkerDel);
            break;
        default:
            break;
        }
    }
}

// Gives the marker MarkRows placed, except that the modified colour becomes the highlight on the
// row of a running notice (fShowLine is 1-based, hence Row + 1). Rows outside the engine and
// unchanged rows give -1.
int TZarvoCmpPanel::RowMarker(const TSQLEditor* Editor, int Row) const
{
    if (Row < 0 || Row >= FEngine.RowCount())
        return -1;
    const bool left = Editor == EditorLeft;
    int marker = -1;
    switch (FEngine.Rows()[static_cast<size_t>(Row)].Kind) {
    case rkAdded:
        marker = left ? kCmpMarkerAdd : kCmpMarkerMod;
        break;
    case rkModified:
        marker = kCmpMarkerMod;
        break;
    case rkDeleted:
        marker = left ? kCmpMarkerMod : kCmpMarkerDel;
        break;
    default:
        return -1;
    }
    return marker == kCmpMarkerMod && fShowNotice && Row + 1 == fShowLine ? kCmpMarkerHigh : marker;
}

void TZarvoCmpPanel::MarkCaretRow(TSQLEditor* Editor)
{
    // The caret's one marker goes by its handle: clearing the caret markers
    // from every row took a long text's time at each move of the caret. A
    // handle whose marker went with the rest is no longer found.
    int& handle = FCaretMarkHandles[Editor == EditorLeft ? 0 : 1];
    if (handle >= 0)
        Editor->markerDeleteHandle(handle);
    handle = -1;
    // getCursorPosition gives a 0-based line, which is the engine row.
    int line = 0;
    int index = 0;
    Editor->getCursorPosition(&line, &index);
    const int marker = RowMarker(Editor, line);
    // Unchanged rows get no caret shade, and the handle stays -1.
    if (marker >= 0)
        handle = Editor->markerAdd(line, marker + kCmpMarkerCaretShift);
}

// Example: a row whose Number is 41 shows "42 ". The filler rows are the added ones on the left
// and the deleted ones on the right.
QString TZarvoCmpPanel::GutterText(const TSQLEditor* Editor, int Row) const
{
    if (Row < 0 || Row >= FEngine.RowCount())
        return {};
    // Every shown row keeps its number in the full comparison, so the
    // differences-only view tells where each row stands; filler rows have none.
    const TCmpRow& cmpRow = FEngine.Rows()[static_cast<size_t>(Row)];
    if (cmpRow.Kind == (Editor == EditorLeft ? rkAdded : rkDeleted))
        return {};
    // A blank keeps the number off the text.
    return QString::number(cmpRow.Number + 1) + QLatin1Char(' ');
}

void TZarvoCmpPanel::WriteGutters()
{
    // The editors ask for the numbers of the rows they bring on screen and
    // mend any a row showed before: a comparison of many rows writes only the
    // few shown, and clears none (Scintilla reports each row it clears).
    for (TSQLEditor* editor : {EditorLeft, EditorRight})
        editor->InvalidateLines();
}

void TZarvoCmpPanel::UpdateGutterWidth()
{
    // Sized for the full row count, so the gutter keeps its width in the differences-only view:
    // 1234 rows give 4 digits and a sample of six nines.
    const int digits = static_cast<int>(QString::number(qMax(1, FEngine.FullRowCount())).size());
    for (TSQLEditor* editor : {EditorLeft, EditorRight}) {
        if (FShowLineNums)
            editor->setMarginWidth(0, QString(digits + 2, QLatin1Char('9')));
        else
            editor->setMarginWidth(0, 0);
    }
}

// The centre bar is repainted only when the engine reports a line-break difference.
bool TZarvoCmpPanel::FindCRLFDiff(const QString& Left, const QString& Right)
{
    const bool differs = FEngine.FindCRLFDiff(Left, Right);
    if (differs)
        FPanelMid->update();
    return differs;
}

void TZarvoCmpPanel::Clear()
{
    EndDiffNotice();
    // The editors drop the engine's word list before the engine clears it.
    EditorLeft->SetWrongList(nullptr);
    EditorRight->SetWrongList(nullptr);
    FEngine.Clear();
    for (TSQLEditor* editor : {EditorLeft, EditorRight}) {
        editor->setReadOnly(false);
        editor->clear();
        editor->setReadOnly(fReadOnly);
        // Cleared after the text, on the one row left: Scintilla reports
        // each row whose margin text it clears.
        editor->markerDeleteAll();
        editor->clearMarginText();
    }
    RepaintBars();
}

// Painting is off while everything is cleared, so no half-cleared state is drawn.
void TZarvoCmpPanel::Load()
{
    setUpdatesEnabled(false);
    Clear();
    setUpdatesEnabled(true);
}

// ---------------------------------------------------------------- painting

void TZarvoCmpPanel::RepaintBars()
{
    FPanelMid->update();
    FPanelGraph->update();
}

void TZarvoCmpPanel::PaintCenter(QPainter& Painter)
{
    if (!FShowCenter || FEngine.RowCount() == 0)
        return;
    // The bottom strip is left to the navigation buttons and clipped from the drawing.
    const QRect area = FPanelMid->rect().adjusted(0, 0, 0, -kCmpButtonRoom);
    Painter.save();
    Painter.setClipRect(area);
    Painter.setRenderHint(QPainter::Antialiasing);
    const int top = EditorLeft->firstVisibleLine();
    // Remembers which top line the bar was drawn for; FollowScroll repaints only when the top line
    // differs.
    LastTopLine = top;
    const int height = CmpTextHeight(EditorLeft);
    // One extra line covers a partly visible row at the bottom.
    const int count = CmpLinesOnScreen(EditorLeft) + 1;
    const std::vector<TCmpRow>& rows = FEngine.Rows();
    const std::vector<int>& marks = FEngine.HiddenDiff();
    for (int i = 0, y = 0; i < count; ++i, y += height) {
        const int row = top + i;
        if (row >= FEngine.RowCount())
            break;
        const QImage* image = nullptr;
        switch (rows[static_cast<size_t>(row)].Kind) {
        case rkAdded:
            image = &FCenterAdd;
            break;
        case rkModified:
            image = &FCenterDiff;
            break;
        case rkDeleted:
            image = &FCenterDel;
            break;
        default:
            break;
        }
        if (image && !image->isNull()) {
            // Example: with 15 px lines and 16 px images, the image is drawn 15 px square at the
            // line's top; smaller images are centred vertically.
            const int side = qMin(height, image->height());
            Painter.drawImage(QRect(FCenterLeftM, y + (height - side) / 2, side, side), *image);
        }
        if (fShowNotice && row + 1 == fShowLine) {
            Painter.setPen(QPen(Qt::yellow, 2));
            Painter.setBrush(Qt::NoBrush);
            Painter.drawRect(QRect(QPoint(area.left() + 3, y + 1), QPoint(area.right() - 2, y + height - 1)));
        }
        // HiddenDiff may be shorter than the rows. A value of 1 draws a narrow bar at the left
        // edge, and a value of 2 at the right edge.
        const int mark = row < static_cast<int>(marks.size()) ? marks[static_cast<size_t>(row)] : 0;
        if (mark == 1 || mark == 2) {
            Painter.setPen(QPen(QColor(0x62, 0x60, 0x5E), 2));
            const int x = mark == 1 ? area.left() + 1 : area.right() - 4;
            Painter.drawRect(QRect(QPoint(x, y + 2), QPoint(x + 3, y + height - 2)));
        }
    }
    Painter.restore();
    // The graph shows the visible range, so it is repainted with the bar.
    FPanelGraph->update();
}

void TZarvoCmpPanel::PaintGraph(QPainter& Painter)
{
    // GraphBands gets the panel's size and the left editor's visible lines and returns coloured
    // rectangles.
    const TGraphView view{FPanelGraph->width(), FPanelGraph->height(), EditorLeft->firstVisibleLine(),
                          CmpLinesOnScreen(EditorLeft)};
    for (const TGraphBand& band : GraphBands(FEngine.Rows(), fGraphOptions, view))
        Painter.fillRect(band.Rect, QColorFromBgr(band.Color));
}

void TZarvoCmpPanel::GraphMouseDown(QMouseEvent* Event)
{
    // GraphRowAt maps the click height to a 0-based row, negative for none; the editor call takes
    // a 1-based line.
    const int row = GraphRowAt(FEngine.RowCount(), qRound(Event->position().y()), FPanelGraph->height());
    if (row < 0)
        return;
    EditorLeft->GotoLineAndCenter(row + 1);
    // The right side is brought along at once rather than waiting for the left editor's scroll
    // report.
    FollowScroll(EditorLeft, true);
    RepaintBars();
}

// ---------------------------------------------------------------- navigation

TSQLEditor* TZarvoCmpPanel::FocusedEditor() const
{
    // Only an editor with the focus makes its caret the search start.
    if (EditorLeft->hasFocus())
        return EditorLeft;
    if (EditorRight->hasFocus())
        return EditorRight;
    return nullptr;
}

void TZarvoCmpPanel::NextDiff()
{
    if (FEngine.RowCount() == 0)
        return;
    // Rows here are 1-based, as the caret shows them.
    int start = LastDiffFound + 1;
    if (TSQLEditor* editor = FocusedEditor()) {
        int line = 0;
        int index = 0;
        editor->getCursorPosition(&line, &index);
        start = line + 2;
    }
    // Past the last row there is nothing to search.
    if (start > FEngine.RowCount()) {
        if (Beep)
            Beep();
        return;
    }
    // The engine takes and returns 0-based indexes, while GoToDiff takes the 1-based row.
    const int found = FEngine.FindDiffForward(start - 1);
    if (found >= 0)
        GoToDiff(found + 1);
}

void TZarvoCmpPanel::PrevDiff()
{
    if (FEngine.RowCount() == 0)
        return;
    // Without the focus, the search starts before the last difference found, or near the end when
    // none was found yet.
    int start = (LastDiffFound != 0 ? LastDiffFound : FEngine.RowCount()) - 1;
    if (TSQLEditor* editor = FocusedEditor()) {
        int line = 0;
        int index = 0;
        editor->getCursorPosition(&line, &index);
        start = line;
    }
    // A caret on the first row has nothing above it.
    if (start <= 0) {
        if (Beep)
            Beep();
        return;
    }
    const int found = FEngine.FindDiffBackward(start - 1);
    if (found >= 0)
        GoToDiff(found + 1);
}

void TZarvoCmpPanel::GoToDiff(int Row)
{
    // Row is 1-based: the left editor takes it as a line number, and the right caret takes the
    // 0-based index.
    LastDiffFound = Row;
    EditorLeft->GotoLineAndCenter(Row);
    EditorLeft->ensureCursorVisible();
    // Both carets go to the row, so the next search starts after it on
    // whichever side has the focus.
    EditorRight->setCursorPosition(Row - 1, 0);
    // The right side follows the left's new position at once.
    FollowScroll(EditorLeft, true);
    StartDiffNotice(Row);
}

void TZarvoCmpPanel::StartDiffNotice(int Row)
{
    // Any previous notice is ended first, so only one row is highlighted.
    EndDiffNotice();
    // The single-shot timer is created on first use and ends the notice after ten seconds.
    if (!Timer) {
        Timer = new QTimer(this);
        Timer->setSingleShot(true);
        connect(Timer, &QTimer::timeout, this, &TZarvoCmpPanel::EndDiffNotice);
    }
    fShowLine = Row;
    fShowNotice = true;
    // Row - 1 is the engine index of the 1-based Row.
    const quint8 kind = FEngine.Rows()[static_cast<size_t>(Row - 1)].Kind;
    // The highlight takes the place of the modified colour; filler rows stay.
    if (kind != rkAdded)
        EditorLeft->markerAdd(Row - 1, kCmpMarkerHigh);
    if (kind != rkDeleted)
        EditorRight->markerAdd(Row - 1, kCmpMarkerHigh);
    Timer->start(kCmpNoticeMs);
    // The caret shades are recomputed because RowMarker now returns the highlight for this row.
    MarkCaretRow(EditorLeft);
    MarkCaretRow(EditorRight);
    RepaintBars();
}

void TZarvoCmpPanel::EndDiffNotice()
{
    // Stopping the timer means an ended notice is not ended again by an earlier timeout.
    if (Timer)
        Timer->stop();
    // Each clear of a marker walks every row.
    if (fShowNotice) {
        EditorLeft->markerDeleteAll(kCmpMarkerHigh);
        EditorRight->markerDeleteAll(kCmpMarkerHigh);
    }
    fShowLine = -1;
    fShowNotice = false;
    // The caret shades fall back to the plain row colours.
    MarkCaretRow(EditorLeft);
    MarkCaretRow(EditorRight);
    RepaintBars();
}

// ---------------------------------------------------------------- scrolling

void TZarvoCmpPanel::FollowScroll(TSQLEditor* Source, bool Vertical)
{
    // Setting the other side's position raises its own scroll signals; the guard turns those away
    // until this call ends.
    if (FSyncingScroll)
        return;
    TScopedValue<bool> syncing(FSyncingScroll, true);
    TSQLEditor* other = Source == EditorLeft ? EditorRight : EditorLeft;
    // Scintilla reports a scroll when it next paints, possibly after the
    // other side scrolled since: only a position that differs from the one
    // both sides last shared is a new scroll of Source.
    if (Vertical) {
        const int top = Source->firstVisibleLine();
        if (top == FSyncedTop)
            return;
        other->setFirstVisibleLine(top);
        // Scintilla reports no scroll of an editor moved this way: the rows
        // it brought on screen are numbered here.
        other->InvalidateLines();
        FSyncedTop = top;
        // The bars are repainted only when the top line differs from the one PaintCenter last
        // drew.
        if (EditorLeft->firstVisibleLine() != LastTopLine)
            RepaintBars();
    } else {
        // The horizontal position is matched through the scroll bar values.
        const int column = Source->horizontalScrollBar()->value();
        if (column == FSyncedColumn)
            return;
        other->horizontalScrollBar()->setValue(column);
        FSyncedColumn = column;
    }
}

// The wheel scrolls the pair whichever editor is under the pointer: the left editor moves and
// FollowScroll brings the right one along. With no editor under the pointer, Handled stays false.
void TZarvoCmpPanel::DoMouseWheelScroll(int WheelDelta, const QPoint& GlobalPos, bool& Handled)
{
    TSQLEditor* editor = nullptr;
    for (TSQLEditor* candidate : {EditorLeft, EditorRight}) {
        if (!editor && candidate->rect().contains(candidate->mapFromGlobal(GlobalPos)))
            editor = candidate;
    }
    if (!editor)
        return;
    // Partial deltas add up: three deltas of 40 give one step on the third, with remainder 0.
    // Division truncates toward zero, so -200 gives -1 step and keeps -80. A positive step moves
    // the top line up by linesPerStep.
    fMouseWheelAccumulator += WheelDelta;
    const int steps = fMouseWheelAccumulator / kCmpWheelStep;
    fMouseWheelAccumulator %= kCmpWheelStep;
    // A step never scrolls more than one screen.
    const int linesPerStep = qMin(QApplication::wheelScrollLines(), CmpLinesOnScreen(editor));
    const int top = EditorLeft->firstVisibleLine();
    EditorLeft->setFirstVisibleLine(qMax(0, top - linesPerStep * steps));
    if (EditorLeft->firstVisibleLine() != top) {
        FollowScroll(EditorLeft, true);
        RepaintBars();
    }
    // The event counts as handled even when the top line did not move, so the editor does not
    // scroll by itself as well.
    Handled = true;
}

bool TZarvoCmpPanel::eventFilter(QObject* Watched, QEvent* Event)
{
    switch (Event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(Event);
        // Ctrl+Up and Ctrl+Down move between differences from either editor and are consumed.
        if (key->modifiers() == Qt::ControlModifier && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            if (key->key() == Qt::Key_Up)
                PrevDiff();
            else
                NextDiff();
            return true;
        }
        break;
    }
    case QEvent::Wheel: {
        const auto* wheel = static_cast<QWheelEvent*>(Event);
        bool handled = false;
        // Only vertical wheel movement is taken; horizontal wheel events go on to the editor.
        if (wheel->angleDelta().y() != 0)
            DoMouseWheelScroll(wheel->angleDelta().y(), wheel->globalPosition().toPoint(), handled);
        if (handled)
            return true;
        break;
    }
    case QEvent::FocusIn:
        // Gaining focus in an editor clears the search term unless FKeepSearchOnEnter is set.
        if (!FKeepSearchOnEnter && (Watched == EditorLeft || Watched == EditorRight))
            ClearSearchTerm();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(Watched, Event);
}

// ---------------------------------------------------------------- layout

void TZarvoCmpPanel::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    ReLayout();
}

// Example: width 800, FCenterWidth 20 and graph hidden give leftWidth 390, the centre bar at 390,
// and the right editor at 410 with width 390. With a 30 px graph, leftWidth is 375, the right
// editor is 375 wide and the graph sits at 770.
void TZarvoCmpPanel::ReLayout()
{
    const int w = width();
    // The notice bar is at least 18 px tall when shown and takes no room when hidden.
    const int noticeHeight = FPanelTop->isHidden() ? 0 : qMax(18, fontMetrics().height() + 4);
    FPanelTop->setGeometry(0, 0, w, noticeHeight);
    const int h = height() - noticeHeight;
    const bool graph = GraphVisible();
    const int centre = FShowCenter ? FCenterWidth : 1;
    const int graphWidth = graph ? FGraphWidth : 0;
    const int leftWidth = w / 2 - FCenterWidth / 2 - (graph ? FGraphWidth / 2 : 0);
    EditorLeft->setGeometry(0, noticeHeight, leftWidth, h);
    FPanelMid->setGeometry(leftWidth, noticeHeight, centre, h);
    FPanelMid->setVisible(FShowCenter);
    EditorRight->setGeometry(leftWidth + centre, noticeHeight, qMax(0, w - graphWidth - leftWidth - centre), h);
    FPanelGraph->setGeometry(w - graphWidth, noticeHeight, graphWidth, h);
    // The buttons sit in the strip PaintCenter leaves free at the bottom of the centre bar.
    const int buttonTop = h - kCmpButtonRoom;
    FPrevDiffButton->move(1, buttonTop);
    FNextDiffButton->move(1 + kCmpButtonSize + 1, buttonTop);
    // The owner hears of every relayout, including those from zoom and the graph.
    if (OnOverallResize)
        OnOverallResize(this);
}

// The layout is redone because the graph takes width from the right editor.
void TZarvoCmpPanel::ShowGraph(bool Value)
{
    FPanelGraph->setVisible(Value);
    ReLayout();
    FPanelGraph->update();
}

bool TZarvoCmpPanel::GraphVisible() const
{
    // isHidden reports the panel's own setting, even while the panel as a whole is not yet on
    // screen.
    return !FPanelGraph->isHidden();
}

void TZarvoCmpPanel::Zoom(int Amount)
{
    // Increases are always taken; a decrease is refused once the size is at or below the minimum.
    if (FFontSize <= kCmpMinFontSize && Amount < 0)
        return;
    FFontSize += Amount;
    ApplyFont();
    ReLayout();
    RepaintBars();
}

void TZarvoCmpPanel::ZoomRevert()
{
    FFontSize = kCmpDefaultFontSize;
    ApplyFont();
    RepaintBars();
}
