#pragma once

#include "core/base_collection.h"
#include "project/project_list_item.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class TProjectGroups;
class TServerList;
class TSystemLayoutCfg;

// What the project manager shows of the list.
class TProjectListSettings : public TPersistent {
    Q_GADGET
    Q_PROPERTY(int SortValue MEMBER SortValue)
    Q_PROPERTY(QByteArray DisplayFilter MEMBER DisplayFilter)
    Q_PROPERTY(QString TextFilter MEMBER TextFilter)
    Q_PROPERTY(int LastActive MEMBER LastActive)

public:
    // Flag N of DisplayFilter, "X" set; the text is lengthened with blanks
    // as needed.
    bool GetFlag(int N);
    void SetFlag(int N, bool Value);

    bool CompareFilter() { return GetFlag(1); }           // schema compare projects shown
    void SetCompareFilter(bool Value) { SetFlag(1, Value); }
    bool SchemaViewFilter() { return GetFlag(2); }
    void SetSchemaViewFilter(bool Value) { SetFlag(2, Value); }
    bool DataFilter() { return GetFlag(3); }
    void SetDataFilter(bool Value) { SetFlag(3, Value); }
    bool AllChecked() { return GetFlag(4); }              // ticked projects only
    void SetAllChecked(bool Value) { SetFlag(4, Value); }
    bool GroupsOn() { return GetFlag(5); }                // shown by groups
    void SetGroupsOn(bool Value) { SetFlag(5, Value); }

    int SortValue = 0;
    QByteArray DisplayFilter = "      ";
    QString TextFilter;
    int LastActive = -1;   // ID of the entry last made active
};

// The groups and servers the project manager hands to a project tab.
struct TProjectElements {
    TProjectGroups* PG = nullptr;
    TServerList* SL = nullptr;
};

TProjectElements MakeProjectElements(TProjectGroups* ProjectGroups, TServerList* ServerList);

// Reads the text of elements of a project file one after the other, without
// parsing it: enough to list a project without reading the whole of it.
class TTagScanner {
public:
    explicit TTagScanner(QString Text) : FText(std::move(Text)) {}

    // The text of the next element TagName from the current position on;
    // none when the closing tag after the 31st opening tag passes first or
    // the text ends.
    std::optional<QString> FindTagValue(const QString& TagName);
    // Starts again at the beginning.
    void Restart() { FPos = 1; }

private:
    QString FText;
    int FPos = 1;   // counts from 1; shared by the searches of one import
};

// The project manager's catalogue of projects.
class TProjectList : public TBaseCollection {
    Q_GADGET

public:
    TProjectList();
    ~TProjectList() override;

    // A new entry at the end with the next free ID and an untitled name.
    TProjectListItem* Add();
    TProjectListItem* GetItem(int Index) const;
    // Removes the entry. With AllowDelete of the system settings, the
    // project file of an entry that is not temporary is deleted too, but
    // only a ".rqx" file inside the project folder.
    void Delete(int Index);
    // Removes the entry and never its file: for an entry that was only
    // proposed, such as an import that was abandoned.
    void RemoveEntry(int Index);

    // The lowest ID not held by the entries before the last one.
    int NextFreeID() const;

    TProjectListItem* FindByID(int ProjectID) const;
    TProjectListItem* FindByName(const QString& AProjectName) const;
    // GroupID -1 searches every group.
    TProjectListItem* FindByGroupIndex(int GroupID, int NodeIndex) const;
    // Every ID becomes the entry's position; the count.
    int FIXNewID();
    QString GetProjectCommaList(const QString& ExcludeValue) const;
    int CountInGroup(int GroupID) const;
    int RunningCount() const;
    // GroupID -1: every entry.
    void SetSelect(int GroupID, bool Action);
    void SetIndex(bool WithGroups, const TProjectGroups* ProjectGroups);
    // Marks the groups of the entries active, adding an "Unknown Group" for
    // any group the collection lacks, and numbers entries without ID.
    void SetActiveGroups(TProjectGroups* AProjectGroup);

    void MakeFavourite(int Index);
    void ClearFavourite(int Index);
    virtual void Sort(TSortStyle SortStyle, bool Ascending);
    void Loaded() override;

    // Holds unpersisted filters out of the list and drops temporary entries
    // before a save; AfterListSave gives the filters back.
    void BeforeListSave();
    void AfterListSave();
    void AssignSettings(const TProjectListSettings* From);

    // Adds the project file Filename to the list after a scan of its first
    // elements. False with the reason in ErrMsg; an entry is added only on
    // success. Without DoAdd the entry is temporary.
    bool ImportV6Project(const QString& Filename, TProjectListItem*& CurItem, QString& ErrMsg, bool DoAdd);

    TSystemLayoutCfg* SysLayout() const { return FSysLayout.get(); }
    TProjectListSettings* ProjectSettings() const { return FProjectSettings.get(); }

private:
    bool ImportScanned(const QString& Filename, const QString& Text, TProjectListItem*& CurItem, QString& ErrMsg,
                       bool DoAdd);
    int Compare(TSortStyle SortStyle, bool Ascending, double Now, const TProjectListItem& A,
                const TProjectListItem& B) const;
    bool ValidIndex(int Index) const { return Index >= 0 && Index < Count(); }

    std::unique_ptr<TSystemLayoutCfg> FSysLayout;
    std::unique_ptr<TProjectListSettings> FProjectSettings;
};

// Whether Filename may be deleted with its list entry: a ".rqx" file inside
// ProjectFolder.
bool IsDeletableProjectFile(const QString& Filename, const QString& ProjectFolder);

void RegisterProjectListClasses();
