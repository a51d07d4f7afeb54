/*
 * Holds the display and filter name of each TStopLoadKind in a table indexed by the enum, builds
 * the QStringList once, and maps older spellings of tokens onto current names.
 */
#include "load/stop_load_names.h"

#include <array>
#include <iterator>
#include <utility>

namespace {

// Indexed by TStopLoadKind.
constexpr const char* StopLoadNameTexts[] = {
    "Table",
    "View",
    "Stored Procedure",
    "Trigger",
    "Function",
    "User Defined Type",
    "Default",
    "Rule",
    "Catalog",
    "Users",
    "Roles",
    "Schema",
    "Synonym",
    "Assembly",
    "XMLSchemaCollection",
    "MessageType",
    "Contract",
    "Queue",
    "Service",
    "Route",
    "RemoteServiceBinding",
    "PartitionFunctions",
    "PartitionScheme",
    "Certificate",
    "ASymmetricKey",
    "SymmetricKey",
    "EventNotification",
    "Sequence",
    "Package",
    "Package Body",
    "StopList",
    "PlanGuide",
    "BrokerPriority",
    "SearchPropertyList",
    "File Table",
    "Encryption Keys",
    "Security Policy",
    "Publisher Articles",
    "Materialized View",
    "Materialized View Log",
};
// The table and the enum must keep the same order and length; adding a kind without a name fails
// to compile.
static_assert(std::size(StopLoadNameTexts) == static_cast<size_t>(TStopLoadKind::Count),
    "one name for every kind");

} // namespace

const QStringList& StopLoadNames()
{
    // A function-local static is built once, and the language makes its first initialisation
    // thread-safe.
    static const QStringList names = [] {
        QStringList made;
        for (const char* name : StopLoadNameTexts)
            made.append(QString::fromLatin1(name));
        return made;
    }();
    return names;
}

const QString& StopLoadName(TStopLoadKind Kind)
{
    // Kind must be below TStopLoadKind::Count; there is no range check.
    return StopLoadNames()[static_cast<qsizetype>(Kind)];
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
        // Case-insensitive whole-text match: "filetable" gives "File Table", while "FileTables"
        // gives an empty string.
        if (Name.compare(QLatin1String(old), Qt::CaseInsensitive) == 0) {
            return QString::fromLatin1(name);
        }
    }
    return QString();
}
