/*
 * A QScintilla SQL editor that adds its own marks through indicators and markers. It marks the
 * bracket at the caret and its partner when the bracket lies outside strings and comments,
 * highlights every occurrence of the added search terms, and boxes word differences from a
 * comparison record list on one side. It also asks handlers for the colours and gutter text of the
 * rows on screen. A virtual mode lays a TVirtualTextView over the editor, which reads rows from a
 * TVirtualStringList loaded from a file; the editor's handlers reach it through forwarding
 * lambdas, and search in that mode walks the store's rows, counting wanted replacements as
 * refused. The lexer is either the editor's own SQL lexer or a given one that it follows until
 * that lexer is destroyed.
 */
#include "ui/controls/sql_editor.h"

#include "compare/text_compare.h"
#include "ui/controls/line_regex_search.h"
#include "ui/controls/virtual_string_list.h"
#include "ui/controls/virtual_text_view.h"

#include <Qsci/qscilexersql.h>

#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>
#include <limits>
#include <optional>

namespace {

// The search highlight's text colour is an indicator of its own.
constexpr int kSqlEditorSearchTextIndicator = 10;

bool SqlEditorIsWordChar(QChar C)
{
    // Word characters are letters, digits and underscore; the whole-word test looks at the
    // neighbours of a match.
    return C.isLetterOrNumber() || C == QLatin1Char('_');
}

// Scintilla takes colours as blue, green, red, lowest byte red.
long SqlEditorBgr(const QColor& Color)
{
    // For example, QColor(0x11, 0x22, 0x33) gives 0x332211.
    return Color.red() | (Color.green() << 8) | (Color.blue() << 16);
}

bool SqlEditorBefore(TVTextPos A, TVTextPos B)
{
    // Orders positions by line, then by character; equal positions are not before each other.
    return A.Line < B.Line || (A.Line == B.Line && A.Char < B.Char);
}

} // namespace

TSQLEditor::TSQLEditor(QWidget* Parent)
    : QsciScintilla(Parent)
    , FLexer(new QsciLexerSQL(this))
{
    // In UTF-8 mode Scintilla positions are byte offsets, which is why character offsets are
    // converted to bytes further down.
    setUtf8(true);
    setLexer(FLexer);
    // Our own bracket marking takes < > and leaves [ ] alone.
    setBraceMatching(NoBraceMatch);
    setMarginType(0, NumberMargin);
    setMarginLineNumbers(0, true);
    // The line-number margin is made wide enough for five digits.
    setMarginWidth(0, QStringLiteral("00000"));
    // The horizontal scroll bar follows the longest line shown, not a fixed width.
    SendScintilla(SCI_SETSCROLLWIDTH, 1);
    SendScintilla(SCI_SETSCROLLWIDTHTRACKING, 1);

    // The bracket, search and difference boxes are opaque, fill and outline alike, and drawn under
    // the text so the text stays readable.
    indicatorDefine(FullBoxIndicator, kBracketIndicator);
    setIndicatorForegroundColor(QColor(0xAA, 0xFF, 0xFF), kBracketIndicator);
    setIndicatorDrawUnder(true, kBracketIndicator);
    SendScintilla(SCI_INDICSETALPHA, kBracketIndicator, 255);
    SendScintilla(SCI_INDICSETOUTLINEALPHA, kBracketIndicator, 255);
    indicatorDefine(FullBoxIndicator, kSearchIndicator);
    setIndicatorDrawUnder(true, kSearchIndicator);
    SendScintilla(SCI_INDICSETALPHA, kSearchIndicator, 255);
    SendScintilla(SCI_INDICSETOUTLINEALPHA, kSearchIndicator, 255);
    // The text-colour indicator is laid over the same ranges as the search box, so highlighted
    // text takes FHighlightFG.
    indicatorDefine(TextColorIndicator, kSqlEditorSearchTextIndicator);
    indicatorDefine(FullBoxIndicator, kWrongIndicator);
    setIndicatorDrawUnder(true, kWrongIndicator);
    SendScintilla(SCI_INDICSETALPHA, kWrongIndicator, 255);
    SendScintilla(SCI_INDICSETOUTLINEALPHA, kWrongIndicator, 255);
    setIndicatorForegroundColor(FWrongColor, kWrongIndicator);
    // The indicators take the current field values, so the defaults show before any setter is
    // called.
    SetHighlightBG(FHighlightBG);
    SetHighlightFG(FHighlightFG);
    // A special row's text colour is the value each row's range carries.
    indicatorDefine(TextColorIndicator, kLineForegroundIndicator);
    SendScintilla(SCI_INDICSETFLAGS, kLineForegroundIndicator, SC_INDICFLAG_VALUEBEFORE);

    // The bracket marks are recomputed on every caret move.
    connect(this, &QsciScintilla::cursorPositionChanged, this, &TSQLEditor::PaintMatchingBrackets);
    // Every edit rescans the whole text for all highlight terms before OnCommandProcessed is
    // emitted.
    connect(this, &QsciScintilla::textChanged, this, [this] {
        ApplySearchHighlights();
        emit OnCommandProcessed();
    });
    // A vertical scroll re-asks the handlers for the rows now shown, then reports the new first
    // visible line.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        ApplyLineEvents();
        emit OnScroll(firstVisibleLine());
    });
    // Rows coming on screen, and rows whose text changed, are asked again.
    connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int Updated) {
        if (Updated & (SC_UPDATE_CONTENT | SC_UPDATE_V_SCROLL))
            ApplyLineEvents();
    });
}

