#pragma once

#include "ui/schema/schema_tree_model.h"

#include <QModelIndex>
#include <QString>
#include <QWidget>

#include <functional>

class QTreeView;
class TBaseObject;
class TBaseSchema;
class TBasicObject;
class TFilterList;
class TProjectListItem;
class TScriptManager;

// The selection event of the tree: the tree window, the node's text, its
// schema object (nullptr for group and owner nodes) and the node.
using TSchemaTreeEvent =
    std::function<void(QObject* Sender, const QString& ItemName, TBaseObject* ItemObject, const QModelIndex& Node)>;

// The schema view's object tree: one loaded schema grouped by object kind
// (under its owners in the Oracle style), with table columns under their
// tables. It applies the view's filter rules to the nodes, finds and
// searches objects and steps through them, and tells the view of each new
// focused node. It owns no schema object.
class TfSchemaTree : public QWidget {
    Q_OBJECT

public:
    explicit TfSchemaTree(QWidget* Parent = nullptr);
    ~TfSchemaTree() override;

    // Set by the view before Load; not owned.
    TBaseSchema* Schema = nullptr;
    TFilterList* SchemaFilter = nullptr;
    TScriptManager* ScriptManager = nullptr;
    QWidget* InfoParent = nullptr;
    TProjectListItem* CurPMItem = nullptr;
    TSchemaTreeEvent FOnSelected;
    // A refresh of the project started: the tree shows and reports nothing.
    bool DoingRefresh = false;
    bool ForceRegEx = false;
    // The next tab selection must not move the focus.
    bool IgnorePM = false;

    // Counters of the last filter pass.
    int FTotalAfterFilter = 0;
    int FTotalFiltered = 0;
    int FTotalConstAfterFilter = 0;

    // Builds the tree from Schema; nothing without one.
    void Load();
    bool IsFirstConstants() const { return FModel->IsFirstConstants(); }

    QString GetNodeText(const QModelIndex& Node) const { return FModel->NodeText(Node); }
    TBaseObject* GetSchemaObject(const QModelIndex& Node) const { return FModel->SchemaObject(Node); }
    TBasicObject* GetDragObject(const QModelIndex& Node) const { return FModel->DragObject(Node); }
    QModelIndex FocusedNode() const;

    // Applies the filter list to the nodes and takes its counters; nothing
    // without a filter list. A rule that does not compile throws
    // EFilterListError.
    void ApplyFilter();
    int TotalLevel1() const { return FModel->TotalLevel1(); }
    QModelIndex NextNodeAtLevel(const QModelIndex& Node) const { return FModel->NextNodeAtLevel(Node); }

    // Finds an object by name and focuses it; false when there is none.
    bool FindItem(const QString& Text);
    // Focuses Node without scrolling and reports it as selected.
    void FindSchemaNode(const QModelIndex& Node);
    // Searches from the focused node; false when nothing matched.
    bool SearchItem(const QString& FindText, int Features);

    void NextObject(bool Sibling);
    void PrevObject(bool Sibling);
    // Focuses the first node unless a focused node is shown (or Force).
    void MakeFirstFocusNode(bool Force);
    // Expands the whole tree, or collapses it when it was expanded.
    void ExpandContract();
    bool CurrentlyExpanded() const { return FCurrentlyExpanded; }

    // The tab of the view was selected (11037) and a refresh of ItemID was
    // asked for (11039).
    void PMSelected();
    void RefreshRequested(int ItemID);

    QTreeView* Tree() const { return SchemaTree; }
    TSchemaTreeModel* Model() const { return FModel; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void FocusNode(const QModelIndex& Node, bool Scroll);
    void FocusChanged(const QModelIndex& Current);
    // Expands the groups and owners that the filter left objects in.
    void ExpandFiltered();

    QTreeView* SchemaTree = nullptr;
    TSchemaTreeModel* FModel = nullptr;
    bool FCurrentlyExpanded = false;
};
