#pragma once

#include "model/base_object.h"
#include "model/index.h"
#include "model/sqlserver/sqlserver_enums.h"

#include <QString>

#include <memory>

class TBaseList;
class TDataMapList;
class TStringList;

// One promoted path of a selective XML index.
class TSQLXMLPath : public TBaseObject {
    Q_GADGET
    Q_PROPERTY(int PathID MEMBER PathID)
    Q_PROPERTY(int PathType MEMBER PathType)
    Q_PROPERTY(int XQ_MaxLen MEMBER XQ_MaxLen)
    Q_PROPERTY(int MaxLen MEMBER MaxLen)
    Q_PROPERTY(int Precision MEMBER Precision)
    Q_PROPERTY(int Scale MEMBER Scale)
    Q_PROPERTY(QString PathName MEMBER PathName)
    Q_PROPERTY(QString Path MEMBER Path)
    Q_PROPERTY(QString XQ_TypeDesc MEMBER XQ_TypeDesc)
    Q_PROPERTY(QString DataType MEMBER DataType)
    Q_PROPERTY(QString Collation MEMBER Collation)
    Q_PROPERTY(bool IsNode MEMBER IsNode)
    Q_PROPERTY(bool IsSingleton MEMBER IsSingleton)

public:
    TSQLXMLPath() = default;

    QString NoCompareList() const override;

    int PathID = 0;
    int PathType = 0;
    int XQ_MaxLen = 0;
    int MaxLen = 0;
    int Precision = 0;
    int Scale = 0;
    QString PathName;
    QString Path;
    QString XQ_TypeDesc;
    QString DataType;
    QString Collation;
    bool IsNode = false;
    bool IsSingleton = false;
};

// An index of a SQL Server 7.0 or 2000 table or view, and the base of the
// later levels' indexes. The XML and memory-optimised members are public
// here and published from the 2014 level on.
class TSQLIndex : public TIndex {
    Q_GADGET
    Q_PROPERTY(bool IsClustered MEMBER IsClustered)
    Q_PROPERTY(int FillFactor MEMBER FillFactor)
    Q_PROPERTY(bool PadIndex MEMBER PadIndex)
    Q_PROPERTY(bool NoRecompute MEMBER NoRecompute)
    Q_PROPERTY(bool IgnoreDupKey MEMBER IgnoreDupKey)
    Q_PROPERTY(bool Statistic MEMBER Statistic)
    Q_PROPERTY(bool Disabled MEMBER Disabled)
    Q_PROPERTY(QString IndexGroup READ IndexGroup WRITE SetIndexGroup)
    Q_PROPERTY(int IndexID MEMBER IndexID)

public:
    TSQLIndex();
    ~TSQLIndex() override;

    // A MySQL "PRIMARY" index waits for its table's name ("PK_" and the
    // table name).
    QString TransStr(const QString& Value, const QString& PropName, const TPersistent* ObjClass,
                     TDataMapList* FuncMapList) override;
    // An Oracle function index becomes a plain one; other Oracle kinds
    // cannot be carried over. A SQL Server source hands over IsPrimaryKey.
    int TransInt(int Value, const QString& PropName, const TPersistent* ObjClass,
                 TDataMapList* FuncMapList) override;

    // The promoted paths (TSQLXMLPath), owned.
    TBaseList* XMLPaths() const { return FXMLPaths.get(); }

    bool ConvFromColStoreIdx = false;
    int Bucket_count = 0;        // hash buckets of a memory-optimised hash index
    bool IsPrimaryKey = false;   // the index enforces the primary key
    int XML_Index_Type = 0;
    int XML_Path_ID = 0;
    int XML_Second_ID = -1;
    QString XML_Second_Name;
    QString XML_URI;
    QString XML_NS_Prefix;

private:
    std::unique_ptr<TBaseList> FXMLPaths;
};

