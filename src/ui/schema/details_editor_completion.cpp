// The completion proposal of the details pane's editors: the schema's table
// and view names, and after a name and a dot the members of that prefix.

#include "ui/schema/schema_details.h"

#include "ui/controls/sql_editor.h"
#include "ui/schema/details_completion_names.h"

namespace {

// The user list the proposal shows in the editor.
constexpr int kCompletionListId = 1;

QString LineBeforeCaret(const TSQLEditor& Editor)
{
    int line = 0;
    int index = 0;
    Editor.getCursorPosition(&line, &index);
    return Editor.text(line).left(index);
}

} // namespace

QString TfSchemaDetails::GetAutoCompList() const
{
    return FMasterSchema ? SchemaCompletionNames(*FMasterSchema).join(QLatin1Char(',')) : QString();
}

void TfSchemaDetails::SetAutoCompleteData(const QString& InsertItems, const QString& Items)
{
    FCompInsert = InsertItems.split(QLatin1Char(','), Qt::SkipEmptyParts);
    FCompItems = Items.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

void TfSchemaDetails::CompletionCharAdded(TSQLEditor* Editor, int Character)
{
    if (Character == '.' && !FCompletionOff && !Editor->isReadOnly()) {
        ShowCompletion(Editor);
    }
}

void TfSchemaDetails::ShowCompletion(TSQLEditor* Editor)
{
    if (!Editor || Editor->isReadOnly() || Editor->VirtualMode()) {
        return;
    }
    if (FCompData.isEmpty()) {
        FCompData = GetAutoCompList();
    }
    SetAutoCompleteData(FCompData, FCompData);
    const QString before = LineBeforeCaret(*Editor);
    const QString token = GetPrevToken(before);
    const qsizetype dot = token.lastIndexOf(QLatin1Char('.'));
    // The part after the last dot is being typed; before it stands the
    // prefix whose members are offered.
    const QString typed = dot < 0 ? token : token.mid(dot + 1);
    const QStringList members = dot < 0 ? QStringList() : MemberCompletionList(FCompItems, token.left(dot));
    if (dot >= 0 && members.isEmpty()) {
        return;
    }
    OfferCompletion(Editor, EntriesStartingWith(dot < 0 ? FCompItems : members, typed),
                    static_cast<int>(typed.size()));
}

void TfSchemaDetails::OfferCompletion(TSQLEditor* Editor, const QStringList& Entries, int TypedLength)
{
    FCompShown = Entries;
    FCompTyped = TypedLength;
    if (Entries.isEmpty()) {
        return;
    }
    QStringList sorted = Entries;
    sorted.sort(Qt::CaseInsensitive);
    Editor->SendScintilla(QsciScintilla::SCI_AUTOCSETIGNORECASE, true);
    Editor->showUserList(kCompletionListId, sorted);
}

void TfSchemaDetails::CompletionChosen(TSQLEditor* Editor, const QString& Entry)
{
    // The chosen entry takes the place of what was typed of it.
    int line = 0;
    int index = 0;
    Editor->getCursorPosition(&line, &index);
    const QString before = Editor->text(line).left(index);
    const int typed = std::min(FCompTyped, static_cast<int>(before.size()));
    Editor->setSelection(line, index - typed, line, index);
    Editor->replaceSelectedText(Entry);
    FCompShown.clear();
    SetAutoCompleteData(FCompData, FCompData);
}
