#include "project/xml_project_list.h"

#include "project/project_groups.h"
#include "project/project_list.h"
#include "project/server_list.h"

#include <QFileInfo>

namespace {

const QString RootElement = QStringLiteral("ProjectManager");
const QString ListElement = QStringLiteral("ProjectList");
const QString ListItemElement = QStringLiteral("ProjectListItem");
const QString SettingsElement = QStringLiteral("ProjectSettings");
const QString GroupsElement = QStringLiteral("ProjectGroups");
const QString GroupElement = QStringLiteral("ProjectGroup");
const QString ServersElement = QStringLiteral("ServerList");
const QString ServerElement = QStringLiteral("ServerListItem");

// Gives the held filters back to the list also when writing fails.
class TListSaveScope {
public:
    explicit TListSaveScope(TProjectList& List) : FList(List) { FList.BeforeListSave(); }
    ~TListSaveScope() { FList.AfterListSave(); }
    TListSaveScope(const TListSaveScope&) = delete;
    TListSaveScope& operator=(const TListSaveScope&) = delete;

private:
    TProjectList& FList;
};

} // namespace

TXMLProjectList::TXMLProjectList() : FBackupList(std::make_unique<TProjectList>()) {}

TXMLProjectList::~TXMLProjectList() = default;

bool TXMLProjectList::LoadGroups(TProjectGroups* ProjectGroups)
{
    InitLoad();
    return ProjectGroups && CollectionItemLoad(GroupsElement, GroupElement, ProjectGroups);
}

bool TXMLProjectList::LoadServers(TServerList* ServerList)
{
    InitLoad();
    return ServerList && CollectionItemLoad(ServersElement, ServerElement, ServerList, QDomNode());
}

bool TXMLProjectList::LoadList(TProjectList* ProjectList)
{
    InitLoad();
    if (!ProjectList) {
        return false;
    }
    const bool loaded = CollectionItemLoad(ListElement, ListItemElement, ProjectList);
    if (loaded) {
        FBackupList->Assign(ProjectList);
    }
    const QDomElement settings = GetNode(QDomNode(IX().documentElement()), SettingsElement, false);
    if (!settings.isNull()) {
        ObjectLoad(settings, ProjectList->ProjectSettings(), QString());
        FBackupList->AssignSettings(ProjectList->ProjectSettings());
    }
    return loaded;
}

bool TXMLProjectList::Save(TProjectList* ProjectList, TProjectGroups* ProjectGroups, TServerList* ServerList)
{
    const QDomElement root = NewDocument(RootElement);
    bool saved = false;
    if (ProjectList) {
        TListSaveScope scope(*ProjectList);
        FBackupList->Assign(ProjectList);
        FBackupList->AssignSettings(ProjectList->ProjectSettings());
        saved = CollectionItemSave(ListElement, ListItemElement, ProjectList, root);
    } else {
        saved = CollectionItemSave(ListElement, ListItemElement, FBackupList.get(), root);
    }
    if (saved) {
        ObjectSave(SettingsElement, FBackupList->ProjectSettings(), root, false);
    }
    if (ProjectGroups) {
        saved = saved && CollectionItemSave(GroupsElement, GroupElement, ProjectGroups, root);
    }
    if (ServerList) {
        TServerList::TUnsavedPasswordsHold hold(ServerList);
        saved = saved && CollectionItemSave(ServersElement, ServerElement, ServerList, root);
    }
    if (!saved || Filename().isEmpty() || !QFileInfo(QFileInfo(Filename()).path()).isDir()) {
        ResetDocument();
        return false;
    }
    SaveToFile(Filename());
    ResetDocument();
    return true;
}

// After a save the document holds nothing until the next one.
void TXMLProjectList::ResetDocument()
{
    IX().clear();
}
