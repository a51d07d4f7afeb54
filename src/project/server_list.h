#pragma once

#include "core/collection.h"

#include <QObject>
#include <QString>

#include <utility>
#include <vector>

namespace ServerListEnums {
Q_NAMESPACE

enum TServerClass { scSQLServer, scOracle, scMySQL };
Q_ENUM_NS(TServerClass)

} // namespace ServerListEnums

using ServerListEnums::TServerClass;
using enum ServerListEnums::TServerClass;

// One remembered server and one of its databases, for the drop-down lists
// of the connection pages. A server has one entry per remembered database.
class TServerListItem : public TCollectionItem {
    Q_GADGET
    Q_PROPERTY(QString ServerName MEMBER ServerName)
    Q_PROPERTY(TServerClass ServerClass MEMBER ServerClass)
    Q_PROPERTY(QString UserName MEMBER UserName)
    Q_PROPERTY(QString Password MEMBER Password)
    Q_PROPERTY(QString DatabaseName MEMBER DatabaseName)
    Q_PROPERTY(int Port MEMBER Port)
    Q_PROPERTY(int Favourite MEMBER Favourite)
    Q_PROPERTY(bool SavePassword MEMBER SavePassword)

public:
    // Everything but Port and SavePassword.
    void CopyItem(const TServerListItem& Source);

    QString ServerName;
    TServerClass ServerClass = scSQLServer;
    QString UserName;
    QString Password;   // enciphered in the file, and only written with SavePassword
    QString DatabaseName;
    int Port = 0;
    int Favourite = 0;   // shared by the entries of one server
    bool SavePassword = false;
};

class TServerList : public TCollection {
    Q_GADGET

public:
    TServerList();

    TServerListItem* Add();
    TServerListItem* Insert(int Index);
    TServerListItem* GetItem(int Index) const;
    // Removes Item when the list holds it.
    void DeleteItem(const TServerListItem* Item);

    // The first entry of that server type and name (compared in lower case
    // with IgnoreCase, exactly otherwise); -1 when none.
    int IndexOf(const QString& ServerName, TServerClass ServerClass, bool IgnoreCase) const;
    // Remembers DBText for the server of entry Index: the entry that already
    // holds it, the entry itself when it has no database yet, or a copy
    // inserted before it. nullptr for an invalid Index.
    TServerListItem* AddDB(int Index, const QString& DBText);
    // Adds an entry for each name of the comma list not yet known for
    // AsServerClass in any letter case.
    void Import(const QString& CommaServerList, TServerClass AsServerClass);

    // Every entry of the server of entry Index gets NextFavourite.
    void Favourite(int Index);
    // Every entry of Value's server gets 0.
    void ClearFavourite(const TServerListItem* Value);
    // Swaps what CopyItem copies; Port and SavePassword stay in place.
    void Exchange(TServerListItem* Source, TServerListItem* Target);

    // One more than the highest Favourite; 0 for an empty list.
    int GetNextFavourite() const;

    // Empties the passwords of entries whose SavePassword is off and gives
    // them back when destroyed, so that a file written meanwhile holds no
    // password the user did not ask to keep.
    class TUnsavedPasswordsHold {
    public:
        explicit TUnsavedPasswordsHold(TServerList* List);
        ~TUnsavedPasswordsHold();
        TUnsavedPasswordsHold(const TUnsavedPasswordsHold&) = delete;
        TUnsavedPasswordsHold& operator=(const TUnsavedPasswordsHold&) = delete;

    private:
        TServerList* FList;
        std::vector<std::pair<int, QString>> FHeld;
    };

private:
    bool SameServer(const TServerListItem& A, const TServerListItem& B) const;
};

void RegisterServerListClasses();
