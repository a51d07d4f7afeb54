/*
 * Writes a connection's schema list so that each name reads back whole, and tests a name against
 * that list without regard to case.
 */
#include "project/schema_include_list.h"

#include "core/sql_literals.h"
#include "project/connection.h"

#include <algorithm>

namespace {

// Whether a name must be enclosed in "'" to come back whole from the list.
bool SchemaIncludeNeedsQuotes(const QString& Name)
{
    // For example "a,b", "O'Neil" and " x" are quoted, while "HR" stays plain.
    return Name.contains(u',') || Name.contains(u'\'') || Name != Name.trimmed();
}

} // namespace

void SetSchemaToIncludeNames(TBaseConnection& Connection, const QStringList& Names)
{
    QStringList entries;
    for (const QString& name : Names) {
        // QuoteSqlString encloses the name in "'" and doubles its quotes, as the header describes,
        // so the "," joins below cannot split a quoted name.
        entries.append(SchemaIncludeNeedsQuotes(name) ? QuoteSqlString(name, true) : name);
    }
    Connection.SetSchemaToInclude(entries.join(u','));
}

bool SchemaIsIncluded(const TBaseConnection& Connection, const QString& Name)
{
    const QStringList names = Connection.SchemaToIncludeNames();
    return std::any_of(names.cbegin(), names.cend(),
                       [&Name](const QString& Included) { return Included.compare(Name, Qt::CaseInsensitive) == 0; });
}