TSQLEditor::~TSQLEditor()
{
    // The viewer reads the store: it goes first.
    delete FVirtualView;
    FVirtualView = nullptr;
    // The store is freed last, after the viewer that reads it.
    FVirtualLines.reset();
}

void TSQLEditor::SetVirtualMode(bool Value)
{
    if (Value == VirtualMode())
        return;
    // The document is unlocked so clear() can empty it; it is emptied when entering and when
    // leaving virtual mode.
    const bool readOnly = isReadOnly();
    setReadOnly(false);
    clear();
    if (Value) {
        FVirtualLines = std::make_unique<TVirtualStringList>();
        // The viewer covers the whole editor and is raised over Scintilla's own drawing;
        // resizeEvent keeps its geometry in step.
        FVirtualView = new TVirtualTextView(this);
        FVirtualView->setFont(EditorFont());
        FVirtualView->SetStore(FVirtualLines.get());
        FVirtualView->setGeometry(rect());
        FVirtualView->show();
        FVirtualView->raise();
        ConnectVirtualView();
        // In virtual mode the Scintilla document underneath stays empty and read-only.
        setReadOnly(true);
    } else {
        delete FVirtualView;
        FVirtualView = nullptr;
        FVirtualLines.reset();
        setReadOnly(readOnly);
    }
}

void TSQLEditor::ConnectVirtualView()
{
    // When the store has finished counting rows, the viewer updates its scroll range.
    connect(FVirtualLines.get(), &TVirtualStringList::RowsCalcComplete, FVirtualView,
            &TVirtualTextView::UpdateScrollRange);
    // Only the new top row is passed on, matching what OnScroll receives in normal mode.
    connect(FVirtualView, &TVirtualTextView::TopLineChanged, this,
            [this](int, int NewValue) { emit OnScroll(NewValue); });
    // The editor's handlers may be set or changed after the viewer exists.
    FVirtualView->OnSpecialLineColors = [this](int Line, QColor& Foreground, QColor& Background) {
        // Without a handler the answer is false, so the row keeps its default colours.
        return OnSpecialLineColors && OnSpecialLineColors(Line, Foreground, Background);
    };
    FVirtualView->OnGutterGetText = [this](int Line, QString& Text) {
        if (OnGutterGetText)
            OnGutterGetText(Line, Text);
    };
    FVirtualView->OnMouseCursor = [this](int Line, int Column, Qt::CursorShape& Cursor) {
        if (OnMouseCursor)
            OnMouseCursor(Line, Column, Cursor);
    };
}

