#pragma once

#include "model/fulltext_index.h"
#include "model/sqlserver/sqlserver_enums.h"

#include <QString>

class TDataMapList;

// One column of a SQL Server full-text index.
class TSQLFullTextColumn : public TFullTextColumn {
    Q_GADGET
    Q_PROPERTY(QString TypeCol MEMBER TypeCol)
    Q_PROPERTY(int Language MEMBER Language)
    Q_PROPERTY(bool Semantics MEMBER Semantics)

public:
    TSQLFullTextColumn() = default;

    // By ColName, ignoring case, in the locale's order; 0 unless both are
    // full-text columns.
    int SortFTColumn(const TPersistent* Item1, const TPersistent* Item2) const override;

    QString TypeCol;       // the type column of a document column
    int Language = 1033;   // a locale identifier
    bool Semantics = false;
};

// The full-text index of a SQL Server table or view.
class TSQLFullTextIndex : public TFullTextIndex {
    Q_GADGET
    Q_PROPERTY(QString UniqueIndex MEMBER UniqueIndex)
    // The stored flag; the inherited Active() tells whether a catalog is named.
    Q_PROPERTY(bool Active MEMBER IndexActive)
    Q_PROPERTY(TTrackChanges TrackChanges MEMBER TrackChanges)

public:
    TSQLFullTextIndex();

    // True when the index names a catalog.
    bool Active() const override { return !Catalog.isEmpty(); }
    // An index without a catalog cannot be carried over, except from MySQL,
    // whose indexes get the marker that the schema's SetFK replaces with a
    // catalog and key index.
    QString TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                     TDataMapList* FuncMapList) override;

    static QString MySQLCatalogMarker() { return QStringLiteral("**CVTFROMMYSQL**"); }

    QString UniqueIndex;   // the key index
    bool IndexActive = false;
    TTrackChanges TrackChanges = tcManual;
};

// SQL Server 2008: stoplists and the index's filegroup.
class TSQL2008FullTextIndex : public TSQLFullTextIndex {
    Q_GADGET
    Q_PROPERTY(QString Stoplist MEMBER Stoplist)
    Q_PROPERTY(QString FileGroup READ FileGroup WRITE SetFileGroup)
    Q_PROPERTY(bool StopListOff MEMBER StopListOff)

public:
    TSQL2008FullTextIndex() = default;

    // The filegroup, read as empty when it is the default one.
    QString FileGroup() const { return FFileGroup == DefaultFileGroup ? QString() : FFileGroup; }
    void SetFileGroup(const QString& Value) { FFileGroup = Value; }

    QString Stoplist;
    bool StopListOff = false;
    QString DefaultFileGroup;

private:
    QString FFileGroup;
};

// SQL Server 2012: search property lists.
class TSQL2012FullTextIndex : public TSQL2008FullTextIndex {
    Q_GADGET
    Q_PROPERTY(QString SearchPropertyList MEMBER SearchPropertyList)

public:
    TSQL2012FullTextIndex() = default;

    QString SearchPropertyList;
};

// Registers the full-text classes, parents first.
void RegisterSQLServerFullTextClasses();
