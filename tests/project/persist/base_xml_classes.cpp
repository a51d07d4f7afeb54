/*
 * Defines the constructors of the settings test classes and one call that registers all ten of
 * them with the class registry. That registration is what lets the files the tests write be read
 * back by class name.
 */
#include "project/persist/base_xml_classes.h"

#include "core/class_registry.h"

TCfgEntries::TCfgEntries() : TBaseCollection(RegisterClass<TCfgEntry>()) {}

TCfgVersioned::TCfgVersioned() : TBaseCollection(RegisterClass<TCfgEntry>()) {}

TCfgSettings::TCfgSettings()
    : FStrings(std::make_unique<TStringList>()),
      FEntries(std::make_unique<TCfgEntries>()),
      FVersioned(std::make_unique<TCfgVersioned>()),
      FItems(std::make_unique<TBaseList>("Items", &RegisterClass<TCfgItem>())),
      FWidths(std::make_unique<TList>())
{
    // This indexes the items by name as well, so the round-trip test can find "beta" through
    // GetDict.
    FItems->SetUseHashList(true);
}

void RegisterCfgClasses()
{
    RegisterClass<TCfgEntry>();
    RegisterClass<TCfgEntries>();
    RegisterClass<TCfgVersioned>();
    RegisterClass<TCfgItem>();
    RegisterClass<TCfgDerivedItem>();
    RegisterClass<TCfgUnrelated>();
    RegisterClass<TCfgNested>();
    RegisterClass<TCfgSettings>();
    RegisterClass<TCfgHolder>();
    RegisterClass<TCfgEventsOnly>();
}