QString TSQLEditor::VirtualFileName() const
{
    // Outside virtual mode the name is empty.
    return FVirtualLines ? FVirtualLines->Filename() : QString();
}

void TSQLEditor::VirtualLoadFromFile(const QString& Filename)
{
    // Outside virtual mode the call does nothing, so FVirtualLines and FVirtualView can be assumed
    // to exist below.
    if (!VirtualMode())
        return;
    FVirtualLines->SetFilename(Filename);
    // Wrapped text loads in the smaller pages.
    FVirtualLines->SetPageSize(wrapMode() == WrapNone ? kVirtualPageSize : kVirtualWrapPageSize);
    // Twice the screen, so that the first scroll still finds rows.
    FVirtualLines->SetFirstPageRows(2 * FVirtualView->LinesInWindow());
    FVirtualLines->VirtualLoadFromFile();
    // The store is set on the viewer again so that it reads the reloaded rows.
    FVirtualView->SetStore(FVirtualLines.get());
}

void TSQLEditor::SetWordWrap(bool Value)
{
    // Only a file already loaded in virtual mode is reloaded with the new page size; the wrap mode
    // below is set in every case.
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
    // A new size changes which rows are on screen, so their colours and gutter text are applied
    // again.
    ApplyLineEvents();
}

void TSQLEditor::mouseMoveEvent(QMouseEvent* Event)
{
    // Scintilla sets its own pointer first; the handler has the last word.
    QsciScintilla::mouseMoveEvent(Event);
    // The pointer is changed only when a handler is set.
    if (!OnMouseCursor)
        return;
    const QPoint point = Event->position().toPoint();
    // Pixel to byte position, then to line, then to a character count from the line start, so
    // multibyte characters count once. Both values are reported 1-based: the third character of
    // the first line gives (1, 3).
    const long position = SendScintilla(SCI_POSITIONFROMPOINT, point.x(), point.y());
    const int line = static_cast<int>(SendScintilla(SCI_LINEFROMPOSITION, position));
    const long lineStart = SendScintilla(SCI_POSITIONFROMLINE, line);
    const int column = static_cast<int>(SendScintilla(SCI_COUNTCHARACTERS, lineStart, position));
    // The handler receives the current shape and may change it.
    Qt::CursorShape cursor = viewport()->cursor().shape();
    OnMouseCursor(line + 1, column + 1, cursor);
    viewport()->setCursor(cursor);
}

void TSQLEditor::InvalidateLines()
{
    ApplyLineEvents();
}

void TSQLEditor::ApplyLineEvents()
{
    // In virtual mode the viewer asks the handlers itself while painting, so a repaint is enough.
    if (VirtualMode()) {
        if (FVirtualView)
            FVirtualView->viewport()->update();
        return;
    }
    // With no handlers, no colour marker ever created and no gutter text left on screen, there is
    // nothing to set or undo, and the rows are not walked.
    if (!OnSpecialLineColors && FLineColorMarkerMask == 0 && !OnGutterGetText && !FGutterTextShown)
        return;
    // Margin 0 switches between right-aligned text and line numbers only when the handler appears
    // or disappears.
    if (OnGutterGetText != nullptr) {
        if (!FGutterTextShown)
            setMarginType(0, TextMarginRightJustified);
        FGutterTextShown = true;
    } else if (FGutterTextShown) {
        clearMarginText();
        setMarginType(0, NumberMargin);
        FGutterTextShown = false;
    }
    const int firstShown = firstVisibleLine();
    const int shown = static_cast<int>(SendScintilla(SCI_LINESONSCREEN)) + 1;
    const int first = static_cast<int>(SendScintilla(SCI_DOCLINEFROMVISIBLE, firstShown));
    // The last row is clamped to the document's final line.
    const int last = qMin(lines() - 1, static_cast<int>(SendScintilla(SCI_DOCLINEFROMVISIBLE, firstShown + shown)));
    for (int line = first; line <= last; ++line) {
        ApplySpecialLineColors(line);
        ApplyGutterText(line);
    }
}

