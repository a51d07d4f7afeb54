#pragma once

#include "model/constraint.h"
#include "model/constraint_col.h"
#include "model/foreign_key.h"
#include "model/fulltext_index.h"
#include "model/index.h"

#include <QString>

class TBaseTable;

// MySQL names keys and their columns between back quotes. MySQL of the
// modelled versions enforces primary and unique keys only as indexes and
// wants an index under every foreign key; the conversion hooks below turn
// other servers' keys into that shape.

// A column of a MySQL key or index, with its prefix length.
class TMySQLConstraintCol : public TConstraintCol {
    Q_GADGET
    Q_PROPERTY(QString Size MEMBER Size)

public:
    TMySQLConstraintCol() = default;

    QString Size;   // the key prefix length

    // MySQL keys of these versions are ascending only.
    int TransInt(int Value, const QString& PropName, const TPersistent* ObjClass,
                 TDataMapList* FuncMapList) override;
};

class TMySQLIndex : public TIndex {
    Q_GADGET
    Q_PROPERTY(QString IndexStyle MEMBER IndexStyle)
    Q_PROPERTY(QString Comment MEMBER Comment)

public:
    TMySQLIndex();

    QString IndexStyle = QStringLiteral("btree");
    QString Comment;

    QString TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                     TDataMapList* FuncMapList) override;
    // Drops the index kinds MySQL lacks; a named primary key becomes PRIMARY.
    int TransInt(int Value, const QString& PropName, const TPersistent* ObjClass,
                 TDataMapList* FuncMapList) override;
    Q_INVOKABLE void SetTableView(TPersistent* TableViewObject, TPersistent* OriginalObject) override;
    // Primary keys first, unique before non-unique within a type, then by
    // name ignoring case (0 unless both are indexes).
    static int SortIndex(const TPersistent* Item1, const TPersistent* Item2);
};

class TMySQLConstraint : public TConstraint {
    Q_GADGET

public:
    TMySQLConstraint();

    // Check constraints of other servers are dropped.
    int TransInt(int Value, const QString& PropName, const TPersistent* ObjClass,
                 TDataMapList* FuncMapList) override;
    // A converted key becomes an index of its table.
    Q_INVOKABLE void SetTableView(TPersistent* TableViewObject, TPersistent* OriginalObject) override;

private:
    void AddAsIndex(TBaseTable& Table, bool FromOracle) const;
};

class TMySQLForeignKey : public TForeignKey {
    Q_GADGET

public:
    TMySQLForeignKey();

    // Binds the key and gives it a supporting index unless one on the same
    // columns or of the same name exists.
    Q_INVOKABLE void SetTableView(TPersistent* TableViewObject, TPersistent* OriginalObject);

private:
    bool HasSupportingIndex(const TBaseTable& Table) const;
};

class TMySQLFullTextColumn : public TFullTextColumn {
    Q_GADGET
    Q_PROPERTY(int ColPos MEMBER ColPos)
    Q_PROPERTY(QString Size MEMBER Size)

public:
    TMySQLFullTextColumn() = default;

    int ColPos = 0;
    QString Size;

    // By position (0 unless both are MySQL full-text columns).
    int SortFTColumn(const TPersistent* Item1, const TPersistent* Item2) const override;
};

class TMySQLFullTextIndex : public TFullTextIndex {
    Q_GADGET
    Q_PROPERTY(QString IndexName MEMBER IndexName)
    Q_PROPERTY(QString OwnerName MEMBER OwnerName)
    Q_PROPERTY(QString IndexStyle MEMBER IndexStyle)
    Q_PROPERTY(QString Comment MEMBER Comment)

public:
    TMySQLFullTextIndex();

    QString IndexName;
    QString OwnerName;
    QString IndexStyle;
    QString Comment;
    TBaseTable* InTable = nullptr;   // not owned

    QString Get_SortValue() const override;
    Q_INVOKABLE void SetTableView(TPersistent* TableViewObject, TPersistent* OriginalObject);
    // By index name ignoring case (0 unless both are MySQL full-text indexes).
    static int SortFullText(const TPersistent* Item1, const TPersistent* Item2);
};
