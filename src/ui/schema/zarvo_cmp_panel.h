#pragma once

#include "compare/text_compare.h"
#include "ui/controls/sql_editor.h"
#include "ui/schema/cmp_graph.h"

#include <QColor>
#include <QImage>
#include <QStringList>
#include <QWidget>

#include <functional>

class QAction;
class QsciLexer;
class QMenu;
class QTimer;
class QToolButton;
class TCmpFindDialog;
class TCmpPanel;

// Two texts side by side in two SQL editors, aligned row by row: a line
// that one side lacks faces an empty filler row. Rows are coloured by kind,
// changed word runs are marked inside the rows, a centre bar shows each
// row's kind with navigation buttons, and a strip at the right edge shows
// the whole comparison at once. Both editors scroll together.
class TZarvoCmpPanel : public QWidget {
    Q_OBJECT

public:
    using TOverallResizeEvent = std::function<void(TZarvoCmpPanel*)>;

    explicit TZarvoCmpPanel(QWidget* Parent = nullptr);
    ~TZarvoCmpPanel() override;

    // Aligns LeftText and RightText into the two editors. Always true.
    bool Compare();
    // With no differing row: whether the two whole texts differ in their
    // line breaks only; marks those rows in the centre bar.
    bool FindCRLFDiff(const QString& Left, const QString& Right);
    void Clear();
    void Load();

    void NextDiff();
    void PrevDiff();
    void ShowGraph(bool Value);
    void Zoom(int Amount);
    void ZoomRevert();
    void DoMouseWheelScroll(int WheelDelta, const QPoint& GlobalPos, bool& Handled);

    void AddSearchTerm(const QString& Value, THighlightOperator HOper, bool IgnoreCase);
    void ClearSearchTerm();
    // False: entering either editor clears both editors' search highlights.
    void ChangeClear(bool Value) { FKeepSearchOnEnter = Value; }
    void ShowHint(const QString& Msg);
    void HideHint();
    bool IsHintVisible() const;
    void ShowPrevNext(bool IsVisible);
    void SwapArrowImg(bool IsReverse);

    // Menu commands.
    void mZoomIt() { Zoom(1); }
    void mZoomOut() { Zoom(-1); }
    void mRestoreZoom() { ZoomRevert(); }
    void mSetDiff(QAction* Item);
    void mSetGraph(QAction* Item);
    void mHideNums() { SetShowLineNums(!FShowLineNums); }
    void mCut();
    void mCopy();
    void mPaste();
    void mSelectAll();
    // Opens the find window for the focused editor (the left one when
    // neither has the focus).
    void mFind();
    // Searches again with the find window's text; opens it when none ran.
    void mFindNext();
    void GoFind();
    TCmpFindDialog* FindDialog() const { return fFindDialog; }

    // The texts to compare, one line per entry.
    QStringList& LeftText() { return FLeftText; }
    QStringList& RightText() { return FRightText; }
    void SetLeftText(const QStringList& Value) { FLeftText = Value; }
    void SetRightText(const QStringList& Value) { FRightText = Value; }
    int DiffCount() const { return fDiffCount; }
    // The aligned rows of the last comparison.
    const TTextCompare& Engine() const { return FEngine; }
    TSQLEditor* SynEditLeft() const { return EditorLeft; }
    TSQLEditor* SynEditRight() const { return EditorRight; }
    // Puts a host's editor in the place of the left (right) one: the panel
    // takes it over as a child and frees the editor it replaces, and shows
    // the present comparison in it. With no tab width of its own the panel
    // takes the new left editor's. nullptr, the present editor or the other
    // side's editor change nothing.
    void SetSynEditLeft(TSQLEditor* Editor) { ReplaceEditor(EditorLeft, Editor, 1); }
    void SetSynEditRight(TSQLEditor* Editor) { ReplaceEditor(EditorRight, Editor, 2); }
    // The editors' highlighters. A different, non-null one becomes that
    // editor's highlighter and stays its owner's; the editor marks the
    // in-line differences of its own side whatever highlighter it has.
    QsciLexer* SynHighLeft() const { return EditorLeft->Highlighter(); }
    QsciLexer* SynHighRight() const { return EditorRight->Highlighter(); }
    void SetSynHighLeft(QsciLexer* Value);
    void SetSynHighRight(QsciLexer* Value);
    QMenu* CmpPopMenu() const { return fPopMenu; }
    // The 1-based row the last navigation reached, 0 after a comparison.
    int LastDiff() const { return LastDiffFound; }
    // The 1-based row of the navigation highlight, -1 when none.
    int ShowLine() const { return fShowLine; }
    int FontSize() const { return FFontSize; }

