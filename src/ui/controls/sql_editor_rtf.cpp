/*
 * Turns a byte range of a QScintilla editor into runs of one lexer style each, for the RTF writer.
 * EditorStyledRuns first has Scintilla style the text up to To, then reads the style byte by byte
 * and cuts a run wherever it changes; SqlEditorRtfRun looks up each run's colour and boldness in
 * the lexer. EditorSelectionRtf passes the selection's runs and a font to WriteRtf.
 */
#include "ui/controls/sql_editor_rtf.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include <QFont>

namespace {

TRtfRun SqlEditorRtfRun(QsciScintilla& Editor, int From, int To, int Style)
{
    const QsciLexer* Lexer = Editor.lexer();
    TRtfRun Run;
    Run.Text = Editor.text(From, To);
    // Without a lexer, a run is black and never bold.
    Run.Foreground = Lexer ? Lexer->color(Style) : QColor(Qt::black);
    Run.Bold = Lexer && Lexer->font(Style).bold();
    return Run;
}

} // namespace

QList<TRtfRun> EditorStyledRuns(QsciScintilla& Editor, int From, int To)
{
    QList<TRtfRun> Runs;
    // An empty or reversed range gives no runs.
    if (From >= To)
        return Runs;
    // The lexer styles lazily; the range must carry its final styles.
    Editor.SendScintilla(QsciScintilla::SCI_COLOURISE, 0, To);
    int RunStart = From;
    int RunStyle = static_cast<int>(Editor.SendScintilla(QsciScintilla::SCI_GETSTYLEAT, From));
    // For styles 1, 1, 2 at From, From+1 and From+2, with To = From+3, this gives the run From to
    // From+2 in style 1, and then, after the loop, From+2 to From+3 in style 2.
    for (int At = From + 1; At < To; ++At) {
        const int Style = static_cast<int>(Editor.SendScintilla(QsciScintilla::SCI_GETSTYLEAT, At));
        if (Style == RunStyle)
            continue;
        Runs << SqlEditorRtfRun(Editor, RunStart, At, RunStyle);
        RunStart = At;
        RunStyle = Style;
    }
    Runs << SqlEditorRtfRun(Editor, RunStart, To, RunStyle);
    return Runs;
}

QByteArray EditorSelectionRtf(QsciScintilla& Editor, const QFont& Font)
{
    const int From = static_cast<int>(Editor.SendScintilla(QsciScintilla::SCI_GETSELECTIONSTART));
    const int To = static_cast<int>(Editor.SendScintilla(QsciScintilla::SCI_GETSELECTIONEND));
    return WriteRtf(EditorStyledRuns(Editor, From, To), Font);
}