// SQL Server 2005: row and page locks, included columns, XML indexes and
// partitioning.
class TSQL2005Index : public TSQLIndex {
    Q_GADGET
    Q_PROPERTY(bool AllowRowLocks MEMBER AllowRowLocks)
    Q_PROPERTY(bool AllowPageLocks MEMBER AllowPageLocks)
    Q_PROPERTY(TStringList* Included READ Included)
    Q_PROPERTY(QString XMLPrimaryIndex MEMBER XMLPrimaryIndex)
    Q_PROPERTY(QString XMLSecondaryType MEMBER XMLSecondaryType)
    Q_PROPERTY(QString PartitionCol MEMBER PartitionCol)

public:
    TSQL2005Index();
    ~TSQL2005Index() override;

    // Drops an index whose kind the level of this class lacks when it comes
    // from a higher SQL Server level.
    int TransInt(int Value, const QString& PropName, const TPersistent* ObjClass,
                 TDataMapList* FuncMapList) override;

    // The included columns, each in square brackets (a closing bracket in a
    // name doubled), joined with ", ".
    QString DisplayIncColumns() const;
    // Called by the file readers after loading: an XML index without a
    // primary XML index is itself the primary one. The result means nothing.
    Q_INVOKABLE bool FixUpSnapshot();

    // Orders indexes by kind (primary XML indexes after the others, their
    // secondary ones after them), then clustered before non-clustered, unique
    // before non-unique, then by name; indexes of other classes as
    // TIndex::SortIndex does.
    static int SortIndex(const TPersistent* Item1, const TPersistent* Item2);

    TStringList* Included() const { return FIncluded.get(); }

    bool AllowRowLocks = true;
    bool AllowPageLocks = true;
    QString XMLPrimaryIndex;    // the primary XML index a secondary one is built on
    QString XMLSecondaryType;   // the kind of a secondary XML index
    QString PartitionCol;

protected:
    // Whether this class's level has no room for an index of Kind whose XML
    // index type is XMLIndexType.
    virtual bool LevelLacks(TIndexType Kind, int XMLIndexType) const;

private:
    std::unique_ptr<TStringList> FIncluded;
};

// SQL Server 2008: filtered and spatial indexes and index partitions.
class TSQL2008Index : public TSQL2005Index {
    Q_GADGET
    Q_PROPERTY(QString FilterDefinition MEMBER FilterDefinition)
    Q_PROPERTY(TSpatialIndexType SpatialIndexType MEMBER SpatialIndexType)
    Q_PROPERTY(TBaseList* Partitions READ Partitions)
    Q_PROPERTY(double BoxXMin MEMBER BoxXMin)
    Q_PROPERTY(double BoxYMin MEMBER BoxYMin)
    Q_PROPERTY(double BoxXMax MEMBER BoxXMax)
    Q_PROPERTY(double BoxYMax MEMBER BoxYMax)
    Q_PROPERTY(TGridLevel Lvl1Grid READ Lvl1Grid WRITE SetLvl1Grid)
    Q_PROPERTY(TGridLevel Lvl2Grid READ Lvl2Grid WRITE SetLvl2Grid)
    Q_PROPERTY(TGridLevel Lvl3Grid READ Lvl3Grid WRITE SetLvl3Grid)
    Q_PROPERTY(TGridLevel Lvl4Grid READ Lvl4Grid WRITE SetLvl4Grid)
    Q_PROPERTY(int CellsPerObject MEMBER CellsPerObject)

public:
    TSQL2008Index();
    ~TSQL2008Index() override;

    int Get_ObjectScriptPosition() const override { return 35; }
    // A hash or clustered columnstore index of a 2014 or later class becomes
    // a plain index in a class without them; a MySQL source is remembered
    // for the warnings of SetTableView.
    int TransInt(int Value, const QString& PropName, const TPersistent* ObjClass,
                 TDataMapList* FuncMapList) override;
    // Binds the index to its table, gives an index of a 2008 or later table
    // its first partition, settles the XML index kind and completes a MySQL
    // spatial index with guessed defaults.
    void SetTableView(TPersistent* TableViewObject, TPersistent* OriginalObject) override;

    // The index partitions (TSQLTablePartition), owned.
    TBaseList* Partitions() const { return FPartitions.get(); }

