#pragma once

#include "model/sqlserver/sql_bases.h"
#include "model/sqlserver/sqlserver_enums.h"

#include <QByteArray>
#include <QString>

#include <memory>

// CLR assemblies, database schemas, partition functions and schemes, file
// groups, full-text stoplists, search property lists and plan guides.

// One file of an assembly: the assembly's DLL or a file added to it.
class TAssemblyFile : public TSQLBaseObject {
    Q_GADGET
    Q_PROPERTY(int ParentID MEMBER ParentID)
    Q_PROPERTY(QString Content MEMBER Content)

public:
    TAssemblyFile();

    QString NoCompareList() const override;
    QString ScriptClass() const override;

    int ParentID = 0;       // the assembly's ID
    QString Content;        // the file as text
    QByteArray ContentData; // the file's bytes
};

class TAssembly : public TSQLDefinition {
    Q_GADGET
    Q_PROPERTY(TAccessLevel Access MEMBER Access)
    Q_PROPERTY(bool Visible MEMBER Visible)
    Q_PROPERTY(TBaseList* Files READ Files)

public:
    // Permissions hold TSQL2005Permission entries.
    TAssembly();
    ~TAssembly() override;

    int Get_ObjectScriptPosition() const override { return 9; }
    QString ScriptClass() const override;

    // "Assembly Files" of TAssemblyFile, owned.
    TBaseList* Files() const { return FFiles.get(); }

    TAccessLevel Access = alSafe;
    bool Visible = false;
    QString Clr_Name;
    bool HasTrustedListing = true;

private:
    std::unique_ptr<TBaseList> FFiles;
};

// A schema of the database as an object of its own.
class TDBSchema : public TSQLDefinition {
    Q_GADGET
    Q_PROPERTY(QString SchemaName MEMBER SchemaName)

public:
    TDBSchema();

    QString NoCompareList() const override;
    int Get_ObjectScriptPosition() const override { return 3; }
    QString ScriptClass() const override;

    QString SchemaName;
};

class TPartitionFunction : public TSQLDefinition {
    Q_GADGET
    Q_PROPERTY(bool RightBoundary MEMBER RightBoundary)
    Q_PROPERTY(QString RangeList MEMBER RangeList)
    Q_PROPERTY(TBaseList* Params READ Params)

public:
    TPartitionFunction();
    ~TPartitionFunction() override;

    int Get_ObjectScriptPosition() const override { return 6; }
    QString ScriptClass() const override;

    // "Partition Function Param" of TSQLParamColumn, owned.
    TBaseList* Params() const { return FParams.get(); }

    bool RightBoundary = false;   // RANGE RIGHT
    QString RangeList;            // the boundary values as text

private:
    std::unique_ptr<TBaseList> FParams;
};

class TPartitionScheme : public TSQLDefinition {
    Q_GADGET
    Q_PROPERTY(QString FunctionName MEMBER FunctionName)
    Q_PROPERTY(QString FileGroups MEMBER FileGroups)

public:
    TPartitionScheme();

    QString NoCompareList() const override;
    int Get_ObjectScriptPosition() const override { return 7; }
    QString ScriptClass() const override;

    QString FunctionName;
    QString FileGroups;   // the file group list as text
};

// A file group; the schema keeps these in a hidden list.
class TSQLFileSpace : public TSQLBaseObject {
    Q_GADGET
    Q_PROPERTY(QString TypeCode MEMBER TypeCode)
    Q_PROPERTY(bool IsDefault MEMBER IsDefault)
    Q_PROPERTY(bool IsSystem MEMBER IsSystem)

public:
    TSQLFileSpace() = default;

    QString ScriptClass() const override;

    QString TypeCode;
    bool IsDefault = false;
    bool IsSystem = false;
};

