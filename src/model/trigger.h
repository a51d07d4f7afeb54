#pragma once

#include "model/general_definition.h"
#include "sqltext/model_enums.h"

#include <QString>

// A trigger on a table or view, or a database-level (DDL) trigger.
class TTrigger : public TComplexDefinition {
    Q_GADGET
    Q_PROPERTY(int ParentID MEMBER ParentID)
    Q_PROPERTY(TTriggerType TriggerType MEMBER TriggerType)
    Q_PROPERTY(TTriggerOwner TriggerOwner MEMBER TriggerOwner)
    Q_PROPERTY(bool Enabled MEMBER Enabled)
    Q_PROPERTY(QString OwnerOwner MEMBER OwnerOwner)
    Q_PROPERTY(QString OwnerName MEMBER OwnerName)
    Q_PROPERTY(bool OwnerFound MEMBER OwnerFound)

public:
    TTrigger();

    QString NoCompareList() const override;
    int Get_ObjectScriptPosition() const override;
    QString ScriptClass() const override;

    int ParentID = 0;   // ID of the owning object
    TTriggerType TriggerType = ttSQL;
    TTriggerOwner TriggerOwner = toTable;
    bool Enabled = true;
    QString OwnerOwner;   // owner of the owning object
    QString OwnerName;    // name of the owning object
    bool OwnerFound = true;
};
