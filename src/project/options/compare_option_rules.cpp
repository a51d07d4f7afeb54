// Which properties and lists the compare engine leaves out, per compare
// option class. Names are tested on either side unless a rule says source
// or target. Each class first asks its base, so its rules are those of its
// whole ancestry plus its own.

#include "project/options/compare_options.h"
#include "project/options/compare_question.h"

namespace {

// Each AllowCompare answers true to compare a property and false to leave it out. It wraps the
// source name, target name and list name in a TCompareQuestion and combines the rule helpers
// below, which read the switches at call time, AzureActive, Azure12Active and
// SourceOriginalLevel() included. AllowListCompare is a separate gate on whole lists: the base
// accepts every list, SQL Server drops some lists for a level-2000 source, and Oracle drops a
// fixed set. These are the lists that TSQLSvrCompareOptions::AllowListCompare leaves out when the
// source was recorded at level 2000.
constexpr TCompareQuestion::TNames Level2000Lists = {
    u"FullText Stoplists", u"Plan Guides", u"Broker Priorities", u"Assemblies", u"XML Schema Collections",
    u"Message Types", u"Contracts", u"Queues", u"Services", u"Routes", u"Remote Service Bindings", u"Schemas",
    u"Partition Functions", u"Partition Schemes", u"Certificates", u"Asymmetric Keys", u"Symmetric Keys",
    u"Event Notifications", u"Sequences", u"FileSpaces"};

// Storage and physical property names that are left out once IgnoreAttributes,
// IgnorePhysicalAttributes or IgnoreStorage is on.
constexpr TCompareQuestion::TNames OracleStorageNames = {
    u"MaxTrans", u"InitialExtent", u"NextExtent", u"MinExtent", u"MaxExtent", u"PCTIncrease", u"PCTThreshold",
    u"Freelists", u"FreelistGroups", u"BufferPool", u"Degree", u"Instances", u"Encrypt"};

// FileSpaces is left out whatever the switches say. AzureActive forces out permissions, full-text
// indexes, stoplists and search property lists even with their Ignore switches off, while
// Azure12Active forces out only stoplists and search property lists. For example, with
// IgnorePermissions false and AzureActive true, "Permissions" is excluded.
bool ExcludedByBaseSwitches(const TBaseCompareOptions& O, const TCompareQuestion& Q)
{
    return Q.EitherIs({u"FileSpaces"})
           || ((O.IgnorePermissions || O.AzureActive) && Q.EitherIs({u"Permissions"}))
           || (O.IgnoreFullTextIndexes && Q.EitherIs({u"FullTextIndex", u"FullTextIndexes"}))
           || (O.Azure12Active && Q.EitherIs({u"Stoplists", u"SearchPropertyList"}))
           || (O.AzureActive
               && Q.EitherIs({u"FullTextIndex", u"FullTextIndexes", u"Stoplists", u"SearchPropertyList"}));
}

// A SET statement property of a procedure or function source, or the
// property on the target side of any list.
bool IsSetStatement(const TCompareQuestion& Q, QStringView Name)
{
    // With IgnoreSET_Statements on, a "Quoted" source property in the Views list is still compared
    // unless the target name is also "Quoted".
    return (Q.SourceIs({Name}) && Q.ListIs({u"Procedures", u"Functions"})) || Q.TargetIs({Name});
}

bool ExcludedByAssemblyData(const TCompareQuestion& Q)
{
    // Only a "Files" match on the source side counts in every list; "Files" on the target side and
    // "Definition" on either side count only in the Assemblies list. The caller applies all of
    // this only when IgnoreAssembly_Data is on.
    const bool inAssemblies = Q.ListIs({u"Assemblies"});
    return Q.SourceContains(u"Files") || (inAssemblies && Q.TargetContains(u"Files"))
           || (inAssemblies && Q.EitherContains(u"Definition"));
}

// SQL Server 2000 users have none of these properties.
bool ExcludedAtLevel2000(const TBaseCompareOptions& O, const TCompareQuestion& Q)
{
    // Only the source level is tested. While no level is recorded (-1), the rule never fires.
    return O.SourceOriginalLevel() == 2000 && Q.ListIs({u"Users"})
           && Q.EitherIs({u"DefaultSchema", u"Language", u"ExpirationChecked", u"HasDBAccess", u"Permissions"});
}

bool ExcludedBySQLServerObjectSwitches(const TBaseCompareOptions& O, const TCompareQuestion& Q)
{
    // IgnoreOwners reaches any property whose name contains "Owner", and every property of the
    // Schemas list. Either Azure flag forces out the page and row lock properties even with their
    // switch off.
    return ((O.IgnoreExtendedProperties || O.AzureActive) && Q.EitherIs({u"Properties"}))
           || (O.IgnoreOwners && (Q.EitherContains(u"Owner") || Q.ListIs({u"Schemas"})))
           || (O.IgnoreAuthorization && Q.EitherIs({u"Principal"}))
           || ((O.IgnorePageLock_andRowLock || O.AzureActive || O.Azure12Active)
               && Q.EitherIs({u"AllowPageLocks", u"AllowRowLocks"}))
           || (O.IgnoreSET_Statements && (IsSetStatement(Q, u"Quoted") || IsSetStatement(Q, u"AnsiNulls")))
           || ExcludedAtLevel2000(O, Q);
}

bool ExcludedBySQLServerListSwitches(const TBaseCompareOptions& O, const TCompareQuestion& Q)
{
    // The trigger order properties are matched on the source name only, in any case.
    return (O.IgnoreUsers && Q.ListIs({u"Users"})) || (O.IgnoreRoles && Q.ListIs({u"Roles"}))
           || (O.IgnoreCertificates && Q.ListIs({u"Asymmetric Keys", u"Certificates", u"Symmetric Keys"}))
           || (O.IgnoreAssembly_Data && ExcludedByAssemblyData(Q))
           || (O.IgnoreDML_TriggerOrder
               && Q.SourceIsAnyCase({u"IsFirst", u"IsLast", u"IsInsert", u"IsUpdate", u"IsDelete", u"GroupType",
                                     u"GroupTypeDesc"}))
           // The key lists themselves are compared, so added and dropped keys are found.
           || (O.Ignore_ColEncryptionKey && Q.ListIs({u"Column Enc Key"}) && !Q.SourceIs({u"ColEncKeys"}))
           || (O.Ignore_MasterEncryptKey && Q.ListIs({u"Column Master Key"}) && !Q.SourceIs({u"ColMasterKeys"}));
}

bool ExcludedByOracleSwitches(const TOraBaseCompareOptions& O, const TCompareQuestion& Q)
{
    // IgnoreAttributes switches on every sub-rule below, so a single switch covers logging,
    // tablespaces, partitions and storage. The Schemas list and any "Valid" property are always
    // left out of Oracle compares.
    const bool physical = O.IgnoreAttributes || O.IgnorePhysicalAttributes;
    return Q.ListIs({u"Schemas"}) || Q.EitherIsAnyCase({u"Valid"})
           || (physical && Q.EitherIs({u"IniTrans", u"PCTFree"}))
           || ((O.IgnoreAttributes || O.IgnoreLogging) && Q.EitherIs({u"Logging"}))
           || ((O.IgnoreAttributes || O.IgnoreTablespaces)
               && (Q.EitherIs({u"FileGroup", u"IndexGroup", u"Tablespace"})
                   || Q.EitherContains(u"Partitions", Qt::CaseInsensitive)))
           || ((physical || O.IgnoreStorage) && Q.EitherIs(OracleStorageNames))
           || (O.IgnoreSequenceValue && Q.EitherIs({u"LastNumber"}));
}

// Owners, principals and schemas do not carry over between these servers.
bool ExcludedCrossServer(const TCompareQuestion& Q)
{
    // LowercaseNames is also dropped here, as the MySQL rule does.
    return Q.EitherIs({u"LowercaseNames"}) || Q.EitherContains(u"Owner") || Q.EitherContains(u"Principal")
           || Q.ListIs({u"Schemas"});
}

} // namespace

