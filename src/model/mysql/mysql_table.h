#pragma once

#include "model/base_table.h"

#include <QString>
#include <QStringList>

// A MySQL table: its storage engine, next auto-increment value and default
// character set and collation, with MySQL item classes in every list.
class TMySQLTable : public TBaseTable {
    Q_GADGET
    Q_PROPERTY(TBaseList* Constraints READ Constraints)
    Q_PROPERTY(TBaseList* ForeignKeys READ ForeignKeys)
    Q_PROPERTY(TBaseList* Permissions READ Permissions)
    Q_PROPERTY(TBaseList* Triggers READ Triggers)
    Q_PROPERTY(TBaseList* FullTextIndexes READ FullTextIndexes)
    Q_PROPERTY(QString Engine MEMBER Engine)
    Q_PROPERTY(qint64 AutoInc MEMBER AutoInc)
    Q_PROPERTY(QString BaseCollation MEMBER BaseCollation)
    Q_PROPERTY(QString BaseCharSet MEMBER BaseCharSet)
    Q_PROPERTY(QString TableComment MEMBER TableComment)

public:
    TMySQLTable();

    QString Engine;
    qint64 AutoInc = -1;   // the next auto-increment value; -1 when unknown
    QString BaseCollation;
    QString BaseCharSet;
    QString TableComment;
    // Parts of the table that the model does not hold, noted by the loader
    // so that no script rebuilds them away; neither compared nor stored.
    QStringList UnheldCheckNames;     // the CHECK constraints' names
    QStringList UnheldCheckClauses;   // and their clauses, in the same order
    bool UnheldPartitioning = false;

    // An Oracle table's quoted names lose their double quotes.
    QString TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                     TDataMapList* FuncMapList) override;
    QString ScriptClass() const override { return QStringLiteral("TMySQLTableScript"); }
    // Whether some index is the primary key.
    bool HasPK() const override;
    // A table converted from SQL Server or Oracle keeps its keys only as the
    // indexes its constraints became, and is stored by InnoDB.
    Q_INVOKABLE void SetTableView(TPersistent* TableViewObject, TPersistent* OriginalObject) override;
};

// A partition of a MySQL table; kept so that files holding one still load.
class TMySQLTablePartition : public TBaseObject {
    Q_GADGET

public:
    TMySQLTablePartition() = default;
};
