#include "ui/data/zoom_editor.h"

#include "project/system_settings.h"
#include "ui/controls/sql_editor.h"
#include "ui/data/zoom_rendering.h"

#include <Qsci/qscilexer.h>

namespace {

constexpr int ZoomEditorMarginCount = 5;

} // namespace

int ZoomEditorTextChars(TSQLEditor* Editor, int LessWidth)
{
    int gutter = 0;
    for (int margin = 0; margin < ZoomEditorMarginCount; ++margin)
        gutter += Editor->marginWidth(margin);
    const int charWidth =
        static_cast<int>(Editor->SendScintilla(QsciScintillaBase::SCI_TEXTWIDTH, QsciScintillaBase::STYLE_DEFAULT, "0"));
    return ZoomFitChars(Editor->viewport()->width() - gutter - LessWidth, charWidth);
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
