/*
 * Each item stores a project identifier, a name and a last-use time as gadget properties, which is
 * what a history file saves. The list records how many times the loader has called Loaded.
 */
#pragma once

// A project history list in small, for the history file tests.

#include "core/base_collection.h"
#include "core/date_time.h"

#include <QString>

class THistoryTestItem : public TCollectionItem {
    Q_GADGET
    Q_PROPERTY(int PID MEMBER PID)
    Q_PROPERTY(QString HistoryName MEMBER HistoryName)
    Q_PROPERTY(TDateTime LastUsed MEMBER LastUsed)

public:
    // -1 marks an item that has no project identifier yet.
    int PID = -1;
    QString HistoryName;
    TDateTime LastUsed;
};

class THistoryTestList : public TBaseCollection {
    Q_GADGET

public:
    THistoryTestList();
    // Loaded only counts its calls, so a test can check that a load finished exactly once.
    void Loaded() override { ++FLoadedCalls; }

    THistoryTestItem* Add(int PID, const QString& Name);
    THistoryTestItem* Item(int Index) const;

    int FLoadedCalls = 0;
};
