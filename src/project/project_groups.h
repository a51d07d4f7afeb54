#pragma once

#include "core/base_collection.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <vector>

namespace ProjectGroupEnums {
Q_NAMESPACE

enum TGroupSortStyle { gssFavName, gssGroupName };
Q_ENUM_NS(TGroupSortStyle)

} // namespace ProjectGroupEnums

using ProjectGroupEnums::TGroupSortStyle;
using enum ProjectGroupEnums::TGroupSortStyle;

// One group of the project manager; project list entries name it by GroupID.
class TProjectGroup : public TCollectionItem {
    Q_GADGET
    Q_PROPERTY(int GroupID MEMBER GroupID)
    Q_PROPERTY(QString GroupName MEMBER GroupName)
    Q_PROPERTY(QString Description MEMBER Description)
    Q_PROPERTY(bool Expanded MEMBER Expanded)
    Q_PROPERTY(int Favourite MEMBER Favourite)

public:
    int GroupID = -1;
    QString GroupName;
    QString Description;
    bool Expanded = true;
    int Favourite = 0;   // 0 none, else the place among the favourites

    // Held in memory only.
    bool Active = false;        // some project list entry belongs to the group
    int DisplayPosition = 0;    // index at the last numbering; the final sort tie-break
};

// A group's caption, image index and check mark in the menu of groups.
struct TGroupMenuEntry {
    QString Caption;
    int ImageIndex = 0;
    bool Checked = false;
};

class TProjectGroups : public TBaseCollection {
    Q_GADGET

public:
    TProjectGroups();

    // A group whose GroupID is one more than the highest, or 1 when no
    // group has an ID above 0.
    TProjectGroup* Add();
    TProjectGroup* GetItem(int Index) const;
    void Loaded() override;

    // Position of the first group of that name in any letter case; -1.
    int IndexOf(const QString& Name) const;
    // Position of the first group with that GroupID; -1.
    int IDPosInList(int Value) const;
    // Appends each group's name to List; the IDs go to IDs in the same order
    // (the value attached to each line). Nothing when List is nullptr.
    void ListSet(QStringList* List, std::vector<int>* IDs = nullptr) const;

    // The entries the menu of groups should get, or none when a menu of
    // CurrentCount items whose first caption is FirstCaption already shows
    // the groups.
    std::vector<TGroupMenuEntry> MenuEntries(int CurrentCount, const QString& FirstCaption, int ActiveID) const;

    void MakeFavourite(int Index);
    void ClearFavourite(int Index);
    virtual void Sort(TGroupSortStyle SortStyle, bool Ascending);

    int ActiveCount() const;

    bool CaseSensitive = true;

private:
    int CompareNames(const TProjectGroup& A, const TProjectGroup& B, bool Ascending) const;
    int CompareFavouriteName(const TProjectGroup& A, const TProjectGroup& B, bool Ascending) const;
    bool ValidIndex(int Index) const { return Index >= 0 && Index < Count(); }
};

void RegisterProjectGroupClasses();
