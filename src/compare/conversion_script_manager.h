#pragma once

#include "load/sqlserver/schema_script_manager.h"

#include <functional>
#include <memory>

class TSchema;

// What the source schema conversion needs of a script manager: after the
// source has been converted into the target's class, the definitions of the
// converted objects are scripted again in the target's dialect. The script
// layer, which sits above the compare engine, plugs its managers in through
// SetConversionScriptManagerFactory; until it does, the converted texts stay
// as the conversion left them.
//
// Besides the settings a loader's manager takes, the conversion sets the
// level the manager writes for and its special feature; the factory fills
// every setting with the manager's own value, so that what the conversion
// leaves alone stays as the manager chose it.
class TConversionScriptManager : public TLoadScriptManager {
public:
    int GenScriptAs = 0;
    int SpecialFeature = 0;
};

// Makes the manager of the converted schema's dialect over it.
using TConversionScriptManagerFactory =
    std::function<std::unique_ptr<TConversionScriptManager>(TSchema& Converted)>;

// The manager over Converted from the installed factory, or one that leaves
// the definitions as they are when none is installed.
std::unique_ptr<TConversionScriptManager> CreateConversionScriptManager(TSchema& Converted);

// Installs the factory (at start-up, before any comparison runs); an empty
// one brings back the manager that leaves definitions as they are.
void SetConversionScriptManagerFactory(TConversionScriptManagerFactory Factory);

// Replaces the factory while it lives (tests).
class ScopedConversionScriptManagerFactory {
public:
    explicit ScopedConversionScriptManagerFactory(TConversionScriptManagerFactory Factory);
    ~ScopedConversionScriptManagerFactory();
    ScopedConversionScriptManagerFactory(const ScopedConversionScriptManagerFactory&) = delete;
    ScopedConversionScriptManagerFactory& operator=(const ScopedConversionScriptManagerFactory&) = delete;

private:
    TConversionScriptManagerFactory FPrevious;
};
