#pragma once

#include <QString>
#include <QStringList>

// The kinds a catalog loader can be told to skip, in the order the load
// filter offers them.
enum class TStopLoadKind {
    Table,
    View,
    StoredProcedure,
    Trigger,
    Function,
    UserDefinedType,
    Default,
    Rule,
    Catalog,
    Users,
    Roles,
    Schema,
    Synonym,
    Assembly,
    XMLSchemaCollection,
    MessageType,
    Contract,
    Queue,
    Service,
    Route,
    RemoteServiceBinding,
    PartitionFunctions,
    PartitionScheme,
    Certificate,
    ASymmetricKey,
    SymmetricKey,
    EventNotification,
    Sequence,
    Package,
    PackageBody,
    StopList,
    PlanGuide,
    BrokerPriority,
    SearchPropertyList,
    FileTable,
    EncryptionKeys,
    SecurityPolicy,
    PublisherArticles,
    MaterializedView,
    MaterializedViewLog,
    Count
};

// The names under which the catalog loaders test whether the object filter
// stops a whole kind: an entry "{" + name + "}" (any case) in the filter
// keeps the kind out of the load. In the order the load filter offers them.
const QStringList& StopLoadNames();

// The name of one kind on that list; the loaders test their kinds by it.
const QString& StopLoadName(TStopLoadKind Kind);

// The load name an older spelling of a token stood for ("PartitionFunction"
// for "PartitionFunctions", say), so that filters stored under it keep their
// effect; empty for any other text.
QString StopLoadNameOfOldSpelling(const QString& Name);