bool TBaseCompareOptions::AllowCompare(const QString& SourcePropName, const QString& TargetPropName,
                                       const QString& ListName) const
{
    // The braces build a TCompareQuestion from the three names for this single call.
    return !ExcludedByBaseSwitches(*this, {SourcePropName, TargetPropName, ListName});
}

// The parameters are unnamed because the base accepts every list.
bool TBaseCompareOptions::AllowListCompare(const QString&, const QString&, const QString&) const
{
    return true;
}

bool TSQLSvrCompareOptions::AllowCompare(const QString& SourcePropName, const QString& TargetPropName,
                                         const QString& ListName) const
{
    const TCompareQuestion q(SourcePropName, TargetPropName, ListName);
    // The base rules run first. The && stops at the first exclusion, so the SQL Server helpers run
    // only for properties the base allows.
    return TBaseCompareOptions::AllowCompare(SourcePropName, TargetPropName, ListName)
           && !ExcludedBySQLServerObjectSwitches(*this, q) && !ExcludedBySQLServerListSwitches(*this, q);
}

bool TSQLSvrCompareOptions::AllowListCompare(const QString& SourcePropName, const QString& TargetPropName,
                                             const QString& ListName) const
{
    const TCompareQuestion q(SourcePropName, TargetPropName, ListName);
    // This gate does not consult the base list gate, which answers true anyway. With level 2000
    // the "Queues" list gives false; with level 2005 it gives true.
    return !(SourceOriginalLevel() == 2000 && q.ListIs(Level2000Lists));
}

