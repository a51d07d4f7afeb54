#pragma once

#include "model/column.h"

#include <QString>

#include <optional>

struct TDataItemMap;

// The columns of SQL Server tables, views, table types and routine
// parameters, one class per server level. Their Trans hooks carry a column
// into another level, or from a MySQL or Oracle schema into SQL Server.
class TSQLBaseColumn : public TColumn {
    Q_GADGET
    Q_PROPERTY(int DefaultID MEMBER DefaultID)
    Q_PROPERTY(QString DefaultName READ DefaultName WRITE SetDefaultName)
    Q_PROPERTY(QString DefaultOwner READ DefaultOwner WRITE SetDefaultOwner)
    Q_PROPERTY(QString DefaultValue MEMBER DefaultValue)
    Q_PROPERTY(int RuleID MEMBER RuleID)
    Q_PROPERTY(QString RuleName MEMBER RuleName)
    Q_PROPERTY(QString RuleOwner MEMBER RuleOwner)
    Q_PROPERTY(bool NotForReplication MEMBER NotForReplication)
    Q_PROPERTY(bool Computed MEMBER Computed)
    Q_PROPERTY(QString ComputedValue MEMBER ComputedValue)
    Q_PROPERTY(bool GUIDCol MEMBER GUIDCol)

public:
    TSQLBaseColumn() = default;

    QString NoCompareList() const override;
    // From a MySQL or Oracle column: the type through the map list, the
    // collation, identity and default in SQL Server's forms.
    QString TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                     TDataMapList* FuncMapList) override;
    // From a MySQL or Oracle column: sizes through the map entry of the type.
    int TransInt(int Value, const QString& PropName, const TPersistent* ObjClass,
                 TDataMapList* FuncMapList) override;
    // Also rebuilds Size and BaseSize; a column of a user type shows no Size.
    void SetRawSize(int Value) override;

    // A type of a later level as a type the target level has. AClasstype 1
    // is a 2000 target, 2 a 2005 one.
    virtual QString DowngradeDataType(const QString& Value, int AClasstype) const;
    // Precision, Scale or RawSize (PropName) of a column whose type
    // DowngradeDataType replaced, for its new type.
    virtual int DowngradeSize(int Value, const QString& PropName, int AClasstype) const;

    // The map entry the type matched while converting; owned by the map list.
    const TDataItemMap* DataMapItem = nullptr;

protected:
    // The Size text of RawSize Value by this level's rules.
    virtual QString SizeText(int Value) const;
    // A column whose type was lowered to varchar takes the collation of the
    // source's database; any other keeps Value.
    QString CollationForDowngrade(const QString& Value, const TPersistent* ObjClass) const;
    // DataType and BaseType of a column lowered to the level of AClasstype
    // (see DowngradeDataType); nothing for other properties. Records the
    // type before conversion.
    std::optional<QString> DowngradeTypeProperty(const QString& Value, const QString& PropName, int AClasstype);

private:
    QString OracleBaseType(const TPersistent* ObjClass, TDataMapList* FuncMapList);
    QString MySQLBaseType(const QString& Value, TDataMapList* FuncMapList);
    QString OracleDefault(const QString& Value, const TPersistent* ObjClass, TDataMapList* FuncMapList) const;
    QString MySQLDefault(const QString& Value) const;
    QString ConvertCollation(const QString& Value);
    QString IdentityText(const QString& Value, const TPersistent* ObjClass) const;
    int OracleSize(int Value, const QString& PropName, const TPersistent* ObjClass);
    int MySQLSize(int Value, const QString& PropName, const TPersistent* ObjClass, const TDataMapList* FuncMapList);
    int MySQLRawSize(int Value, const TPersistent* ObjClass, const TDataMapList* FuncMapList);
    int TemporalRawSize(int Size);

    // The size an Oracle column of a user type takes as varchar; the source
    // column itself stays as it was loaded.
    std::optional<int> FForcedRawSize;
};

// Columns of SQL Server 7.0 and 2000 tables.
class TSQL2000Column : public TSQLBaseColumn {
    Q_GADGET

public:
    TSQL2000Column() = default;

    QString NoCompareList() const override;
    // From a later level: types the level lacks are lowered.
    QString TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                     TDataMapList* FuncMapList) override;
    int TransInt(int Value, const QString& PropName, const TPersistent* ObjClass,
                 TDataMapList* FuncMapList) override;

protected:
    QString SizeText(int Value) const override;
};

// The base of the columns of SQL Server 2005 and later.
class TSQLColumn : public TSQLBaseColumn {
    Q_GADGET
    Q_PROPERTY(QString UDTOwner MEMBER UDTOwner)
    Q_PROPERTY(bool DefaultNameIsSys MEMBER DefaultNameIsSys)
    Q_PROPERTY(bool AnsiPadded MEMBER AnsiPadded)
    Q_PROPERTY(int CollectionID MEMBER CollectionID)
    Q_PROPERTY(QString CollectionName MEMBER CollectionName)
    Q_PROPERTY(QString CollectionOwner MEMBER CollectionOwner)
    Q_PROPERTY(bool IsXMLDocument MEMBER IsXMLDocument)

public:
    TSQLColumn() = default;

