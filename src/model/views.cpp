/*
 * Builds a view that owns three lists (indexes, columns, triggers) and finds extended properties
 * by the name of a sub-object. All three lookups share one private walk over the view's Properties
 * list, which keeps each property whose owner name equals the given name, in list order. The index
 * lookup repeats that walk once per index, so its result is grouped by index.
 */
#include "model/views.h"

#include "model/base_list.h"
#include "core/class_registry.h"
#include "model/column.h"
#include "model/index.h"
#include "model/list_helpers.h"
#include "model/trigger.h"
#include "model/list_kind.h"

TBaseView::TBaseView()
    : FIndexes(MakeList<TIndex>(ListKindName(lkIndexes))),
      FColumns(MakeList<TColumn>("VColumns")),
      FTriggers(MakeList<TTrigger>("Triggers"))
{
    SetObjectType(otView);
    Quoted = true;
}

TBaseView::~TBaseView() = default;

QString TBaseView::NoCompareList() const
{
    return TBaseDefinition::NoCompareList() + QStringLiteral(" Columns, ");
}

int TBaseView::Get_ObjectScriptPosition() const
{
    return 30;
}

void TBaseView::AppendPropertiesOf(const QString& SubPropName, TExtPropArray& Found) const
{
    const TBaseList& properties = *Properties();
    for (int i = 0; i < properties.Count(); ++i) {
        auto* prop = properties.ItemAs<TExtendedProperty>(i);
        if (prop && prop->OwnerName() == SubPropName) {
            Found.push_back(prop);
        }
    }
}

TExtendedProperty* TBaseView::GetExtendedProperty(const QString& SubPropName) const
{
    TExtPropArray found;
    AppendPropertiesOf(SubPropName, found);
    // Null when no property has that owner name; otherwise the first match in list order.
    return found.empty() ? nullptr : found.front();
}

TExtPropArray TBaseView::GetExtendedPropertyList(const QString& SubPropName) const
{
    TExtPropArray found;
    AppendPropertiesOf(SubPropName, found);
    return found;
}

TExtPropArray TBaseView::GetExtendedPropertyListForIndexes() const
{
    TExtPropArray found;
    for (int i = 0; i < FIndexes->Count(); ++i) {
        if (const auto* index = FIndexes->ItemAs<TIndex>(i)) {
            AppendPropertiesOf(index->IndexName(), found);
        }
    }
    return found;
}
