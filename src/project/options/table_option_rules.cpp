// Which table properties the compare engine leaves out, per table option
// class. Names are tested on the source side. Each class first asks its
// base, so its rules are those of its whole ancestry plus its own.

#include "core/class_registry.h"
#include "model/sqlserver/sql_schema.h"
#include "project/options/compare_question.h"
#include "project/options/table_options.h"

namespace {

// Listed property names are tested against the source name. This group is excluded both by
// IgnoreBindings and by either Azure flag.
constexpr TCompareQuestion::TNames RuleNames = {u"Rules", u"RuleValue", u"RuleName", u"RuleOwner"};
// Used by the SQL Server switches and by the Azure v12 cross-server rule. NotReplicatedFK is also
// in the NOCHECK group, so either switch drops it.
constexpr TCompareQuestion::TNames ReplicationNames = {u"NotForReplication", u"NotReplicatedFK", u"NotReplicated"};
// Dropped under IgnoreCollation only by the MySQL and cross-server rules. The base rule drops just
// "Collation" under the same switch.
constexpr TCompareQuestion::TNames CharSetNames = {u"BaseCollation", u"BaseCharSet", u"CharSetName"};

// Whether the source compared under SQL Server's table options came from SQL
// Server: unless a source of another family was converted for the
// comparison, which names its original schema class, it is a SQL Server one.
bool TableRulesSourceIsSqlServer(const TBaseTableOptions& O)
{
    // An empty original type means no source was converted, so the source is taken as SQL Server.
    if (O.SourceOriginalType.isEmpty()) {
        return true;
    }
    // A name the registry does not know gives a null class. The function then returns false, and
    // the default bindings stay compared.
    const TClassInfo* original = TClassRegistry::Find(O.SourceOriginalType);
    return original && original->InheritsFrom(TClassRegistry::ClassOf(typeid(TSQLSvrBaseSchema)));
}

// IgnoreBindings always drops bound rules, but drops bound defaults only for a SQL Server source.
// For example, with a converted MySQL source, "DefaultValue" is still compared here.
bool ExcludedByBindings(const TBaseTableOptions& O, const TCompareQuestion& Q)
{
    // With the switch off nothing is excluded here. The Rules names can still be dropped by the
    // Azure rule in ExcludedBySQLServerSwitches.
    if (!O.IgnoreBindings) {
        return false;
    }
    // A SQL Server source binds defaults as well as rules.
    return Q.SourceIs(RuleNames) || (TableRulesSourceIsSqlServer(O) && Q.SourceIs({u"Defaults", u"DefaultValue"}));
}

// Each term pairs a switch with its group of names, and any true term excludes the property. The
// Azure flags force some groups out even when their own switch is off.
bool ExcludedBySQLServerSwitches(const TBaseTableOptions& O, const TCompareQuestion& Q)
{
    // Either Azure flag drops rules, fill factors and NOCHECK. Only AzureActive drops replication
    // and the whole file group list. Azure12Active drops just Filestream, ConstraintGroup and
    // IndexGroup.
    const bool azure = O.AzureActive || O.Azure12Active;
    // Example: IgnoreFillFactors off and Azure12Active on, with source "PadIndex": the fill factor
    // term is true, so the property is excluded.
    return ExcludedByBindings(O, Q)
           || (O.IgnoreDefaultNames && Q.SourceIs({u"DefaultName", u"DefaultOwner"}))
           || (azure && Q.SourceIs(RuleNames))
           || ((O.IgnoreFillFactors || azure) && Q.SourceIs({u"FillFactor", u"PadIndex"}))
           || ((O.IgnoreWithNOCHECK || azure) && Q.SourceIs({u"NotTrusted", u"NotReplicatedFK"}))
           || (O.IgnoreIdentitySettings && Q.SourceIs({u"IdentitySettings"}))
           || (O.IgnoreDataCompression && Q.SourceIs({u"Compression"}))
           || (O.IgnoreChangeTracking
               && Q.SourceIs({u"TrackChanges", u"TrackColumnChanges", u"ChangesTrack", u"ChangesTrackColumn"}))
           || (O.IgnoreLockEscalation && Q.SourceIs({u"LockEscalation"}))
           || ((O.IgnoreReplicationSettings || O.AzureActive || O.IgnoreNotForReplication)
               && Q.SourceIs(ReplicationNames))
           || (O.IgnoreStatistics && Q.SourceIs({u"Statistic"}))
           || ((O.IgnoreFileGroups || O.AzureActive)
               && Q.SourceIs({u"FileGroup", u"FileGroups", u"PartitionCol", u"Partitions", u"PartitionSchemes",
                              u"PartitionFunctions", u"DefaultFileGroup", u"TextFileGroup", u"Filestream",
                              u"ConstraintGroup", u"IndexGroup"}))
           || (O.Azure12Active && Q.SourceIs({u"Filestream", u"ConstraintGroup", u"IndexGroup"}))
           || (O.IgnoreSTATISTICS__NORECOMPUTE && Q.SourceIs({u"NoRecompute"}))
           || (O.Ignore_ColumnEncryption
               && Q.SourceIs({u"EncName", u"EncType", u"ColEncKey", u"ColKeyDB", u"EncValue", u"MasterName"}));
}

// Shared by the MySQL, cross-server and MySQL-to-Oracle rules.
bool ExcludedByCharSet(const TBaseTableOptions& O, const TCompareQuestion& Q)
{
    return O.IgnoreCollation && Q.SourceIs(CharSetNames);
}

// Used by the MySQL and Oracle-MySQL classes and, next to the SQL Server switches, by the SQL
// Server-to-MySQL class.
bool ExcludedByMySQLSwitches(const TBaseTableOptions& O, const TCompareQuestion& Q)
{
    return ExcludedByCharSet(O, Q) || (O.IgnoreEngine && Q.SourceIs({u"Engine"}))
           || (O.IgnoreAutoInc && Q.SourceIs({u"AutoInc"}));
}

// Cross-server classes never compare the index style, and an Azure v12 side
// has no replication.
bool ExcludedCrossServer(const TBaseTableOptions& O, const TCompareQuestion& Q)
{
    // "IndexStyle" is dropped whatever the switches. IgnoreCollation adds the character set names,
    // and Azure12Active adds the replication names.
    return Q.SourceIs({u"IndexStyle"}) || ExcludedByCharSet(O, Q) || (O.Azure12Active && Q.SourceIs(ReplicationNames));
}

} // namespace

