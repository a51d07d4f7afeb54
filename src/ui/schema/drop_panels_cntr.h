#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class TDBListInfo;
class TDropDownTree;
class TServerListInfo;
class TZarvoDropPanel;

// The drop-down panels the connection frames show under their server and
// database combos. A frame creates one container and makes the list
// components through it; the container owns them and the panels.
class TfDPCntr : public QWidget {
    Q_OBJECT

public:
    explicit TfDPCntr(QWidget* Parent = nullptr);
    ~TfDPCntr() override;

    // A new server list component over VT, owned by the container.
    TServerListInfo* CreateSLI();
    // A new database list component over VTd, owned by the container.
    TDBListInfo* CreateDBLI();

    TZarvoDropPanel* ServerDropDownPanel = nullptr;
    TDropDownTree* VT = nullptr;
    TZarvoDropPanel* DBDropDownPanel = nullptr;
    QLabel* lInfo = nullptr;
    QProgressBar* PB = nullptr;
    TDropDownTree* VTd = nullptr;

private:
    void CreateServerPanel();
    void CreateDBPanel();
};
