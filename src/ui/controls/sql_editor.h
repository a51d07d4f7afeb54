#pragma once

#include <Qsci/qsciscintilla.h>

#include <QColor>
#include <QFont>
#include <QFlags>
#include <QList>
#include <QPair>

#include <functional>
#include <memory>
#include <vector>

class QsciLexerSQL;
struct TWordDiff;
class TVirtualStringList;
class TVirtualTextView;

enum TSynSearchOption {
    ssoMatchCase = 0x01,
    ssoWholeWord = 0x02,
    ssoBackwards = 0x04,
    ssoEntireScope = 0x08,
    ssoSelectedOnly = 0x10,
    ssoReplace = 0x20,
    ssoReplaceAll = 0x40,
    ssoPrompt = 0x80,
};
Q_DECLARE_FLAGS(TSynSearchOptions, TSynSearchOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TSynSearchOptions)

// How a search highlight term matches: as plain text, as a whole word, or
// as a regular expression answered by OnRegEx.
enum class THighlightOperator : quint8 { hoText, hoWholeWord, hoRegEx };

// The SQL editor every window uses: QScintilla with the SQL lexer, the
// bracket pair at the caret highlighted, search highlight terms, and a
// virtual mode that shows a script file too large to hold as text through
// the virtual line store, in a read-only viewer over the editor.
class TSQLEditor : public QsciScintilla {
    Q_OBJECT

public:
    // Offsets and lengths of a regular expression's matches in one line.
    using TRegExMatches = QList<QPair<int, int>>;

    explicit TSQLEditor(QWidget* Parent = nullptr);
    ~TSQLEditor() override;

    bool VirtualMode() const { return FVirtualLines != nullptr; }
    void SetVirtualMode(bool Value);
    QString VirtualFileName() const;
    // Loads a file in virtual mode; does nothing otherwise.
    void VirtualLoadFromFile(const QString& Filename);
    TVirtualStringList* VirtualLines() const { return FVirtualLines.get(); }
    TVirtualTextView* VirtualView() const { return FVirtualView; }
    // In virtual mode the store reloads with the page size that suits wrap.
    void SetWordWrap(bool Value);
    // Searches the virtual store row by row; returns the occurrences found.
    // The store is read-only, so the replace options only count.
    int VirtualSearchReplace(const QString& ASearch, const QString& AReplace,
                             TSynSearchOptions AOptions);

    // Marks the bracket at the caret and its partner: ( ) { } < >, outside
    // strings and comments.
    void PaintMatchingBrackets();
    void AddSearchHighlight(const QString& Text, THighlightOperator Operator, bool IgnoreCase);
    void ClearSearchHighlight();
    QColor HighlightBG() const { return FHighlightBG; }
    QColor HighlightFG() const { return FHighlightFG; }
    void SetHighlightBG(const QColor& Value);
    void SetHighlightFG(const QColor& Value);
    // Line is 1-based, as the editor's line numbers show it.
    void GotoLineAndCenter(int Line);
    void SetActiveLineColor(const QColor& Value);

    // One font for the text of every style and for the margins.
    void SetEditorFont(const QFont& Value);
    // Syntax colouring on or off; the font stays.
    void SetHighlighting(bool Value);
    bool Highlighting() const { return lexer() != nullptr; }

    // The side of a side-by-side comparison this editor shows (1 left, 2
    // right): it marks that side's ranges of the in-line difference records.
    int Side() const { return FSide; }
    void SetSide(int Value);
    // The in-line differences to mark, one record per changed run of a row;
    // the caller owns the list and keeps it until the next call, nullptr
    // marks none. Marks the editor's present text.
    void SetWrongList(const std::vector<TWordDiff>* Value);
    QColor WrongColor() const { return FWrongColor; }
    void SetWrongColor(const QColor& Value);

    std::function<TRegExMatches(const QString& LineText, const QString& Pattern)> OnRegEx;

    static constexpr int kBracketIndicator = 8;
    static constexpr int kSearchIndicator = 9;
    static constexpr int kWrongIndicator = 11;

signals:
    void OnPaintTransient();
    void OnScroll(int TopLine);
    void OnCommandProcessed();
    void OnSpecialLineColors(int Line);
    void OnGutterGetText(int Line);
    void OnMouseCursor(int Line, int Column);

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    struct THighlightTerm {
        QString Text;
        THighlightOperator Operator;
        bool IgnoreCase;
    };

    void EnsureStyled(int Position);
    bool IsBracketAt(int Position) const;
    void MarkRange(int Indicator, int Position, int Length);
    void ApplySearchHighlights();
    void ApplyWrongList();
    TRegExMatches FindInLine(const QString& LineText, const THighlightTerm& Term) const;
    int SearchRows(const QString& ASearch, TSynSearchOptions AOptions);

    QsciLexerSQL* FLexer;
    std::unique_ptr<TVirtualStringList> FVirtualLines;
    TVirtualTextView* FVirtualView = nullptr;
    QList<THighlightTerm> FHighlightTerms;
    QColor FHighlightBG = QColor(0xFF, 0xFF, 0x80);
    QColor FHighlightFG = Qt::black;
    QFont FEditorFont;
    int FSide = 1;
    const std::vector<TWordDiff>* FWrongList = nullptr;
    QColor FWrongColor = QColor(0x9C, 0xE0, 0x9C);
};
