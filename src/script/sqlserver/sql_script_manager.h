#pragma once

#include "script/dialect_manager.h"

#include <QDateTime>

#include <functional>
#include <memory>

class TSQLFileSpace;
class TSQLSvrBaseSchema;
class TSQLSvrScript;

// The script manager of SQL Server and Azure SQL targets. It makes the
// script object of each object through the script-class factory, turns
// every planned step into the call of one writer (two tables, one for the
// drop half and one for the create half of a step, and a third for the
// description values), and writes the sections that frame a whole script:
// the header and start settings, the transaction texts, the end, database
// creation, missing data spaces and the identity switches of data scripts.
//
// The transaction writers keep the counters the assembly relies on:
// opening adds one running transaction, closing ends one and counts it,
// pausing ends one; the re-open is written only while none runs, the error
// test and the pause only while one does.
class TSQLScriptManager : public TDialectScriptManager {
    Q_GADGET

public:
    // Raises for a source schema that is not a SQL Server one.
    TSQLScriptManager(TSchema* SourceSchema, TSchema* TargetSchema, bool DetectSource);
    ~TSQLScriptManager() override;

    // The factory: the script object of a kind (see sql_script_factory.h)
    // for the source schema's version group, with the manager's settings.
    std::unique_ptr<TSQLSvrScript> CreateObjectScript(TBasicObject* SchemaObject, int Kind);
    // The script class the object names, or nullptr when none is
    // registered under that name.
    std::unique_ptr<TSQLSvrScript> CreateScriptByClass(TBasicObject* SchemaObject);
    // The switches every step writer gives a fresh script object.
    void PrepareStepScript(TBaseScript& Script) const;

    // Whole-script sections.
    QString Describe_Start() override;
    QString Describe_Start_Trans(bool ChangeState) override;
    QString Describe_Top_Running_Trans(bool ChangeState) override;
    QString Describe_Bot_Running_Trans(bool ChangeState) override;
    QString Describe_Pause_Running_Trans(bool ChangeState) override;
    QString Describe_End_Trans(bool TheLast, bool ChangeState) override;
    QString Describe_End() override;
    QString Describe_CreateDB(const QString& Details) override;
    QString Describe_MissingFileSpaces() override;
    // Whether a source data space has its counterpart in the target; a
    // name found with another type raises an alert and counts as missing.
    bool FileSpaceInTarget(const TSQLFileSpace& Space);

    // Data script statements.
    QString Describe_DataAction(TBasicObject* SchemaObject, TDescDataAction DataAction) override;
    QString Describe_DataCompare_Identity(const QString& ObjectOwner, const QString& ObjectName, bool IsOn);

    // The time the header's %timestamp% shows; the clock by default.
    std::function<QDateTime()> Clock;

    bool ShownAllPerms = false;
    bool ShownAllExtProps = false;
    bool FirstTimeStopWord = true;

protected:
    // A script object of the base class over the manager's schemas and map
    // list, with the manager's options, for the texts of no one object.
    virtual std::unique_ptr<TSQLSvrScript> PlainScript(TBasicObject* SchemaObject = nullptr);
    // The header line with its placeholders filled in.
    QString ExpandHeaderLine(const QString& Line) const;
    // The transaction writers write nothing while SQL Server script
    // options switch transactions off.
    bool TransactionsOff() const;
    TSQLSvrBaseSchema* SqlSource() const;
    TSQLSvrBaseSchema* SqlTarget() const;
};
