#pragma once

#include "model/column.h"
#include "model/oracle/ora_lob.h"

#include <QString>

#include <memory>

struct TDataItemMap;

// A column of an Oracle table or view: the generic column with Oracle's
// column kinds (virtual, hidden, nested-table, object and reference columns,
// LOB and VARRAY storage), the size text scripts write after the type name,
// and the rules by which a SQL Server or MySQL column becomes an Oracle one
// in a cross-server conversion.
class TOracleColumn : public TColumn {
    Q_GADGET
    Q_PROPERTY(QString UDTOwner MEMBER UDTOwner)
    Q_PROPERTY(QString DefaultValue MEMBER DefaultValue)
    Q_PROPERTY(QString SizeType MEMBER SizeType)
    Q_PROPERTY(QString DataTypeMod MEMBER DataTypeMod)
    Q_PROPERTY(bool VirtualColumn MEMBER VirtualColumn)
    Q_PROPERTY(bool HiddenColumn MEMBER HiddenColumn)
    Q_PROPERTY(QString NestTable MEMBER NestTable)
    Q_PROPERTY(QString NestReturnType MEMBER NestReturnType)
    Q_PROPERTY(bool Substitutable MEMBER Substitutable)
    Q_PROPERTY(QString SubsValue MEMBER SubsValue)
    Q_PROPERTY(QString ConsTypeOwner MEMBER ConsTypeOwner)
    Q_PROPERTY(QString ConsTypeName MEMBER ConsTypeName)
    Q_PROPERTY(bool ConsTypeOnly MEMBER ConsTypeOnly)
    Q_PROPERTY(bool RowID MEMBER RowID)
    Q_PROPERTY(bool Scoped MEMBER Scoped)
    Q_PROPERTY(QString ScopedOwner MEMBER ScopedOwner)
    Q_PROPERTY(QString ScopedName MEMBER ScopedName)
    Q_PROPERTY(TOracleLob* Lob READ Lob WRITE SetLob)
    Q_PROPERTY(TOracleVArray* VArray READ VArray WRITE SetVArray)

public:
    TOracleColumn() = default;
    ~TOracleColumn() override;

    QString DataTypeMod;      // the data-type modifier as the catalog reports it
    bool VirtualColumn = false;
    QString NestTable;        // storage table of a nested-table column
    QString NestReturnType;
    bool Substitutable = false;
    QString SubsValue;        // the substitutable flag as loaded: "Y", "N" or empty
    QString ConsTypeOwner;    // type of an IS OF TYPE constraint on an object column
    QString ConsTypeName;
    bool ConsTypeOnly = false;
    bool RowID = false;       // a reference stored with its row id
    bool Scoped = false;
    QString ScopedOwner;      // scope table of a reference
    QString ScopedName;

    // LOB and VARRAY storage, owned; a setter takes the object it is given.
    TOracleLob* Lob() const { return FLob.get(); }
    void SetLob(TOracleLob* Value);
    TOracleVArray* VArray() const { return FVArray.get(); }
    void SetVArray(TOracleVArray* Value);

    int Raw = 0;                               // declared length of a RAW column
    const TDataItemMap* DataMapItem = nullptr; // the type-map entry a conversion found; not owned

    // Stores the size, then rebuilds Size (and BaseSize) as Oracle writes
    // it after the type name; see SizeText.
    void SetRawSize(int Value) override;
    // Data scripts leave out columns whose values cannot be inserted as
    // plain values: object references, non-substitutable and nested-table
    // columns, hidden columns, VARRAYs and BFILEs.
    bool ColIsDataScriptable() const override;

    // Conversion hooks: a SQL Server or MySQL column becomes an Oracle one
    // (names, types, sizes, defaults, collations); a column of this same
    // class passes unchanged.
    QString TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                     TDataMapList* FuncMapList) override;
    int TransInt(int Value, const QString& PropName, const TPersistent* ObjClass,
                 TDataMapList* FuncMapList) override;
    // Binds a converted column to its table and rewrites its default from
    // the source dialect into Oracle's.
    Q_INVOKABLE void SetTableView(TPersistent* TableViewObject, TPersistent* OriginalObject) override;

    // Visible columns by position, then hidden columns by name ignoring
    // case in the locale's order.
    static int SortColumn(const TPersistent* Item1, const TPersistent* Item2);

private:
    QString SizeText(int Value) const;
    QString TransMySqlStr(const QString& Value, const QString& PropName, TDataMapList* FuncMapList);
    QString TransMySqlDefault(const QString& Value) const;
    QString TransTSqlStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                         TDataMapList* FuncMapList);
    QString TransTSqlDefault(const QString& Value);
    QString TransCollation(const QString& Value);
    int TransMySqlRawSize(int Value, const TPersistent* ObjClass, TDataMapList* FuncMapList);
    int TransTSqlInt(int Value, const QString& PropName, const TPersistent* ObjClass);
    // The map entry of TypeName, or nullptr when there is no map or no entry.
    static const TDataItemMap* FindMapEntry(TDataMapList* FuncMapList, const QString& TypeName);

    std::unique_ptr<TOracleLob> FLob;
    std::unique_ptr<TOracleVArray> FVArray;
};

// Registers the Oracle column classes.
void RegisterOracleColumnClasses();
