#include "model/sqlserver/sqlserver_classes.h"

void RegisterSQLServerClasses()
{
}
