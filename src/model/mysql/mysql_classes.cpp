#include "model/mysql/mysql_classes.h"

void RegisterMySQLClasses()
{
}
