/*
 * Implements the data map and data compare options for SQL Server, Oracle and MySQL. Each server
 * class's LoadDefaults first runs its base's, which adds the shared help group, then adds its own
 * group from the same help table. The per-server type lists are comma-framed lower-case strings,
 * so a type is found by searching for it with a comma on each side.
 */
#include "project/options/data_options.h"

#include "core/class_registry.h"

namespace {

// One table serves every map group, and each AddHelpItems call picks the names it shows. The keys
// are published property names, so the table uses IgnoreGUID_Columns rather than the field
// IgnoreGUIDColumns.
constexpr THelpText DataMapHelpTexts[] = {
    {u"IgnoreObjectNameCase", u"Ignore name case when automatically mapping data compare object names."},
    {u"IgnoreSpace_inName", u"Ignore any spaces when automatically mapping data compare object names."},
    {u"IgnoreUnderscore_inName",
     u"Ignore any underscores \"_\" when automatically mapping data compare object names."},
    {u"IncludeViews",
     u"Include Views in the objects to data compare. Not all views can be updated and scripting may be "
     u"restricted."},
    {u"IgnoreTimestamps",
     u"Ignore timestamp columns when automatically mapping columns\nFor an active project the mapping must be "
     u"reloaded."},
    {u"IgnoreBinary",
     u"Ignore binary columns when automatically mapping data compare columns\nFor an active project the mapping "
     u"must be reloaded."},
    {u"IgnoreIdentityColumns",
     u"Ignore identity columns when automatically mapping data compare columns\nFor an active project the mapping "
     u"must be reloaded."},
    {u"IgnoreGUID_Columns",
     u"Ignore GUID columns when automatically mapping data compare columns\nFor an active project the mapping must "
     u"be reloaded."},
};

constexpr THelpText DataCompareHelpTexts[] = {
    {u"IgnoreCase", u"Ignore case when comparing character data type columns."},
    {u"IgnoreKeyCase", u"Ignore case when comparing Sort Key (Primary Key) character data type columns."},
    {u"ForceBinaryCollation",
     u"Force character data types to be sorted using Binary collation, a case sensitive collation, overriding any "
     u"default collation."},
    {u"RightTrimColumns", u"Trim any trailing spaces from character data type columns."},
    {u"ConvertToCRLF",
     u"Convert stand-alone ASCII Characters for Carriage Return (0x13) and Linefeed (0x10) to a CRLF (0x13 0x10) "
     u"combination for compare only."},
    {u"MatchNull_toString",
     u"Match NULL values to empty string values. We also recommend enabling Trim Columns for fixed length data "
     u"types to compare to NULL. Also matches Null integers to zero value"},
    {u"ConvertCLRDataTypes_ToBinary", u"Convert CLR data types to binary and compare instead of using ToString."},
    {u"CompressTempFiles",
     u"All data differences are stored locally and this can use a large amount of disk space. Compression can "
     u"reduce the amount of disk space however slows down the save process."},
};

} // namespace

void TBaseDataMapOptions::SetFactoryDefaults()
{
    // By default only timestamp columns are left unmapped and name case is ignored; the other four
    // switches start off.
    IgnoreTimestamps = true;
    IncludeViews = false;
    IgnoreUnderscore_inName = false;
    IgnoreObjectNameCase = true;
    IgnoreBinary = false;
    IgnoreSpace_inName = false;
}

// The heading reads as it always has; users know the group by it.
void TBaseDataMapOptions::LoadDefaults()
{
    TBaseOptions::LoadDefaults();
    AddHelpItems(u"SQL Server Load Options", DataMapHelpTexts,
                 {u"IgnoreObjectNameCase", u"IgnoreSpace_inName", u"IgnoreUnderscore_inName", u"IncludeViews",
                  u"IgnoreTimestamps", u"IgnoreBinary"});
}

void TSQLSvrDataMapOptions::SetFactoryDefaults()
{
    // Base values first, then the two SQL Server-only fields, both off.
    TBaseDataMapOptions::SetFactoryDefaults();
    IgnoreGUIDColumns = false;
    IgnoreIdentityColumns = false;
}

void TSQLSvrDataMapOptions::LoadDefaults()
{
    TBaseDataMapOptions::LoadDefaults();
    AddHelpItems(u"SQL Server Data Map Options", DataMapHelpTexts, {u"IgnoreIdentityColumns", u"IgnoreGUID_Columns"});
}

// The framing commas keep entries whole. A search for ",binary," finds the first entry but not the
// tail of varbinary, because there the text before binary is r, not a comma.
QString TSQLSvrDataMapOptions::BinaryTypes() const
{
    return QStringLiteral(",binary,image,varbinary,");
}

