#pragma once

#include "script/sqlserver/sql_svr_script.h"

#include <array>

class TBaseList;
class TExtendedProperty;

// The sp_addextendedproperty, sp_updateextendedproperty and
// sp_dropextendedproperty calls of an object's extended properties, each
// guarded in scripter mode by a test over fn_listextendedproperty that
// names the same object as the call. Every value is written as a literal of
// its own type.
class TSQLSvrPropertyScript : public TSQLSvrScript {
    Q_GADGET

public:
    using TSQLSvrScript::TSQLSvrScript;
    using TSQLSvrScript::DescribeDrop;

    bool Describe() override;
    virtual bool DescribeTable();
    virtual bool DescribeColumnProperty();
    bool DescribeAny(const TBaseList* PropList);
    bool DescribeAnyDrop(const TBaseList* PropList);
    bool DescribeProp(TBasicObject* Prop);
    bool DescribeDrop(const TExtendedProperty* PItem, bool NoPrint);

    QString PropertyStatement(const TExtendedProperty* Prop, bool NoPrint);
    QString PropertyValueText(const TExtendedProperty* Prop) const;
    // The guard over fn_listextendedproperty: IF EXISTS with Exists, else
    // IF NOT EXISTS, with the arguments of the last statement or drop.
    QString PropertyExistsTest(bool Exists) const;
    void ClearECVals();
    // The value as a T-SQL literal of its base type.
    QString PropertyValueLiteral(const TExtendedProperty* Prop) const;

    bool WithExecute = true;
    bool ShowExec = false;
    bool IgnoreFKs = false;
    // Name, level-0 type and name, level-1 type and name, level-2 type and
    // name, each as written in the call; empty where absent.
    std::array<QString, 7> ECVals;

private:
    // The level arguments of a call or drop, filling ECVals; Mapped passes
    // the owner and sub-object names through the owner map.
    QString LevelArguments(const TExtendedProperty& Prop, const QString& LevelZeroType, bool Mapped);
    QString MessageSuffix(const TExtendedProperty& Prop);
    QString LiteralOrNull(const QString& Value) const;
};
