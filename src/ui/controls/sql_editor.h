#pragma once

#include "ui/controls/replace_prompt.h"
#include "ui/controls/virtual_text_view.h"

#include <Qsci/qsciscintilla.h>

#include <QColor>
#include <QFont>
#include <QFlags>
#include <QHash>
#include <QList>
#include <QPair>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QsciLexer;
class QsciLexerSQL;
struct TWordDiff;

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
    // With RegExSearch the text is a regular expression as FindText reads it
    // (none is found for one that does not compile); a match stays in its row.
    // With ssoPrompt each occurrence to replace is put to OnReplaceText. The
    // store shows its file read-only: occurrences to replace stay as they
    // are, and VirtualReplaceRefused tells how many.
    int VirtualSearchReplace(const QString& ASearch, const QString& AReplace,
                             TSynSearchOptions AOptions);
    // Asks each prompted replacement in the dialog layer's box named
    // DialogName, over the editor's parent at the occurrence.
    void UseReplacePrompt(const QString& DialogName);

    // Marks the bracket at the caret and its partner: ( ) { } < >, outside
    // strings and comments.
    void PaintMatchingBrackets();
    void AddSearchHighlight(const QString& Text, THighlightOperator Operator, bool IgnoreCase);
    void ClearSearchHighlight();
    QColor HighlightBG() const { return FHighlightBG; }
    QColor HighlightFG() const { return FHighlightFG; }
    void SetHighlightBG(const QColor& Value);
    void SetHighlightFG(const QColor& Value);
    // Replaces the text as setText does (up to a NUL byte, caret at the
    // start), from UTF-8 bytes: a long text is held neither as UTF-16 nor,
    // in the undo history, as a second copy while it goes in.
    void SetUtf8Text(const QByteArray& Text);
    // Line is 1-based, as the editor's line numbers show it.
    void GotoLineAndCenter(int Line);
    void SetActiveLineColor(const QColor& Value);

    // One font for the text of every style and for the margins.
    void SetEditorFont(const QFont& Value);
    // The font given, else the highlighter's.
    QFont EditorFont() const;
    // Syntax colouring on or off; the font stays.
    void SetHighlighting(bool Value);
    bool Highlighting() const { return FHighlighting; }
    // The syntax highlighter, used while colouring is on: the editor's own
    // SQL one unless another was given. A given one stays its owner's and
    // takes the editor's font; nullptr, or its destruction, brings back the
    // editor's own.
    QsciLexer* Highlighter() const;
    void SetHighlighter(QsciLexer* Value);

    // The search engine: FindText reads its text as a regular expression
    // (ECMAScript syntax) when set, as plain text otherwise.
    bool RegExSearch() const { return FRegExSearch; }
    void SetRegExSearch(bool Value) { FRegExSearch = Value; }
    // Selects the next match of Text from Line, Index (0-based; the caret
    // when -1), without wrapping; false when there is none.
    bool FindText(const QString& Text, bool CaseSensitive, bool WholeWord, bool Forward, int Line = -1,
                  int Index = -1);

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
    // Asked before each prompted replacement with the row and column
    // (1-based) of the occurrence; without it every occurrence is replaced.
    std::function<TSynReplaceAction(const QString& ASearch, const QString& AReplace, int Line, int Column)>
        OnReplaceText;
    // Asked for every row as it comes on screen, in both modes; a handler
    // whose answers change calls InvalidateLines.
    TSpecialLineColorsEvent OnSpecialLineColors;
    TGutterGetTextEvent OnGutterGetText;
    // Asked as the mouse moves over the text, in both modes.
    TMouseCursorEvent OnMouseCursor;
    // Asks the row handlers again for the rows on screen.
    void InvalidateLines();

    static constexpr int kBracketIndicator = 8;
    static constexpr int kSearchIndicator = 9;
    static constexpr int kWrongIndicator = 11;
    static constexpr int kLineForegroundIndicator = 12;

signals:
    void OnPaintTransient();
    void OnScroll(int TopLine);
    void OnCommandProcessed();
    // Occurrences a replace in virtual mode was asked to change and could not.
    void VirtualReplaceRefused(int Occurrences);

protected:
    void resizeEvent(QResizeEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;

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
    struct TSearchRange {
        TVTextPos From;
        TVTextPos To;
    };
    TSearchRange VirtualSearchRange(TSynSearchOptions AOptions) const;
    int SearchRows(const QString& ASearch, const QString& AReplace, TSynSearchOptions AOptions);
    // The action for one counted occurrence of a replace.
    TSynReplaceAction ReplaceAction(const QString& ASearch, const QString& AReplace, TVTextPos Found,
                                    bool Prompt);
    // Where a prompt about the occurrence at Row, Column (0-based) goes, in Parent.
    QPoint PointBelowOccurrence(int Row, int Column, QWidget* Parent) const;
    void ConnectVirtualView();
    void ApplyLineEvents();
    void ApplySpecialLineColors(int Line);
    void ApplyGutterText(int Line);
    int LineColorMarker(const QColor& Color);

    void ApplyFontTo(QsciLexer* Highlighter);
    // Sets the lexer shown (nullptr: no colouring).
    void UseLexer(QsciLexer* Value);
    void FollowGivenHighlighter();

    QsciLexerSQL* FLexer;
    // A highlighter given in place of FLexer; null after its owner freed it.
    QPointer<QsciLexer> FGivenHighlighter;
    bool FHighlighting = true;
    bool FRegExSearch = false;
    std::unique_ptr<TVirtualStringList> FVirtualLines;
    TVirtualTextView* FVirtualView = nullptr;
    QList<THighlightTerm> FHighlightTerms;
    QColor FHighlightBG = QColor(0xFF, 0xFF, 0x80);
    QColor FHighlightFG = Qt::black;
    QFont FEditorFont;
    int FSide = 1;
    const std::vector<TWordDiff>* FWrongList = nullptr;
    QColor FWrongColor = QColor(0x9C, 0xE0, 0x9C);
    // The background markers of special rows, one per colour.
    QHash<QRgb, int> FLineColorMarkers;
    unsigned FLineColorMarkerMask = 0;
    bool FGutterTextShown = false;
};
