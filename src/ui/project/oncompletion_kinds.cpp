/*
 * Knows the kinds of on-completion action by their numeric ID: a 21-row table gives each kind a
 * caption, a weight for the re-sort hint and a three-digit key for the common order, and helpers
 * read it, treating the legacy close-application ID and out-of-range IDs as special cases. On top
 * of it sit the rules of the page: which kinds a project class may add, which kinds exclude each
 * other, the Details text of a grid row, and two sort orders. Smaller helpers cover the colon
 * check on file names, comma splitting, the placeholder help list and the mapping between the
 * log-mode combo and a list's two log flags.
 */
#include "ui/project/oncompletion_kinds.h"

#include "project/dc_project.h"
#include "project/oncompletion.h"
#include "project/project.h"

#include <algorithm>
#include <array>

namespace {

constexpr int OnCompRunAfterCompare = 8;
constexpr int OnCompRunAfterScript = 9;
constexpr int OnCompExecScriptDetailsLength = 50;

// One kind: its caption, its weight for the re-sort hint and its key in the
// common sequence.
struct TOnCompKind {
    const char* Caption;
    int Weight;
    const char* Key;
};

// By GetActionID's numbering; 16 to 19 are never offered.
constexpr std::array<TOnCompKind, 21> OnCompKindTable{{
    {"Display Synchronize Script", 0, "000"},
    {"Save Synchronize Script", 1, "001"},
    {"Execute Synchronize Script", 9, "009"},
    {"Generate Compare Report", 3, "006"},
    {"Generate Schema Report", 4, "008"},
    {"Generate Data Report", 5, "010"},
    {"Email File", 10, "020"},
    {"Email Script Log", 11, "022"},
    {"Run Project after Compare", 12, "024"},
    {"Run Project after Script", 13, "026"},
    {"Save Snapshot", 6, "012"},
    {"Save Source as Snapshot", 7, "014"},
    {"Save Target as Snapshot", 8, "016"},
    {"Close Tab", 20, "040"},
    {"Bulk Data Export", 2, "004"},
    {"Execute a Script", 6, "011"},
    {"Reserved for future", -1, "999"},
    {"Reserved for future", -1, "999"},
    {"Reserved for future", -1, "999"},
    {"Reserved for future", -1, "999"},
    {"Close SQL Zarvo", 90, "090"},
}};

// Only IDs 0 to 20 index the table; the legacy close ID gets null here, so each caller maps it
// itself (caption to the current close kind, weight 99, key "099").
const TOnCompKind* OnCompKindOf(int ActionID)
{
    if (ActionID == TCompleteItem::CloseAppLegacyAction) {
        return nullptr;
    }
    const bool known = ActionID >= 0 && ActionID < int(OnCompKindTable.size());
    return known ? &OnCompKindTable[size_t(ActionID)] : nullptr;
}

// True as soon as any item's ID is in Kinds; an empty list or empty Kinds gives false.
bool OnCompListHolds(const TOnCompletion& List, std::initializer_list<int> Kinds)
{
    for (int i = 0; i < List.Count(); ++i) {
        const int kind = List.GetItem(i)->ActionID;
        if (std::find(Kinds.begin(), Kinds.end(), kind) != Kinds.end()) {
            return true;
        }
    }
    return false;
}

// The prefix of the "Details" text of a kind, with its value set or not.
QString OnCompDetailsPrefix(int ActionID, bool NameSet)
{
    // Each case returns the fixed wording for its kind; bulk export and script kinds return empty
    // once set, so their Details show only the value that follows.
    switch (ActionID) {
    case 0: return QStringLiteral("No Additional Options - Opens new script tab");
    case 1: return NameSet ? QStringLiteral("Save as example ") : QStringLiteral("Set a file name");
    case 2: return QStringLiteral("No Additional Options - Deploy changes after compare");
    case 3:
    case 4:
    case 5: return NameSet ? QStringLiteral("Save report as ") : QStringLiteral("Define report options");
    case 6:
    case 7: return NameSet ? QStringLiteral("Send email to ") : QStringLiteral("Define email options");
    case 8:
    case 9: return NameSet ? QStringLiteral("Next Project ") : QStringLiteral("Define Next Project ");
    case 10:
    case 11:
    case 12: return NameSet ? QStringLiteral("Save as ") : QStringLiteral("Define Snapshot Name ");
    case 13:
    case TCompleteItem::CloseAppAction: return QStringLiteral("No other options required");
    case TCompleteItem::BulkExportAction: return NameSet ? QString() : QStringLiteral("Define Bulk Save details ");
    case TCompleteItem::ExecScriptAction:
        return NameSet ? QString() : QStringLiteral("Define Exec Script details ");
    default: return QString();
    }
}

} // namespace

