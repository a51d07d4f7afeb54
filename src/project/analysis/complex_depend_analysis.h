#pragma once

#include "core/persistent.h"
#include "core/run_control.h"
#include "model/definition_enums.h"
#include "sqltext/cvt_type.h"

#include <QSet>
#include <QString>

#include <memory>

class TBaseDependencyExtract;
class TBaseList;
class TBaseObject;
class TBaseSchema;
class TMapList;
class TOptions;
class TSchema;
class TStringList;
class TStringListEx;

// Finds which object of a loaded schema depends on which, from the objects'
// SQL text rather than from the server's catalog, and hands the result to the
// schema as its ComplexDependencyList (object on object) and its
// SchemaDependList (object on the database schema that owns it). The script
// planner orders its scripts by these lists.
//
// It lives above the model because the extractor it chooses depends on the
// project's load options. One analysis serves one Load: set CvtTo (and
// CvtFrom) first, then Load, then read ErrMsg.
//
// Failures never reach the caller: each step catches its own exceptions and
// keeps its label and the message in ErrMsg. Every failure is also left as a
// warning among the schema's alerts, so that a partly failed analysis (Load
// may still answer true) cannot silently leave dependencies out of a
// script's order. Only running out of memory passes through.
class TComplexDependAnalysis : public TPersistent {
    Q_GADGET

public:
    TComplexDependAnalysis();
    ~TComplexDependAnalysis() override;

    // The dialect of the schema: ctMySQL for a MySQL schema, ctOracle for an
    // Oracle one. CvtFrom only decides whether the defaults and rules of
    // user-defined types are recorded (only for ctSqlSvr).
    TCvtType CvtTo() const { return FCvtTo; }
    void SetCvtTo(TCvtType Value) { FCvtTo = Value; }
    TCvtType CvtFrom() const { return FCvtFrom; }
    void SetCvtFrom(TCvtType Value) { FCvtFrom = Value; }

    // The last failure: its label and the exception's message; empty when
    // nothing failed.
    QString ErrMsg() const { return FErrMsg; }

    // Analyses ASchema. True when the analysis ran to its end: the two
    // dependency lists then belong to the schema (ErrMsg may still tell of a
    // step that failed on the way). False when extraction or resolution
    // failed; the schema's lists are then left as they were. LoadOptions
    // chooses the legacy extractor (nullptr: the current one); MapList is
    // accepted for the callers' sake and not used.
    bool Load(TSchema* ASchema, const TOptions* LoadOptions, const TMapList* MapList);

    // A new extractor for one text, in the CvtTo dialect: the Oracle
    // extractor for ctOracle, else the legacy one when the load options ask
    // for it, else the current one.
    virtual std::unique_ptr<TBaseDependencyExtract> GenerateDA() const;

    // Moves the dependencies the loader read from the server (the schema's
    // DependencyList) into DependList, freeing each one whose pair of names
    // (ignoring case) DependList holds already; the server list ends empty.
    // Only while Load runs.
    void MergeSchemaDeplist();

    // The lists being built; nullptr outside Load.
    TBaseList* DependList() const { return FDependList.get(); }
    TBaseList* SchemaDList() const { return FSchemaDList.get(); }

    // The analysis's own checkpoints, kept without a lock on the thread
    // that runs it and moved into MovedTraceList when its work ends.
    TTraceLog THLog;

protected:
    // The steps of Load. Each catches its own exceptions, keeps its label in
    // ErrMsg and answers false (the routines that answer) or goes on.

    // Adds each object of Objects to List under its name (Oracle: its quoted
    // name in upper case); with Sort the list ends sorted, ignoring case.
    virtual void LoadNames(TStringListEx& List, const TBaseList* Objects, bool Sort);
    // A dtSchema record of each object on the database schema that owns it.
    virtual void AddSchemaDependencies(const TBaseList* Objects);
    // Extracts the references of every object's definition.
    virtual bool ProcessSchemaList(const TBaseList* Objects);
    // Extracts the references of each table (from a text composed of what
    // its members name) and of its triggers.
    virtual bool ProcessTableList(const TBaseList* Tables);
    // Records a dtStd dependency for each reference found in Names, then
    // (with Tables) the dependencies the model holds by reference.
    virtual bool ResolveNames(TStringListEx& References, const TStringListEx& Names, const TBaseList* Types,
                              const TBaseList* Tables);
    // The dependencies of partition schemes, sequences, package bodies and
    // roles, looked up by the names they hold.
    virtual bool ResolveObjects(const TStringListEx& Names, const TBaseList* Objects);
    virtual void AddRoleSchemaDependencies();
    virtual void RemoveDuplicates();

private:
    struct TNameLists;

    bool RunStages();
    void LoadNameLists();
    void Load2005NameLists();
    bool ExtractReferences();
    void SortReferenceLists();
    bool ResolveReferences();
    bool ResolveServerObjects();
    void HandOver();
    void RestoreServerRecords();

    QString ComposeTableText(const TBaseObject& Table) const;
    void Extract(TBaseObject* Object, const QString& Text);
    void CollectReferences(TBaseObject* Object, TBaseDependencyExtract& Extractor);
    void AddReferences(TStringListEx& List, const TStringList& Names, TBaseObject* Object);

    QString ReferenceKey(const QString& Name, const TBaseObject* Referring) const;
    TBaseObject* LookUp(const TStringListEx& Names, const QString& Key) const;
    TBaseObject* FindUDT(const TBaseList* Types, const QString& Key) const;
    bool SameObject(const TBaseObject* A, const TBaseObject* B) const;
    void RecordTableReferences(const TBaseList* Tables, const TBaseList* Types);
    void RecordTypeBindings(const TBaseList* Types);

    // The recording rule: records whether or not the record was kept.
    void Record(const TBaseObject* Referencing, const TBaseObject* Referenced, TDepType Kind);
    void RecordByID(const TBaseObject* Referencing, int ReferencedID, const QString& ReferencedName, TDepType Kind);
    void RecordSchema(const TBaseObject* Object, const TBaseObject* DBSchema);
    void AddRecord(TBaseList& List, int RefingKey, const QString& RefingName, int RefedKey, const QString& RefedName,
                   TDepType Kind, const TBaseObject* Referencing, const TBaseObject* Referenced);

    int KeyOf(int ID, const QString& Name) const;
    QString NameOf(const TBaseObject& Object) const;
    QString ListNameOf(const TBaseObject& Object) const;

    void Fail(const char* Label, const std::exception& Error);

    TSchema* FSchema = nullptr;
    TBaseSchema* FBaseSchema = nullptr;
    const TOptions* FLoadOptions = nullptr;
    TCvtType FCvtTo = ctSqlSvr;
    TCvtType FCvtFrom = ctSqlSvr;
    QString FErrMsg;
    std::unique_ptr<TBaseList> FDependList;
    std::unique_ptr<TBaseList> FSchemaDList;
    std::unique_ptr<TNameLists> FLists;
    // The server's records MergeSchemaDeplist moved into FDependList.
    QSet<const TPersistent*> FMerged;
};
