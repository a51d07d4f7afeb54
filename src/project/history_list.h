#pragma once

#include "core/base_collection.h"
#include "core/date_time.h"

#include <QString>

// One recently used project.
class THistoryItem : public TCollectionItem {
    Q_GADGET
    Q_PROPERTY(int PID MEMBER PID)
    Q_PROPERTY(QString HistoryName MEMBER HistoryName)
    Q_PROPERTY(TDateTime LastUsed MEMBER LastUsed)
    Q_PROPERTY(int Frequency MEMBER Frequency)
    Q_PROPERTY(int ProjectType MEMBER ProjectType)
    Q_PROPERTY(QString ProjectDesc MEMBER ProjectDesc)

public:
    int PID = -1;   // the project list entry's ID
    QString HistoryName;
    TDateTime LastUsed;   // 0 never
    int Frequency = 0;
    int ProjectType = -1;
    QString ProjectDesc;   // source and target as "%s - %s"
};

// The projects used most recently, kept in the project history file.
class THistoryList : public TBaseCollection {
    Q_GADGET

public:
    THistoryList();

    THistoryItem* Add();
    THistoryItem* GetItem(int Index) const;
    THistoryItem* FindByID(int Value) const;
    // Name in any letter case.
    THistoryItem* FindByName(const QString& Value) const;
    // By LastUsed, a never used item counting as used now.
    void Sort(bool Ascending);
};

void RegisterHistoryListClasses();