    bool AutoGraph() const { return fAutoGraph; }
    void SetAutoGraph(bool Value) { fAutoGraph = Value; }
    QColor CenterColor() const { return FCenterColor; }
    void SetCenterColor(const QColor& Value);
    bool CenterShow() const { return FShowCenter; }
    void SetCenterShow(bool Value);
    int CenterWidth() const { return FCenterWidth; }
    void SetCenterWidth(int Value);
    int GraphWidth() const { return FGraphWidth; }
    void SetGraphWidth(int Value);
    bool GraphVisible() const;
    void SetGraphVisible(bool Value) { ShowGraph(Value); }
    const TGraphSettings& GraphOptions() const { return fGraphOptions; }
    void SetGraphOptions(const TGraphSettings& Value);
    int ImageLeft() const { return FCenterLeftM; }
    void SetImageLeft(int Value);
    // The centre bar's images; a host may load its own pictures into them.
    QImage& ImageAdd() { return FCenterAdd; }
    QImage& ImageDiff() { return FCenterDiff; }
    QImage& ImageDel() { return FCenterDel; }
    bool DiffBtnsShow() const { return FShowDiffBtns; }
    void SetDiffBtnsShow(bool Value) { FShowDiffBtns = Value; }
    QToolButton* DiffPrevBtn() const { return FPrevDiffButton; }
    QToolButton* DiffNextBtn() const { return FNextDiffButton; }
    // The panel's own buttons take the look and the words of the given one;
    // their place, size, visibility and command stay the panel's.
    void SetDiffPrevBtn(const QToolButton* Value);
    void SetDiffNextBtn(const QToolButton* Value);
    bool IgnoreCase() const { return fIgnoreCase; }
    void SetIgnoreCase(bool Value) { fIgnoreCase = Value; }
    bool IgnoreTabs() const { return fIgnoreTabs; }
    void SetIgnoreTabs(bool Value) { fIgnoreTabs = Value; }
    bool IgnoreSpaces() const { return fIgnoreSpaces; }
    void SetIgnoreSpaces(bool Value) { fIgnoreSpaces = Value; }
    QColor DiffModLineCol() const { return FModLineColor; }
    void SetDiffModLineCol(const QColor& Value);
    QColor DiffAddLineCol() const { return fAddLineColor; }
    void SetDiffAddLineCol(const QColor& Value);
    QColor DiffDelLineCol() const { return fDelLineColor; }
    void SetDiffDelLineCol(const QColor& Value);
    QColor DiffHighLineCol() const { return fHighLineColor; }
    void SetDiffHighLineCol(const QColor& Value);
    bool ReadOnly() const { return fReadOnly; }
    void SetReadOnly(bool Value);
    bool ShowLineNums() const { return FShowLineNums; }
    void SetShowLineNums(bool Value);
    bool ShowOnlyDiffs() const { return fOnlyDiffs; }
    void SetShowOnlyDiffs(bool Value) { fOnlyDiffs = Value; }
    bool ShowSyntaxColor() const { return FShowSyntaxColor; }
    void SetShowSyntaxColor(bool Value);
    bool ShowExtendedMenu() const { return FShowExtendedMenu; }
    void SetShowExtendedMenu(bool Value);
    int TabWidth() const { return fTabWidth; }
    void SetTabWidth(int Value);
    void SetSearchHighlightColor(const QColor& Background, const QColor& Foreground);

    // Both editors' search engine: find reads its text as a regular
    // expression when set, as plain text otherwise.
    bool UseRegEx() const { return FUseRegEx; }
    void SetUseRegEx(bool Value);

