#pragma once

#include "model/constraint_object.h"
#include "model/key_enums.h"

#include <memory>

class TBaseTable;

// A foreign key: its own columns are in Columns, the referenced ones in
// References.
class TForeignKey : public TConstraintObject {
    Q_GADGET
    Q_PROPERTY(int ID MEMBER ID)
    Q_PROPERTY(QString KeyName MEMBER KeyName)
    Q_PROPERTY(int RefTableID MEMBER RefTableID)
    Q_PROPERTY(QString FKIndex MEMBER FKIndex)
    Q_PROPERTY(TReferentialAction UpdateAction MEMBER UpdateAction)
    Q_PROPERTY(TReferentialAction DeleteAction MEMBER DeleteAction)
    Q_PROPERTY(bool NotTrusted MEMBER NotTrusted)
    Q_PROPERTY(bool NotReplicatedFK MEMBER NotReplicatedFK)
    Q_PROPERTY(bool Disabled MEMBER Disabled)
    Q_PROPERTY(int ForceTrusted MEMBER ForceTrusted)
    Q_PROPERTY(TBaseList* References READ References)

public:
    TForeignKey();
    ~TForeignKey() override;

    int ID = 0;
    QString KeyName;
    int RefTableID = 0;   // ID of the referenced table
    QString FKIndex;
    TReferentialAction UpdateAction = raNone;
    TReferentialAction DeleteAction = raNone;
    bool NotTrusted = false;
    bool NotReplicatedFK = false;
    bool Disabled = false;
    int ForceTrusted = 0;
    // The referenced columns (TConstraintCol), owned.
    TBaseList* References() const { return FReferences.get(); }

    TBaseTable* RefTable = nullptr;   // the referenced table once bound; not owned
    TBaseTable* FKTable = nullptr;    // the owning table once bound; not owned
    // The referenced key and table by name, for servers that name them.
    QString RefConstraintOwner;
    QString RefConstraintName;
    QString RefTableName;
    QString RefTableOwner;

    QString DisplayName() const override { return KeyName; }
    QString GetCompareName() const override { return KeyName; }
    QString NoCompareList() const override;
    int Get_ObjectScriptPosition() const override { return 37; }

    // Binds a converted key to its new table (TableViewObject) and carries
    // over what the source key (OriginalObject) needs in the target: the
    // referenced names of an Oracle key; MySQL's RESTRICT, which is what the
    // other servers do without an action, becomes no action.
    Q_INVOKABLE virtual void SetTableView(TPersistent* TableViewObject, TPersistent* OriginalObject);

    // By key name ignoring case (0 unless both are foreign keys).
    static int ForeignKeySort(const TPersistent* Item1, const TPersistent* Item2);

private:
    std::unique_ptr<TBaseList> FReferences;
};
