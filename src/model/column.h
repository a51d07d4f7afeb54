#pragma once

#include "model/base_column.h"
#include "sqltext/cvt_type.h"

#include <QString>

class TBaseTable;
class TUDT;
struct TDataItemMap;

// A column of a table or view: its data type and base type, size, precision
// and scale, collation, identity, nullability, default and rule bindings,
// computed expression and user-defined type.
class TColumn : public TBaseColumn {
    Q_GADGET
    Q_PROPERTY(int UDTType MEMBER UDTType)
    Q_PROPERTY(QString DataType MEMBER DataType)
    Q_PROPERTY(QString BaseType MEMBER BaseType)
    Q_PROPERTY(QString Size READ Size)
    Q_PROPERTY(QString BaseSize READ BaseSize)
    Q_PROPERTY(int Precision MEMBER Precision)
    Q_PROPERTY(int Scale MEMBER Scale)
    Q_PROPERTY(int RawSize READ RawSize WRITE SetRawSize)
    Q_PROPERTY(QString Collation MEMBER Collation)
    Q_PROPERTY(bool Identity MEMBER Identity)
    Q_PROPERTY(QString IdentitySettings MEMBER IdentitySettings)
    Q_PROPERTY(bool Nullable MEMBER Nullable)

public:
    TColumn() = default;

    // What a table's script reads of every column comes first, so that it
    // shares a few cache lines: the script of a schema larger than the
    // cache waits on each line it reads.
    bool Identity = false;
    bool Nullable = false;
    bool NotForReplication = false;
    bool Computed = false;
    bool GUIDCol = false;
    int Scale = -1;
    TBaseTable* InTable = nullptr;   // the owning table once bound; not owned
    QString DataType;                // the declared type as the server shows it
    QString Collation;
    QString DefaultValue;
    QString RuleName;
    QString UDTOwner;

private:
    QString FSize;

public:
    int UDTType = -1;        // ID of the column's user-defined type, -1 for none
    QString BaseType;        // the underlying system type
    int Precision = -1;
    QString IdentitySettings;   // seed and increment

    // The size as text; RawSize sets both texts.
    QString Size() const { return FSize; }
    QString BaseSize() const { return FBaseSize; }
    int RawSize() const { return FRawSize; }
    virtual void SetRawSize(int Value);

    // The bound default's name and owner, read as empty while
    // AllowDefaultName is off; the Force forms give them regardless.
    QString DefaultName() const { return AllowDefaultName ? FDefaultName : QString(); }
    void SetDefaultName(const QString& Value) { FDefaultName = Value; }
    QString DefaultOwner() const { return AllowDefaultName ? FDefaultOwner : QString(); }
    void SetDefaultOwner(const QString& Value) { FDefaultOwner = Value; }
    QString ForceDefaultName() const { return FDefaultName; }
    QString ForceDefaultOwner() const { return FDefaultOwner; }

    int DefaultID = 0;
    bool AllowDefaultName = true;
    int RuleID = 0;
    QString RuleOwner;
    QString ComputedValue;
    TUDT* UDT = nullptr;             // not owned
    bool Keep = true;
    QString TargetName;
    int NonScriptState = 0;
    bool HiddenColumn = false;
    QString SizeType;   // "CHAR" for character-length semantics of Oracle types
    bool IsUnsigned = false;
    bool IsRecreate = false;
    bool IsSchemaMapped = false;
    QString ReverseName;
    QString OrgDataType;       // the data type as loaded, before any conversion
    QString OrgDefaultValue;   // the default as loaded

    QString NoCompareList() const override;
    int Get_ObjectScriptPosition() const override { return 31; }

    // Binds a converted column to its new table (TableViewObject) and brings
    // the default of a MySQL or Oracle source column (OriginalObject) into
    // the SQL Server dialect. Nothing happens unless both are given.
    Q_INVOKABLE virtual void SetTableView(TPersistent* TableViewObject, TPersistent* OriginalObject);

    // Maps the source column ObjClass's Precision, Scale or RawSize (Value,
    // named by PropName) through the type-map entry DataMapItem, adjusting
    // this column's type where the map says so. Value when DataMapItem is
    // nullptr or PropName is another property.
    int SizeConversion(int Value, const QString& PropName, const TPersistent* ObjClass,
                       const TDataItemMap* DataMapItem);

    // Compare functions: by ColPos (a non-column counts as 0), and by
    // ColName in the locale's order ignoring case (0 unless both are columns).
    static int SortColumn(const TPersistent* Item1, const TPersistent* Item2);
    static int SortColumnName(const TPersistent* Item1, const TPersistent* Item2);

protected:
    // The binding every server's columns share: the new table becomes
    // InTable, and a column of an Azure table skips its bindings in
    // comparisons. Nothing happens without a table.
    void BindTableView(TPersistent* TableViewObject);
    // DefaultValue rewritten from the dialect From into To by InTable's
    // mapper; a default the mapper cannot read stays as loaded.
    void ConvertDefault(TCvtType From, TCvtType To);
    // The size texts as a server's SetRawSize builds them.
    void SetSizeTexts(const QString& ASize, const QString& ABaseSize)
    {
        FSize = ASize;
        FBaseSize = ABaseSize;
    }
    // The raw size alone, for a size the type name carries (int(11)).
    void SetRawSizeValue(int Value) { FRawSize = Value; }

    // The column's own part of NoCompareList.
    QString FNoCompareText = QStringLiteral(" UDTType, BaseType, BaseSize, DefaultID, RuleID, Computed, CollectionID, ");

private:
    int ConvertPrecision(int Value, const TPersistent* ObjClass, const TDataItemMap& Map);
    int ConvertScale(int Value, const TDataItemMap& Map) const;
    int ConvertRawSize(int Value, const TPersistent* ObjClass, const TDataItemMap& Map);
    int ApplyMaxType(int Value, const TPersistent* ObjClass, const TDataItemMap& Map);
    int ScaleForCharacters(int Value, const TPersistent* ObjClass) const;
    void SetMaxType(const QString& TypeName);
    void AddSizeToMySqlType(int Size, int Compared, const TDataItemMap& Map);

    QString FBaseSize;
    int FRawSize = 0;
    QString FDefaultName;
    QString FDefaultOwner;
};