int TSQLEditor::LineColorMarker(const QColor& Color)
{
    // Each distinct colour, compared without alpha, gets one background marker, reused for every
    // row in that colour.
    const auto known = FLineColorMarkers.constFind(Color.rgb());
    if (known != FLineColorMarkers.constEnd())
        return *known;
    // Markers are few: a colour past the last free one keeps the row plain.
    const int marker = markerDefine(QsciScintilla::Background);
    if (marker < 0)
        return -1;
    setMarkerBackgroundColor(Color, marker);
    FLineColorMarkers.insert(Color.rgb(), marker);
    // The mask holds every colour marker created, so markers of other kinds on a row are left
    // alone.
    FLineColorMarkerMask |= 1u << marker;
    return marker;
}

void TSQLEditor::ApplySpecialLineColors(int Line)
{
    QColor foreground;
    QColor background;
    // The handler takes a 1-based line. Without a handler, or when it returns false, both colours
    // are cleared so earlier ones go away.
    if (!OnSpecialLineColors || !OnSpecialLineColors(Line + 1, foreground, background))
        foreground = background = QColor();
    const int marker = background.isValid() ? LineColorMarker(background) : -1;
    const unsigned wanted = marker >= 0 ? 1u << marker : 0u;
    // Only the editor's colour markers on this row are compared with the one wanted.
    const unsigned present = static_cast<unsigned>(SendScintilla(SCI_MARKERGET, Line)) & FLineColorMarkerMask;
    // Only what changed is touched: each change repaints.
    if (present != wanted) {
        // Every colour marker on the row is removed before the wanted one, if any, is added.
        for (int m = 0; m < 32; ++m) {
            if (present & (1u << m))
                SendScintilla(SCI_MARKERDELETE, Line, m);
        }
        if (marker >= 0)
            SendScintilla(SCI_MARKERADD, Line, marker);
    }
    // The range is the row's text without its line end; an empty row has nothing to colour.
    const long start = SendScintilla(SCI_POSITIONFROMLINE, Line);
    const long length = SendScintilla(SCI_GETLINEENDPOSITION, Line) - start;
    if (length <= 0)
        return;
    // The indicator value is the colour in Scintilla's order with SC_INDICVALUEBIT set; 0 means no
    // colour.
    const long value = foreground.isValid() ? (SqlEditorBgr(foreground) | SC_INDICVALUEBIT) : 0;
    // The row is skipped when its start already carries this value and the run reaches the line
    // end: red over a whole 12-byte row starting at 40 needs an end of at least 52.
    if (SendScintilla(SCI_INDICATORVALUEAT, kLineForegroundIndicator, start) == value
        && SendScintilla(SCI_INDICATOREND, kLineForegroundIndicator, start) >= start + length)
        return;
    SendScintilla(SCI_SETINDICATORCURRENT, kLineForegroundIndicator);
    // The old value is cleared over the whole row before the new one is filled in.
    SendScintilla(SCI_INDICATORCLEARRANGE, start, length);
    if (value != 0) {
        SendScintilla(SCI_SETINDICATORVALUE, value);
        SendScintilla(SCI_INDICATORFILLRANGE, start, length);
    }
}

void TSQLEditor::ApplyGutterText(int Line)
{
    // Gutter text is set only while margin 0 is in text mode, which ApplyLineEvents turns on only
    // with a handler set.
    if (!FGutterTextShown)
        return;
    // The default is the 1-based line number; the handler may replace it.
    QString text = QString::number(Line + 1);
    OnGutterGetText(Line + 1, text);
    const QByteArray wanted = text.toUtf8();
    const auto line = static_cast<unsigned long>(Line);
    // The first call, with a null buffer, returns the length; the second fills the buffer.
    const long size = SendScintilla(SCI_MARGINGETTEXT, line, static_cast<void*>(nullptr));
    QByteArray present(static_cast<qsizetype>(qMax(0L, size)), '\0');
    if (size > 0)
        SendScintilla(SCI_MARGINGETTEXT, line, static_cast<void*>(present.data()));
    // Margin text is set only when it differs, to avoid needless repaints.
    if (present != wanted)
        setMarginText(Line, text, STYLE_LINENUMBER);
}

