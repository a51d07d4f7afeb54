#pragma once

#include "model/basic_object.h"
#include "model/definition_enums.h"

#include <QString>

class TBaseList;
class TBaseObject;

// One dependency between two schema objects: the referencing object uses
// the referenced one.
class TDependency : public TBasicObject {
    Q_GADGET
    Q_PROPERTY(int ParentID MEMBER ParentID)
    Q_PROPERTY(int DependencyID MEMBER DependencyID)
    Q_PROPERTY(int ReferencingID MEMBER ReferencingID)
    Q_PROPERTY(QString ReferencingName MEMBER ReferencingName)
    Q_PROPERTY(int ReferencedID MEMBER ReferencedID)
    Q_PROPERTY(QString ReferencedName MEMBER ReferencedName)
    Q_PROPERTY(TDepType DependType MEMBER DependType)
    Q_PROPERTY(bool Ignore MEMBER Ignore)

public:
    TDependency() = default;

    // The two IDs in decimal.
    QString RefedAsStr() const;
    QString RefingAsStr() const;

    int ParentID = 0;
    int DependencyID = 0;
    int ReferencingID = 0;
    QString ReferencingName;
    int ReferencedID = 0;
    QString ReferencedName;
    TDepType DependType = dtStd;
    bool Ignore = false;

    // The two objects once resolved; not owned.
    TBaseObject* ReferencedObject = nullptr;
    TBaseObject* ReferencingObject = nullptr;
};

// Order a list of dependency records by referencing, then referenced ID; or
// by referencing, then referenced name, compared by character code. Other
// entries count as IDs 0 and empty names. A nil list is left alone.
void SortDependencyIDList(TBaseList* AList);
void SortDependencyNameList(TBaseList* AList);