    TOverallResizeEvent OnOverallResize;
    // Answers the matches of regular-expression search terms for an editor
    // that has no answer of its own.
    std::function<TSQLEditor::TRegExMatches(const QString& LineText, const QString& Pattern)>
        OnHighlightRegEx;
    // Sounds when a navigation starts outside the rows.
    std::function<void()> Beep;

protected:
    void resizeEvent(QResizeEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void CreateEditors();
    void ReplaceEditor(TSQLEditor*& Slot, TSQLEditor* Editor, int Side);
    void SetUpEditor(TSQLEditor* Editor, int Side);
    // The menu, keys, wheel and scrolling of one editor.
    void ConnectEditor(TSQLEditor* Editor);
    void CreateCenterBar();
    void CreatePopupMenu();
    void AddExtendedMenu();
    void ApplyMarkerColors();
    void ApplyFont();

    void FillEditors();
    void MarkRows();
    // The background marker a row has on Editor's side, -1 for none.
    int RowMarker(const TSQLEditor* Editor, int Row) const;
    // A differing row shows darker while it holds the caret.
    void MarkCaretRow(TSQLEditor* Editor);
    // The number Row shows in Editor's gutter: empty for a filler row.
    QString GutterText(const TSQLEditor* Editor, int Row) const;
    void WriteGutters();
    void UpdateGutterWidth();
    void EndCompare();

    void PaintCenter(QPainter& Painter);
    void PaintGraph(QPainter& Painter);
    void GraphMouseDown(QMouseEvent* Event);
    void RepaintBars();

    void GoToDiff(int Row);
    void StartDiffNotice(int Row);
    void EndDiffNotice();
    TSQLEditor* FocusedEditor() const;
    void FollowScroll(TSQLEditor* Source, bool Vertical);
    void ReLayout();

    TSQLEditor* EditorLeft = nullptr;
    TSQLEditor* EditorRight = nullptr;
    TCmpPanel* FPanelMid = nullptr;
    TCmpPanel* FPanelTop = nullptr;
    TCmpPanel* FPanelGraph = nullptr;
    QToolButton* FPrevDiffButton = nullptr;
    QToolButton* FNextDiffButton = nullptr;
    QTimer* Timer = nullptr;
    QMenu* fPopMenu = nullptr;
    QAction* FFindNextAction = nullptr;
    TCmpFindDialog* fFindDialog = nullptr;
    TSQLEditor* fLastFocused = nullptr;
    bool FUseRegEx = false;
    QAction* FOnlyDiffsAction = nullptr;

    int FCenterWidth = 30;
    QColor FCenterColor = QColor(0xDB, 0xDA, 0xA8);
    bool FShowCenter = true;
    int FCenterLeftM = 5;
    QImage FCenterAdd;
    QImage FCenterDiff;
    QImage FCenterDel;
    QColor FModLineColor = QColor(0xE7, 0xFA, 0xED);
    bool FShowSyntaxColor = true;
    bool FShowDiffBtns = true;
    QStringList FLeftText;
    QStringList FRightText;
    TTextCompare FEngine;
    bool fShowNotice = false;
    int fShowLine = -1;
    bool fOnlyDiffs = false;
    bool fReadOnly = false;
    int fDiffCount = 0;
    bool fCompareActive = false;
    bool fIgnoreCase = true;
    int fTabWidth = 0;
    bool fIgnoreSpaces = false;
    bool fIgnoreTabs = false;
    QColor fAddLineColor = QColor(0x80, 0x80, 0x80);
    QColor fDelLineColor = QColor(0x80, 0x80, 0x80);
    bool FShowLineNums = true;
    QColor fHighLineColor = QColor(0xFF, 0xFF, 0x00);
    int FGraphWidth = 30;
    bool fAutoGraph = true;
    TGraphSettings fGraphOptions;
    bool FShowExtendedMenu = false;
    bool FKeepSearchOnEnter = false;
    QColor FSearchHighlightBG = QColor(0xEC, 0xFC, 0xFF);
    QColor FSearchHighlightFG = Qt::black;
    int LastTopLine = -1;
    // The marker handle of each side's caret row (left, right), -1 for none.
    int FCaretMarkHandles[2] = {-1, -1};
    int LastDiffFound = 0;
    int fMouseWheelAccumulator = 0;
    int FFontSize = 9;
    bool FSyncingScroll = false;
    // The top row and left column both editors were last given.
    int FSyncedTop = 0;
    int FSyncedColumn = 0;
};
