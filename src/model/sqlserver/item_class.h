#pragma once

#include <QStringView>

class TBaseList;
class TClassInfo;

// The SQL Server constructors name the item classes of their lists (the
// per-level class matrix) by the registered names, which also reach the
// classes of the other SQL Server units.

// The registered class named Name; throws std::logic_error when there is
// none, since every model class is registered before the first object is
// made.
const TClassInfo& RequireClass(QStringView Name);

// Makes ClassName the item class of List.
void SetItemClass(TBaseList& List, QStringView ClassName);
