#pragma once

#include "script/oracle_mysql/mysql_script.h"

class TMySQLColumn;

// Writes one MySQL column: its line inside CREATE TABLE, its data type and
// attributes, its default as a clause or as an ALTER statement, and the
// removal of a default. Made by the MySQL manager's column factory.
class TMySQLColumnScript : public TMySQLScript {
    Q_GADGET
    Q_PROPERTY(bool DoingRecreate MEMBER DoingRecreate)
    Q_PROPERTY(bool DefaultHintDone MEMBER DefaultHintDone)

public:
    TMySQLColumnScript(TSchema* ASchema, TSchema* ATargetSchema, TBasicObject* AScriptObject, TMapList* AMapList,
                       TScriptManager* ScriptMgr);

    // The column line; false when the script object is not a MySQL column.
    bool Describe() override;
    // The default value is what the column depends on.
    bool GetDependentItems(TStringList& ADependList, bool IgnoreFK) override;

    virtual QString DescribeColName(bool AsSelect);
    virtual QString CastColToString();
    virtual QString DescribeDataType(bool ForceWithBaseType);
    // CHARSET, COLLATE, the NULL clause (unless IgnoreNull), AUTO_INCREMENT
    // and COMMENT.
    virtual QString DescribeAdditional(bool IgnoreNull, bool ForceAll);
    // In alter mode the default is its own statement and the text is empty.
    virtual QString DescribeDefault();
    // Adds the DROP DEFAULT statement; the text is empty.
    virtual QString DescribeDropDefault();
    virtual QString DescribeAsAlter();

    // The table is being recreated: the statements name the temporary table.
    bool DoingRecreate = false;
    bool DefaultHintDone = false;

private:
    const TMySQLColumn* Column() const;
    QString DefaultTableName() const;
    // The AS (expression) clause of a generated column, its storage, NOT NULL
    // and COMMENT.
    QString DescribeGenerated(bool IgnoreNull) const;
    bool IsTextBaseType() const;
};
