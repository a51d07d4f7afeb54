/*
 * Creates the load-time SQL Server script manager through a replaceable factory held in a
 * function-local static. CreateSQLScriptManager first checks the schema's type, then uses the
 * installed factory. When none is set, it returns a manager whose methods do nothing.
 * ScopedSQLScriptManagerFactory swaps a factory in and puts the previous one back when it is
 * destroyed.
 */
#include "load/sqlserver/schema_script_manager.h"

#include "core/sqlqrx_error.h"
#include "model/sqlserver/sql_schema.h"

namespace {

// Keeps what it is given and scripts nothing: the definitions stay as the
// catalog gave them.
class TKeepDefinitionsManager : public TLoadScriptManager {
public:
    void SetOptions(TOptions*) override {}
    void SetMapList(const TMapList*) override {}
    void FillDefinitions(TSchema*, bool) override {}
};

TLoadScriptManagerFactory& Factory()
{
    static TLoadScriptManagerFactory Current;
    return Current;
}

} // namespace

std::unique_ptr<TLoadScriptManager> CreateSQLScriptManager(TSchema& Source)
{
    // The check runs before the factory, so a factory never receives a non-SQL Server schema.
    if (!dynamic_cast<TSQLSvrBaseSchema*>(&Source)) {
        throw ESqlqrxError(QStringLiteral(
            "Internal error - cannot create a schema script from a schema object that is not SQL Server"));
    }
    // An empty std::function tests false.
    if (Factory())
        return Factory()(Source);
    return std::make_unique<TKeepDefinitionsManager>();
}

void SetSQLScriptManagerFactory(TLoadScriptManagerFactory NewFactory)
{
    Factory() = std::move(NewFactory);
}

ScopedSQLScriptManagerFactory::ScopedSQLScriptManagerFactory(TLoadScriptManagerFactory NewFactory)
    : FPrevious(std::move(Factory()))
{
    Factory() = std::move(NewFactory);
}

ScopedSQLScriptManagerFactory::~ScopedSQLScriptManagerFactory()
{
    Factory() = std::move(FPrevious);
}
