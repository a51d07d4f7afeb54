/*
 * Builds the SELECT text for a table or view. The script manager supplies a script writer for the
 * object, and the name is quoted by that writer when it belongs to one of the three known
 * dialects. Select is then put in front of the name. An unknown writer, an empty name or any
 * std::exception other than bad_alloc gives an empty result.
 */
#include "ui/schema/details_data_query.h"

#include "model/base_object.h"
#include "script/base_script.h"
#include "script/oracle_mysql/mysql_script.h"
#include "script/oracle_mysql/ora_script.h"
#include "script/script_manager.h"
#include "script/sqlserver/sql_svr_script.h"

#include <exception>
#include <new>

namespace {

// The writers have different signatures, so each known type is tried in turn; any other writer
// gives an empty name.
QString QuotedObjectName(TBaseScript& Script, const TBaseObject& Object)
{
    if (auto* sqlServer = dynamic_cast<TSQLSvrScript*>(&Script)) {
        return sqlServer->ObjectScriptName(&Object);
    }
    if (auto* mySql = dynamic_cast<TMySQLScript*>(&Script)) {
        return mySql->ObjectScriptName(&Object);
    }
    if (auto* oracle = dynamic_cast<TOracleScript*>(&Script)) {
        return oracle->ObjectScriptName(&Object, false, false);
    }
    return {};
}

} // namespace

QString DetailsDataQuery(TScriptManager& Scripts, TBaseObject& Object, const QString& Select)
{
    try {
        // The writer lives only for this call. A null writer gives an empty query.
        const std::unique_ptr<TBaseScript> script = Scripts.NewScriptObject(&Object);
        const QString name = script ? QuotedObjectName(*script, Object) : QString();
        return name.isEmpty() ? QString() : Select + name;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        // A name the dialect refuses to quote gets no query at all.
        return {};
    }
}
