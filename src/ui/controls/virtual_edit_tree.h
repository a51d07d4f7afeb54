#pragma once

#include <QHeaderView>
#include <QImage>
#include <QModelIndex>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QTreeView>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TVirtualEditTree;

// Makes the in-place editor of one edit-link kind.
using TEditLinkFactory = std::function<QWidget*(QWidget* Parent)>;

// The edit-link kinds by name: "Edit" (line edit), "Combo" (combo box),
// "Check" (toggle) and "ExpandButton" (line edit with a button) are there
// from the start; others may be added.
void RegisterEditLink(const QString& Name, TEditLinkFactory Factory);
bool IsEditLinkRegistered(const QString& Name);
QWidget* CreateEditLinkEditor(const QString& Name, QWidget* Parent);

// The picture of a check cell by its resource name ("HTMBCHK05" checked,
// "HTMBCHK06" unchecked, "HTMBCHK07" disabled, "HTMBCHK08" disabled and
// checked), 16 x 16; a null image for any other name.
QImage CheckBoxPicture(const QString& ResourceName);
// The resource name for a check cell's text; empty for "-1" and "none".
QString CheckBoxResourceFor(const QString& CellText);

using TVTGetImageEvent =
    std::function<void(const QModelIndex& Node, int Column, QImage& Graphic, bool& Active)>;
using TVTColClick = std::function<void(TVirtualEditTree* Sender, const QModelIndex& Node, int Column)>;
// The items of a "Combo" cell's list: Items comes holding the column's
// PickList and may be changed for the row of Node.
using TVTGetPickListEvent =
    std::function<void(TVirtualEditTree* Sender, const QModelIndex& Node, int Column, QStringList& Items)>;
using TVSTGetNonTextEvent =
    std::function<void(TVirtualEditTree* Sender, const QModelIndex& Node, int Column, const QRect& CellRect,
                       QString& CellText)>;

// The edit settings of one column of the tree.
class TVirtualEditableColumn {
public:
    bool Editable = true;
    bool OwnerGraphic = false;
    TVTGetImageEvent OnGetImage;
    TVTColClick OnClick;
    QImage Graphic;
    // The items a "Combo" editor of this column offers.
    QStringList PickList;
    // Where the graphic was last drawn, from the cell's top-left; unknown
    // until painted and again after a column resize.
    std::optional<QPoint> FGraphicTopLeft;

    // A name no kind is registered under leaves the column without a link.
    void SetEditLinkName(const QString& Name);
    QString EditLinkName() const { return FEditLinkName; }
    // Copies Editable and EditLinkName only.
    void Assign(const TVirtualEditableColumn& Source);

private:
    QString FEditLinkName;
};

// The header of the tree, with the edit link used for a view without
// column settings.
class TVTEditHeader : public QHeaderView {
    Q_OBJECT

public:
    explicit TVTEditHeader(QWidget* Parent = nullptr);

    void SetEditLinkName(const QString& Name);
    QString EditLinkName() const { return FEditLinkName; }

private:
    QString FEditLinkName;
};

struct TClickInfo {
    QModelIndex Node;
    int Column = -1;
    QPoint Point;
    bool Clicking = false;
};

// A tree over an item model whose cells are edited in place: each column
// chooses its editor by link name, may be read-only, and can paint its
// cells as check boxes or buttons whose clicks go to the column.
class TVirtualEditTree : public QTreeView {
    Q_OBJECT

public:
    explicit TVirtualEditTree(QWidget* Parent = nullptr);
    ~TVirtualEditTree() override;

    TVTEditHeader* Header() const { return FHeader; }
    // The settings of Column, made on first use.
    TVirtualEditableColumn& Column(int Index);
    const TVirtualEditableColumn* FindColumn(int Index) const;

    TVSTGetNonTextEvent OnGetNonText;
    TVTGetPickListEvent OnGetPickList;
    TClickInfo NodeClicked;
    TClickInfo ActualClick;
    bool DoingClick = false;
    QPoint LastHitPoint;

    // The editor link name for a cell of Column (the header's without
    // column settings).
    QString LinkNameFor(int ColumnIndex) const;
    // The items of a combo editor on Node: the column's pick list as the
    // tree's OnGetPickList leaves it.
    QStringList PickListFor(const QModelIndex& Node);
    // The rectangle of Column's graphic in the cell of Node, one pixel
    // larger on every side; empty when it was not drawn since the last
    // column resize.
    QRect GraphicHitRect(const QModelIndex& Node) const;

protected:
    bool edit(const QModelIndex& Index, EditTrigger Trigger, QEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    void HitTest(const QPoint& Point);
    void ForgetGraphicPositions();

    TVTEditHeader* FHeader = nullptr;
    std::vector<std::unique_ptr<TVirtualEditableColumn>> FColumns;
};

// Creates each column's editor by its link name and paints the non-text
// cells of the tree.
class TVirtualEditDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit TVirtualEditDelegate(TVirtualEditTree* Tree);

    QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem& Option,
                          const QModelIndex& Index) const override;
    // A combo editor shows its pick list with the cell's text chosen or typed.
    void setEditorData(QWidget* Editor, const QModelIndex& Index) const override;
    void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
    // Rows are tall enough for a check box, so that no box reaches into the
    // next row.
    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;

private:
    void PaintCheck(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index,
                    const QString& CellText) const;
    void PaintButton(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const;

    TVirtualEditTree* FTree;
};
