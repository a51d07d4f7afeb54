#pragma once

#include "app/project_edit_panel.h"
#include "app/project_item_row.h"
#include "app/project_item_sizes.h"

#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyledItemDelegate>

class QTreeView;
class TProjectListItem;
class TProjectTreeModel;

// The painter of the project manager's rows: every row is drawn from its
// project or group, and the same layout answers which control lies under
// the mouse, for clicks and hints. It also makes the row's password editor,
// the tree's only editor. Main thread only.
class TfProjectItem : public QStyledItemDelegate {
    Q_OBJECT

public:
    TfProjectItem(TProjectTreeModel* Model, QTreeView* Tree, QObject* Parent = nullptr);

    // Takes the tree's new width and lays the zones out for it.
    void DoResize(const QRect& Bounds);
    const TProjItemSizes& CurrentItemSizes() const;
    // The label font's point size for the screen and the name label's top.
    void ConfigPageSize();

    // The picture of one row as it is painted now; Hot forces the hot look
    // (the row under the mouse).
    TProjectRowPicture RowPicture(const QModelIndex& Node, bool Hot) const;
    // A click at Point of the tree's viewport: the control under it runs
    // its action (ControlClicked); false when none answered.
    bool DoClick(QTreeView* Tree, const QPoint& Point);
    // The hint of the control at Point; false when none shows one.
    bool GetHintText(QTreeView* Tree, const QPoint& Point, QString& Text, QModelIndex& Node) const;
    // The left edge of the target server title.
    int GetTargetPos() const;
    // The right edge of the target server value.
    int GetTargetServerRight() const;

    // One step of the running rows' progress bars.
    void AdvanceMarquee() { ++FMarqueeStep; }
    int MarqueeStep() const { return FMarqueeStep; }
    bool Editing() const { return FEditingNode.isValid(); }
    TProjEdPanel* EditPanel() const { return FEditPanel; }
    // Closes an open password editor as Cancel does.
    void CancelEditing();

    void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
    bool editorEvent(QEvent* Event, QAbstractItemModel* Model, const QStyleOptionViewItem& Option,
                     const QModelIndex& Index) override;
    bool helpEvent(QHelpEvent* Event, QAbstractItemView* View, const QStyleOptionViewItem& Option,
                   const QModelIndex& Index) override;
    QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
    void setEditorData(QWidget* Editor, const QModelIndex& Index) const override;
    void setModelData(QWidget* Editor, QAbstractItemModel* Model, const QModelIndex& Index) const override;
    void updateEditorGeometry(QWidget* Editor, const QStyleOptionViewItem& Option,
                              const QModelIndex& Index) const override;
    void destroyEditor(QWidget* Editor, const QModelIndex& Index) const override;

protected:
    // Focus leaving the password editor cancels it.
    bool eventFilter(QObject* Watched, QEvent* Event) override;

signals:
    // A control of a row with an action was clicked; the row is focused.
    void ControlClicked(TProjectRowControl Control, const QModelIndex& Node);
    // The password editor closed: RunWanted when a password was accepted
    // and the held-back run may go on.
    void PasswordEditEnded(bool RunWanted);

private:
    TProjectRowContext RowContext(const QModelIndex& Node, bool Hot) const;
    void TakeViewportWidth() const;
    TProjectListItem* ItemOf(const QModelIndex& Node) const;
    void OpenEditorLater(const QModelIndex& Node) const;
    void PanelFinished(TProjEdPanel* Panel, bool Accepted);

    TProjectTreeModel* FModel;
    QTreeView* FTree;
    // Kept for the viewport's width, which can change after the tree's
    // resize event has been seen.
    mutable TProjItemSizes FSizes;
    mutable int FSizesWidth = -1;
    TProjectItemFontLayout FFontLayout;
    int FMarqueeStep = 0;
    mutable QPersistentModelIndex FEditingNode;
    mutable QPointer<TProjEdPanel> FEditPanel;
    mutable bool FEditQueued = false;
    mutable bool FEditCommitted = false;
};
