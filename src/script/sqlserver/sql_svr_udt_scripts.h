#pragma once

#include "script/sqlserver/sql_svr_script.h"

class TUDT;

// User-defined types. The 7.0/2000 level writes alias types through the
// system procedures; types are created before the objects that bind them,
// so in scripter mode the legacy default and rule bindings follow in the
// post list.
class TSQLSvrUDTScript : public TSQLSvrScript {
    Q_GADGET

public:
    using TSQLSvrScript::TSQLSvrScript;
    using TSQLSvrScript::DescribeAlter;

    bool Describe() override;
    bool DescribeDrop(TBasicObject* SchemaTargetObject) override;
    bool GetDependentItems(TStringList& ADependList, bool IgnoreFK) override;

    // Binds the type's default and rule for columns made from then on.
    virtual void AddDefaultsAndRules(TUDT* UDT);
    // Unbinds them; Force changes nothing.
    virtual void RemoveDefaultsAndRules(TUDT* UDT, bool Force);
    // Each binding alone, for the steps that change only one of them: the
    // other stays bound for the columns made later.
    void RemoveDefaultBinding(TUDT* UDT);
    void RemoveRuleBinding(TUDT* UDT);
    // Unbinds, in the pre list, the defaults bound directly to the target
    // schema's columns of the script's type that are not the type's own
    // default. Always true.
    bool DefaultNeedsToBeUnbound();

protected:
    // Bindings are written: the options keep them and the target has them.
    bool BindingsWanted() const;
    bool TargetIsAzure() const { return GenScriptAs == 2006 || GenScriptAs == 2013; }
    // Outside scripter mode: the extended properties and the permissions.
    void DescribeExtras(TUDT* UDT);
    // A text as a non-Unicode literal, quotes doubled.
    QString AnsiLiteral(const QString& Value) const;
    // The owner and name of a default or rule as the binding procedures
    // read them: each bracketed, the owner through the owner map.
    QString BoundObjectName(const QString& Owner, const QString& Name);
};

// Alias types (CREATE TYPE ... FROM), CLR types and their owner changes of
// SQL Server 2005.
class TSQLSvr2005UDTScript : public TSQLSvrUDTScript {
    Q_GADGET

public:
    using TSQLSvrUDTScript::TSQLSvrUDTScript;
    using TSQLSvrScript::DescribeAlter;

    bool Describe() override;
    bool DescribeDrop(TBasicObject* SchemaTargetObject) override;
    void AddDefaultsAndRules(TUDT* UDT) override;
    QString Describe_AlterAuth() override;

protected:
    bool DescribeDropType(TBasicObject* SchemaTargetObject);

    TUDT* FUDT = nullptr;

private:
    bool DescribeCLRType();
};

// SQL Server 2008 and later: table types besides the 2005 kinds.
class TSQLSvr2008UDTScript : public TSQLSvr2005UDTScript {
    Q_GADGET

public:
    using TSQLSvr2005UDTScript::TSQLSvr2005UDTScript;
    using TSQLSvrScript::DescribeAlter;

    bool Describe() override;
    bool DescribeDrop(TBasicObject* SchemaTargetObject) override;

private:
    bool DescribeTableType();
};

// A rule object from its definition text.
class TSQLSvrRuleScript : public TSQLSvrScript {
    Q_GADGET

public:
    using TSQLSvrScript::TSQLSvrScript;
    using TSQLSvrScript::DescribeAlter;
    using TSQLSvrScript::DescribeDrop;

    bool Describe() override;
    // Queues the unbinding (tdDropRule) of every column and type of the
    // target schema bound to the rule SchemaTargetObject. Always true.
    bool DropBindings(TBasicObject* SchemaTargetObject);
};

// A default object from its definition text; nothing while defaults are
// ignored.
class TSQLSvrDefaultScript : public TSQLSvrScript {
    Q_GADGET

public:
    using TSQLSvrScript::TSQLSvrScript;
    using TSQLSvrScript::DescribeAlter;
    using TSQLSvrScript::DescribeDrop;

    bool Describe() override;
};
