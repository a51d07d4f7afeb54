/*
 * Builds the model objects and dependency records the script tests use. TScriptTestObjects owns
 * both, so the raw pointers it hands out live as long as the set.
 */
#include "script_test_objects.h"

#include "model/list_helpers.h"

TBaseObject* TScriptTestObjects::Object(const QString& Name, TObjectType Type)
{
    auto object = std::make_unique<TBaseObject>();
    object->SetOwner(QStringLiteral("dbo"));
    object->SetName(Name);
    object->SetObjectType(Type);
    FObjects.push_back(std::move(object));
    return FObjects.back().get();
}

void TScriptTestObjects::Refers(const QString& Referencing, const QString& Referenced, TDepType Type)
{
    auto record = std::make_unique<TDependency>();
    record->ReferencingName = QStringLiteral("dbo.") + Referencing;
    record->ReferencedName = QStringLiteral("dbo.") + Referenced;
    // IDs run 1, 2, 3 in call order, since each is the list's count before the add, plus one.
    record->ReferencingID = FRecords->Count() + 1;
    record->DependType = Type;
    FRecords->Add(std::move(record));
}

std::unique_ptr<TBaseList> TScriptTestObjects::NewDependentList()
{
    return std::make_unique<TDependentList>(QStringLiteral("Dependents"));
}

std::unique_ptr<TBaseList> TScriptTestObjects::NewMirrorList()
{
    return MakeMirrorList<TDependItem>("Items");
}

// IsDrop is passed on to each item's DisplayName; every item must be a TDependItem.
std::vector<QString> ItemNames(const TBaseList& AList, bool IsDrop)
{
    std::vector<QString> names;
    for (int i = 0; i < AList.Count(); ++i) {
        names.push_back(AList.ItemAs<TDependItem>(i)->DisplayName(IsDrop));
    }
    return names;
}