QString TSQLSvrDataMapOptions::TimestampTypes() const
{
    return QStringLiteral(",timestamp,");
}

// Only this class overrides GUIDTypes. Oracle and MySQL keep the base's empty list, in which no
// type can be found.
QString TSQLSvrDataMapOptions::GUIDTypes() const
{
    return QStringLiteral(",uniqueidentifier,");
}

void TOraDataMapOptions::LoadDefaults()
{
    TBaseDataMapOptions::LoadDefaults();
    // Passes an empty name list, so this group names no item of the table.
    AddHelpItems(u"Oracle Data Map Options", DataMapHelpTexts, {});
}

QString TOraDataMapOptions::BinaryTypes() const
{
    // Entries may hold spaces, as long raw does. A search for ",long," matches only the last
    // entry, not the first word of long raw.
    return QStringLiteral(",blob,clob,nclob,bfile,raw,long raw,long,");
}

QString TOraDataMapOptions::TimestampTypes() const
{
    // Each timestamp variant is listed in full, because matching is on whole entries.
    return QStringLiteral(",timestamp,timestamp with time zone,timestamp with local time zone,");
}

void TMySQLDataMapOptions::LoadDefaults()
{
    TBaseDataMapOptions::LoadDefaults();
    AddHelpItems(u"MySQL Data Map Options", DataMapHelpTexts, {});
}

QString TMySQLDataMapOptions::BinaryTypes() const
{
    return QStringLiteral(",binary,varbinary,");
}

QString TMySQLDataMapOptions::TimestampTypes() const
{
    return QStringLiteral(",timestamp,");
}

// Only IgnoreCase is on by default.
void TBaseDataCompareOptions::SetFactoryDefaults()
{
    IgnoreCase = true;
    IgnoreKeyCase = false;
    MatchNull_toString = false;
    CompressTempFiles = false;
    ConvertToCRLF = false;
    RightTrimColumns = false;
    ForceBinaryCollation = false;
    ConvertCLRDataTypes_ToBinary = false;
}

void TBaseDataCompareOptions::LoadDefaults()
{
    TBaseOptions::LoadDefaults();
    AddHelpItems(u"General Data Compare Options", DataCompareHelpTexts,
                 {u"IgnoreCase", u"IgnoreKeyCase", u"RightTrimColumns", u"ForceBinaryCollation", u"ConvertToCRLF",
                  u"MatchNull_toString", u"ConvertCLRDataTypes_ToBinary", u"CompressTempFiles"});
}

// A name holding a comma would match across two list entries.
bool TBaseDataCompareOptions::IsCharType(QStringView Value) const
{
    if (Value.isEmpty() || Value.contains(u',')) {
        return false;
    }
    // Only Value is lower-cased; the lists already are. For example, NVarChar becomes
    // ",nvarchar,", which the SQL Server and Oracle lists contain and the MySQL list does not.
    return CharTypes().contains(u',' + Value.toString().toLower() + u',');
}

void TSQLDataCompareOptions::LoadDefaults()
{
    TBaseDataCompareOptions::LoadDefaults();
    // The server groups take no items from the table; the general group added by the base names
    // all eight.
    AddHelpItems(u"SQL Server Data Compare Options", DataCompareHelpTexts, {});
}

QStringView TSQLDataCompareOptions::CharTypes() const
{
    return u",char,nchar,varchar,nvarchar,";
}

void TOraDataCompareOptions::LoadDefaults()
{
    TBaseDataCompareOptions::LoadDefaults();
    AddHelpItems(u"Oracle Data Compare Options", DataCompareHelpTexts, {});
}

QStringView TOraDataCompareOptions::CharTypes() const
{
    // The SQL Server names plus varchar2 and nvarchar2.
    return u",char,nchar,varchar,nvarchar,varchar2,nvarchar2,";
}

void TMySQLDataCompareOptions::LoadDefaults()
{
    TBaseDataCompareOptions::LoadDefaults();
    AddHelpItems(u"MySQL Data Compare Options", DataCompareHelpTexts, {});
}

QStringView TMySQLDataCompareOptions::CharTypes() const
{
    // Neither nchar nor nvarchar counts as a character type here.
    return u",char,varchar,";
}

void RegisterDataOptionsClasses()
{
    // Registers the four map and four compare classes, the base classes included.
    RegisterClass<TBaseDataMapOptions>();
    RegisterClass<TSQLSvrDataMapOptions>();
    RegisterClass<TOraDataMapOptions>();
    RegisterClass<TMySQLDataMapOptions>();
    RegisterClass<TBaseDataCompareOptions>();
    RegisterClass<TSQLDataCompareOptions>();
    RegisterClass<TOraDataCompareOptions>();
    RegisterClass<TMySQLDataCompareOptions>();
}
