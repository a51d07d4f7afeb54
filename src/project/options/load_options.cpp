/*
 * Sets the factory values and help texts of the load options and registers their classes. Each
 * override calls its parent's first, so a subclass only adds or changes its own fields and help
 * entries.
 */
#include "project/options/load_options.h"

#include "core/class_registry.h"

namespace {

// The help of every load property, keyed by property name; each LoadDefaults picks the entries it
// adds by name.
constexpr THelpText LoadHelpTexts[] = {
    {u"ConnectionTimeout", u"Timeout in Seconds before issuing connection failure error. 0 = Use system defaults."},
    {u"CommandTimeout", u"Timeout in Seconds for a query command. 0 = use system defaults."},
    {u"SlowConnection",
     u"Auto adjust connection properties to compensate for slow connections. May affect load performance."},
    {u"LoadSystemObjects",
     u"Load SQL Server system objects for compare or display. Typically system objects are not required to be "
     u"loaded and should be ignored."},
    {u"EncryptedConnection",
     u"Switch on encrypted connection using the driver encryption support. See Microsoft website for encryption "
     u"configuration. This does not encrypt the connection without additional setup."},
    {u"LegacyDependManager", u"Use the legacy dependency analysis process."},
};

} // namespace

void TBaseLoadOptions::SetFactoryDefaults()
{
    SlowConnection = false;
    ConnectionTimeout = 0;
    CommandTimeout = 0;
    EncryptedConnection = false;
    LegacyDependManager = false;
    UseMySQLOwner = false;
}

void TBaseLoadOptions::LoadDefaults()
{
    // The parent's defaults come first; this level then adds the help items of the shared load
    // properties.
    TBaseOptions::LoadDefaults();
    AddHelpItems({}, LoadHelpTexts,
                 {u"ConnectionTimeout", u"CommandTimeout", u"SlowConnection", u"EncryptedConnection",
                  u"LegacyDependManager"});
}

void TSQLSvrLoadOptions::SetFactoryDefaults()
{
    TBaseLoadOptions::SetFactoryDefaults();
    LoadSystemObjects = false;
}

void TSQLSvrLoadOptions::LoadDefaults()
{
    TBaseLoadOptions::LoadDefaults();
    // Only the class's own switch is added, under its own heading, after the shared entries.
    AddHelpItems(u"SQL Server Load Options", LoadHelpTexts, {u"LoadSystemObjects"});
}

void TMySQLOraLoadOptions::SetFactoryDefaults()
{
    TBaseLoadOptions::SetFactoryDefaults();
    // The only change from the base factory values.
    UseMySQLOwner = true;
}

void RegisterLoadOptionsClasses()
{
    // The base class is registered before the classes derived from it.
    RegisterClass<TBaseLoadOptions>();
    RegisterClass<TSQLSvrLoadOptions>();
    RegisterClass<TMySQLLoadOptions>();
    RegisterClass<TOraLoadOptions>();
    RegisterClass<TMySQLOraLoadOptions>();
}
