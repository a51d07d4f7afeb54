#pragma once

#include "script/sqlserver/sql_svr_script.h"

class TDiagram;
class TPartitionFunction;
class TSequence;
class TSQLPlanGuide;

// Objects written from their properties rather than from a stored
// definition: partition functions and schemes, sequences, synonyms, plan
// guides and database diagrams (rows of dbo.sysdiagrams).

class TSQLSvrPartitionFunctionScript : public TSQLSvrScript {
    Q_GADGET

public:
    using TSQLSvrScript::TSQLSvrScript;
    using TSQLSvrScript::DescribeAlter;

    bool Describe() override;

private:
    QString TypeList(const TPartitionFunction& Function);
};

class TSQLSvrPartitionSchemeScript : public TSQLSvrScript {
    Q_GADGET

public:
    using TSQLSvrScript::TSQLSvrScript;
    using TSQLSvrScript::DescribeAlter;

    bool Describe() override;
};

class TSQLSvrSequenceScript : public TSQLSvrScript {
    Q_GADGET

public:
    using TSQLSvrScript::TSQLSvrScript;

    bool Describe() override;
    // Writes one ALTER SEQUENCE with an option for every setting in which
    // the target differs from the script object, and nothing when none
    // does.
    bool DescribeAlter(TBasicObject* SchemaTargetObject, int SpecialAction) override;

private:
    QString TypeLine(const TSequence& Sequence);
};

class TSQLSvrSynonymScript : public TSQLSvrScript {
    Q_GADGET

public:
    using TSQLSvrScript::TSQLSvrScript;
    using TSQLSvrScript::DescribeAlter;

    bool Describe() override;
};

// A plan guide is created by sp_create_plan_guide from its parts and, when
// disabled, switched off by sp_control_plan_guide, which also drops it:
// the server has no DROP statement for plan guides.
class TSQLSvrPlanGuideScript : public TSQLSvrScript {
    Q_GADGET

public:
    using TSQLSvrScript::TSQLSvrScript;
    using TSQLSvrScript::DescribeAlter;

    bool Describe() override;
    bool DescribeDrop(TBasicObject* SchemaTargetObject) override;

private:
    QString OptionalLiteral(const QString& Value) const;
};

class TSQLSvrDiagramScript : public TSQLSvrScript {
    Q_GADGET

public:
    using TSQLSvrScript::TSQLSvrScript;
    using TSQLSvrScript::DescribeAlter;

    bool Describe() override;
    bool DescribeDrop(TBasicObject* SchemaTargetObject) override;

private:
    void DescribeDiagramTable(const TDiagram& Diagram);
};

// The parts of a multi-part object name as written in a statement (bare,
// in brackets or in double quotes, separated by dots; a part may be empty
// as in db..T), each part unquoted. False when Name is no such name.
bool SplitSqlSvrObjectName(const QString& Name, QStringList& Parts, QList<bool>& Quoted);
