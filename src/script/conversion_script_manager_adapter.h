#pragma once

#include "compare/conversion_script_manager.h"

#include <memory>

class TScriptManager;

// The script manager the source schema conversion scripts the converted
// definitions through: a manager of this layer behind the compare engine's
// interface. It starts with the manager's own settings and hands them back
// before every fill.
class TConversionScriptManagerAdapter : public TConversionScriptManager {
public:
    explicit TConversionScriptManagerAdapter(std::unique_ptr<TScriptManager> Manager);
    ~TConversionScriptManagerAdapter() override;

    void SetOptions(TOptions* Options) override;
    void SetMapList(const TMapList* Value) override;
    void FillDefinitions(TSchema* Source, bool UseMappedDef) override;

    TScriptManager& Manager() const { return *FManager; }

private:
    std::unique_ptr<TScriptManager> FManager;
};

// The manager of Converted's dialect (SQL Server, Oracle or MySQL) over it;
// nullptr for a schema of any other kind.
std::unique_ptr<TConversionScriptManager> CreateDialectConversionManager(TSchema& Converted);

// Makes the conversion script converted definitions through this layer's
// managers; called once at start-up with the layer's classes.
void InstallConversionScriptManagers();
