#pragma once

#include "core/collection.h"

#include <QString>

// One error the application met, kept for the error report: its number,
// message, where it happened and whether it was reported already.
class TSysErrorItem : public TCollectionItem {
    Q_GADGET
    Q_PROPERTY(int ErrID MEMBER ErrID)
    Q_PROPERTY(QString ErrMsg MEMBER ErrMsg)
    Q_PROPERTY(QString LocationData MEMBER LocationData)
    Q_PROPERTY(bool Sent MEMBER Sent)

public:
    TSysErrorItem() = default;

    // Copies the four fields of another error item; anything else leaves
    // this one unchanged.
    void Assign(const TPersistent* Source) override;

    int ErrID = 0;
    QString ErrMsg;
    QString LocationData;
    bool Sent = false;
};

// The errors of a run, in the order they happened.
class TSysErrList : public TCollection {
    Q_GADGET

public:
    TSysErrList();

    // A new, empty error (0, empty, empty, not sent) at the end.
    TSysErrorItem* Add();
    TSysErrorItem* GetItem(int Index) const;
};

void RegisterSysErrListClasses();
