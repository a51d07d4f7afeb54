#include "model/oracle/oracle_classes.h"

void RegisterOracleClasses()
{
}
