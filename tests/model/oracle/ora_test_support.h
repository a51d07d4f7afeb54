#pragma once

#include "core/class_registry.h"

#include <QStringList>
#include <QStringView>

// The published property names of a registered class, in reflection order;
// empty for an unknown class.
inline QStringList OraPublishedNames(QStringView ClassName)
{
    QStringList names;
    if (const TClassInfo* info = TClassRegistry::Find(ClassName)) {
        for (const TPropInfo& prop : info->Properties()) {
            names << prop.Name();
        }
    }
    return names;
}

// The published names of TBaseObject, which every named object starts with.
inline const QStringList OraBaseObjectNames = {"ID", "Name", "Owner", "ObjectType", "SystemObject", "Principal",
                                               "Modified"};