    // The stored grid levels; while comparing, a level never set reads as
    // the server's default, glMedium.
    TGridLevel Lvl1Grid() const { return ComparedGrid(FGrids[0]); }
    TGridLevel Lvl2Grid() const { return ComparedGrid(FGrids[1]); }
    TGridLevel Lvl3Grid() const { return ComparedGrid(FGrids[2]); }
    TGridLevel Lvl4Grid() const { return ComparedGrid(FGrids[3]); }
    void SetLvl1Grid(TGridLevel Value) { FGrids[0] = Value; }
    void SetLvl2Grid(TGridLevel Value) { FGrids[1] = Value; }
    void SetLvl3Grid(TGridLevel Value) { FGrids[2] = Value; }
    void SetLvl4Grid(TGridLevel Value) { FGrids[3] = Value; }

    QString FilterDefinition;
    TSpatialIndexType SpatialIndexType = siNone;
    double BoxXMin = 0;
    double BoxYMin = 0;
    double BoxXMax = 0;
    double BoxYMax = 0;
    int CellsPerObject = 0;
    bool Optimize_for_sequential_key = false;

protected:
    bool LevelLacks(TIndexType Kind, int XMLIndexType) const override;

private:
    TGridLevel ComparedGrid(TGridLevel Stored) const;
    void AddFirstPartition();
    void CompleteMySQLSpatialIndex();
    void SetGuessedGeometryDefaults();
    // Whether one of the index's columns is named ColName, ignoring case.
    bool HasColumnNamed(const QString& ColName) const;

    std::unique_ptr<TBaseList> FPartitions;
    TGridLevel FGrids[4] = {glNotSet, glNotSet, glNotSet, glNotSet};
    // The map list of a conversion from MySQL, whose schema gets the
    // warnings; borrowed for the length of the conversion.
    const TDataMapList* FMySQLMapList = nullptr;
};

// Azure SQL Database of the first generation: no XML or columnstore indexes.
class TSQLAZIndex : public TSQL2008Index {
    Q_GADGET

public:
    TSQLAZIndex() = default;

protected:
    bool LevelLacks(TIndexType Kind, int XMLIndexType) const override;
};

// SQL Server 2012: nonclustered columnstore indexes.
class TSQL2012Index : public TSQL2008Index {
    Q_GADGET

public:
    TSQL2012Index() = default;

protected:
    bool LevelLacks(TIndexType Kind, int XMLIndexType) const override;
};

// Azure SQL Database V12: columnstore and hash indexes only on
// memory-optimised tables.
class TSQLAZ12Index : public TSQL2008Index {
    Q_GADGET

public:
    TSQLAZ12Index() = default;

    // Drops a columnstore or hash index unless its source table was a
    // memory-optimised V12 table.
    void SetTableView(TPersistent* TableViewObject, TPersistent* OriginalObject) override;
};

// SQL Server 2014: hash indexes of memory-optimised tables, clustered
// columnstore indexes and selective XML indexes.
class TSQL2014Index : public TSQL2012Index {
    Q_GADGET
    Q_PROPERTY(int Bucket_count MEMBER Bucket_count)
    Q_PROPERTY(bool IsPrimaryKey MEMBER IsPrimaryKey)
    Q_PROPERTY(int XML_Index_Type MEMBER XML_Index_Type)
    Q_PROPERTY(int XML_Path_ID MEMBER XML_Path_ID)
    Q_PROPERTY(int XML_Second_ID MEMBER XML_Second_ID)
    Q_PROPERTY(QString XML_Second_Name MEMBER XML_Second_Name)
    Q_PROPERTY(QString XML_URI MEMBER XML_URI)
    Q_PROPERTY(QString XML_NS_Prefix MEMBER XML_NS_Prefix)
    Q_PROPERTY(TBaseList* XMLPaths READ XMLPaths)

public:
    TSQL2014Index() = default;

    QString NoCompareList() const override;
    // A hash index of a memory-optimised table can carry the primary key.
    bool IsPK() const override;
};

// SQL Server 2019.
class TSQL2019Index : public TSQL2014Index {
    Q_GADGET
    Q_PROPERTY(bool Optimize_for_sequential_key MEMBER Optimize_for_sequential_key)

public:
    TSQL2019Index() = default;
};

// Registers TSQLXMLPath and the index classes, parents first.
void RegisterSQLServerIndexClasses();
