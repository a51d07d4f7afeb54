#pragma once

#include "model/base_list.h"
#include "model/basic_object.h"
#include "core/persistent.h"
#include "project/compare_result_enums.h"

#include <QString>

#include <memory>

class TStringList;

// The filter text of a status: "Same", "Not in Source", "Not in Target",
// "Different", "Cols Different"; "ERROR - NO STATUS" for any other value.
QString ObjectStatusText(int Status);

// The outcome for one pair of matched objects, or for an object found on one
// side only. The compared objects belong to their schemas; the sub-results
// of the parts that differ belong to the result unless it is a copy that
// shares another result's.
class TCompareResult : public TPersistent {
    Q_GADGET
    Q_PROPERTY(TObjectStatus Status MEMBER Status)
    Q_PROPERTY(TBasicObject* Source READ Source WRITE AdoptSource)
    Q_PROPERTY(TBasicObject* Target READ Target WRITE AdoptTarget)
    Q_PROPERTY(bool Selected READ Selected WRITE SetSelected)
    Q_PROPERTY(bool ColumnModified MEMBER ColumnModified)
    Q_PROPERTY(bool ConstraintModified MEMBER ConstraintModified)
    Q_PROPERTY(bool IndexModified MEMBER IndexModified)
    Q_PROPERTY(bool CheckConstraintModified MEMBER CheckConstraintModified)
    Q_PROPERTY(bool FKModified MEMBER FKModified)
    Q_PROPERTY(bool SubPropertyModified MEMBER SubPropertyModified)
    Q_PROPERTY(bool DefinitionModified MEMBER DefinitionModified)
    Q_PROPERTY(bool ForceDropCreate MEMBER ForceDropCreate)
    Q_PROPERTY(QString ModFieldsList MEMBER ModFieldsList)
    Q_PROPERTY(TBaseList* Properties READ Properties)
    Q_PROPERTY(bool StopAutoMap MEMBER StopAutoMap)

public:
    TCompareResult();
    ~TCompareResult() override;

    // Copies the state of another result, its compared objects by reference;
    // never its sub-results or its copy, mapping and auto-map flags. Any
    // other Source changes nothing.
    virtual void Assign(const TPersistent* Source);

    // The compared objects; either may be nullptr. SetSource and SetTarget
    // only refer to an object a schema owns, while the Adopt forms (used by
    // readers and copiers, which make the object for the result) take
    // ownership.
    TBasicObject* Source() const { return FSource; }
    TBasicObject* Target() const { return FTarget; }
    void SetSource(TBasicObject* Value);
    void SetTarget(TBasicObject* Value);
    void AdoptSource(TBasicObject* Value);
    void AdoptTarget(TBasicObject* Value);

    bool Selected() const { return FSelected; }
    void SetSelected(bool Value) { FSelected = Value; }

    // The sub-results (TCompareResultGroup) of the object's parts.
    TBaseList* Properties() const { return FProperties; }
    // Makes this result a copy sharing From's sub-results, which must outlive
    // it; its own are freed.
    void ShareProperties(const TCompareResult& From);
    bool IsACopy() const { return FIsACopy; }

    // "Equal", "Not in Source", "Not in Target", "Modified" or "Column order
    // Different"; empty for any other status.
    QString StatusName() const;

