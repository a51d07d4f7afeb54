/*
 * Converts a version-5 project's options and connections into current objects. ApplyV5Options
 * walks the OptionRows table, gets each row's group object from TOptions through GroupObject, and
 * skips rows marked SQLServerOnly unless that object inherits the group's SQL Server class, which
 * is looked up by name in the class registry. ApplyRow then copies the old value, by property
 * name, from TZarvoOptions into the current property. FillV5Connection copies a read connection
 * item into a connection object, branching on whether it is an Oracle or SQL Server connection.
 * The two name helpers work from the file name alone.
 */
#include "project/v5_conversion.h"

#include "core/class_registry.h"
#include "core/stored_password.h"
#include "project/options/options.h"
#include "project/server_connections.h"

#include <QFileInfo>
#include <QMetaProperty>

namespace {

// Selects which option object of TOptions a row writes to; GroupObject and SQLServerClassName each
// handle every value.
enum class TV5Group { Load, Compare, Table, Script, DataMap, DataCompare, DataScript };

// One current option and the old option it takes its value from. Old
// options say "compare", current ones "ignore": Invert turns one into the
// other.
struct TV5OptionRow {
    TV5Group Group;
    const char* Current;
    const char* Old;
    // For example CompareUsers = true, read as 1, is written as IgnoreUsers = 0.
    bool Invert;
    bool SQLServerOnly;   // only on the SQL Server class of its group
};

// Options without an old field of their own (IgnoreNotForReplication, for
// one) are left out, so that they keep their defaults.
constexpr TV5OptionRow OptionRows[] = {
    {TV5Group::Load, "LoadSystemObjects", "LoadSystemDatabasesAndObjects", false, true},
    {TV5Group::Compare, "IgnoreComments", "IgnoreComments", false, false},
    {TV5Group::Compare, "IgnoreCRLF", "IgnoreCRLF", false, false},
    {TV5Group::Compare, "IgnoreTabs", "IgnoreTabs", false, false},
    {TV5Group::Compare, "IgnoreSpaces", "IgnoreSpaces", false, false},
    {TV5Group::Compare, "IgnoreScriptCase", "IgnoreCase", false, false},
    {TV5Group::Compare, "IgnoreObjectNameCase", "IgnoreCase", false, false},
    {TV5Group::Compare, "IgnorePermissions", "ComparePermissions", true, false},
    {TV5Group::Compare, "IgnoreFullTextIndexes", "IgnoreFulltextIndexes", false, false},
    {TV5Group::Compare, "IgnoreUsers", "CompareUsers", true, true},
    {TV5Group::Compare, "IgnoreRoles", "CompareRoles", true, true},
    {TV5Group::Compare, "IgnoreCertificates", "CompareCertificates", true, true},
    {TV5Group::Compare, "IgnoreSET_Statements", "IgnoreSETStatements", false, true},
    {TV5Group::Compare, "IgnoreExtendedProperties", "CompareProperties", true, true},
    {TV5Group::Compare, "IgnoreOwners", "CompareOwners", true, true},
    {TV5Group::Table, "IgnoreCollation", "IgnoreCollationOrder", false, false},
    {TV5Group::Table, "IgnoreDefaults", "IgnoreDefaults", false, false},
    {TV5Group::Table, "IgnoreIndexesAndConstraints", "IgnoreIndexesAndConstraints", false, false},
    {TV5Group::Table, "IgnoreIndexAndConstraintNames", "IgnoreIndexAndConstraintNames", false, false},
    {TV5Group::Table, "IgnoreCheckConstraints", "IgnoreCheckConstraints", false, false},
    {TV5Group::Table, "IgnoreForeignKeys", "IgnoreForeignKeys", false, false},
    {TV5Group::Table, "IgnoreBindings", "IgnoreBindings", false, true},
    {TV5Group::Table, "IgnoreDefaultNames", "IgnoreDefaultNames", false, true},
    {TV5Group::Table, "IgnoreFillFactors", "IgnoreFillFactors", false, true},
    {TV5Group::Table, "IgnoreWithNOCHECK", "IgnoreWithNoCheck", false, true},
    {TV5Group::Table, "IgnoreIdentitySettings", "IgnoreIdentitySettings", false, true},
    {TV5Group::Table, "IgnoreDataCompression", "IgnoreDataCompression", false, true},
    {TV5Group::Table, "IgnoreChangeTracking", "IgnoreChangeTracking", false, true},
    {TV5Group::Table, "IgnoreLockEscalation", "IgnoreLockEscalation", false, true},
    {TV5Group::Table, "IgnoreReplicationSettings", "IgnoreReplicationSettings", false, true},
    {TV5Group::Table, "IgnoreStatistics", "IgnoreStatistics", false, true},
    {TV5Group::Table, "IgnoreFileGroups", "IgnoreFileGroups", false, true},
    {TV5Group::Table, "IgnoreSTATISTICS__NORECOMPUTE", "IgnoreStatistics", false, true},
    {TV5Group::Table, "IncludeWithValues", "IncludeWithValues", false, true},
    {TV5Group::Table, "PreserveColumnOrder", "PreserveColOrder", false, true},
    {TV5Group::Table, "SortColumnsBy", "SortColsBy", false, true},
    {TV5Group::Script, "DropAndRecreateTables", "DropAndRecreateTables", false, false},
    {TV5Group::Script, "AddUseInSchema", "AddUseInSchema", false, true},
    {TV5Group::DataMap, "IgnoreObjectNameCase", "IgnoreDataCase", false, false},
    {TV5Group::DataMap, "IgnoreTimestamps", "IgnoreTimestamps", false, false},
    {TV5Group::DataMap, "IgnoreBinary", "IgnoreBlobs", false, false},
    {TV5Group::DataMap, "IgnoreGUID_Columns", "IgnoreGUIDs", false, true},
    {TV5Group::DataCompare, "IgnoreCase", "IgnoreDataCase", false, false},
    {TV5Group::DataCompare, "MatchNull_toString", "MatchNullToEmptyString", false, false},
    {TV5Group::DataScript, "DisableForeignKeys", "DisableForeignKeys", false, false},
    {TV5Group::DataScript, "DisableTriggers", "DisableTriggers", false, false},
    {TV5Group::DataScript, "DisableIndexes_andConstraints", "DisableIndexesAndConstraints", false, false},
    {TV5Group::DataScript, "AddUseDatabase_toScript", "AddUseInData", false, true},
};

// The final nullptr is reached only for a value outside the enumeration, and ApplyV5Options skips
// a null result.
TBaseOptions* GroupObject(const TOptions& Options, TV5Group Group)
{
    switch (Group) {
    case TV5Group::Load: return Options.LoadOptions();
    case TV5Group::Compare: return Options.GetCompareOptions();
    case TV5Group::Table: return Options.GetTableOptions();
    case TV5Group::Script: return Options.GetScriptOptions();
    case TV5Group::DataMap: return Options.DataMapOptions();
    case TV5Group::DataCompare: return Options.GetDataCompareOptions();
    case TV5Group::DataScript: return Options.GetDataScriptOptions();
    }
    return nullptr;
}

// The SQL Server class of each group; the table options of schema views
// and comparisons share one ancestor.
QString SQLServerClassName(TV5Group Group)
{
    switch (Group) {
    case TV5Group::Load: return QStringLiteral("TSQLSvrLoadOptions");
    case TV5Group::Compare: return QStringLiteral("TSQLSvrCompareOptions");
    case TV5Group::Table: return QStringLiteral("TCustomSQLSvrTableOptions");
    case TV5Group::Script: return QStringLiteral("TSQLSvrScriptOptions");
    case TV5Group::DataMap: return QStringLiteral("TSQLSvrDataMapOptions");
    case TV5Group::DataCompare: return QStringLiteral("TSQLDataCompareOptions");
    case TV5Group::DataScript: return QStringLiteral("TSQLSvrDataScriptOptions");
    }
    return QString();
}

// When the SQL Server class is not registered this is false, so every SQLServerOnly row of that
// group is skipped.
bool IsSQLServerClass(const TBaseOptions& Object, TV5Group Group)
{
    const TClassInfo* sqlServer = TClassRegistry::Find(SQLServerClassName(Group));
    return sqlServer != nullptr && Object.InheritsFrom(*sqlServer);
}

// An old option as a number (flags as 0 or 1).
qint64 OldValue(const TZarvoOptions& Old, const char* Name)
{
    // The lookup goes by property name, so each row's Old text must match a Q_PROPERTY of
    // TZarvoOptions; a bool reads as 0 or 1 through toLongLong.
    const QMetaObject& meta = TZarvoOptions::staticMetaObject;
    return meta.property(meta.indexOfProperty(Name)).readOnGadget(&Old).toLongLong();
}

void ApplyRow(const TZarvoOptions& Old, TBaseOptions& Object, const TV5OptionRow& Row)
{
    // An options class that lacks the row's property is left untouched, so a row may name an
    // option that only some classes of a group have.
    const TPropInfo* target = Object.ClassType().FindProperty(QString::fromLatin1(Row.Current));
    if (target == nullptr) {
        return;
    }
    qint64 value = OldValue(Old, Row.Old);
    if (Row.Invert) {
        // Any non-zero old value counts as true: 1 becomes 0 and 0 becomes 1.
        value = value == 0 ? 1 : 0;
    }
    if (target->Kind() == TPropKind::Enumeration) {
        // For example an old value of 258 (0x102) is written as 2.
        value &= 0xFF;   // the old number's low byte is the enumeration value
    }
    target->SetOrd(&Object, value);
}

} // namespace

