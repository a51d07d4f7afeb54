#include "ui/data/zoom_editor.h"

#include "project/system_settings.h"
#include "ui/controls/sql_editor.h"
#include "ui/data/zoom_rendering.h"

#include <Qsci/qscilexer.h>

namespace {

constexpr int ZoomEditorMarginCount = 5;
// The style plain text is drawn in, with or without syntax colouring; the
// editor's default style keeps its first font once a lexer is set.
constexpr unsigned long ZoomEditorTextStyle = 0;
const char* const ZoomEditorMeasureRun = "0000000000000000000000000000000000000000";
constexpr int ZoomEditorMeasureLength = 40;

} // namespace

int ZoomEditorTextChars(TSQLEditor* Editor, int LessWidth)
{
    int gutter = 0;
    for (int margin = 0; margin < ZoomEditorMarginCount; ++margin)
        gutter += Editor->marginWidth(margin);
    // Characters may be a fraction of a pixel wide: measured over a run of
    // them, so that the rounding does not add up along a line.
    const int runWidth = static_cast<int>(
        Editor->SendScintilla(QsciScintillaBase::SCI_TEXTWIDTH, ZoomEditorTextStyle, ZoomEditorMeasureRun));
    const int textWidth = Editor->viewport()->width() - gutter - LessWidth;
    if (runWidth <= 0)
        return ZoomFitChars(textWidth, 0);
    return ZoomFitChars(textWidth * ZoomEditorMeasureLength, runWidth);
}

void ZoomPrepareEditor(TSQLEditor* Editor)
{
    Editor->setPaper(Qt::white);
    if (QsciLexer* lexer = Editor->lexer()) {
        lexer->setDefaultPaper(Qt::white);
        lexer->setPaper(Qt::white, -1);
    }
    const TSystemSettings* settings = GlobalSystemSettings();
    if (settings != nullptr && settings->TabStops > 0)
        Editor->setTabWidth(settings->TabStops);
}

void ZoomSetEditorText(TSQLEditor* Editor, const QString& Text)
{
    const bool readOnly = Editor->isReadOnly();
    Editor->setReadOnly(false);
    Editor->setText(Text);
    Editor->setReadOnly(readOnly);
}