    TObjectStatus Status = osSame;
    bool FForceTableRecreate = false;
    bool CheckConstraintModified = false;
    bool ConstraintModified = false;
    bool IndexModified = false;
    bool ColumnModified = false;
    bool SubPropertyModified = false;
    TCompareResult* FResultParent = nullptr;   // the result this one is a sub-result of; not owned
    bool DefinitionModified = false;
    QString ModFieldsList;                     // the properties found different
    bool FScriptSelected = false;              // set by script planning
    bool FGenRecreate = false;
    TObjectStatus FGenStatus = osSame;         // status decided by script planning
    bool ForceDropCreate = false;
    bool FIsComputedAlter = false;
    bool FIsMapped = false;
    bool FKModified = false;
    bool StopAutoMap = false;
    // A target-only result of a list the source's loader could not read
    // completely: the object may exist in the source after all, so the
    // result stays unselected and planning never drops its object.
    bool FromIncompleteList = false;
    // Held back as above and not chosen by the user since: its object stays.
    bool HeldBack() const { return FromIncompleteList && Status == osAdded && !Selected(); }

private:
    TBasicObject* FSource = nullptr;
    TBasicObject* FTarget = nullptr;
    std::unique_ptr<TBasicObject> FOwnedSource;
    std::unique_ptr<TBasicObject> FOwnedTarget;
    bool FSelected = false;
    std::unique_ptr<TBaseList> FOwnedProperties;
    TBaseList* FProperties;
    bool FIsACopy = false;
};

// The results of one object kind, with the totals the views show.
class TCompareResultGroup : public TPersistent {
    Q_GADGET
    Q_PROPERTY(QString ObjectType MEMBER ObjectType)
    Q_PROPERTY(int ObjectTypeID MEMBER ObjectTypeID)
    Q_PROPERTY(TBaseList* Results READ Results)
    Q_PROPERTY(bool Modified MEMBER Modified)
    Q_PROPERTY(bool ColNamesList MEMBER ColNamesList)
    Q_PROPERTY(bool NotSupportedGroup MEMBER NotSupportedGroup)

public:
    TCompareResultGroup();
    ~TCompareResultGroup() override;

    // The results (TCompareResult), owned; the list is named "CompareResults".
    TBaseList* Results() const { return FResults.get(); }
    TCompareResult* Result(int Index) const;

    // Recounts the totals from the results' statuses. Every status but
    // osSame counts as different, column-order differences included.
    void CalcTotals();
    int GetResultCount() const;
    // Some object exists on one side only.
    bool HasColDifference() const;

    int TotalDifferent() const { return FTotalDifferent; }
    int TotalNotInTarget() const { return FTotalNotInTarget; }
    int TotalNotInSource() const { return FTotalNotInSource; }
    int TotalSame() const { return FTotalSame; }
    int TotalModified() const { return FTotalModified; }

    QString ObjectType;             // the text of the object kind
    bool Modified = false;
    bool FExpanded = false;
    bool ColNamesList = false;      // the group lists column names
    int ObjectTypeID = 0;           // the object kind
    bool NotSupportedGroup = false; // the target does not support the kind; never a difference

private:
    std::unique_ptr<TBaseList> FResults;
    int FTotalDifferent = 0;
    int FTotalNotInTarget = 0;
    int FTotalNotInSource = 0;
    int FTotalSame = 0;
    int FTotalModified = 0;
};

// The outcome of one schema comparison: one group per object kind.
class TCompareResults : public TPersistent {
    Q_GADGET
    Q_PROPERTY(TBaseList* ResultGroups READ ResultGroups)

public:
    TCompareResults();
    ~TCompareResults() override;

    // The groups (TCompareResultGroup), owned.
    TBaseList* ResultGroups() const { return FResultGroups.get(); }
    TCompareResultGroup* Group(int Index) const;

    // Some result outside the not-supported groups differs in its status or
    // its planned status; a difference in column order alone does not count.
    bool HasDifference() const;
    // The differing results, as HasDifference counts them, that are
    // selected or not selected.
    int TotalSelected() const;
    int TotalNotSelected() const;
    // Frees every group; true when the list is empty afterwards.
    bool ClearList();

    // The comparison's log lines, owned once set; nullptr until then.
    TStringList* LogFile() const { return FLogFile.get(); }
    void SetLogFile(std::unique_ptr<TStringList> Value);

private:
    template <class TVisit>
    void ForEachDifference(TVisit Visit) const;

    std::unique_ptr<TBaseList> FResultGroups;
    std::unique_ptr<TStringList> FLogFile;
};

// Registers the classes of the schema and data comparison results.
void RegisterCompareResultClasses();
