#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class TBaseProject;
class TCompleteItem;
class TOnCompletion;

// The kinds of on-completion action, their captions and the two orders the
// on-completion page knows them in.

// The caption of an action, read through TCompleteItem::GetActionID's
// numbering (0 to 20); empty for a negative or unknown kind.
QString OnCompActionCaption(int ActionID);
// The kinds a project of Project's class may add, in the order offered.
std::vector<int> OnCompKindsOffered(const TBaseProject& Project);
// The kind combo's caption of Kind for Project: a schema view or snapshot
// runs its next project after its load.
QString OnCompOfferedCaption(int Kind, const TBaseProject& Project);

// The weight of a kind for the re-sort hint; -1 for a kind without one.
int NewOrder(int ActionID);
// The key of a kind in the common sequence that "Re-Sort List" restores.
QString SortKey(int ActionID);
// Whether an action weighing more than 8 stands before a lighter one.
bool SuggestReSort(const TOnCompletion& List);
// Puts the actions in the order of their keys; actions of one key keep
// their order among themselves, and every action keeps all it holds.
void FinalReorder(TOnCompletion& List);
// The note that refuses adding Kind to List (closing the application and
// running another project exclude each other); empty when it may be added.
QString CanAddActionNote(const TOnCompletion& List, int Kind);

// The "Details" text of an action in the grid, with its names expanded now.
QString OnCompDetailsText(const TCompleteItem& Item);
// The warning about colons in a file name; empty when it has none to give.
QString OnCompColonWarning(const QString& FileName);

// Text split at every comma, with no quoting; an empty last part is dropped.
void SetCommaText(QStringList& List, const QString& Text);

// One entry of the file-name placeholder help and what clicking it inserts.
struct TOnCompPlaceholder {
    QString Entry;
    QString Inserted;
};
const std::vector<TOnCompPlaceholder>& OnCompPlaceholders();

// The log mode combo's entries and the mode of a list's log settings.
QStringList OnCompLogModes();
int OnCompLogMode(const TOnCompletion& List);
// Sets ActiveLog and AppendLog for the log mode Mode (-1: none chosen).
void SetOnCompLogMode(TOnCompletion& List, int Mode);
