#include "ui/controls/sql_editor.h"

#include "compare/text_compare.h"
#include "ui/controls/virtual_string_list.h"
#include "ui/controls/virtual_text_view.h"

#include <Qsci/qscilexersql.h>

#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>
#include <limits>

namespace {

// The search highlight's text colour is an indicator of its own.
constexpr int kSqlEditorSearchTextIndicator = 10;

bool SqlEditorIsWordChar(QChar C)
{
    return C.isLetterOrNumber() || C == QLatin1Char('_');
}

} // namespace

TSQLEditor::TSQLEditor(QWidget* Parent)
    : QsciScintilla(Parent)
    , FLexer(new QsciLexerSQL(this))
{
    setUtf8(true);
    setLexer(FLexer);
    // Our own bracket marking takes < > and leaves [ ] alone.
    setBraceMatching(NoBraceMatch);
    setMarginType(0, NumberMargin);
    setMarginLineNumbers(0, true);
    setMarginWidth(0, QStringLiteral("00000"));
    // The horizontal scroll bar follows the longest line shown, not a fixed width.
    SendScintilla(SCI_SETSCROLLWIDTH, 1);
    SendScintilla(SCI_SETSCROLLWIDTHTRACKING, 1);

    indicatorDefine(FullBoxIndicator, kBracketIndicator);
    setIndicatorForegroundColor(QColor(0xAA, 0xFF, 0xFF), kBracketIndicator);
    setIndicatorDrawUnder(true, kBracketIndicator);
    SendScintilla(SCI_INDICSETALPHA, kBracketIndicator, 255);
    SendScintilla(SCI_INDICSETOUTLINEALPHA, kBracketIndicator, 255);
    indicatorDefine(FullBoxIndicator, kSearchIndicator);
    setIndicatorDrawUnder(true, kSearchIndicator);
    SendScintilla(SCI_INDICSETALPHA, kSearchIndicator, 255);
    SendScintilla(SCI_INDICSETOUTLINEALPHA, kSearchIndicator, 255);
    indicatorDefine(TextColorIndicator, kSqlEditorSearchTextIndicator);
    indicatorDefine(FullBoxIndicator, kWrongIndicator);
    setIndicatorDrawUnder(true, kWrongIndicator);
    SendScintilla(SCI_INDICSETALPHA, kWrongIndicator, 255);
    SendScintilla(SCI_INDICSETOUTLINEALPHA, kWrongIndicator, 255);
    setIndicatorForegroundColor(FWrongColor, kWrongIndicator);
    SetHighlightBG(FHighlightBG);
    SetHighlightFG(FHighlightFG);

    connect(this, &QsciScintilla::cursorPositionChanged, this, &TSQLEditor::PaintMatchingBrackets);
    connect(this, &QsciScintilla::textChanged, this, [this] {
        ApplySearchHighlights();
        emit OnCommandProcessed();
    });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { emit OnScroll(firstVisibleLine()); });
}

TSQLEditor::~TSQLEditor()
{
    // The viewer reads the store: it goes first.
    delete FVirtualView;
}

void TSQLEditor::SetVirtualMode(bool Value)
{
    if (Value == VirtualMode())
        return;
    const bool readOnly = isReadOnly();
    setReadOnly(false);
    clear();
    if (Value) {
        FVirtualLines = std::make_unique<TVirtualStringList>();
        FVirtualView = new TVirtualTextView(this);
        FVirtualView->setFont(FLexer->defaultFont(QsciLexerSQL::Default));
        FVirtualView->SetStore(FVirtualLines.get());
        FVirtualView->setGeometry(rect());
        FVirtualView->show();
        FVirtualView->raise();
        connect(FVirtualLines.get(), &TVirtualStringList::RowsCalcComplete, FVirtualView,
                &TVirtualTextView::UpdateScrollRange);
        connect(FVirtualView, &TVirtualTextView::TopLineChanged, this,
                [this](int, int NewValue) { emit OnScroll(NewValue); });
        setReadOnly(true);
    } else {
        delete FVirtualView;
        FVirtualView = nullptr;
        FVirtualLines.reset();
        setReadOnly(readOnly);
    }
}

