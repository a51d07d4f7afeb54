#pragma once

#include "script/script_manager.h"

#include <QDateTime>

#include <functional>
#include <memory>

class TBaseScript;

// The kinds of script object a manager's factory makes, shared by the
// dialects; which class a kind stands for is the dialect's. Kind 8 takes
// the class the object itself names.
inline constexpr int skTable = 0;
inline constexpr int skColumn = 1;
inline constexpr int skExtProperty = 2;
inline constexpr int skProcedure = 3;
inline constexpr int skUDT = 4;
inline constexpr int skView = 5;
inline constexpr int skFunction = 6;
inline constexpr int skTrigger = 7;
inline constexpr int skByObject = 8;
inline constexpr int skTableOfItem = 9;
inline constexpr int skSearchPropertyList = 10;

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

    // A header comment line with its tokens replaced, ignoring case:
    // %action%, %applyserver%, %applydatabase% (the target schema's names,
    // kept on the line; a missing name reads "the target server" or "the
    // target database") and %timestamp% (Clock, in one fixed format).
    QString ReplaceHeaderTokens(const QString& Line) const;
    // The script options' header comments, each line as "-- " + the line
    // with its tokens replaced + CR LF; empty when they are off.
    QString HeaderComments() const;

    // The time %timestamp% shows; the clock by default.
    std::function<QDateTime()> Clock;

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