bool TMySQLCompareOptions::AllowCompare(const QString& SourcePropName, const QString& TargetPropName,
                                        const QString& ListName) const
{
    const TCompareQuestion q(SourcePropName, TargetPropName, ListName);
    // Beyond the base rules, the only extra exclusion is LowercaseNames.
    return TBaseCompareOptions::AllowCompare(SourcePropName, TargetPropName, ListName)
           && !q.EitherIs({u"LowercaseNames"});
}

bool TSSMySQLCompareOptions::AllowCompare(const QString& SourcePropName, const QString& TargetPropName,
                                          const QString& ListName) const
{
    // The same cross-server rule is used in both directions between these servers.
    return TBaseCompareOptions::AllowCompare(SourcePropName, TargetPropName, ListName)
           && !ExcludedCrossServer({SourcePropName, TargetPropName, ListName});
}

bool TMySQLSSCompareOptions::AllowCompare(const QString& SourcePropName, const QString& TargetPropName,
                                          const QString& ListName) const
{
    // This mirror of the SQL Server to MySQL direction leaves out exactly the same names.
    return TBaseCompareOptions::AllowCompare(SourcePropName, TargetPropName, ListName)
           && !ExcludedCrossServer({SourcePropName, TargetPropName, ListName});
}

// An Oracle to MySQL compare leaves out what every compare class leaves out.
bool TOraMySQLCompareOptions::AllowCompare(const QString& SourcePropName, const QString& TargetPropName,
                                           const QString& ListName) const
{
    return TBaseCompareOptions::AllowCompare(SourcePropName, TargetPropName, ListName);
}

bool TOraBaseCompareOptions::AllowCompare(const QString& SourcePropName, const QString& TargetPropName,
                                          const QString& ListName) const
{
    // Every Oracle-family class that calls this gets the base rules followed by the Oracle switch
    // rules.
    return TBaseCompareOptions::AllowCompare(SourcePropName, TargetPropName, ListName)
           && !ExcludedByOracleSwitches(*this, {SourcePropName, TargetPropName, ListName});
}

bool TOraBaseCompareOptions::AllowListCompare(const QString& SourcePropName, const QString& TargetPropName,
                                              const QString& ListName) const
{
    const TCompareQuestion q(SourcePropName, TargetPropName, ListName);
    // The Schemas, Users, Triggers and Tablespaces lists are never compared in the Oracle family.
    // The ExtendedProperty list is dropped only while IgnoreCommentProperties is on.
    return TBaseCompareOptions::AllowListCompare(SourcePropName, TargetPropName, ListName)
           && !q.ListIs({u"Schemas", u"Users", u"Triggers", u"Tablespaces"})
           && !(IgnoreCommentProperties && q.ListIs({u"ExtendedProperty"}));
}

bool TSSOraCompareOptions::AllowCompare(const QString& SourcePropName, const QString& TargetPropName,
                                        const QString& ListName) const
{
    // The cross-server exclusions are added on top of every Oracle rule.
    return TOraBaseCompareOptions::AllowCompare(SourcePropName, TargetPropName, ListName)
           && !ExcludedCrossServer({SourcePropName, TargetPropName, ListName});
}

bool TMySQLOraCompareOptions::AllowCompare(const QString& SourcePropName, const QString& TargetPropName,
                                           const QString& ListName) const
{
    // This matches the SQL Server to Oracle direction: Oracle rules, then the cross-server
    // exclusions.
    return TOraBaseCompareOptions::AllowCompare(SourcePropName, TargetPropName, ListName)
           && !ExcludedCrossServer({SourcePropName, TargetPropName, ListName});
}

bool TOraSSCompareOptions::AllowCompare(const QString& SourcePropName, const QString& TargetPropName,
                                        const QString& ListName) const
{
    const TCompareQuestion q(SourcePropName, TargetPropName, ListName);
    // The partition, full-text and filegroup names are matched on the source side only, in any
    // case. IgnoreTriggers is read only here; its factory row has 'Y' only in the OraSS column.
    return TOraBaseCompareOptions::AllowCompare(SourcePropName, TargetPropName, ListName)
           && !ExcludedCrossServer(q)
           && !q.SourceIsAnyCase({u"PartitionCol", u"FullTextIndexes", u"FileGroup", u"TextFileGroup"})
           && !(IgnoreTriggers && q.SourceIsAnyCase({u"Triggers"}));
}
