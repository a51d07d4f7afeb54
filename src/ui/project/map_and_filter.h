#pragma once

#include "ui/project/edit_page.h"

#include <QWidget>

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

    // The connection types changed: the mapping starts again.
    void Reset() override;
    // Shows the map's rows again after the editor changed the map.
    void UpdateMapping();
    void SetForceReload(bool Value) { ForceReload = Value; }

    TfMapping* Mapping() const { return FMapping; }
    TfLoadFilter* LoadFilter() const { return FLoadFilter; }
    QSplitter* Splitter() const { return NewSplitter1; }

protected:
    bool event(QEvent* Event) override;
    void showEvent(QShowEvent* Event) override;

private:
    TProjectListItem* FProjectListItem = nullptr;
    TBaseProject* FProject = nullptr;
    bool FConnectChanged = false;
    bool ForceReload = false;
    bool FSized = false;
    QSplitter* NewSplitter1 = nullptr;
    TfMapping* FMapping = nullptr;
    TfLoadFilter* FLoadFilter = nullptr;
};