int TSQLEditor::VirtualSearchReplace(const QString& ASearch, const QString& AReplace,
                                     TSynSearchOptions AOptions)
{
    // Nothing is found outside virtual mode or for an empty search.
    if (!VirtualMode() || ASearch.isEmpty())
        return 0;
    // Without a selection, "selected only" is dropped and the usual range applies.
    if (!FVirtualView->HasSelection())
        AOptions &= ~TSynSearchOptions(ssoSelectedOnly);
    const int found = SearchRows(ASearch, AReplace, AOptions);
    // With no hit, the store is given the viewer's row count and an unchanged top line.
    if (found == 0)
        FVirtualLines->TopLineChanged(FVirtualView->LinesInWindow(), FVirtualView->TopLine(),
                                      FVirtualView->TopLine());
    return found;
}

TSQLEditor::TSearchRange TSQLEditor::VirtualSearchRange(TSynSearchOptions AOptions) const
{
    // Selected-only searches the viewer's selection exactly.
    if (AOptions.testFlag(ssoSelectedOnly))
        return {FVirtualView->SelectionBegin(), FVirtualView->SelectionEnd()};
    // The full range ends at the last row with the largest column, so any match on that row fits;
    // an empty store still gives row 0.
    TSearchRange range{{0, 0}, {qMax(0, FVirtualLines->Count() - 1), std::numeric_limits<int>::max()}};
    // After a hit the caret sits past it (before it backwards): the next
    // search goes on from there.
    const TVTextPos caret{FVirtualView->CaretRow(), FVirtualView->CaretColumn()};
    if (!AOptions.testFlag(ssoEntireScope)) {
        if (AOptions.testFlag(ssoBackwards))
            range.To = caret;
        else
            range.From = caret;
    }
    return range;
}

TSynReplaceAction TSQLEditor::ReplaceAction(const QString& ASearch, const QString& AReplace, TVTextPos Found,
                                            bool Prompt)
{
    // Without a prompt, or without a handler to ask, the occurrence counts as replaced.
    if (!Prompt || !OnReplaceText)
        return raReplace;
    // The handler takes a 1-based line and column.
    return OnReplaceText(ASearch, AReplace, Found.Line + 1, Found.Char + 1);
}

int TSQLEditor::SearchRows(const QString& ASearch, const QString& AReplace, TSynSearchOptions AOptions)
{
    // Plain terms are whole-word or plain text, and ignore case unless match case is set.
    const THighlightTerm term{ASearch,
                              AOptions.testFlag(ssoWholeWord) ? THighlightOperator::hoWholeWord
                                                              : THighlightOperator::hoText,
                              !AOptions.testFlag(ssoMatchCase)};
    // A regular expression reads as the editor's own search reads it, with
    // whole words left to the pattern, and never matches across rows.
    std::optional<TLineRegExSearch> expression;
    // In regular-expression mode an invalid pattern finds nothing.
    if (FRegExSearch) {
        expression.emplace(ASearch, AOptions.testFlag(ssoMatchCase));
        if (!expression->IsValid())
            return 0;
    }
    const auto matchesOf = [&](const QString& LineText) {
        return expression ? expression->Matches(LineText) : FindInLine(LineText, term);
    };
    const bool backwards = AOptions.testFlag(ssoBackwards);
    const bool replacing = AOptions.testFlag(ssoReplace) || AOptions.testFlag(ssoReplaceAll);
    bool replaceAll = AOptions.testFlag(ssoReplaceAll);
    bool prompt = AOptions.testFlag(ssoPrompt);
    const TSearchRange range = VirtualSearchRange(AOptions);
    int found = 0;
    int refused = 0;
    bool stop = false;
    // Rows run from From to To, or from To down to From when searching backwards; there are To -
    // From + 1 of them.
    for (int i = 0; !stop && i <= range.To.Line - range.From.Line; ++i) {
        const int row = backwards ? range.To.Line - i : range.From.Line + i;
        TRegExMatches matches = matchesOf(FVirtualLines->Strings(row));
        // Reversed, so a backwards search meets the last match of a row first.
        if (backwards)
            std::reverse(matches.begin(), matches.end());
        for (const auto& [offset, length] : matches) {
            const TVTextPos start{row, offset};
            const TVTextPos end{row, offset + length};
            // Matches not wholly inside the range are skipped: with the caret at (5, 10), a
            // forward search ignores a match at (5, 3).
            if (SqlEditorBefore(start, range.From) || SqlEditorBefore(range.To, end))
                continue;
            ++found;
            // Each hit is selected in the viewer, the last one selected being where the search
            // ends.
            FVirtualView->SelectMatch(row, offset, length, backwards);
            // A plain search stops at its first hit.
            if (!replacing) {
                stop = true;
                break;
            }
            const TSynReplaceAction action = ReplaceAction(ASearch, AReplace, start, prompt);
            if (action == raCancel) {
                stop = true;
                break;
            }
            // After "replace all", the rest are taken without asking.
            if (action == raReplaceAll)
                replaceAll = true, prompt = false;
            // The viewer shows the file read-only: the occurrence stays.
            if (action != raSkip)
                ++refused;
            // Without replace all, the search stops after the first occurrence answered, whether
            // it was skipped or not.
            if (!replaceAll) {
                stop = true;
                break;
            }
        }
    }
    // The signal carries how many occurrences were to be replaced but stayed.
    if (refused > 0)
        emit VirtualReplaceRefused(refused);
    // The count includes skipped and refused occurrences.
    return found;
}

