#pragma once

#include "model/base_list.h"
#include "model/base_object.h"
#include "model/dependency.h"
#include "script/depender.h"

#include <QString>

#include <memory>
#include <vector>

// Named objects, dependency records and item lists for the script layer's
// tests: each object is a plain named model object, displayed "owner.name".
class TScriptTestObjects {
public:
    // An object displayed as "dbo.<Name>"; the set keeps it.
    TBaseObject* Object(const QString& Name, TObjectType Type = otView);
    // A record "Referencing uses Referenced" for the list the set keeps.
    void Refers(const QString& Referencing, const QString& Referenced, TDepType Type = dtStd);
    TBaseList& Records() { return *FRecords; }

    // An owning list of script items, as the make-script engine hands out.
    static std::unique_ptr<TBaseList> NewDependentList();
    // A list of items that does not own them, as the drop and create lists.
    static std::unique_ptr<TBaseList> NewMirrorList();

private:
    std::vector<std::unique_ptr<TBaseObject>> FObjects;
    std::unique_ptr<TBaseList> FRecords = std::make_unique<TBaseList>(QStringLiteral("Dependents"));
};

// The display names of the items of a list, in order, for the given pass.
std::vector<QString> ItemNames(const TBaseList& AList, bool IsDrop);
