#pragma once

#include "project/connection_enums.h"

#include <QColor>
#include <QString>

// What the script tab's two direction labels say and which side its script
// changes. A schema script of a switched item changes the source; a data
// script always changes the target, because its worker writes it unswitched.
struct TSvrSyncDirection {
    QString ServerText;
    QColor ServerColour;
    QString DatabaseText;
    QColor DatabaseColour;
    bool ChangesSource = false;
};

TSvrSyncDirection SvrSyncDirectionFor(bool SwitchActive, bool DataScript, const QString& SourceName,
                                      const QString& TargetName);

// Execute is offered only when the changed side is a live server, not a
// snapshot, backup or folder.
bool SvrSyncCanExecuteOn(TConnectType ChangedSide);