QString TSQLEditor::VirtualFileName() const
{
    return FVirtualLines ? FVirtualLines->Filename() : QString();
}

void TSQLEditor::VirtualLoadFromFile(const QString& Filename)
{
    if (!VirtualMode())
        return;
    FVirtualLines->SetFilename(Filename);
    FVirtualLines->SetPageSize(wrapMode() == WrapNone ? kVirtualPageSize : kVirtualWrapPageSize);
    FVirtualLines->VirtualLoadFromFile();
    FVirtualView->SetStore(FVirtualLines.get());
}

void TSQLEditor::SetWordWrap(bool Value)
{
    if (VirtualMode() && !VirtualFileName().isEmpty()) {
        // Wrapped rows cost more to lay out: smaller pages.
        FVirtualLines->SetPageSize(Value ? kVirtualWrapPageSize : kVirtualPageSize);
        FVirtualLines->VirtualLoadFromFile();
        FVirtualView->SetStore(FVirtualLines.get());
    }
    setWrapMode(Value ? WrapWord : WrapNone);
}

void TSQLEditor::resizeEvent(QResizeEvent* Event)
{
    QsciScintilla::resizeEvent(Event);
    if (FVirtualView)
        FVirtualView->setGeometry(rect());
}

int TSQLEditor::VirtualSearchReplace(const QString& ASearch, const QString& AReplace,
                                     TSynSearchOptions AOptions)
{
    Q_UNUSED(AReplace);
    if (!VirtualMode() || ASearch.isEmpty())
        return 0;
    if (!FVirtualView->HasSelection())
        AOptions &= ~TSynSearchOptions(ssoSelectedOnly);
    const int found = SearchRows(ASearch, AOptions);
    if (found == 0)
        FVirtualLines->TopLineChanged(FVirtualView->LinesInWindow(), FVirtualView->TopLine(),
                                      FVirtualView->TopLine());
    return found;
}

int TSQLEditor::SearchRows(const QString& ASearch, TSynSearchOptions AOptions)
{
    const THighlightTerm term{ASearch,
                              AOptions.testFlag(ssoWholeWord) ? THighlightOperator::hoWholeWord
                                                              : THighlightOperator::hoText,
                              !AOptions.testFlag(ssoMatchCase)};
    const bool backwards = AOptions.testFlag(ssoBackwards);
    const bool all = AOptions.testFlag(ssoReplace) || AOptions.testFlag(ssoReplaceAll);
    const int rows = FVirtualLines->Count();
    int firstRow = 0;
    int lastRow = rows - 1;
    int fromColumn = 0;
    int toColumn = std::numeric_limits<int>::max();
    const int caretRow = FVirtualView->CaretRow();
    const int caretColumn = FVirtualView->CaretColumn();
    if (AOptions.testFlag(ssoSelectedOnly)) {
        firstRow = lastRow = caretRow;
        fromColumn = caretColumn;
        toColumn = caretColumn + 1;
    } else if (!AOptions.testFlag(ssoEntireScope)) {
        if (backwards) {
            lastRow = caretRow;
            toColumn = caretColumn;
        } else {
            firstRow = caretRow;
            fromColumn = caretColumn + (FVirtualView->HasSelection() ? 1 : 0);
        }
    }
    int found = 0;
    for (int i = 0; i <= lastRow - firstRow; ++i) {
        const int row = backwards ? lastRow - i : firstRow + i;
        TRegExMatches matches = FindInLine(FVirtualLines->Strings(row), term);
        if (backwards)
            std::reverse(matches.begin(), matches.end());
        for (const auto& [offset, length] : matches) {
            if ((row == firstRow && offset < fromColumn) || (row == lastRow && offset >= toColumn))
                continue;
            ++found;
            FVirtualView->SelectMatch(row, offset, length);
            if (!all)
                return found;
        }
    }
    return found;
}

