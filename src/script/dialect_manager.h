#pragma once

#include "script/script_manager.h"

#include <memory>

class TBaseScript;

// What the SQL Server, Oracle and MySQL managers share until their script
// writers exist: they describe nothing yet, and a step they are asked to
// write raises rather than put a placeholder into a script.
class TDialectScriptManager : public TScriptManager {
    Q_GADGET

public:
    TDialectScriptManager(TSchema* SourceSchema, TSchema* TargetSchema, bool DetectSource);
    ~TDialectScriptManager() override;

    using TScriptManager::Describe;
    // Description kinds are answered as the base answers them; any planning
    // step raises "No Description found " with the step text.
    QString Describe(TBasicObject* SchemaObject, TDescription Description) override;
    QString Describe(TDependItem* DependItem, bool IsDrop) override;
    // Fills ADependList through the object's script object; false when the
    // object has none.
    bool GetDependentItems(TBasicObject* SchemaObject, TStringList& ADependList, bool IgnoreFK) override;

    // Set by the conversion stage.
    bool ShowExtended = false;
    bool ShowProperties = false;
    bool IncludeAddionalObjects = false;

protected:
    // A script object of the manager's dialect, for the texts that do not
    // belong to one schema object (settings, transactions).
    TBaseScript& DialectScript();
    // The raise of a step the manager cannot write.
    [[noreturn]] static void NoDescription(TDescription Step);
    // The header comment lines and the dialect's start settings.
    QString HeaderAndStartSettings();

private:
    std::unique_ptr<TBaseScript> FDialectScript;
};

// Whether a step is a description kind, which the base dispatch answers.
bool IsDescriptionKind(TDescription Step);
