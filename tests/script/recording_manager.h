#pragma once

#include "script/script_manager.h"

#include <QSet>
#include <QString>

#include <functional>

// A dialect manager for the tests: it writes one line per written half,
// "<step> <display name>", into the main section (and, for the objects
// named in PreText, a line into the pre section), and opens, tests, pauses
// and begins transactions with one-line texts under the probe-then-take
// rule.
class TRecordingManager : public TScriptManager {
public:
    explicit TRecordingManager(TSchema* SourceSchema = nullptr, TSchema* TargetSchema = nullptr);

    using TScriptManager::Describe;
    QString Describe(TBasicObject* SchemaObject) override;
    QString Describe(TDependItem* DependItem, bool IsDrop) override;
    void DescribeTableItems(TBaseList* Alter, TBaseObject* SourceTable, TBaseObject* TargetTable) override;

    QString Describe_Start_Trans(bool ChangeState) override;
    QString Describe_Top_Running_Trans(bool ChangeState) override;
    QString Describe_Bot_Running_Trans(bool ChangeState) override;
    QString Describe_Pause_Running_Trans(bool ChangeState) override;

    void SetSingleScriptMode(bool Value) { SingleScriptMode = Value; }
    TStringList& AssemblyScript() { return AScript; }

    bool WithTransactions = true;
    // Objects whose text cannot run inside a transaction.
    QSet<QString> NoTransaction;
    // Objects that also write a line into the pre section.
    QSet<QString> PreText;
    // Objects that need transactions switched off.
    QSet<QString> MemType;
    // An object whose description raises.
    QString FailOn;
    bool FailTableItems = false;
    // Called for every half described, before it is written: a writer may
    // register further items, as the dialects' writers do.
    std::function<void(TDependItem& Item, bool IsDrop)> OnDescribe;
};