void TSQLEditor::EnsureStyled(int Position)
{
    const int styled = static_cast<int>(SendScintilla(SCI_GETENDSTYLED));
    if (styled <= Position)
        SendScintilla(SCI_COLOURISE, styled, -1);
}

bool TSQLEditor::IsBracketAt(int Position) const
{
    const char c = static_cast<char>(SendScintilla(SCI_GETCHARAT, Position));
    return c != 0 && QByteArrayView("(){}<>").contains(c);
}

void TSQLEditor::MarkRange(int Indicator, int Position, int Length)
{
    SendScintilla(SCI_SETINDICATORCURRENT, Indicator);
    SendScintilla(SCI_INDICATORFILLRANGE, Position, Length);
}

void TSQLEditor::PaintMatchingBrackets()
{
    const int length = static_cast<int>(SendScintilla(SCI_GETLENGTH));
    SendScintilla(SCI_SETINDICATORCURRENT, kBracketIndicator);
    SendScintilla(SCI_INDICATORCLEARRANGE, 0, length);
    if (VirtualMode() || length < 2)
        return;
    const int caret = static_cast<int>(SendScintilla(SCI_GETCURRENTPOS));
    int bracket = -1;
    if (caret < length && IsBracketAt(caret))
        bracket = caret;
    else if (caret > 0 && IsBracketAt(caret - 1))
        bracket = caret - 1;
    if (bracket < 0)
        return;
    EnsureStyled(length);
    // Brackets in strings and comments are text, not structure.
    if (SendScintilla(SCI_GETSTYLEAT, bracket) != QsciLexerSQL::Operator)
        return;
    MarkRange(kBracketIndicator, bracket, 1);
    const long partner = SendScintilla(SCI_BRACEMATCH, static_cast<unsigned long>(bracket), 0L);
    if (partner >= 0)
        MarkRange(kBracketIndicator, static_cast<int>(partner), 1);
    emit OnPaintTransient();
}

void TSQLEditor::SetHighlightBG(const QColor& Value)
{
    FHighlightBG = Value;
    setIndicatorForegroundColor(Value, kSearchIndicator);
}

void TSQLEditor::SetHighlightFG(const QColor& Value)
{
    FHighlightFG = Value;
    setIndicatorForegroundColor(Value, kSqlEditorSearchTextIndicator);
}

void TSQLEditor::AddSearchHighlight(const QString& Text, THighlightOperator Operator,
                                    bool IgnoreCase)
{
    if (Text.isEmpty())
        return;
    FHighlightTerms.append({Text, Operator, IgnoreCase});
    ApplySearchHighlights();
}

void TSQLEditor::ClearSearchHighlight()
{
    FHighlightTerms.clear();
    ApplySearchHighlights();
}

QList<QPair<int, int>> TSQLEditor::FindInLine(const QString& LineText,
                                              const THighlightTerm& Term) const
{
    if (Term.Operator == THighlightOperator::hoRegEx)
        return OnRegEx ? OnRegEx(LineText, Term.Text) : TRegExMatches();
    TRegExMatches matches;
    const Qt::CaseSensitivity sensitivity = Term.IgnoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const int size = static_cast<int>(Term.Text.size());
    for (qsizetype at = LineText.indexOf(Term.Text, 0, sensitivity); at >= 0;
         at = LineText.indexOf(Term.Text, at + qMax(1, size), sensitivity)) {
        if (Term.Operator == THighlightOperator::hoWholeWord
            && ((at > 0 && SqlEditorIsWordChar(LineText[at - 1]))
                || (at + size < LineText.size() && SqlEditorIsWordChar(LineText[at + size]))))
            continue;
        matches.append({static_cast<int>(at), size});
    }
    return matches;
}

