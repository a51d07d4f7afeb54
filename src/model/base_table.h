#pragma once

#include "model/base_list.h"
#include "model/base_object.h"
#include "model/extended_property.h"

#include <QString>

#include <memory>

class TBaseColumn;
class TBaseSchema;
class TFullTextIndex;
class TIndex;

// An object with columns and indexes: tables, and the views that have them.
class TBaseColumnObject : public TBaseObject {
    Q_GADGET
    Q_PROPERTY(TBaseList* Columns READ Columns)
    Q_PROPERTY(TBaseList* Indexes READ Indexes)

public:
    TBaseColumnObject();
    ~TBaseColumnObject() override;

    // The columns (TColumn) and indexes (TIndex), owned.
    TBaseList* Columns() const { return FColumns.get(); }
    TBaseList* Indexes() const { return FIndexes.get(); }

    // The file group, read as empty when it is the default one.
    QString FileGroup() const { return FFileGroup == DefaultFileGroup ? QString() : FFileGroup; }
    void SetFileGroup(const QString& Value) { FFileGroup = Value; }

    bool MustRecreate = false;
    bool DefaultsOnly = false;
    bool HasColDiff = false;
    QString DefaultFileGroup;

private:
    std::unique_ptr<TBaseList> FColumns;
    std::unique_ptr<TBaseList> FIndexes;
    QString FFileGroup;
};

// A table with its columns, indexes, constraints, foreign keys, triggers,
// permissions, extended properties and full-text indexes, and the look-ups
// that comparisons, data compares and scripts make on them. Only Columns
// and Indexes are published here; the server classes publish the other
// lists as their servers have them.
class TBaseTable : public TBaseColumnObject {
    Q_GADGET

public:
    TBaseTable();
    ~TBaseTable() override;

    // Owned lists.
    TBaseList* Constraints() const { return FConstraints.get(); }
    TBaseList* CheckConstraints() const { return FCheckConstraints.get(); }
    TBaseList* ForeignKeys() const { return FForeignKeys.get(); }
    TBaseList* Properties() const { return FProperties.get(); }
    TBaseList* Permissions() const { return FPermissions.get(); }
    TBaseList* FullTextIndexes() const { return FFullTextIndexes.get(); }
    TBaseList* Triggers() const { return FTriggers.get(); }
    // Mirrors of other lists' items, refilled on each read.
    TBaseList* ColList() const { return FColList.get(); }
    TBaseList* IndexList() const { return FIndexList.get(); }
    // The combined list refilled with Constraints, then CheckConstraints.
    TBaseList* GetCombinedConstraints() const;

    // ColList refilled with the columns in order.
    virtual TBaseList* GetColList() const;
    // IndexList refilled with the unique and primary-key constraints, then
    // the indexes.
    virtual TBaseList* GetIndexList() const;
    // The first, or every, extended property of the sub-object (a column,
    // an index) named SubPropName exactly.
    virtual TExtendedProperty* GetExtendedProperty(const QString& SubPropName) const;
    virtual TExtPropArray GetExtendedPropertyList(const QString& SubPropName) const;
    // A table has nothing to bind after a conversion.
    Q_INVOKABLE virtual void SetTableView(TPersistent* TableViewObject, TPersistent* OriginalObject);
    // Whether some index is clustered; the MySQL table asks otherwise.
    virtual bool HasPK() const;
    virtual bool HasColumns() const { return true; }

    int Get_ObjectScriptPosition() const override { return 20; }

    // The first column named AColName, exactly or ignoring letter case.
    TBaseColumn* GetAColumn(const QString& AColName, bool IgnoreCase) const;
    // The first index with a column named as AColumn, ignoring letter case.
    TIndex* GetIndexFromColumn(const TBaseColumn* AColumn) const;
    // The first primary-key index.
    TIndex* PK() const;
    // The first full-text index.
    TFullTextIndex* GetFTI() const;
    void ClearForeignKeys();

    // The text file group, read as empty when it is the default one.
    QString TextFileGroup() const { return FTextFileGroup == DefaultFileGroup ? QString() : FTextFileGroup; }
    void SetTextFileGroup(const QString& Value) { FTextFileGroup = Value; }

    bool IsSchemaMapped = false;
    bool IsSchemaReCreate = false;
    TBaseSchema* ParentSchema = nullptr;   // the schema that holds the table; not owned

private:
    std::unique_ptr<TBaseList> FConstraints;
    std::unique_ptr<TBaseList> FCheckConstraints;
    std::unique_ptr<TBaseList> FForeignKeys;
    std::unique_ptr<TBaseList> FProperties;
    std::unique_ptr<TBaseList> FPermissions;
    std::unique_ptr<TBaseList> FFullTextIndexes;
    std::unique_ptr<TBaseList> FTriggers;
    // The mirrors come last so that they go first.
    std::unique_ptr<TBaseList> FCombinedConstraints;
    std::unique_ptr<TBaseList> FColList;
    std::unique_ptr<TBaseList> FIndexList;
    QString FTextFileGroup;
};
