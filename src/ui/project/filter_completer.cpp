/*
 * Adds column-name completion to a QScintilla-based editor. Typing "." or pressing Ctrl+Space
 * calls ShowCompletion, which asks FilterCompletionCandidates for offers from the text before the
 * caret and records in FStartPos where the typed part starts. Choosing from the user list calls
 * Complete, which replaces the text from FStartPos to the caret. FStartPos and FOffers are the
 * state the two steps share.
 */
#include "ui/project/filter_completer.h"

#include "ui/controls/sql_editor.h"
#include "ui/project/data_sel_filter_text.h"

#include <QKeyEvent>

namespace {

// The list's id in QScintilla's user-list signal.
constexpr int FilterCompleterListId = 1;

} // namespace

// As a child of the editor the completer is destroyed with it.
TFilterCompleter::TFilterCompleter(TSQLEditor* Editor, TNamesOf Names)
    : QObject(Editor)
    , FEditor(Editor)
    , FNames(std::move(Names))
{
    FEditor->installEventFilter(this);
    // Ctrl+Space is caught whether the key press reaches the editor or its viewport.
    FEditor->viewport()->installEventFilter(this);
    connect(FEditor, &QsciScintilla::SCN_CHARADDED, this, [this](int Ch) {
        if (Ch == '.') {
            ShowCompletion();
        }
    });
    connect(FEditor, &QsciScintilla::userListActivated, this, [this](int Id, const QString& Text) {
        // User lists shown with other ids in the same editor are left to their own handlers.
        if (Id == FilterCompleterListId) {
            Complete(Text);
        }
    });
}

bool TFilterCompleter::ShowCompletion()
{
    const long caret = FEditor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    const QString before = FEditor->text(0, static_cast<int>(caret));
    const TFilterCompletion completion =
        FilterCompletionCandidates(before, static_cast<int>(before.size()), FNames ? FNames() : QStringList());
    // FOffers and FStartPos are replaced even when nothing is offered.
    FOffers = completion.Offers;
    // The editor counts in UTF-8 bytes.
    FStartPos = caret - before.right(completion.TypedLength).toUtf8().size();
    if (FOffers.isEmpty()) {
        return false;
    }
    FEditor->showUserList(FilterCompleterListId, FOffers);
    return true;
}

void TFilterCompleter::Complete(const QString& Text)
{
    const long caret = FEditor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    // If the caret moved left of FStartPos, the selection is empty at the caret and Text is
    // inserted there.
    FEditor->SendScintilla(QsciScintillaBase::SCI_SETSEL, std::min(FStartPos, caret), caret);
    FEditor->replaceSelectedText(Text);
}

bool TFilterCompleter::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(Event);
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::ControlModifier) {
            ShowCompletion();
            // Returning true consumes the key, so Ctrl+Space adds no character to the editor.
            return true;
        }
    }
    return QObject::eventFilter(Watched, Event);
}
