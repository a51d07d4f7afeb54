#pragma once

#include "ui/controls/virtual_string_list.h"

#include <QAbstractScrollArea>
#include <QColor>

#include <functional>

// The colours of one row: true when the row has colours of its own, which
// the handler writes (an invalid colour keeps the editor's). Line is 1-based.
using TSpecialLineColorsEvent = std::function<bool(int Line, QColor& Foreground, QColor& Background)>;
// The gutter's text of a row; Text comes holding the row's number. Line is 1-based.
using TGutterGetTextEvent = std::function<void(int Line, QString& Text)>;
// The mouse pointer over the text at Line and Column (both 1-based): the
// handler may change the shape shown.
using TMouseCursorEvent = std::function<void(int Line, int Column, Qt::CursorShape& Cursor)>;

// The read-only viewer of the SQL editor's virtual mode: paints the rows of
// the virtual line store that are on screen, and tells the store before its
// top line changes so that the store's window follows. The mouse selects,
// the copy key copies; positions are rows and characters of the file.
class TVirtualTextView : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit TVirtualTextView(QWidget* Parent = nullptr);

    void SetStore(TVirtualStringList* Store);
    int TopLine() const { return FTopLine; }
    int LinesInWindow() const;
    void SetTopLine(int Line);
    // Selects Length characters at Row, Column, puts the caret after them
    // (before them with CaretBefore) and scrolls them into view.
    void SelectMatch(int Row, int Column, int Length, bool CaretBefore = false);
    int CaretRow() const { return FCaret.Line; }
    int CaretColumn() const { return FCaret.Char; }
    TVTextPos SelectionBegin() const;
    TVTextPos SelectionEnd() const;
    bool HasSelection() const;
    void SetSelection(TVTextPos Anchor, TVTextPos Caret);
    QString SelectedText();
    void CopyToClipboard();
    // The row and character under a point of the viewport, kept inside the file.
    TVTextPos PositionAt(QPoint Point);
    // The point of the viewport where the character at Position starts.
    QPoint PointOf(TVTextPos Position);
    void UpdateScrollRange();

    TSpecialLineColorsEvent OnSpecialLineColors;
    TGutterGetTextEvent OnGutterGetText;
    TMouseCursorEvent OnMouseCursor;

signals:
    void TopLineChanged(int OldValue, int NewValue);
    void SelectionChanged();

protected:
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;

private:
    void ScrollBarMoved(int Value);
    int LineHeight() const;
    int GutterWidth() const;
    int TextLeft() const;
    // The pixel offset of character Column of a row, its tabs expanded.
    int AdvanceTo(const QString& Row, int Column) const;
    int ColumnAt(const QString& Row, int X) const;
    void PaintRow(QPainter& Painter, int Row, int Y);
    void PaintSelection(QPainter& Painter, int Row, const QString& Text, int Y);
    void PaintGutter(QPainter& Painter, int Row, int Y);
    void ShowMouseCursor(TVTextPos Position);
    void ScrollCaretIntoView();

    TVirtualStringList* FStore = nullptr;
    int FTopLine = 0;
    TVTextPos FAnchor;
    TVTextPos FCaret;
};
