#include "load/stop_load_names.h"

#include <array>
#include <utility>

const QStringList& StopLoadNames()
{
    static const QStringList names{
        QStringLiteral("Table"),
        QStringLiteral("View"),
        QStringLiteral("Stored Procedure"),
        QStringLiteral("Trigger"),
        QStringLiteral("Function"),
        QStringLiteral("User Defined Type"),
        QStringLiteral("Default"),
        QStringLiteral("Rule"),
        QStringLiteral("Catalog"),
        QStringLiteral("Users"),
        QStringLiteral("Roles"),
        QStringLiteral("Schema"),
        QStringLiteral("Synonym"),
        QStringLiteral("Assembly"),
        QStringLiteral("XMLSchemaCollection"),
        QStringLiteral("MessageType"),
        QStringLiteral("Contract"),
        QStringLiteral("Queue"),
        QStringLiteral("Service"),
        QStringLiteral("Route"),
        QStringLiteral("RemoteServiceBinding"),
        QStringLiteral("PartitionFunctions"),
        QStringLiteral("PartitionScheme"),
        QStringLiteral("Certificate"),
        QStringLiteral("ASymmetricKey"),
        QStringLiteral("SymmetricKey"),
        QStringLiteral("EventNotification"),
        QStringLiteral("Sequence"),
        QStringLiteral("Package"),
        QStringLiteral("Package Body"),
        QStringLiteral("StopList"),
        QStringLiteral("PlanGuide"),
        QStringLiteral("BrokerPriority"),
        QStringLiteral("SearchPropertyList"),
        QStringLiteral("File Table"),
        QStringLiteral("Encryption Keys"),
        QStringLiteral("Security Policy"),
        QStringLiteral("Publisher Articles"),
        QStringLiteral("Materialized View"),
        QStringLiteral("Materialized View Log"),
    };
    return names;
}

QString StopLoadNameOfOldSpelling(const QString& Name)
{
    // Tokens earlier versions offered that no loader tested.
    static const std::array<std::pair<const char*, const char*>, 4> spellings{{
        {"PartitionFunction", "PartitionFunctions"},
        {"FileTable", "File Table"},
        {"MaterializedView", "Materialized View"},
        {"MaterializedViewLog", "Materialized View Log"},
    }};
    for (const auto& [old, name] : spellings) {
        if (Name.compare(QLatin1String(old), Qt::CaseInsensitive) == 0) {
            return QString::fromLatin1(name);
        }
    }
    return QString();
}
