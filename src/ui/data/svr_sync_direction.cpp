/*
 * Works out the wording and colours of the script tab's two direction labels and which side a
 * script changes, and whether Execute may run against that side.
 */
#include "ui/data/svr_sync_direction.h"

TSvrSyncDirection SvrSyncDirectionFor(bool SwitchActive, bool DataScript, const QString& SourceName,
                                      const QString& TargetName)
{
    const QColor SourceGreen(0, 102, 0);
    const QColor TargetBlue(0, 128, 255);
    const QColor SourceRed(Qt::red);
    TSvrSyncDirection Direction;
    // Only a switched schema script changes the source: with SwitchActive and DataScript both
    // true, the labels stay green source over blue target.
    Direction.ChangesSource = SwitchActive && !DataScript;
    if (Direction.ChangesSource) {
        Direction.ServerText = QStringLiteral("Using %1 : TARGET").arg(TargetName);
        Direction.ServerColour = TargetBlue;
        Direction.DatabaseText = QStringLiteral("To Update %1 :  SOURCE").arg(SourceName);
        Direction.DatabaseColour = SourceRed;
    } else {
        Direction.ServerText = QStringLiteral("Using %1 : SOURCE").arg(SourceName);
        Direction.ServerColour = SourceGreen;
        Direction.DatabaseText = QStringLiteral("To Update %1 :  TARGET").arg(TargetName);
        Direction.DatabaseColour = TargetBlue;
    }
    return Direction;
}

// Compares enum positions, so a type's side depends only on where it is declared relative to
// ctSnapshot.
bool SvrSyncCanExecuteOn(TConnectType ChangedSide)
{
    // The server types come before the file sources.
    return ChangedSide < TConnectType::ctSnapshot;
}
