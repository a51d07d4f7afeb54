#pragma once

#include "core/collection.h"
#include "sqltext/model_enums.h"

#include <QString>

#include <bitset>
#include <initializer_list>

class QObject;

// A set of alert severities.
class TErrorStateList {
public:
    TErrorStateList() = default;
    TErrorStateList(std::initializer_list<TErrorState> States);

    bool Contains(TErrorState State) const;
    bool IsEmpty() const { return FBits.none(); }
    void Include(TErrorState State);

private:
    std::bitset<esPassingAlerts + 1> FBits;
};

// One warning or error raised while a schema was loaded, compared or
// scripted. Alerts are told apart by Msg.
class TAlertListItem : public TCollectionItem {
    Q_GADGET
    Q_PROPERTY(QString Header MEMBER Header)
    Q_PROPERTY(QString Msg MEMBER Msg)
    Q_PROPERTY(int ObjectType MEMBER ObjectType)
    Q_PROPERTY(QString ObjectName MEMBER ObjectName)
    Q_PROPERTY(TErrorState AlertType MEMBER AlertType)
    Q_PROPERTY(bool IsDrop MEMBER IsDrop)

public:
    TAlertListItem() = default;

    // Copies every field of another alert; any other Source changes nothing.
    void Assign(const TPersistent* Source) override;

    QString Header;
    QString Msg;
    int ObjectType = -1;   // a TObjectType value, -1 for none
    QString ObjectName;
    TErrorState AlertType = esIgnore;
    bool IsDrop = false;   // the alert concerns dropping the object
};

// The alerts of one schema, comparison or script run.
class TAlertList : public TCollection {
    Q_GADGET

public:
    // AOwner is kept for the caller and may be nullptr.
    explicit TAlertList(QObject* AOwner = nullptr);

    QObject* Owner() const { return FOwner; }

    TAlertListItem* Add();
    TAlertListItem* Items(int Index) const;

    // Appends an alert unless one with the same Msg (exact) is there.
    void AddAlert(TErrorState Level, const QString& Header, const QString& Detail, int ObjectType = -1,
                  const QString& ObjectName = {}, bool Drop = false);
    bool AlertMsgExists(const QString& Value) const;
    bool ErrorStateExists(const TErrorStateList& ErrorState) const;
    // Appends copies of Value's alerts in their order, duplicates included.
    void AddList(const TAlertList* Value);
    // Appends copies of Value's alerts last to first, duplicates included.
    void InsertList(const TAlertList* Value);

private:
    QObject* FOwner;
};
