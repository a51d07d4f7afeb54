#pragma once

#include <QAbstractScrollArea>

class TVirtualStringList;

// The read-only viewer of the SQL editor's virtual mode: paints the rows of
// the virtual line store that are on screen, and tells the store before its
// top line changes so that the store's window follows.
class TVirtualTextView : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit TVirtualTextView(QWidget* Parent = nullptr);

    void SetStore(TVirtualStringList* Store);
    int TopLine() const { return FTopLine; }
    int LinesInWindow() const;
    void SetTopLine(int Line);
    // Selects Length characters at Row, Column and scrolls them into view.
    void SelectMatch(int Row, int Column, int Length);
    int CaretRow() const { return FCaretRow; }
    int CaretColumn() const { return FCaretColumn; }
    bool HasSelection() const { return FSelectionLength > 0; }
    void UpdateScrollRange();

signals:
    void TopLineChanged(int OldValue, int NewValue);

protected:
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    void ScrollBarMoved(int Value);
    int LineHeight() const;
    int GutterWidth() const;

    TVirtualStringList* FStore = nullptr;
    int FTopLine = 0;
    int FCaretRow = 0;
    int FCaretColumn = 0;
    int FSelectionLength = 0;
};