QPoint TSQLEditor::PointBelowOccurrence(int Row, int Column, QWidget* Parent) const
{
    if (VirtualMode()) {
        // In virtual mode the point is one line spacing below the occurrence, mapped to Parent.
        const QPoint at = FVirtualView->PointOf({Row, Column});
        return FVirtualView->viewport()->mapTo(Parent, at + QPoint(0, FVirtualView->fontMetrics().lineSpacing()));
    }
    // In normal mode the point is the occurrence's x and y plus the height of its row.
    const long position = positionFromLineIndex(Row, Column);
    const QPoint at(static_cast<int>(SendScintilla(SCI_POINTXFROMPOSITION, 0, position)),
                    static_cast<int>(SendScintilla(SCI_POINTYFROMPOSITION, 0, position)
                                     + SendScintilla(SCI_TEXTHEIGHT, Row)));
    return viewport()->mapTo(Parent, at);
}

void TSQLEditor::UseReplacePrompt(const QString& DialogName)
{
    // The handler gets 1-based values; they go back to 0-based for the position lookup.
    OnReplaceText = [this, DialogName](const QString& ASearch, const QString& AReplace, int Line, int Column) {
        // Without a parent widget, the editor itself places the box.
        QWidget* parent = parentWidget() ? parentWidget() : this;
        // Just below the occurrence, so that the box does not hide it.
        return AskReplaceOccurrence(DialogName, parent, ASearch, AReplace,
                                    PointBelowOccurrence(Line - 1, Column - 1, parent));
    };
}

void TSQLEditor::EnsureStyled(int Position)
{
    // Styling is run from the last styled position to the end of the document only when it has not
    // yet reached Position.
    const int styled = static_cast<int>(SendScintilla(SCI_GETENDSTYLED));
    if (styled <= Position)
        SendScintilla(SCI_COLOURISE, styled, -1);
}

