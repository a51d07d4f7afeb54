/*
 * Handles the connection page's Copy, Swap and Test buttons and changes of connection type. Copy,
 * and a swap between panels of the same type, let the source panel's frame move values into the
 * target panel and then store both sides. A swap between types exchanges the panels themselves,
 * swaps an active map, stores the sides and places the panels again. RunningTestSrc and
 * RunningTestTgt track a test per side: they keep a second click from starting another test and
 * enable the Escape shortcut while either one runs; TestConnectDone and CancelConnectionTest clear
 * them.
 */
#include "ui/project/edit_project.h"

#include "core/sqlqrx_error.h"
#include "project/connection.h"
#include "project/map_list.h"
#include "project/options/load_options.h"
#include "project/options/options.h"
#include "project/project.h"
#include "project/server_connections.h"

#include <QPushButton>
#include <QShortcut>

namespace {

QString EditSidesName(TDSMode Side)
{
    return Side == dsmSource ? QStringLiteral("Source") : QStringLiteral("Target");
}

} // namespace

void TfEditProject::CopySource()
{
    if (!FSource || !FTarget) {
        return;
    }
    // The target takes the source's type first, so the frame copies between panels of the same
    // kind.
    if (FTarget->ConnectType() != FSource->ConnectType()) {
        FTarget->SetConnectType(FSource->ConnectType());
    }
    if (FSource->ActiveCopy && FTarget->DSConnect()) {
        FSource->ActiveCopy(FTarget->DSConnect());
    }
    if (FTarget->ActiveRefresh) {
        FTarget->ActiveRefresh();
    }
    SetConnection(true);
    AdoptPanelConnections();
    ForceMapRefresh = true;
    FEdited = true;
    WriteTitle();
}

void TfEditProject::SwapSides()
{
    if (!FSource || !FTarget) {
        return;
    }
    // Pending edits in both panels go into their connections before anything is exchanged.
    for (TfDataSource* panel : {FSource, FTarget}) {
        if (panel->ActiveUpdate) {
            panel->ActiveUpdate();
        }
    }
    ForceMapRefresh = true;
    // Same type: the values move between the panels. Different type: the panels themselves change
    // places.
    if (FSource->ConnectType() == FTarget->ConnectType()) {
        // The frame exchanges the values (and an active map) itself.
        if (FSource->ActiveSwitch && FTarget->DSConnect()) {
            FSource->ActiveSwitch(FTarget->DSConnect());
        }
        if (FTarget->ActiveRefresh) {
            FTarget->ActiveRefresh();
        }
        SetConnection(true);
    } else {
        SwapPanels();
    }
    FEdited = true;
    WriteTitle();
}

void TfEditProject::SwapPanels()
{
    // After the pointers are exchanged, each panel takes the mode and object name of its new side,
    // and PlacePanels at the end moves it into the matching column.
    std::swap(FSource, FTarget);
    FSource->SetDataSourceMode(dsmSource);
    FTarget->SetDataSourceMode(dsmTarget);
    FSource->setObjectName(QStringLiteral("Source"));
    FTarget->setObjectName(QStringLiteral("Target"));
    // The map goes over before the sides are stored, so that the schema
    // filters taken from it follow the sides.
    if (TMapList* map = FProject->MapList(); map && map->Active()) {
        map->SwapMap();
    }
    SetConnection(true);
    AdoptPanelConnections();
    for (TfDataSource* panel : {FSource, FTarget}) {
        if (panel->ActiveRefresh) {
            panel->ActiveRefresh();
        }
    }
    PlacePanels();
}

// FSource is used without a null check; every caller returns early unless both panels exist.
void TfEditProject::AdoptPanelConnections()
{
    // Storing a side of another class replaced the project's connection:
    // the panels must not keep the one that was freed.
    FSource->SetOriginalConnect(FProject->SourceConnection());
    if (auto* compare = dynamic_cast<TSchemaCompareProject*>(FProject); compare && FTarget) {
        FTarget->SetOriginalConnect(compare->TargetConnection());
    }
}

