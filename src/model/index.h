#pragma once

#include "model/constraint_object.h"
#include "model/key_enums.h"

class TBaseObject;

// An index of a table or view.
class TIndex : public TConstraintObject {
    Q_GADGET
    Q_PROPERTY(QString IndexName READ IndexName WRITE SetIndexName)
    Q_PROPERTY(TIndexType IndexType MEMBER IndexType)
    Q_PROPERTY(bool IsUnique MEMBER IsUnique)
    Q_PROPERTY(int ID MEMBER ID)

public:
    TIndex() = default;

    QString IndexName() const { return FIndexName; }
    virtual void SetIndexName(const QString& Value) { FIndexName = Value; }
    TIndexType IndexType = itPrimary;
    bool IsUnique = false;
    int ID = 0;

    TBaseObject* InTableView = nullptr;   // the owning table; not owned
    // The name "PK_%%%%" stands for "PK_" and the table's name once bound.
    bool NeedsNameFixup = false;
    bool IsClustered = false;
    int FillFactor = 0;
    bool PadIndex = false;
    bool NoRecompute = false;
    bool IgnoreDupKey = false;
    bool Statistic = false;
    bool Disabled = false;
    int IndexID = 0;
    QString DefaultFileGroup;

    // The file group, read as empty when it is the default one.
    QString IndexGroup() const;
    void SetIndexGroup(const QString& Value) { FIndexGroup = Value; }

    QString DisplayName() const override { return FIndexName; }
    QString GetCompareName() const override { return FIndexName; }
    bool IsPK() const override { return IndexType == itPrimary; }
    bool IsIdxUnique() const override { return IsUnique; }
    bool IsActive() const override { return !Disabled; }
    QString NoCompareList() const override;
    int Get_ObjectScriptPosition() const override { return 36; }

    // Binds a converted index to its new table and completes a name that
    // waited for the table's.
    Q_INVOKABLE virtual void SetTableView(TPersistent* TableViewObject, TPersistent* OriginalObject);

    // The non-empty column names of the index, in order, joined with ",".
    QString ColsAsText() const;

    // By type, clustered before non-clustered, unique before non-unique,
    // then by name ignoring case (0 unless both are indexes).
    static int SortIndex(const TPersistent* Item1, const TPersistent* Item2);
    // By name ignoring case.
    static int SortIndexName(const TPersistent* Item1, const TPersistent* Item2);

protected:
    QString FIndexName;

private:
    QString FIndexGroup;
};
