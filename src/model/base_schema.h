#pragma once

#include "model/base_list.h"
#include "model/definition_enums.h"
#include "model/key_enums.h"
#include "sqltext/model_enums.h"
#include "model/schema.h"

#include <QString>

#include <functional>
#include <memory>

class TBaseObject;
class TDataMapList;
class TStringList;

// Called by TBaseSchema::BaseListLoop for each visible object list; false
// stops the walk.
using TListProcessFunc = std::function<bool(TBaseList* List, void* Item2, void* Item3)>;

// The server-independent schema: the object lists every server has, the
// function map list of a conversion into this schema, and the operations
// loaders, comparisons and windows use on any schema. Each server's schema
// class changes the lists' item classes, adds lists and refines these.
class TBaseSchema : public TSchema {
    Q_GADGET
    Q_PROPERTY(TBaseList* Tables READ GetTables)
    Q_PROPERTY(TBaseList* Views READ GetViews)
    Q_PROPERTY(TBaseList* Procedures READ Procedures)
    Q_PROPERTY(TBaseList* Functions READ Functions)

public:
    TBaseSchema();
    ~TBaseSchema() override;

    // The owned object lists.
    TBaseList* Tables() const { return GetTables(); }
    TBaseList* Views() const { return GetViews(); }
    TBaseList* Procedures() const { return FProcedures.get(); }
    TBaseList* Functions() const { return FFunctions.get(); }
    TBaseList* Synonyms() const { return FSynonyms.get(); }
    TBaseList* DDLTriggers() const { return FDDLTriggers.get(); }
    TBaseList* Catalogs() const { return FCatalogs.get(); }
    TBaseList* UDTs() const { return FUDTs.get(); }
    TBaseList* Users() const { return FUsers.get(); }
    TBaseList* Roles() const { return FRoles.get(); }
    TBaseList* Sequences() const { return FSequences.get(); }

    // The lists of tables and views; a server's schema may answer others.
    virtual TBaseList* GetTables() const;
    virtual TBaseList* GetViews() const;

    // Per table: columns by position, constraints, foreign keys, extended
    // properties, permissions and full-text columns. Indexes keep their order.
    void SortTables() override;
    // Each view's indexes.
    virtual void SortViews();
    // Procedures by name, then owner.
    virtual void SortProcedures();
    // The properties and permissions of each definition in AList.
    static void SortPermsAndProps(TBaseList* AList);

    // Empties every list but Sequences for a reload; false when an error
    // stopped it.
    virtual bool ClearLists();
    // The image of a list in the object tree, by its exact list name; -1 for
    // an unknown name.
    virtual int ListImageIndex(const QString& ListName) const;
    // The trigger list of a table; nullptr for anything else.
    virtual TBaseList* TriggersForObject(TBaseObject* Find) const;
    virtual bool AssignTriggers(TBaseObject* Find, TBaseList* TrigList);
    // A new, empty list of schema names for the caller.
    virtual std::unique_ptr<TStringList> GetSchemaList() const;
    // Links each column of a user-defined type to that type in UDTs (only
    // when KeepUDT is set). Always true.
    virtual bool AssignUDTToObjects(bool KeepUDT);
    // Binds every foreign key to the table it refers to (by name where the
    // key was loaded by names, else by ID; nullptr when that table is not
    // here), then the typed columns to their types. SourceObject, the
    // schema this one was converted from, is not needed here.
    Q_INVOKABLE virtual void SetFK(TPersistent* SourceObject);

    // The object of SrchList with Value's name and owner (MapOwnerName when
    // given, in place of Value's owner), ignoring letter case when asked;
    // nullptr when there is none.
    virtual TBaseObject* FindActualSchemaObject(const TBaseObject* Value, const TBaseList* SrchList,
                                                bool IgnoreCase, const QString& MapOwnerName) const;
    // The list that holds objects of ValueType; nullptr for other kinds.
    virtual TBaseList* GetSearchList(TObjectType ValueType) const;
    virtual TBaseObject* FindSchemaObject(const TBaseObject* Value, TObjectType ValueType, bool IgnoreCase,
                                          const QString& MapOwnerName) const;
    virtual TBaseObject* FindTable(const TBaseObject* Value, bool IgnoreCase, const QString& MapOwnerName) const;
    // Searches tables, views, procedures, functions, types, users and roles
    // in that order.
    virtual TBaseObject* FindAnyObject(const TBaseObject* Value, bool IgnoreCase,
                                       const QString& MapOwnerName) const;

    // IDs 0, 1 and 2 belong to the schema itself.
    bool ObjectIDPartofSchema(int ID) const override;

    // Calls ProcessFunc for each published, stored object list of the schema
    // whose IsVisible is set, in reflection order; false as soon as a call
    // answers false.
    bool BaseListLoop(const TListProcessFunc& ProcessFunc, void* Item2, void* Item3) const;

    // Enumeration values as identifiers; empty for a value without a text.
    // Action and protect codes are read from their low byte.
    static QString CvtActions(int Value);
    static QString CvtProtect(int Value);
    static QString CvtIndexType(TIndexType Value);
    static QString CvtConstraintType(TConstraintType Value);
    static QString CvtSortDirection(TSortDirection Value);
    static QString CvtReferentialAction(TReferentialAction Value);
    static QString CvtProcedureType(TProcedureType Value);
    static QString CvtFunctionType(TFunctionType Value);
    static QString CvtTriggerType(TTriggerType Value);
    static QString CvtTriggerOwner(TTriggerOwner Value);
    static QString CvtUDTType(TUDTType Value);
    static QString CvtUserType(TUserType Value);

    bool SortColsByName = false;
    bool AllowSysSchema = false;

private:
    void BindForeignKeys();

    std::unique_ptr<TDataMapList> FFunctionMap;
    std::unique_ptr<TBaseList> FCatalogs;
    std::unique_ptr<TBaseList> FTables;
    std::unique_ptr<TBaseList> FViews;
    std::unique_ptr<TBaseList> FProcedures;
    std::unique_ptr<TBaseList> FFunctions;
    std::unique_ptr<TBaseList> FUDTs;
    std::unique_ptr<TBaseList> FUsers;
    std::unique_ptr<TBaseList> FRoles;
    std::unique_ptr<TBaseList> FSynonyms;
    std::unique_ptr<TBaseList> FSequences;
    std::unique_ptr<TBaseList> FDDLTriggers;
};
