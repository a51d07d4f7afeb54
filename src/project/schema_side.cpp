/*
 * Keeps the schemas of one project side: the first schema set outside a switch becomes the owned
 * backup, and any later one is owned separately as the current schema until replaced or dropped.
 * FCurrent always points at one of the two owned schemas or is nullptr, which is what the swap and
 * reset methods preserve.
 */
#include "project/schema_side.h"

#include "model/schema.h"

#include <utility>

TSchemaSide::TSchemaSide() = default;
TSchemaSide::~TSchemaSide() = default;

void TSchemaSide::Set(TSchema* NewSchema, bool DoingSwitch)
{
    if (!NewSchema || NewSchema == FCurrent) {
        return;
    }
    // First schema outside a switch: it becomes the backup and the current one. Setting the backup
    // again frees the separate current schema; any other schema replaces and frees it.
    if (!DoingSwitch && !FBackup) {
        FBackup.reset(NewSchema);
        FBackupType = NewSchema->ClassName();
        FOwnCurrent.reset();
    } else if (NewSchema == FBackup.get()) {
        FOwnCurrent.reset();
    } else {
        FOwnCurrent.reset(NewSchema);
    }
    FCurrent = NewSchema;
}

void TSchemaSide::ResetToBackup()
{
    // Nothing changes when there is no backup, no current schema, or the backup is already
    // current.
    if (FBackup && FCurrent && FCurrent != FBackup.get()) {
        FOwnCurrent.reset();
        FCurrent = FBackup.get();
    }
}

void TSchemaSide::DropCurrentUnlessBackup()
{
    // With the backup current, or neither schema present, nothing changes.
    if (FCurrent != FBackup.get()) {
        FOwnCurrent.reset();
        FCurrent = nullptr;
    }
}

void TSchemaSide::SwapBackups(TSchemaSide& Other)
{
    std::swap(FBackup, Other.FBackup);
    std::swap(FBackupType, Other.FBackupType);
}

void TSchemaSide::Swap(TSchemaSide& Other)
{
    SwapBackups(Other);
    std::swap(FOwnCurrent, Other.FOwnCurrent);
    std::swap(FCurrent, Other.FCurrent);
}
