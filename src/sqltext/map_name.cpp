/*
 * Holds the schema-name pairs of one conversion in a TCollection built for TMapNameItem, so the
 * collection's Add creates that class and the casts here rely on it; FindSource scans the pairs in
 * order and returns the first whose source name matches ignoring case.
 */
#include "sqltext/map_name.h"

#include "core/class_registry.h"

TMapName::TMapName() : TCollection(TClassRegistry::ClassOf(typeid(TMapNameItem))) {}

TMapNameItem* TMapName::Add()
{
    return static_cast<TMapNameItem*>(TCollection::Add());
}

TMapNameItem* TMapName::Add(const QString& SrcName, const QString& TgtName)
{
    TMapNameItem* item = Add();
    item->SrcName = SrcName;
    item->TgtName = TgtName;
    return item;
}

TMapNameItem* TMapName::GetItem(int Index) const
{
    return static_cast<TMapNameItem*>(Items(Index));
}

const TMapNameItem* TMapName::FindSource(const QString& Name) const
{
    for (int i = 0; i < Count(); ++i) {
        const TMapNameItem* item = GetItem(i);
        if (item->SrcName.compare(Name, Qt::CaseInsensitive) == 0) {
            return item;
        }
    }
    return nullptr;
}

void RegisterMapNameClasses()
{
    RegisterClass<TMapNameItem>();
    RegisterClass<TMapName>();
}
