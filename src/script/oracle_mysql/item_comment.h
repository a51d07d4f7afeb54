#pragma once

#include "model/base_table.h"
#include "model/constraint_object.h"
#include "model/extended_property.h"
#include "model/index.h"
#include "model/views.h"

// The comment a key, constraint or index keeps under its own name on the
// table or view it belongs to, shared by the Oracle and MySQL managers: an
// item dropped and made again gets it back. Nullptr for any other item or
// parent, or when there is none.
inline TExtendedProperty* ItemComment(const TBasicObject* Item, const TBasicObject* Parent)
{
    QString name;
    if (const auto* index = dynamic_cast<const TIndex*>(Item)) {
        name = index->IndexName();
    } else if (const auto* constraint = dynamic_cast<const TConstraintObject*>(Item)) {
        name = constraint->DisplayName();
    }
    if (name.isEmpty()) {
        return nullptr;
    }
    if (const auto* table = dynamic_cast<const TBaseTable*>(Parent)) {
        return table->GetExtendedProperty(name);
    }
    if (const auto* view = dynamic_cast<const TBaseView*>(Parent)) {
        return view->GetExtendedProperty(name);
    }
    return nullptr;
}
