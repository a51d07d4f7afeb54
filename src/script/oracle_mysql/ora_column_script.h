#pragma once

#include "script/oracle_mysql/ora_script.h"

class TOracleColumn;

// Writes one Oracle table column: its line in CREATE TABLE and ALTER TABLE
// texts, its default and the removal of a default, its inline check, its
// LOB or VARRAY storage clause and its nested-table storage clause. Made by
// the Oracle manager's column factory, not by class name.
class TOracleColumnScript : public TOracleScript {
    Q_GADGET
    Q_PROPERTY(bool DoingRecreate MEMBER DoingRecreate)

public:
    TOracleColumnScript(TSchema* ASchema, TSchema* ATargetSchema, TBasicObject* AScriptObject, TMapList* AMapList,
                        TScriptManager* ScriptMgr);

    // The column line; false for a hidden column, which writes only its
    // LOB clause.
    bool Describe() override;
    // The default value is what the column depends on.
    bool GetDependentItems(TStringList& ADependList, bool IgnoreFK) override;

    virtual QString DescribeColName(bool AsSelect);
    virtual QString CastColToString();
    // NULL or NOT NULL (unless IgnoreNull), collation and identity.
    virtual QString DescribeAdditional(bool IgnoreNull, bool ForceAll);
    // In alter mode the default is its own statement and the text is empty.
    virtual QString DescribeDefault();
    virtual QString DescribeNested();
    // Removes the default of the column's table, owner-qualified.
    virtual void DescribeDropDefault();

    QString DescribeDataType(bool ForceWithBaseType);
    QString DescribeInlineCheck();
    // Appends the LOB or VARRAY storage clause to the post list.
    void DescribeLob();
    QString DescribeAsAlter(bool WithAll, bool IgnoreNull);

    bool DefaultHintDone = false;
    bool DoingRecreate = false;

private:
    const TOracleColumn* Column() const;
    // The column's table as a statement names it: the mapped owner and the
    // table's name, or the temporary name of a recreate.
    QString TableName();
    bool NewerServer() const;
};