// Rules every class starts from, since each override calls this first. The result is true unless a
// set switch matches the source name.
bool TBaseTableOptions::AllowCompare(const QString& SourcePropName, const QString& TargetPropName,
                                     const QString& ListName) const
{
    // Built once so every term below tests the same names.
    const TCompareQuestion q(SourcePropName, TargetPropName, ListName);
    // IgnoreAllIndexesAndConstraints drops both lists. IgnoreIndexesAndConstraints drops only the
    // "Constraints" list and keeps "Indexes" compared.
    const bool excluded = (IgnoreDefaults && q.SourceIs({u"Defaults", u"DefaultValue", u"HasDefault"}))
                          || (IgnoreAllIndexesAndConstraints && q.SourceIs({u"Indexes", u"Constraints"}))
                          || (IgnoreIndexesAndConstraints && q.SourceIs({u"Constraints"}))
                          || (IgnoreIndexAndConstraintNames && q.SourceIs({u"ConstraintName", u"IndexName"}))
                          || (IgnoreForeignKeyNames && q.SourceIs({u"KeyName"}))
                          || (IgnoreCollation && q.SourceIs({u"Collation"}))
                          || (IgnoreCheckConstraints && q.SourceIs({u"CheckConstraints"}))
                          || (IgnoreForeignKeys && q.SourceIs({u"ForeignKeys"}));
    // True means the property takes part in the comparison.
    return !excluded;
}