void TSQLEditor::ApplySearchHighlights()
{
    const int length = static_cast<int>(SendScintilla(SCI_GETLENGTH));
    for (const int indicator : {kSearchIndicator, kSqlEditorSearchTextIndicator}) {
        SendScintilla(SCI_SETINDICATORCURRENT, indicator);
        SendScintilla(SCI_INDICATORCLEARRANGE, 0, length);
    }
    if (FHighlightTerms.isEmpty())
        return;
    for (int line = 0; line < lines(); ++line) {
        const QString lineText = text(line);
        const int lineStart = static_cast<int>(SendScintilla(SCI_POSITIONFROMLINE, line));
        for (const THighlightTerm& term : FHighlightTerms) {
            for (const auto& [offset, size] : FindInLine(lineText, term)) {
                // Scintilla counts UTF-8 bytes, the line text characters.
                const int start = lineStart + static_cast<int>(lineText.left(offset).toUtf8().size());
                const int bytes = static_cast<int>(lineText.mid(offset, size).toUtf8().size());
                MarkRange(kSearchIndicator, start, bytes);
                MarkRange(kSqlEditorSearchTextIndicator, start, bytes);
            }
        }
    }
}

void TSQLEditor::SetEditorFont(const QFont& Value)
{
    FEditorFont = Value;
    FLexer->setDefaultFont(Value);
    FLexer->setFont(Value, -1);
    setFont(Value);
    setMarginsFont(Value);
    if (FVirtualView)
        FVirtualView->setFont(Value);
}

void TSQLEditor::SetHighlighting(bool Value)
{
    if (Value == Highlighting())
        return;
    setLexer(Value ? FLexer : nullptr);
    // Without a lexer the editor draws in its own font.
    if (FEditorFont != QFont())
        SetEditorFont(FEditorFont);
}

void TSQLEditor::SetSide(int Value)
{
    FSide = Value;
    ApplyWrongList();
}

void TSQLEditor::SetWrongList(const std::vector<TWordDiff>* Value)
{
    FWrongList = Value;
    ApplyWrongList();
}

void TSQLEditor::SetWrongColor(const QColor& Value)
{
    FWrongColor = Value;
    setIndicatorForegroundColor(Value, kWrongIndicator);
}

void TSQLEditor::ApplyWrongList()
{
    SendScintilla(SCI_SETINDICATORCURRENT, kWrongIndicator);
    SendScintilla(SCI_INDICATORCLEARRANGE, 0, SendScintilla(SCI_GETLENGTH));
    if (!FWrongList || VirtualMode())
        return;
    const bool left = FSide == 1;
    for (const TWordDiff& diff : *FWrongList) {
        const int start = (left ? diff.StartPosL : diff.StartPosR) - 1;
        const int range = left ? diff.RangeL : diff.RangeR;
        if (start < 0 || range <= 0 || diff.Line < 0 || diff.Line >= lines())
            continue;
        // The records count characters, Scintilla UTF-8 bytes.
        const QString lineText = text(diff.Line);
        const int lineStart = static_cast<int>(SendScintilla(SCI_POSITIONFROMLINE, diff.Line));
        const int from = lineStart + static_cast<int>(lineText.left(start).toUtf8().size());
        const int bytes = static_cast<int>(lineText.mid(start, range).toUtf8().size());
        MarkRange(kWrongIndicator, from, bytes);
    }
}

void TSQLEditor::GotoLineAndCenter(int Line)
{
    const int row = qMax(0, Line - 1);
    if (VirtualMode()) {
        FVirtualView->SetTopLine(qMax(0, row - FVirtualView->LinesInWindow() / 2));
        return;
    }
    setCursorPosition(row, 0);
    const int onScreen = static_cast<int>(SendScintilla(SCI_LINESONSCREEN));
    setFirstVisibleLine(qMax(0, row - onScreen / 2));
}

void TSQLEditor::SetActiveLineColor(const QColor& Value)
{
    setCaretLineVisible(true);
    setCaretLineBackgroundColor(Value);
}
