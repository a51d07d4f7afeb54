#pragma once

#include "model/column.h"

#include <QString>

struct TDataItemMap;

// A MySQL table or view column. Its conversion hooks turn a SQL Server or
// Oracle column into a MySQL one: types through the conversion's type map,
// defaults into MySQL literals, identities into auto_increment and
// collations into MySQL character sets.
class TMySQLColumn : public TColumn {
    Q_GADGET
    Q_PROPERTY(QString Extra MEMBER Extra)
    Q_PROPERTY(QString CharSetName MEMBER CharSetName)
    Q_PROPERTY(QString Comment MEMBER Comment)
    Q_PROPERTY(bool HasDefault MEMBER HasDefault)
    Q_PROPERTY(QString DefaultValue MEMBER DefaultValue)
    Q_PROPERTY(bool IsUnsigned MEMBER IsUnsigned)
    Q_PROPERTY(bool Computed MEMBER Computed)
    Q_PROPERTY(QString ComputedValue MEMBER ComputedValue)

public:
    TMySQLColumn() = default;

    QString Extra;   // auto_increment, ON UPDATE CURRENT_TIMESTAMP, VIRTUAL GENERATED and the like
    QString CharSetName;
    QString Comment;
    bool HasDefault = false;
    const TDataItemMap* DataMapItem = nullptr;   // the type-map entry of a conversion; not owned

    QString TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                     TDataMapList* FuncMapList) override;
    int TransInt(int Value, const QString& PropName, const TPersistent* ObjClass,
                 TDataMapList* FuncMapList) override;
    // Binds the column and brings a SQL Server or Oracle default into MySQL.
    Q_INVOKABLE void SetTableView(TPersistent* TableViewObject, TPersistent* OriginalObject) override;
    // Size text as MySQL writes it: lengths for character and binary types,
    // "precision, scale" for decimals, the display width of int(11) kept as
    // RawSize, no size for anything else.
    void SetRawSize(int Value) override;

    // How a generated column (Computed, its expression in ComputedValue) is
    // kept, as CREATE TABLE writes it: "STORED" when Extra says stored or
    // persistent, else "VIRTUAL".
    QString GeneratedStorage() const;

    // The character set of a MySQL default collation that AName's text
    // before its first "_" names, ignoring case; empty when none does.
    static QString CharSetOfCollationPrefix(const QString& AName);

private:
    QString ConvertDataType(const QString& Value);
    QString ConvertBaseType(const QString& Value, TDataMapList* FuncMapList);
    QString ConvertDefaultValue(const QString& Value);
    QString LiteralDefault(QString Text) const;
    QString ConvertCollation(const QString& Value);
    // DataType's name without any size, as the type lists hold it.
    QString TypeListKey() const;
};
