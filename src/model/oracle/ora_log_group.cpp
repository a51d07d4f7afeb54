/*
 * Builds a log group with its owned column list and sorts groups by name and columns by their
 * position as text. It keys groups by display name and registers both classes.
 */
#include "model/oracle/ora_log_group.h"

#include "model/list_helpers.h"

TOracleLogGroup::TOracleLogGroup() : FLogColumns(MakeList<TOracleLogColumn>("LogGroupColumns")) {}

TOracleLogGroup::~TOracleLogGroup() = default;

QString TOracleLogGroup::Get_SortValue() const
{
    return LogGroup;
}

QString TOracleLogGroup::GetDictName(const TPersistent* AObject) const
{
    return DisplayNameIfOf<TOracleLogGroup>(AObject);
}

QString TOracleLogColumn::Get_SortValue() const
{
    return QString::number(Position);
}

void RegisterOracleLogGroupClasses()
{
    RegisterClass<TOracleLogColumn>();
    RegisterClass<TOracleLogGroup>();
}