bool TSQLEditor::IsBracketAt(int Position) const
{
    // Positions past the end read as 0 and so are never brackets.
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
    // The old marks are cleared on every call, including when no new ones follow.
    SendScintilla(SCI_SETINDICATORCURRENT, kBracketIndicator);
    SendScintilla(SCI_INDICATORCLEARRANGE, 0, length);
    // In virtual mode, or with fewer than two characters, nothing is marked.
    if (VirtualMode() || length < 2)
        return;
    const int caret = static_cast<int>(SendScintilla(SCI_GETCURRENTPOS));
    int bracket = -1;
    // A bracket after the caret wins over one before it: in "(a)", caret 0 marks the "(" and caret
    // 3 marks the ")".
    if (caret < length && IsBracketAt(caret))
        bracket = caret;
    else if (caret > 0 && IsBracketAt(caret - 1))
        bracket = caret - 1;
    if (bracket < 0)
        return;
    // The whole document is styled first, so the style read at the bracket is current.
    EnsureStyled(length);
    // Brackets in strings and comments are text, not structure.
    if (SendScintilla(SCI_GETSTYLEAT, bracket) != QsciLexerSQL::Operator)
        return;
    MarkRange(kBracketIndicator, bracket, 1);
    // A bracket with no partner is still marked alone.
    const long partner = SendScintilla(SCI_BRACEMATCH, static_cast<unsigned long>(bracket), 0L);
    if (partner >= 0)
        MarkRange(kBracketIndicator, static_cast<int>(partner), 1);
    // The signal fires only when a bracket was marked.
    emit OnPaintTransient();
}

void TSQLEditor::SetHighlightBG(const QColor& Value)
{
    FHighlightBG = Value;
    // The box colour of search highlights.
    setIndicatorForegroundColor(Value, kSearchIndicator);
}

void TSQLEditor::SetHighlightFG(const QColor& Value)
{
    FHighlightFG = Value;
    // The text colour of search highlights.
    setIndicatorForegroundColor(Value, kSqlEditorSearchTextIndicator);
}