    // From a 2008 or later column into a level before 2008: the temporal,
    // spatial and hierarchy types are lowered.
    QString TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                     TDataMapList* FuncMapList) override;
    // Data of computed columns is never written.
    bool ColIsDataScriptable() const override;

    // Called by the file readers after the column was read: a computed
    // column has no size of its own. Always true.
    Q_INVOKABLE bool FixUpSnapshot();

    QString CollectionName;    // the XML schema collection of a typed xml column
    QString CollectionOwner;
    // Last, beside the flags of the later levels' columns: a table's script
    // reads these of every column, and the texts above only for typed xml.
    int CollectionID = 0;
    bool DefaultNameIsSys = false;
    bool AnsiPadded = false;
    bool IsXMLDocument = false;
    bool Persisted = false;    // a persisted computed column

protected:
    QString SizeText(int Value) const override;
};

// Parameters and result columns of routines, and partition-function
// parameters.
class TSQLParamColumn : public TSQLColumn {
    Q_GADGET
    Q_PROPERTY(bool ReturnParam MEMBER ReturnParam)
    Q_PROPERTY(bool IsReadOnly MEMBER IsReadOnly)

public:
    TSQLParamColumn() = default;

    bool ReturnParam = false;
    bool IsReadOnly = false;
};

// Columns of SQL Server 2005 tables and views.
class TSQL2005Column : public TSQLColumn {
    Q_GADGET
    Q_PROPERTY(bool Persisted MEMBER Persisted)

public:
    TSQL2005Column() = default;

    QString NoCompareList() const override;
    QString TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                     TDataMapList* FuncMapList) override;
    int TransInt(int Value, const QString& PropName, const TPersistent* ObjClass,
                 TDataMapList* FuncMapList) override;
    // Timestamp columns are filled by the server.
    bool ColIsDataScriptable() const override;
};

// Columns of SQL Server 2008 to 2014 tables and views, and of table types.
class TSQL2008Column : public TSQL2005Column {
    Q_GADGET
    Q_PROPERTY(bool IsSparse MEMBER IsSparse)
    Q_PROPERTY(bool IsFilestream MEMBER IsFilestream)
    Q_PROPERTY(bool IsColumnSet MEMBER IsColumnSet)

public:
    TSQL2008Column() = default;

    // Warns about JSON functions a level before 2016 lacks; a MySQL
    // datetime keeps its fractions as datetime2.
    QString TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                     TDataMapList* FuncMapList) override;
    // Column sets are computed by the server.
    bool ColIsDataScriptable() const override;

    // The flags and kinds a table's script reads of every column come first,
    // with the encryption name it tests, in as few cache lines as they fit.
    bool IsSparse = false;
    bool IsFilestream = false;
    bool IsColumnSet = false;
    // Published from 2016 on (GraphType from 2017).
    bool IsHidden = false;
    bool IsMasked = false;
    int GenAlwaysType = 0;     // the generated-always kind; 0 for an ordinary column
    int GraphType = 0;         // the graph column kind; 0 for an ordinary column
    int EncType = 0;           // the Always Encrypted kind
    int ColEncKeyID = 0;
    QString EncName;
    QString ColEncKey;         // the column encryption key
    QString ColKeyDB;          // that key's database
    QString MaskFunction;
};

// Columns of SQL Server 2016 tables.
class TSQL2016Column : public TSQL2008Column {
    Q_GADGET
    Q_PROPERTY(int GenAlwaysType MEMBER GenAlwaysType)
    Q_PROPERTY(bool IsHidden MEMBER IsHidden)
    Q_PROPERTY(int EncType MEMBER EncType)
    Q_PROPERTY(QString EncName MEMBER EncName)
    Q_PROPERTY(QString ColEncKey MEMBER ColEncKey)
    Q_PROPERTY(QString ColKeyDB MEMBER ColKeyDB)
    Q_PROPERTY(bool IsMasked MEMBER IsMasked)
    Q_PROPERTY(QString MaskFunction MEMBER MaskFunction)

public:
    TSQL2016Column() = default;

    // Generated-always columns are filled by the server.
    bool ColIsDataScriptable() const override;
};

// Columns of SQL Server 2017 and later tables.
class TSQL2017Column : public TSQL2016Column {
    Q_GADGET
    Q_PROPERTY(int GraphType MEMBER GraphType)

public:
    TSQL2017Column() = default;
};

// Columns of the first generation of Azure SQL Database.
class TSQLAzureColumn : public TSQLColumn {
    Q_GADGET
    Q_PROPERTY(bool Persisted MEMBER Persisted)

public:
    TSQLAzureColumn() = default;

    // newsequentialid() defaults become newid().
    QString TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                     TDataMapList* FuncMapList) override;
};

// Columns of Azure SQL Database V12.
class TSQLAzure12Column : public TSQL2008Column {
    Q_GADGET
    Q_PROPERTY(int GenAlwaysType MEMBER GenAlwaysType)
    Q_PROPERTY(bool IsHidden MEMBER IsHidden)
    Q_PROPERTY(int EncType MEMBER EncType)
    Q_PROPERTY(QString EncName MEMBER EncName)
    Q_PROPERTY(QString ColEncKey MEMBER ColEncKey)
    Q_PROPERTY(QString ColKeyDB MEMBER ColKeyDB)
    Q_PROPERTY(bool IsMasked MEMBER IsMasked)
    Q_PROPERTY(QString MaskFunction MEMBER MaskFunction)
    Q_PROPERTY(int GraphType MEMBER GraphType)

public:
    TSQLAzure12Column() = default;

    // Bound default objects do not exist there.
    QString TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                     TDataMapList* FuncMapList) override;
    // Sparse, filestream and column-set columns do not exist there.
    int TransInt(int Value, const QString& PropName, const TPersistent* ObjClass,
                 TDataMapList* FuncMapList) override;
};

// Registers the column classes, parents first.
void RegisterSQLServerColumnClasses();
