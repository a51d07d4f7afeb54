#pragma once

#include <QAbstractItemModel>
#include <QHash>
#include <QIcon>
#include <QString>

#include <cstdint>
#include <vector>

class QMimeData;
class TBaseList;
class TBaseObject;
class TBaseSchema;
class TBasicObject;
class TFilterList;
class TScriptManager;
struct TFilterCompareValues;

// The kinds of node of the schema object tree.
enum class TSchemaTreeNode { None, Owner, Group, Object, Column };

// What the search of the tree looks at (a set of flags).
enum TFindFeature : int { ffIgnoreName = 1, ffDeepSearch = 2, ffCaseSensitive = 4, ffPRevious = 8 };

// The counters of the last filter pass. Hidden and visible objects are
// counted; the visible group and owner nodes are counted in both
// TotalAfterFilter and TotalConstAfterFilter, so that their difference is
// the number of visible objects.
struct TSchemaTreeCounts {
    int TotalAfterFilter = 0;
    int TotalFiltered = 0;
    int TotalConstAfterFilter = 0;
};

// The item model of one loaded schema's object tree, in one of two shapes:
// the SQL Server style (object groups at the top, objects under them, a
// table's columns under the table) and the Oracle style (owners at the top,
// every object group under every owner). A node is identified by its owner,
// group, object and column numbers in the lists built by Build, never by its
// row, so it keeps its identity while the filter shows and hides rows. Only
// the object lists are built; owner, group, object and column nodes are
// answered from them when the view asks. Rows hidden by the filter are not
// in the model at all.
class TSchemaTreeModel : public QAbstractItemModel {
    Q_OBJECT

public:
    explicit TSchemaTreeModel(QObject* Parent = nullptr);
    ~TSchemaTreeModel() override;

    // Builds the tree of Schema (nullptr empties it). The manager describes
    // column types and table texts; not owned, may be nullptr.
    void Build(TBaseSchema* Schema, TScriptManager* Manager);
    void SetScriptManager(TScriptManager* Manager) { FManager = Manager; }
    // Forgets the schema: every node goes.
    void Clear();

    // True: SQL Server style; false: Oracle style.
    bool IsFirstConstants() const { return FFirstConstants; }
    // The owners met in the schema, in the order first met.
    QStringList OwnerNames() const;

    // ---- questions about a node (an invalid index is the root)
    TSchemaTreeNode NodeKind(const QModelIndex& Index) const;
    // 0 for top-level nodes.
    int Level(const QModelIndex& Index) const;
    QString NodeText(const QModelIndex& Index) const;
    // The object of an object node, the table of a column node; else nullptr.
    TBaseObject* SchemaObject(const QModelIndex& Index) const;
    // The object of an object node, the column of a column node; else nullptr.
    TBasicObject* DragObject(const QModelIndex& Index) const;
    // What a drop of the node inserts: an object's display name, a column's
    // name, else the node's text.
    QString DropText(const QModelIndex& Index) const;
    // A group node whose objects are all filtered out (an empty group is not).
    bool GroupAllFiltered(const QModelIndex& Index) const;

    // ---- walks in tree order over the nodes the filter shows
    QModelIndex FirstIndex() const;
    QModelIndex LastIndex() const;
    QModelIndex NextIndex(const QModelIndex& Index) const;
    QModelIndex PrevIndex(const QModelIndex& Index) const;
    // The next node, passing over column nodes.
    QModelIndex NextNodeAtLevel(const QModelIndex& Index) const;
    // The object nodes, shown or filtered out.
    int TotalLevel1() const;

    // ---- filter, find and search
    // Shows the nodes List lets through (every node without rules) and
    // counts them. A pattern that does not compile throws EFilterListError
    // and leaves the tree as it was.
    TSchemaTreeCounts ApplyFilter(TFilterList& List);
    // The visible object named Text: "owner.name" in the Oracle style, the
    // display name in the SQL Server style; the first "#" is dropped and
    // letter case ignored. Invalid when there is none.
    QModelIndex FindItem(const QString& Text) const;
    // The next node after From (the first node when From is invalid) whose
    // text matches FindText (TFindFeature flags); the walk wraps once when
    // its first step runs past the end and stops at the end otherwise.
    // ForceRegEx reads FindText as a pattern, or as plain text when it does
    // not compile.
    QModelIndex SearchItem(const QModelIndex& From, const QString& FindText, int Features, bool ForceRegEx) const;

    // The text of a column node: name, data type, "Null" or "Not Null".
    QString ColumnText(const TBasicObject* Column) const;

    // QAbstractItemModel
    QModelIndex index(int Row, int Column, const QModelIndex& Parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& Child) const override;
    int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& Index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& Indexes) const override;

private:
    struct TGroup {
        QString ListName;
        TBaseList* List = nullptr;
        std::vector<TBaseObject*> Objects;   // owner-and-name order
        std::vector<int> Shown;              // object numbers the filter shows
        std::vector<int> ShownRowOf;         // row of each object, -1 hidden
        bool Visible = true;
        int Row = 0;                         // row under its parent, -1 hidden
    };
    struct TOwner {
        QString Name;
        std::vector<TGroup> Groups;
        std::vector<int> ShownGroups;
        bool Visible = true;
        int Row = 0;
    };
    // What an identifier names.
    struct TNodeRef {
        TSchemaTreeNode Kind = TSchemaTreeNode::None;
        int Owner = 0;
        int Group = 0;
        int Object = 0;
    };

    static quintptr MakeId(const TNodeRef& Ref);
    static TNodeRef DecodeId(quintptr Id);
    TNodeRef Ref(const QModelIndex& Index) const;
    QModelIndex IndexOf(const TNodeRef& Ref) const;
    const TGroup* GroupOf(const TNodeRef& Ref) const;
    TBaseObject* ObjectOf(const TNodeRef& Ref) const;
    int ColumnCount(const TBaseObject* Object) const;
    QIcon ListIcon(const QString& ListName) const;
    QIcon ImageIcon(int Image) const;

    void CollectLists(TBaseSchema& Schema, std::vector<TGroup>& Lists);
    void BuildSqlServerStyle(const std::vector<TGroup>& Lists);
    void BuildOracleStyle(const std::vector<TGroup>& Lists);
    void ShowEverything();
    void RenumberRows();
    // The filter's values of an object (columns use their table's).
    void ObjectValues(TBaseObject* Object, bool WantsData, TFilterCompareValues& Values) const;
    bool Matches(TFilterList& List, const TFilterCompareValues& Values) const;
    // The text the search compares for a node; empty when none.
    QString SearchText(const QModelIndex& Index, int Features) const;

    TBaseSchema* FSchema = nullptr;
    TScriptManager* FManager = nullptr;
    bool FFirstConstants = true;
    std::vector<TOwner> FOwners;   // the SQL Server style has one, without a name
    mutable QHash<int, QIcon> FIcons;
};
