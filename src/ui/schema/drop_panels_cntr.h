#pragma once

#include <QStyledItemDelegate>
#include <QWidget>

class QLabel;
class QProgressBar;
class QTreeView;
class TDBListInfo;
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
    QTreeView* VT = nullptr;
    TZarvoDropPanel* DBDropDownPanel = nullptr;
    QLabel* lInfo = nullptr;
    QProgressBar* PB = nullptr;
    QTreeView* VTd = nullptr;

private:
    void CreateServerPanel();
    void CreateDBPanel();
};

// The settings both drop-down trees share: white, full-row selection, hot
// tracking, no header, no dragging.
void SetUpDropDownTree(QTreeView& Tree);

// Gives the rows of a drop-down tree their common height, or more when the
// font needs it.
class TDropTreeRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static constexpr int RowHeight = 28;

    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
};
