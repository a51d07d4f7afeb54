#pragma once

#include "model/constraint_col.h"

#include <QString>

// A key or index column of an Oracle table, with the expression of a
// function-based key and the tables of a bitmap-join condition.
class TOracleConstraintCol : public TConstraintCol {
    Q_GADGET
    Q_PROPERTY(QString Expression MEMBER Expression)
    Q_PROPERTY(QString TableOwner MEMBER TableOwner)
    Q_PROPERTY(QString TableName MEMBER TableName)
    Q_PROPERTY(QString InTableOwner MEMBER InTableOwner)
    Q_PROPERTY(QString InTableName MEMBER InTableName)
    Q_PROPERTY(QString InColName MEMBER InColName)
    Q_PROPERTY(QString OutTableOwner MEMBER OutTableOwner)
    Q_PROPERTY(QString OutTableName MEMBER OutTableName)
    Q_PROPERTY(QString OutColName MEMBER OutColName)

public:
    TOracleConstraintCol() = default;

    QString TableOwner;      // the table of the column
    QString TableName;
    QString InTableOwner;    // inner table and column of a bitmap-join condition
    QString InTableName;
    QString InColName;
    QString OutTableOwner;   // outer table and column
    QString OutTableName;
    QString OutColName;

    // A column name taken from another class is shortened to Oracle's
    // length and quoted where Oracle needs it.
    QString TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                     TDataMapList* FuncMapList) override;
};
