// Adding a current-format project file to the project list by a scan of its
// first elements; the project classes read the rest when it is opened.

#include "project/project_list.h"

#include "project/project_list_item.h"
#include "project/tag_value_scan.h"

#include <QFileInfo>

#include <stdexcept>

namespace {

// A search gives up after the closing tag that follows this many opening tags.
constexpr int OpeningTagLimit = 30;

// Each message goes to ErrMsg and tells which element the scan could not find or read.
const QString NoTypeMessage =
    QStringLiteral("Cannot find the Project Type line - is this a valid SQL Zarvo project?");
const QString BadTypeMessage =
    QStringLiteral("Cannot calculate the project type - is this a valid SQL Zarvo project?");
// The "\n" stands in the message as two characters.
const QString OlderProjectMessage = QStringLiteral(
    "An older project should have either an SZP or OZP extension. Try changing the extension and re-import."
    "\\nIf this doesn't help then the file is possibly the wrong type or corrupt.");
const QString NoNameMessage =
    QStringLiteral("Cannot find the Project Name line - is this a valid SQL Zarvo project?");
const QString ImportErrorMessage = QStringLiteral("Cannot import file %1 because %2");

} // namespace

std::optional<QString> TTagScanner::FindTagValue(const QString& TagName)
{
    // word collects the characters since the last "<" or ">". Once the tag has matched, result
    // takes word at each "<", so it ends up holding the text just before the closing tag.
    QString word;
    std::optional<QString> result;
    bool found = false;
    bool matched = false;
    bool closingTag = false;
    int openingTags = 0;
    while (FPos < FText.size()) {
        // FPos counts from 1, so the character read is at FPos - 1; after the increment, FPos - 3
        // is the character before it.
        const QChar c = FText.at(FPos - 1);
        ++FPos;
        // Line breaks are skipped, so a value spread over several lines comes back joined.
        if (IsTagScanLineBreak(c)) {
            continue;
        }
        if (c == u'/') {
            // A "/" directly after "<" marks a closing tag.
            if (FPos > 2 && FText.at(FPos - 3) == u'<') {
                closingTag = true;
            }
        } else if (c == u'<') {
            if (matched) {
                result = word;
            }
            word.clear();
        } else if (c == u'>') {
            if (closingTag) {
                // Trace of "<ProjectName>Foo</ProjectName>": the first ">" sees word "ProjectName"
                // and sets found; "Foo" gathers until "<" copies it to result; the closing ">"
                // then stops with "Foo". Without a match, the closing tag after more than 30
                // opening tags ends the search.
                if (openingTags > OpeningTagLimit || found) {
                    break;
                }
                closingTag = false;
            } else {
                if (word == TagName) {
                    found = true;
                    matched = true;
                }
                ++openingTags;
                word.clear();
            }
        } else {
            word.append(c);
        }
    }
    // FPos stays where the search stopped, so the next search on the same scanner starts after
    // this element.
    return found ? result : std::nullopt;
}

bool TProjectList::ImportV6Project(const QString& Filename, TProjectListItem*& CurItem, QString& ErrMsg, bool DoAdd)
{
    if (!QFileInfo(Filename).isFile()) {
        ErrMsg = TagScanMissingFileMessage();
        return false;
    }
    try {
        const QString text = ReadTagScanText(Filename);
        if (text.size() < MinimumProjectTextLength) {
            ErrMsg = TagScanTooShortMessage();
            return false;
        }
        return ImportScanned(Filename, text, CurItem, ErrMsg, DoAdd);
    } catch (const std::exception& Error) {
        // Any std::exception from reading or scanning becomes the import message with the file
        // name and the exception's text.
        ErrMsg = ImportErrorMessage.arg(Filename, QString::fromStdString(Error.what()));
        return false;
    }
}

bool TProjectList::ImportScanned(const QString& Filename, const QString& Text, TProjectListItem*& CurItem,
                                 QString& ErrMsg, bool DoAdd)
{
    TTagScanner scanner(Text);
    const std::optional<QString> name = scanner.FindTagValue(QStringLiteral("ProjectName"));
    if (!name) {
        // Without a name, the text is searched again from its start for a Version element: finding
        // one gives the older-project message, otherwise the missing-name one.
        scanner.Restart();
        ErrMsg = scanner.FindTagValue(QStringLiteral("Version")) ? OlderProjectMessage : NoNameMessage;
        return false;
    }
    CurItem = FindByName(*name);
    // A project already listed under this name from the same file, in any letter case, is reused
    // and nothing is added. Under another file, a new entry is added below.
    if (CurItem && CurItem->ProjectFilename.compare(Filename, Qt::CaseInsensitive) == 0) {
        return true;
    }
    // The search continues after ProjectName, so ProjectType must come later in the text.
    const std::optional<QString> typeText = scanner.FindTagValue(QStringLiteral("ProjectType"));
    if (!typeText) {
        ErrMsg = NoTypeMessage;
        return false;
    }
    bool isNumber = false;
    const int type = typeText->trimmed().toInt(&isNumber);
    // A number outside the project types would make an entry of no kind.
    if (!isNumber || type < ptSchemaCompare || type > static_cast<int>(TProjectType::ptNone)) {
        ErrMsg = BadTypeMessage;
        return false;
    }
    // The entry is added only after the name and type have passed, so a failure leaves the list
    // unchanged.
    CurItem = Add();
    // A temporary entry is dropped by BeforeListSave before the list is saved.
    CurItem->IsTemporary = !DoAdd;
    // An empty name, or no free copy name, keeps the untitled one.
    if (!name->isEmpty()) {
        // The name is kept when it equals the new entry's untitled name or the entry allows it;
        // otherwise CreateDupName is asked for another name built from it and the file name.
        const bool keepName =
            name->compare(CurItem->ProjectName, Qt::CaseInsensitive) == 0 || CurItem->AllowProjectName(*name);
        const QString chosen = keepName ? *name : TProjectListItem::CreateDupName(*name, Filename);
        if (!chosen.isEmpty()) {
            CurItem->ProjectName = chosen;
        }
    }
    CurItem->ProjectType = static_cast<TProjectType>(type);
    CurItem->ProjectFilename = Filename;
    // The imported entry becomes the one last made active.
    ProjectSettings()->LastActive = CurItem->ID;
    return true;
}
