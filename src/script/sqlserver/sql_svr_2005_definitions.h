#pragma once

#include "script/script_steps.h"

#include <QString>
#include <QStringList>

class TConstraint;
class TIndex;
class TSQLSvrScript;
class TStringList;

// The index and constraint definitions of SQL Server 2005 and later: primary
// keys, relational, XML, selective XML, spatial, columnstore and hash
// indexes, statistics, unique and check constraints, inline in a CREATE
// TABLE column list or as statements of their own.
//
// The 2005-and-later table script classes route their overrides of
// DescribeIndex, DescribeMemIndex and DescribeConstraint here, and their
// embedded-constraint and 2008 constraint-list operations; the writer works
// on the script it is given (its settings, lists and temporary names) and
// calls back through the script's virtual operations, so that a subclass
// override stays in play. It keeps no state of its own.
class TSQLSvr2005Definitions {
public:
    explicit TSQLSvr2005Definitions(TSQLSvrScript& Script) : S(Script) {}

    // One index. PKMode selects the kinds this call writes: 0 all, 1 the
    // primary key inline (disk table), 2 all but the primary key, 3 the
    // separate pass over a memory-optimised table, 4 its inline pass.
    // NoNames writes a primary key or unique index without a constraint
    // name (table types allow none).
    QString DescribeIndex(TIndex* IItem, const QString& SourceName, const QString& SourceOwner, bool ForceInline,
                          int PKMode, bool NoNames);
    // Adds (or, for a hash index, rebuilds with its bucket count) one index
    // of a memory-optimised table through ALTER TABLE, outside any
    // transaction. False when nothing was written.
    bool DescribeMemIndex(TIndex* Index, bool AsAlter);

    // One unique or check constraint: inline as a row of the standard list,
    // else as a statement in Constraints. Returns its text.
    QString DescribeConstraint(TConstraint* CItem, const QString& SourceName, const QString& SourceOwner,
                               bool ForceInline, bool ClearList);
    // Everything a table type or an inline-only table needs in its column
    // list; HasInlineConstraints tells whether anything was written.
    bool DescribeEmbeddedConstraints(bool& HasInlineConstraints);
    // The primary key as a row of the column list; WithTemp writes it for
    // the table's temporary name under a temporary key name, keeping the
    // replaced key's name and owner.
    bool DescribeEmbeddedPK(bool WithTemp, bool& HasInlineConstraints);
    // The constraint statements of a 2008-or-later table with their PRINT,
    // GO and hint rows; the unique constraints of a table with a FILESTREAM
    // column stand inline in its CREATE TABLE and are left out here.
    bool Describe2008Constraints();

private:
    enum class TBuilder { None, PrimaryKey, MemoryPass, Relational, XML, Spatial, ColumnStore,
                          ClusteredColumnStore, Hash };
    TBuilder BuilderFor(const TIndex& IItem, int PKMode, bool& Listed) const;

    QString PrimaryKeyIndex(TIndex& IItem, const QString& Table, bool ForceInline, bool NoNames);
    QString RelationalIndex(TIndex& IItem, const QString& Table, bool ForceInline, bool NoNames);
    QString MemTableIndex(TIndex& IItem, const QString& Table, bool ForceInline, bool NoNames);
    QString XMLIndex(TIndex& IItem, const QString& Table);
    QString SelectiveXMLIndex(TIndex& IItem, const QString& Table);
    QString SpatialIndex(TIndex& IItem, const QString& Table);
    QString ColumnStoreIndex(TIndex& IItem, const QString& Table);
    QString ClusteredColumnStoreIndex(TIndex& IItem, const QString& Table);
    QString HashIndex(TIndex& IItem, const QString& Table, bool NoNames);

    // The name a create writes: a registered temporary name while the
    // script recreates a table under temporary names.
    QString IndexNameToUse(const TIndex& IItem, const QString& Table);
    // "[name] ON table " (or "ON table " when names are left out).
    QString IndexNameOn(const TIndex& IItem, const QString& Table) const;
    QString IndexFileGroup(const TIndex& IItem) const;
    // The existence guard of a new index or statistic and its line break.
    QString CreateGuard(const TIndex& IItem, const QString& Table) const;
    // The option list closed with ") ", and the filegroup clause when
    // wanted.
    QString IndexOptions(const TIndex& IItem, bool WithFileGroup, bool WithCompression) const;
    QStringList IndexOptionItems(const TIndex& IItem, bool WithCompression) const;
    QString Columns(const TIndex& IItem) const;
    QString IncludedColumns(const TIndex& IItem) const;
    // The comment, and the alert, for a columnstore index the target level
    // cannot hold.
    QString ColumnStoreNotSupported(const TIndex& IItem);

    QString UniqueConstraint(const TConstraint& CItem, const QString& Table, const QString& MappedOwner,
                             bool ForceInline);
    QString CheckConstraint(const TConstraint& CItem, const QString& Table, const QString& MappedOwner,
                            bool ForceInline);
    QString ConstraintOptions(const TConstraint& CItem) const;
    // The NOCHECK statement of a disabled check constraint, as rows of List.
    // Name: the constraint's name where the table is (a temporary one on
    // a rebuild's new table before it takes the table's name).
    void DisableCheck(const TConstraint& CItem, const QString& Table, const QString& Name, const QString& MappedOwner,
                      TStringList& List);
    // Appends Row to the standard list, after a "," on its last row unless
    // that row is empty or ends with one already.
    void AddInlineRow(const QString& Row);

    TSQLSvrScript& S;
};
