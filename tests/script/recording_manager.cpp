/*
 * Serves as a TScriptManager for tests. Each described step becomes a text line appended to
 * FScript, and chosen names also get a PRE line in FPreScript. Fields can make a step throw, mark
 * it as outside a transaction or as memory type, and let a callback observe each described item.
 * The transaction methods track nesting in FTransactionCount and return fixed marker text only
 * when WithTransactions is set.
 */
#include "recording_manager.h"

#include "model/base_list.h"
#include "model/base_object.h"

#include <stdexcept>

TRecordingManager::TRecordingManager(TSchema* SourceSchema, TSchema* TargetSchema)
    : TScriptManager(SourceSchema, TargetSchema, false)
{
}

QString TRecordingManager::Describe(TBasicObject* SchemaObject)
{
    // A null object yields an empty string.
    return SchemaObject ? QStringLiteral("DEF ") + SchemaObject->DisplayName() : QString();
}

QString TRecordingManager::Describe(TDependItem* DependItem, bool IsDrop)
{
    const TDescription step = IsDrop ? DependItem->DropAction : DependItem->CreateAction;
    // A step of tdNone returns empty without calling the callback or recording anything.
    if (step == tdNone) {
        return {};
    }
    if (OnDescribe) {
        OnDescribe(*DependItem, IsDrop);
    }
    const QString name = DependItem->DisplayName(IsDrop);
    // An empty FailOn disables the failure; a matching name throws std::runtime_error after the
    // callback has run.
    if (!FailOn.isEmpty() && name == FailOn) {
        throw std::runtime_error("description failed");
    }
    // StopTransaction is overwritten on every recorded step, so it is true only for a name listed
    // in NoTransaction.
    StopTransaction = NoTransaction.contains(name);
    if (MemType.contains(name)) {
        SetIsMemType(1);
    }
    if (!IsDrop) {
        if (step == tdCreateColumn || step == tdAlterColumn || step == tdDropColumn) {
            // Only create steps report column changes, coded 1 for create, 2 for alter and 3 for
            // drop.
            ColumnUpdate(*DependItem, step == tdCreateColumn ? 1 : (step == tdAlterColumn ? 2 : 3));
        }
    }
    const QString line = DescriptionKey(step) + u' ' + name;
    if (PreText.contains(name)) {
        FPreScript.Add(QStringLiteral("PRE ") + line);
    }
    FScript.Add(line);
    return line;
}

void TRecordingManager::DescribeTableItems(TBaseList* Alter, TBaseObject* SourceTable, TBaseObject*)
{
    if (FailTableItems) {
        throw std::runtime_error("table items failed");
    }
    FScript.Add(QStringLiteral("TABLE ITEMS %1 %2")
                    .arg(SourceTable ? SourceTable->DisplayName() : QString())
                    .arg(Alter ? Alter->Count() : 0));
}

QString TRecordingManager::Describe_Start_Trans(bool ChangeState)
{
    if (!WithTransactions) {
        return {};
    }
    if (ChangeState) {
        ++FTransactionCount;
    }
    return QStringLiteral("BEGIN TRANSACTION");
}

QString TRecordingManager::Describe_Top_Running_Trans(bool ChangeState)
{
    // A top-level begin is produced only while no transaction is open.
    if (!WithTransactions || FTransactionCount >= 1) {
        return {};
    }
    if (ChangeState) {
        ++FTransactionCount;
    }
    return QStringLiteral("BEGIN TRAN");
}

QString TRecordingManager::Describe_Bot_Running_Trans(bool ChangeState)
{
    if (!WithTransactions || FTransactionCount <= 0) {
        return {};
    }
    if (ChangeState) {
        --FTransactionCount;
        // Closing a transaction also counts it in FTotalTrans; pausing below decrements without
        // counting.
        ++FTotalTrans;
    }
    return QStringLiteral("IF @@ERROR <> 0 ROLLBACK");
}

QString TRecordingManager::Describe_Pause_Running_Trans(bool ChangeState)
{
    if (!WithTransactions || FTransactionCount <= 0) {
        return {};
    }
    if (ChangeState) {
        --FTransactionCount;
    }
    return QStringLiteral("COMMIT");
}