QString OnCompActionCaption(int ActionID)
{
    if (ActionID == TCompleteItem::CloseAppLegacyAction) {
        ActionID = TCompleteItem::CloseAppAction;
    }
    const TOnCompKind* kind = OnCompKindOf(ActionID);
    return kind ? QString::fromLatin1(kind->Caption) : QString();
}

std::vector<int> OnCompKindsOffered(const TBaseProject& Project)
{
    // Other project classes get an empty list, so no kind is offered.
    constexpr int closeApp = TCompleteItem::CloseAppLegacyAction;
    // A data compare project is a schema compare project too: it is asked first.
    if (dynamic_cast<const TSnapProject*>(&Project)) {
        return {6, 10, closeApp};
    }
    if (dynamic_cast<const TSchemaViewProject*>(&Project)) {
        return {4, 6, 8, 10, 13, 15, closeApp};
    }
    if (dynamic_cast<const TDataCompareProject*>(&Project)) {
        return {0, 1, 2, 5, 6, 8, 9, 13, 14, 15, closeApp};
    }
    if (dynamic_cast<const TSchemaCompareProject*>(&Project)) {
        return {0, 1, 2, 3, 6, 8, 9, 11, 12, 13, 15, closeApp};
    }
    return {};
}

QString OnCompOfferedCaption(int Kind, const TBaseProject& Project)
{
    const TProjectType type = Project.GetProjectType();
    // Goes by GetProjectType rather than class; only kind 8 changes its caption, every other kind
    // keeps the table caption.
    if (Kind == OnCompRunAfterCompare && (type == ptSchemaView || type == ptSnapshot)) {
        return QStringLiteral("Run Project after Load");
    }
    return OnCompActionCaption(Kind);
}

int NewOrder(int ActionID)
{
    if (ActionID == TCompleteItem::CloseAppLegacyAction) {
        // 99 is above every weight in the table (the highest is 90), so the legacy close always
        // counts as the heaviest action.
        return 99;
    }
    const TOnCompKind* kind = OnCompKindOf(ActionID);
    return kind ? kind->Weight : -1;
}

QString SortKey(int ActionID)
{
    if (ActionID == TCompleteItem::CloseAppLegacyAction) {
        return QStringLiteral("099");
    }
    const TOnCompKind* kind = OnCompKindOf(ActionID);
    // Keys are all three digits, so comparing them as strings matches their numeric order; an
    // unknown kind gets "999" like the reserved rows and sorts last.
    return QString::fromLatin1(kind ? kind->Key : "999");
}

bool SuggestReSort(const TOnCompletion& List)
{
    // Tracks the heaviest weight seen so far. Example: weights 9 then 0 give highest 9, and 0 < 9
    // returns true; weights 1 then 0 return false because highest never passes 8. Kinds of weight
    // -1 count as lighter than any earlier action.
    int highest = -1;
    for (int i = 0; i < List.Count(); ++i) {
        const int weight = NewOrder(List.GetItem(i)->ActionID);
        highest = std::max(highest, weight);
        if (highest > 8 && weight < highest) {
            return true;
        }
    }
    return false;
}

void FinalReorder(TOnCompletion& List)
{
    std::vector<TCompleteItem*> ordered;
    for (int i = 0; i < List.Count(); ++i) {
        ordered.push_back(List.GetItem(i));
    }
    // stable_sort keeps items of equal key in their current order, which the header promises.
    std::stable_sort(ordered.begin(), ordered.end(), [](const TCompleteItem* A, const TCompleteItem* B) {
        return SortKey(A->ActionID) < SortKey(B->ActionID);
    });
    // Moving the items themselves keeps what a copy would lose (the OCID
    // that attachments name).
    for (int i = 0; i < int(ordered.size()); ++i) {
        // Each pass moves the item meant for index i from wherever it now is; indexes below i are
        // already settled, so it is always found at i or later. Example: keys "009","000" sort to
        // B,A, and the first pass moves B from 1 to 0.
        List.Move(List.IndexOf(ordered[size_t(i)]), i);
    }
}

QString CanAddActionNote(const TOnCompletion& List, int Kind)
{
    // Both close IDs are checked in both directions, so a list holding either close kind refuses a
    // run-project kind, and the reverse.
    const bool closesApp = Kind == TCompleteItem::CloseAppAction || Kind == TCompleteItem::CloseAppLegacyAction;
    if (closesApp && OnCompListHolds(List, {OnCompRunAfterCompare, OnCompRunAfterScript})) {
        return QStringLiteral("Adding a Close SQL Zarvo command when this project finishes is not compatible with "
                              "running another project");
    }
    const bool runsProject = Kind == OnCompRunAfterCompare || Kind == OnCompRunAfterScript;
    if (runsProject && OnCompListHolds(List, {TCompleteItem::CloseAppAction, TCompleteItem::CloseAppLegacyAction})) {
        return QStringLiteral(
            "Adding a Run Project command is not compatible with closing SQL Zarvo when this project finishes");
    }
    return QString();
}