// Root of the SQL Server family. The cross-server classes call this, so they keep every SQL Server
// switch and the Azure flags.
bool TCustomSQLSvrTableOptions::AllowCompare(const QString& SourcePropName, const QString& TargetPropName,
                                             const QString& ListName) const
{
    // The && short-circuits: once the base rules exclude a name, the SQL Server switches are not
    // evaluated.
    return TBaseTableOptions::AllowCompare(SourcePropName, TargetPropName, ListName)
           && !ExcludedBySQLServerSwitches(*this, {SourcePropName, TargetPropName, ListName});
}

// Base rules plus character set, engine and auto-increment; no SQL Server switch applies.
bool TMySQLTableOptions::AllowCompare(const QString& SourcePropName, const QString& TargetPropName,
                                      const QString& ListName) const
{
    return TBaseTableOptions::AllowCompare(SourcePropName, TargetPropName, ListName)
           && !ExcludedByMySQLSwitches(*this, {SourcePropName, TargetPropName, ListName});
}

// Same rules as the MySQL class.
bool TOraMySQLTableOptions::AllowCompare(const QString& SourcePropName, const QString& TargetPropName,
                                         const QString& ListName) const
{
    return TBaseTableOptions::AllowCompare(SourcePropName, TargetPropName, ListName)
           && !ExcludedByMySQLSwitches(*this, {SourcePropName, TargetPropName, ListName});
}

// Oracle has its own short list: compression includes "CompressionKey" here, and default names are
// dropped under IgnoreDefaultNames. No SQL Server switch or character set rule applies.
bool TOraTableOptions::AllowCompare(const QString& SourcePropName, const QString& TargetPropName,
                                    const QString& ListName) const
{
    const TCompareQuestion q(SourcePropName, TargetPropName, ListName);
    return TBaseTableOptions::AllowCompare(SourcePropName, TargetPropName, ListName)
           && !(IgnoreDataCompression && q.SourceIs({u"Compression", u"CompressionKey"}))
           && !(IgnoreDefaultNames && q.SourceIs({u"DefaultName", u"DefaultOwner"}));
}

// SQL Server rules, then the cross-server rules, then the MySQL switches. A property passes only
// if all three allow it.
bool TSSMySQLTableOptions::AllowCompare(const QString& SourcePropName, const QString& TargetPropName,
                                        const QString& ListName) const
{
    const TCompareQuestion q(SourcePropName, TargetPropName, ListName);
    return TCustomSQLSvrTableOptions::AllowCompare(SourcePropName, TargetPropName, ListName)
           && !ExcludedCrossServer(*this, q) && !ExcludedByMySQLSwitches(*this, q);
}

// SQL Server rules plus the cross-server rules; no MySQL switch applies.
bool TOraSSTableOptions::AllowCompare(const QString& SourcePropName, const QString& TargetPropName,
                                      const QString& ListName) const
{
    return TCustomSQLSvrTableOptions::AllowCompare(SourcePropName, TargetPropName, ListName)
           && !ExcludedCrossServer(*this, {SourcePropName, TargetPropName, ListName});
}

// Like the Oracle-to-SQL Server class, but "Lob" is never compared either.
bool TSSOraTableOptions::AllowCompare(const QString& SourcePropName, const QString& TargetPropName,
                                      const QString& ListName) const
{
    const TCompareQuestion q(SourcePropName, TargetPropName, ListName);
    return TCustomSQLSvrTableOptions::AllowCompare(SourcePropName, TargetPropName, ListName)
           && !ExcludedCrossServer(*this, q) && !q.SourceIs({u"Lob"});
}

bool TMySQLOraTableOptions::AllowCompare(const QString& SourcePropName, const QString& TargetPropName,
                                         const QString& ListName) const
{
    const TCompareQuestion q(SourcePropName, TargetPropName, ListName);
    // These six names are dropped without any switch, by the any-case test. The character set
    // names follow IgnoreCollation on top of the SQL Server switches.
    return TCustomSQLSvrTableOptions::AllowCompare(SourcePropName, TargetPropName, ListName)
           && !q.SourceIsAnyCase({u"IndexStyle", u"Identity", u"SizeType", u"Lob", u"Tablespace", u"IdentitySettings"})
           && !ExcludedByCharSet(*this, q);
}
