#pragma once

#include "ui/project/edit_page.h"

#include <QWidget>

class QGroupBox;
class QSplitter;
class TBaseConnection;
class TfLoadFilter;
class TfMapping;

// The editor's "Map & Filter" page: the owner mapping editor above, the load
// filter page below, a splitter between them. It hands the editor's calls
// on to both pages.
class TfMapAndFilter : public QWidget, public TProjectEditPage {
    Q_OBJECT

public:
    explicit TfMapAndFilter(QWidget* Parent = nullptr);
    ~TfMapAndFilter() override;

    QWidget* PageWidget() override { return this; }
    void Load(TBaseProject* Project, TProjectListItem* Item) override;
    // Passes the connection change and the reload request on, then shows
    // both pages.
    void NowShow() override;
    void GoSetFocus() override {}
    void UpdateProject(TBaseProject* Project) override;
    void SetConnections(TBaseConnection* Source, TBaseConnection* Target) override;
    void ConnectChanged() override { FConnectChanged = true; }
    // Shows the saved map, which the editor may have changed, without
    // asking the servers for the names again.
    void Saving() override;

    // The connection types changed: the mapping starts again.
    void Reset() override;
    // Shows the map's rows again after the editor changed the map.
    void UpdateMapping();
    void SetForceReload(bool Value) { ForceReload = Value; }

    TfMapping* Mapping() const { return FMapping; }
    TfLoadFilter* LoadFilter() const { return FLoadFilter; }
    QSplitter* Splitter() const { return NewSplitter1; }
    QGroupBox* MappingPanel() const { return pMapping; }
    QGroupBox* LoadFilterPanel() const { return pLoadFilter; }

protected:
    bool event(QEvent* Event) override;
    void showEvent(QShowEvent* Event) override;

private:
    // A captioned pane of the splitter that one page fills.
    QGroupBox* MapAndFilterPanel(const QString& Name, const QString& Caption);

    TProjectListItem* FProjectListItem = nullptr;
    TBaseProject* FProject = nullptr;
    bool FConnectChanged = false;
    bool ForceReload = false;
    bool FSized = false;
    QSplitter* NewSplitter1 = nullptr;
    QGroupBox* pMapping = nullptr;
    QGroupBox* pLoadFilter = nullptr;
    TfMapping* FMapping = nullptr;
    TfLoadFilter* FLoadFilter = nullptr;
};