QString OnCompDetailsText(const TCompleteItem& Item)
{
    const int kind = Item.GetActionID();
    switch (kind) {
    case 6:
    // The prefix is chosen by whether the item's value is set, then that value is appended; an
    // unset value appends an empty string, leaving only the "Define ..." prompt.
    case 7: return OnCompDetailsPrefix(kind, !Item.EmailTo.isEmpty()) + Item.EmailTo;
    case TCompleteItem::BulkExportAction:
        // Bulk export tests ItemName to choose the prefix but appends BulkDetails.
        return OnCompDetailsPrefix(kind, !Item.ItemName.isEmpty()) + Item.BulkDetails();
    case TCompleteItem::ExecScriptAction:
        return OnCompDetailsPrefix(kind, !Item.ExecScript.isEmpty()) +
               Item.ExecScript.left(OnCompExecScriptDetailsLength);
    case 1:
    case 3:
    case 4:
    case 5:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12: return OnCompDetailsPrefix(kind, !Item.ItemName.isEmpty()) + Item.GetSaveName(false);
    // Kinds without a value, such as 0, 2, 13 and the close kinds, show only their fixed text.
    default: return OnCompDetailsPrefix(kind, false);
    }
}

QString OnCompColonWarning(const QString& FileName)
{
    // Example: "C:\x.sql" splits into "C" and "\x.sql" and passes; "a:b:c" gives three parts and
    // the first warning; a name without a colon gives one part and no warning.
    const QStringList parts = FileName.split(u':');
    if (parts.size() > 2) {
        return QStringLiteral("Too many colons (:) in the filename.\nAre you sure about that name");
    }
    // A drive letter and its colon pass.
    if (parts.size() == 2 && parts.front().size() > 5) {
        return QStringLiteral("A colon (:) in the filename is in an unusual place.\nAre you sure about that name");
    }
    return QString();
}

void SetCommaText(QStringList& List, const QString& Text)
{
    // Example: "a,b," gives "a","b" after the empty last part is removed; "a,,b" keeps its empty
    // middle part; an empty Text gives an empty list.
    List = Text.split(u',');
    if (!List.isEmpty() && List.back().isEmpty()) {
        List.removeLast();
    }
}

const std::vector<TOnCompPlaceholder>& OnCompPlaceholders()
{
    // Built once on first call and returned by reference. The dashed separator has an empty
    // Inserted, which the placeholder list's click handler skips.
    static const std::vector<TOnCompPlaceholder> entries{
        {QStringLiteral("%P - Project File Name - MyProject (no extension)"), QStringLiteral("%P")},
        {QStringLiteral("%A - Server + Database Name Source "), QStringLiteral("%A")},
        {QStringLiteral("%B - Server + Database Name Target "), QStringLiteral("%B")},
        {QStringLiteral("%1 - Random up to 4 digit Number - 795"), QStringLiteral("%1")},
        {QStringLiteral("%D - Timestamp Day - 01"), QStringLiteral("%D")},
        {QStringLiteral("%M - Timestamp Month - 12"), QStringLiteral("%M")},
        {QStringLiteral("%Y - Timestamp Year - 2017"), QStringLiteral("%Y")},
        {QStringLiteral("%H - Timestamp Hour - 14"), QStringLiteral("%H")},
        {QStringLiteral("%N - Timestamp minutes - 23"), QStringLiteral("%N")},
        {QStringLiteral("%S - Timestamp seconds 00"), QStringLiteral("%S")},
        {QStringLiteral("%Z - Timestamp milliseconds 000"), QStringLiteral("%Z")},
        {QString(58, u'-'), QString()},
        {QStringLiteral("%F\\ - SQL Zarvo configured data folder"), QStringLiteral("%F")},
        {QStringLiteral("%O\\ - My Documents folder"), QStringLiteral("%O")},
        {QStringLiteral("%R\\ - SQL Zarvo configured reports folder"), QStringLiteral("%R")},
        {QStringLiteral("%T\\ - SQL Zarvo configured scripts folder"), QStringLiteral("%T")},
    };
    return entries;
}

QStringList OnCompLogModes()
{
    return {QStringLiteral("No Log File"), QStringLiteral("Create/Overwrite Log File"),
            QStringLiteral("Create/Append Log File")};
}

int OnCompLogMode(const TOnCompletion& List)
{
    // When the log is off, the mode is 0 whatever AppendLog holds.
    if (!List.ActiveLog) {
        return 0;
    }
    return List.AppendLog ? 2 : 1;
}

void SetOnCompLogMode(TOnCompletion& List, int Mode)
{
    switch (Mode) {
    case 1:
        List.ActiveLog = true;
        List.AppendLog = false;
        break;
    case 2:
        List.ActiveLog = true;
        List.AppendLog = true;
        break;
    default:
        // Switching the log off leaves the append choice for when it comes back.
        List.ActiveLog = false;
        break;
    }
}