void TfEditProject::ConnectTypeChanged(QObject* /*Sender*/)
{
    // A new type resets the map page and places the panels again, since the frame's needed size
    // may change; with both sides present, each frame's mapping is set again.
    if (TProjectEditPage* map = FPages[etMapAndFilter]) {
        map->Reset();
    }
    PlacePanels();
    if (FSource && FTarget) {
        for (TfDataSource* panel : {FSource, FTarget}) {
            if (TfConnectForm* frame = panel->ActiveConnectForm()) {
                frame->SetMapping(true, false);
            }
        }
    }
    RefreshMarkers();
    WriteTitle();
}

void TfEditProject::TestConnection(TDSMode Side)
{
    // A reference to the tested side's flag, so the writes below reach that side.
    bool& running = Side == dsmSource ? RunningTestSrc : RunningTestTgt;
    if (running) {
        return;
    }
    TfDataSource* panel = Panel(Side);
    if (!panel || !panel->ActiveUpdate || !panel->DSConnect()) {
        // Throws instead of returning; the button handlers catch the error and report it through
        // ReportException.
        throw ESqlqrxError(QStringLiteral("Core information unavailable"));
    }
    running = true;
    panel->ActiveUpdate();
    TBaseConnection* connection = panel->DSConnect();
    const TBaseLoadOptions* load = FProject && FProject->Options() ? FProject->Options()->LoadOptions() : nullptr;
    if (load) {
        connection->Encrypt = load->EncryptedConnection;
    }
    // A validation failure clears both sides' flags, not only this side's.
    if (!connection->Validate(false)) {
        RunningTestSrc = false;
        RunningTestTgt = false;
        TellUser(QStringLiteral("epvalerr"), QStringLiteral("Validation Error"),
                 QStringLiteral("Cannot validate your %1 Connection\r\n\r\n%2").arg(EditSidesName(Side), QString()));
        return;
    }
    // A file source ends after validation, and no connection test is run.
    if (TfDataSource::IsFileSource(panel->ConnectType())) {
        RunningTestSrc = false;
        RunningTestTgt = false;
        return;
    }
    panel->TestConnection(QStringLiteral("Testing the %1 connection").arg(EditSidesName(Side).toLower()));
    // Without a run control nothing started, and nothing will end it.
    running = panel->TestRunning();
    EscapeShortcut->setEnabled(RunningTestSrc || RunningTestTgt);
}

void TfEditProject::CancelConnectionTest()
{
    // Cancels the source test if one runs, otherwise the target test; with both running, each call
    // cancels only the source.
    const TDSMode side = RunningTestSrc ? dsmSource : dsmTarget;
    bool& running = side == dsmSource ? RunningTestSrc : RunningTestTgt;
    if (!running) {
        return;
    }
    running = false;
    if (TfDataSource* panel = Panel(side)) {
        panel->CancelTest();
        if (TfConnectForm* frame = panel->ActiveConnectForm()) {
            frame->SetConnectError(QStringLiteral("Canceled by user"));
        }
    }
    EscapeShortcut->setEnabled(RunningTestSrc || RunningTestTgt);
}

void TfEditProject::TestConnectDone(int Side)
{
    // Side 1 is the target, and any other value means the source.
    const TDSMode side = Side == 1 ? dsmTarget : dsmSource;
    (side == dsmSource ? RunningTestSrc : RunningTestTgt) = false;
    EscapeShortcut->setEnabled(RunningTestSrc || RunningTestTgt);
    const TfDataSource* panel = Panel(side);
    const auto* connection = panel ? dynamic_cast<const TSQLConnection*>(panel->DSConnect()) : nullptr;
    if (!connection) {
        return;
    }
    // adtUnknown shows as "Auto"; any other driver shows as the enum's number.
    const QString driver = connection->DriverType == adtUnknown ? QStringLiteral("Auto")
                                                                : QString::number(int(connection->DriverType));
    TestButton(side)->setToolTip(QStringLiteral("Test %1 Connection - Driver ID: %2").arg(EditSidesName(side), driver));
}