QString V5ProjectName(const QString& FileName)
{
    // fileName drops the folders first; ".szp" gives an empty name and "Sales" with no dot is
    // returned whole.
    const QString name = QFileInfo(FileName).fileName();
    const qsizetype dot = name.indexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}

QString V5ConnectionClassName(const QString& FileName)
{
    // suffix is the text after the last dot, so "a.ozp.bak" gives TSQLConnection.
    const bool oracle = QFileInfo(FileName).suffix().compare(u"ozp", Qt::CaseInsensitive) == 0;
    return oracle ? QStringLiteral("TOracleConnection") : QStringLiteral("TSQLConnection");
}

void FillV5Connection(const V5::TConnectionItem& Item, TBaseConnection& Connection)
{
    Connection.SetServerName(Item.ServerName);
    Connection.SetUserName(Item.User);
    // Item.Password holds the stored form that ReadConnectionPassword produced, so it is decoded
    // here; an empty result turns SavePassword off.
    Connection.Password = DecodeStoredPassword(Item.Password);
    Connection.SavePassword = !Connection.Password.isEmpty();
    Connection.SetSchemaToInclude(QString());
    Connection.Encrypt = true;
    // Oracle is tested first and returns early, so an Oracle connection never gets the SQL Server
    // load type set below.
    if (auto* oracle = dynamic_cast<TOracleConnection*>(&Connection)) {
        oracle->SetLoadType(ltOracle);
        oracle->SetConnectStyle(octBasic);
        oracle->SetServiceName(Item.ServiceName);
        if (Item.Port > 0) {   // a file without a port keeps the usual one
            oracle->Port = Item.Port;
        }
        oracle->SetRole(Item.AuthMode);
        return;
    }
    // Every connection that is not Oracle gets the SQL Server load type; only a TSQLConnection
    // also gets a database and an authentication mode.
    Connection.SetLoadType(ltSQLServer);
    if (auto* sqlServer = dynamic_cast<TSQLConnection*>(&Connection)) {
        sqlServer->SetDatabase(Item.Database);
        // An item without a user name is taken to use Windows authentication.
        sqlServer->SetUseWinAuth(Item.User.isEmpty());
    }
}

void ApplyV5Options(const TZarvoOptions& Old, TOptions& Options)
{
    // Rows run in table order, and several rows may read the same old option; IgnoreCase, for one,
    // feeds both IgnoreScriptCase and IgnoreObjectNameCase of the compare options.
    for (const TV5OptionRow& row : OptionRows) {
        TBaseOptions* object = GroupObject(Options, row.Group);
        if (object != nullptr && (!row.SQLServerOnly || IsSQLServerClass(*object, row.Group))) {
            ApplyRow(Old, *object, row);
        }
    }
}
