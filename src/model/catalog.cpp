/*
 * Sets up a catalog with an owned permissions list, its object type, the properties that
 * comparison skips, its script position and the script class that writes it.
 */
#include "model/catalog.h"

#include "model/base_list.h"
#include "core/class_registry.h"
#include "model/permission.h"
#include "model/list_kind.h"

// The registry class lets the list make TPermission items.
TCatalog::TCatalog()
    : FPermissions(std::make_unique<TBaseList>(QString::fromLatin1(ListKindName(lkPermissions)),
                                               &TClassRegistry::ClassOf(typeid(TPermission))))
{
    SetObjectType(otCatalog);
}

TCatalog::~TCatalog() = default;

QString TCatalog::NoCompareList() const
{
    return TBaseObject::NoCompareList() + QStringLiteral(" Path, Principal, ");
}

int TCatalog::Get_ObjectScriptPosition() const
{
    return 2;
}

QString TCatalog::ScriptClass() const
{
    return QStringLiteral("TSQLSvrCatalogScript");
}