void TSQLEditor::AddSearchHighlight(const QString& Text, THighlightOperator Operator,
                                    bool IgnoreCase)
{
    // Empty terms are ignored; a term already present is added again.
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
    // Regular-expression terms go to OnRegEx; without it they find nothing.
    if (Term.Operator == THighlightOperator::hoRegEx)
        return OnRegEx ? OnRegEx(LineText, Term.Text) : TRegExMatches();
    TRegExMatches matches;
    const Qt::CaseSensitivity sensitivity = Term.IgnoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const int size = static_cast<int>(Term.Text.size());
    // The search resumes after each match's end, so matches never overlap ("aa" in "aaaa" gives 0
    // and 2). qMax(1, size) keeps an empty term from matching at the same place forever.
    for (qsizetype at = LineText.indexOf(Term.Text, 0, sensitivity); at >= 0;
         at = LineText.indexOf(Term.Text, at + qMax(1, size), sensitivity)) {
        // A whole-word match next to a word character is rejected: "id" in "user_id" does not
        // count.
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
    // Both search indicators are cleared over the whole document, then every line is scanned for
    // every term.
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
    // The font goes to both lexers, the editor, its margins and the viewer, so every view matches.
    ApplyFontTo(FLexer);
    if (FGivenHighlighter)
        ApplyFontTo(FGivenHighlighter);
    setFont(Value);
    setMarginsFont(Value);
    if (FVirtualView)
        FVirtualView->setFont(Value);
}

QFont TSQLEditor::EditorFont() const
{
    // A default-constructed QFont stands for "no font set": the active highlighter's default font
    // is used.
    return FEditorFont != QFont() ? FEditorFont : Highlighter()->defaultFont();
}

void TSQLEditor::ApplyFontTo(QsciLexer* Highlighter)
{
    Highlighter->setDefaultFont(FEditorFont);
    // Style -1 applies the font to every style of the lexer.
    Highlighter->setFont(FEditorFont, -1);
}

void TSQLEditor::SetHighlighting(bool Value)
{
    if (Value == FHighlighting)
        return;
    FHighlighting = Value;
    // Switching highlighting off leaves no lexer set.
    UseLexer(Value ? Highlighter() : nullptr);
    // Without a lexer the editor draws in its own font.
    if (FEditorFont != QFont())
        SetEditorFont(FEditorFont);
}

QsciLexer* TSQLEditor::Highlighter() const
{
    // A given highlighter wins over the editor's own.
    if (FGivenHighlighter)
        return FGivenHighlighter;
    return FLexer;
}

void TSQLEditor::SetHighlighter(QsciLexer* Value)
{
    // Passing the editor's own lexer is the same as clearing the given one.
    if (Value == FLexer)
        Value = nullptr;
    if (Value == FGivenHighlighter)
        return;
    // The old highlighter's destroyed handler is dropped so its end no longer affects this editor.
    if (FGivenHighlighter)
        disconnect(FGivenHighlighter, &QObject::destroyed, this, nullptr);
    FGivenHighlighter = Value;
    if (Value && FEditorFont != QFont())
        ApplyFontTo(Value);
    UseLexer(FHighlighting ? Highlighter() : nullptr);
}

void TSQLEditor::UseLexer(QsciLexer* Value)
{
    setLexer(Value);
    // Each setLexer needs the destroyed handler connected again afterwards, to keep it after
    // QScintilla's own.
    if (FGivenHighlighter)
        FollowGivenHighlighter();
}

void TSQLEditor::FollowGivenHighlighter()
{
    // QScintilla lets go of a destroyed lexer when told of its end; this
    // handler must come after QScintilla's, so it is connected anew after
    // each setLexer. By then the pointer reads null and the editor's own
    // highlighter takes over.
    disconnect(FGivenHighlighter, &QObject::destroyed, this, nullptr);
    connect(FGivenHighlighter, &QObject::destroyed, this, [this] {
        if (FHighlighting)
            setLexer(FLexer);
    });
}

bool TSQLEditor::FindText(const QString& Text, bool CaseSensitive, bool WholeWord, bool Forward, int Line,
                          int Index)
{
    // Searches without wrapping around and shows the match; in regular-expression mode the pattern
    // uses C++11 syntax.
    return findFirst(Text, FRegExSearch, CaseSensitive, WholeWord, false, Forward, Line, Index, true, false,
                     FRegExSearch);
}

void TSQLEditor::SetSide(int Value)
{
    FSide = Value;
    // Side 1 reads the left columns of the records; any other value reads the right ones.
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
    // Old marks are cleared even when there is no list or the editor is in virtual mode.
    SendScintilla(SCI_INDICATORCLEARRANGE, 0, SendScintilla(SCI_GETLENGTH));
    if (!FWrongList || VirtualMode())
        return;
    const bool left = FSide == 1;
    for (const TWordDiff& diff : *FWrongList) {
        // Record start positions are 1-based.
        const int start = (left ? diff.StartPosL : diff.StartPosR) - 1;
        const int range = left ? diff.RangeL : diff.RangeR;
        // Records with a position, length or line outside the document are skipped.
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

void TSQLEditor::SetUtf8Text(const QByteArray& Text)
{
    const bool readOnly = isReadOnly();
    setReadOnly(false);
    // setText empties the undo history at once: nothing is lost by not
    // recording the text at all. Changed while not recording, the document
    // no longer knows its unmodified state: it is told.
    SendScintilla(SCI_SETUNDOCOLLECTION, 0L);
    // The bytes are handed to Scintilla as they are, which reads them as UTF-8.
    SendScintilla(SCI_SETTEXT, Text.constData());
    SendScintilla(SCI_SETUNDOCOLLECTION, 1L);
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    SendScintilla(SCI_SETSAVEPOINT);
    // The read-only state from before the call is restored.
    setReadOnly(readOnly);
}

void TSQLEditor::GotoLineAndCenter(int Line)
{
    // Line is 1-based and clamped to the first row.
    const int row = qMax(0, Line - 1);
    if (VirtualMode()) {
        // The row is placed half a window below the top: row 100 in a 40-row window gives top row
        // 80.
        FVirtualView->SetTopLine(qMax(0, row - FVirtualView->LinesInWindow() / 2));
        return;
    }
    setCursorPosition(row, 0);
    const int onScreen = static_cast<int>(SendScintilla(SCI_LINESONSCREEN));
    setFirstVisibleLine(qMax(0, row - onScreen / 2));
}

void TSQLEditor::SetActiveLineColor(const QColor& Value)
{
    // Setting a colour also turns the caret-line highlight on.
    setCaretLineVisible(true);
    setCaretLineBackgroundColor(Value);
}