// One word a full-text stoplist adds or drops.
class TSQLStopword : public TSQLBaseObject {
    Q_GADGET
    Q_PROPERTY(QString Word MEMBER Word)
    Q_PROPERTY(QString Language MEMBER Language)
    Q_PROPERTY(int LanguageID MEMBER LanguageID)
    Q_PROPERTY(bool Dropped MEMBER Dropped)
    Q_PROPERTY(QString OwnerName MEMBER OwnerName)

public:
    TSQLStopword();

    int Get_ObjectScriptPosition() const override { return 19; }
    QString ScriptClass() const override;

    QString Word;
    QString Language;
    int LanguageID = 0;
    bool Dropped = false;
    QString OwnerName;
};

class TSQLStoplist : public TSQLDefinition {
    Q_GADGET
    Q_PROPERTY(bool UseSystemList MEMBER UseSystemList)
    Q_PROPERTY(TBaseList* AddedStopwords READ AddedStopwords)
    Q_PROPERTY(TBaseList* DeletedStopwords READ DeletedStopwords)

public:
    TSQLStoplist();
    ~TSQLStoplist() override;

    int Get_ObjectScriptPosition() const override { return 18; }
    QString ScriptClass() const override;

    // "Added Stopword" and "Deleted Stopword" of TSQLStopword, owned.
    TBaseList* AddedStopwords() const { return FAddedStopwords.get(); }
    TBaseList* DeletedStopwords() const { return FDeletedStopwords.get(); }

    // Both lists by language number and word, compared as one text in the
    // locale's order ignoring case, so 1033 comes before 999.
    void SortWords();
    static int SortStopword(const TPersistent* Item1, const TPersistent* Item2);

    bool UseSystemList = false;

private:
    std::unique_ptr<TBaseList> FAddedStopwords;
    std::unique_ptr<TBaseList> FDeletedStopwords;
};

class TSearchPropertyItem : public TSQLBaseObject {
    Q_GADGET
    Q_PROPERTY(QString PropertySetGUID MEMBER PropertySetGUID)
    Q_PROPERTY(int PropertyIntID MEMBER PropertyIntID)
    Q_PROPERTY(QString Description MEMBER Description)

public:
    TSearchPropertyItem() = default;

    int Get_ObjectScriptPosition() const override { return 17; }
    QString ScriptClass() const override;

    QString PropertySetGUID;
    int PropertyIntID = 0;
    QString Description;
};

class TSearchPropertyList : public TSQLBaseObject {
    Q_GADGET
    Q_PROPERTY(TBaseList* SearchProperties READ SearchProperties)

public:
    // Permissions hold TSQLPermission entries.
    TSearchPropertyList();
    ~TSearchPropertyList() override;

    int Get_ObjectScriptPosition() const override { return 17; }
    QString ScriptClass() const override;

    // "Search Properties" of TSearchPropertyItem, owned.
    TBaseList* SearchProperties() const { return FSearchProperties.get(); }

private:
    std::unique_ptr<TBaseList> FSearchProperties;
};

class TSQLPlanGuide : public TSQLDefinition {
    Q_GADGET
    Q_PROPERTY(bool Disabled MEMBER Disabled)
    Q_PROPERTY(QString Query MEMBER Query)
    Q_PROPERTY(TScopeType ScopeType MEMBER ScopeType)
    Q_PROPERTY(QString ScopeObject MEMBER ScopeObject)
    Q_PROPERTY(QString ScopeBatch MEMBER ScopeBatch)
    Q_PROPERTY(QString Parameters MEMBER Parameters)
    Q_PROPERTY(QString Hints MEMBER Hints)

public:
    TSQLPlanGuide();

    int Get_ObjectScriptPosition() const override { return 49; }
    QString ScriptClass() const override;

    bool Disabled = false;
    QString Query;
    TScopeType ScopeType = stObject;
    QString ScopeObject;
    QString ScopeBatch;
    QString Parameters;
    QString Hints;
};

void RegisterSQLServerStorageClasses();
