/*
 * Builds and serves the item model of the schema object tree. Build takes each of the schema's
 * object lists, leaves out nested and overflow Oracle tables, and sorts each list by owner and
 * name. It then lays the lists out either as one unnamed owner holding every group (SQL Server
 * style) or as one owner per distinct owner name with every group repeated under each (Oracle
 * style). A node is not stored: its kind and its owner, group and object numbers are packed into
 * the index's internal id, and index, parent, rowCount and data decode that id and look the node
 * up in the lists. What is shown comes from the Visible flags and each group's Shown list;
 * RenumberRows turns them into the Row, ShownGroups and ShownRowOf lookups that IndexOf and parent
 * rely on, so it has to run after they change.
 */
#include "ui/schema/schema_tree_model.h"

#include "model/base_column.h"
#include "model/base_list.h"
#include "model/base_object.h"
#include "model/base_schema.h"
#include "model/base_table.h"
#include "model/column.h"
#include "model/oracle/ora_schema.h"
#include "model/oracle/ora_table.h"
#include "script/script_manager.h"
#include "ui/controls/image_list.h"
#include "ui/controls/img_mgr.h"

#include <QCollator>
#include <QColor>
#include <QLocale>
#include <QMimeData>
#include <QPixmap>

#include <algorithm>
#include <utility>

namespace {

// The identifier of a node: its kind and the numbers of its owner, group
// and object in the model's lists. A column node carries its table's
// numbers; its row is the column's number.
constexpr int kTreeModelKindShift = 61;
// The owner number takes the 16 bits from 45 to 60, so owners 0 to 65535 fit. For example,
// {Object, 2, 5, 7} packs as (3 << 61) | (2 << 45) | (5 << 35) | 7.
constexpr int kTreeModelOwnerShift = 45;
// The group number takes the 10 bits from 35 to 44 (groups 0 to 1023), and the kind takes the bits
// from 61 up.
constexpr int kTreeModelGroupShift = 35;
constexpr quint64 kTreeModelOwnerMask = 0xFFFF;
constexpr quint64 kTreeModelGroupMask = 0x3FF;
// The object number takes the low 35 bits.
constexpr quint64 kTreeModelObjectMask = (quint64(1) << kTreeModelGroupShift) - 1;
// The image of an owner node in the object image list.
constexpr int kTreeModelOwnerImage = 45;

// True only for an Oracle table that is nested or an index-organized overflow table; every other
// object, Oracle or not, stays in the tree.
bool TreeModelLeftOut(const TBaseObject* Object)
{
    const auto* oracle = dynamic_cast<const TOracleTable*>(Object);
    return oracle && (oracle->Nested || oracle->IOTType == itOverflow);
}

// Sorts Objects as TBaseList::SortOwnerName does (owner, a blank and the
// name, compared as CompareNames does: English collation without letter
// case), each object's key made once instead of at every comparison.
void TreeModelSortOwnerName(std::vector<TBaseObject*>& Objects)
{
    // English collation without letter case, so "abc" and "ABC" give equal keys, and the stable
    // sort below keeps their list order.
    QCollator collator(QLocale(QLocale::English, QLocale::UnitedStates));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<std::pair<QCollatorSortKey, TBaseObject*>> keyed;
    keyed.reserve(Objects.size());
    for (TBaseObject* object : Objects) {
        // The key is the owner, a blank and the name, so objects group by owner first and sort by
        // name within an owner.
        keyed.emplace_back(collator.sortKey(object->SortOWner() + QLatin1Char(' ') + object->SortName()), object);
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& Left, const auto& Right) { return Left.first.compare(Right.first) < 0; });
    // The sorted pointers are written back over the same vector; its size does not change.
    for (std::size_t i = 0; i < keyed.size(); ++i) {
        Objects[i] = keyed[i].second;
    }
}

} // namespace

TSchemaTreeModel::TSchemaTreeModel(QObject* Parent)
    : QAbstractItemModel(Parent)
{
}

TSchemaTreeModel::~TSchemaTreeModel() = default;

// Keeps FFirstConstants true, so the emptied model answers as the SQL Server style with no rows at
// the root.
void TSchemaTreeModel::Clear()
{
    beginResetModel();
    FSchema = nullptr;
    FManager = nullptr;
    FOwners.clear();
    FFirstConstants = true;
    endResetModel();
}

void TSchemaTreeModel::Build(TBaseSchema* Schema, TScriptManager* Manager)
{
    beginResetModel();
    FSchema = Schema;
    FManager = Manager;
    FOwners.clear();
    // Only a TOracleSchema gets the Oracle style; any other schema, and nullptr, gets the SQL
    // Server style.
    FFirstConstants = !dynamic_cast<TOracleSchema*>(Schema);
    if (Schema) {
        std::vector<TGroup> lists;
        CollectLists(*Schema, lists);
        if (FFirstConstants) {
            BuildSqlServerStyle(lists);
        } else {
            BuildOracleStyle(lists);
        }
    }
    // Any previous filter state goes: every owner, group and object is shown again, inside the
    // reset so that views ask again.
    ShowEverything();
    endResetModel();
}

void TSchemaTreeModel::CollectLists(TBaseSchema& Schema, std::vector<TGroup>& Lists)
{
    // Every list becomes a group, including an empty one, so the group numbers match the order of
    // BaseListLoop.
    Schema.BaseListLoop(
        [&Lists](TBaseList* List, void*, void*) {
            TGroup group;
            group.ListName = List->ListName;
            group.List = List;
            group.Objects.reserve(static_cast<std::size_t>(List->Count()));
            for (int i = 0; i < List->Count(); ++i) {
                // Items that are not TBaseObject are passed over, as are the tables that
                // TreeModelLeftOut rejects.
                auto* object = dynamic_cast<TBaseObject*>(List->Items(i));
                if (object && !TreeModelLeftOut(object)) {
                    group.Objects.push_back(object);
                }
            }
            // A sorted copy: the schema's own lists keep their order.
            TreeModelSortOwnerName(group.Objects);
            Lists.push_back(std::move(group));
            return true;
        },
        nullptr, nullptr);
}

// The single owner keeps an empty name and number 0; its groups are copies of the collected ones.
void TSchemaTreeModel::BuildSqlServerStyle(const std::vector<TGroup>& Lists)
{
    TOwner all;
    all.Groups = Lists;
    FOwners.push_back(std::move(all));
}

// The first pass numbers the owners; an object without an owner gets -1 and then appears under no
// owner node at all.
void TSchemaTreeModel::BuildOracleStyle(const std::vector<TGroup>& Lists)
{
    // Owners compared without letter case, each in the spelling first met.
    QHash<QString, int> ownerNumbers;
    std::vector<std::vector<int>> ownerOfObject(Lists.size());
    for (std::size_t l = 0; l < Lists.size(); ++l) {
        ownerOfObject[l].reserve(Lists[l].Objects.size());
        for (TBaseObject* object : Lists[l].Objects) {
            const QString owner = object->CleanOwner();
            if (owner.isEmpty()) {
                ownerOfObject[l].push_back(-1);
                continue;
            }
            // Owners are matched by lower-case key. For example, "Scott" and then "SCOTT" both map
            // to owner 0, which is named "Scott".
            const QString key = owner.toLower();
            auto found = ownerNumbers.constFind(key);
            // A new owner is numbered only while fewer than 65536 exist, which keeps the number
            // within the 16-bit field of the identifier; objects of any later new owner get -1.
            if (found == ownerNumbers.constEnd() && FOwners.size() <= kTreeModelOwnerMask) {
                found = ownerNumbers.insert(key, static_cast<int>(FOwners.size()));
                TOwner entry;
                entry.Name = owner;
                FOwners.push_back(std::move(entry));
            }
            ownerOfObject[l].push_back(found == ownerNumbers.constEnd() ? -1 : found.value());
        }
    }
    // Each owner gets a group for every list, even where it owns no objects of that kind, so every
    // owner has the same group numbers.
    for (TOwner& owner : FOwners) {
        for (const TGroup& list : Lists) {
            TGroup group;
            group.ListName = list.ListName;
            group.List = list.List;
            owner.Groups.push_back(std::move(group));
        }
    }
    // The objects are handed out in their sorted order, so each owner's groups stay in name order.
    for (std::size_t l = 0; l < Lists.size(); ++l) {
        for (std::size_t o = 0; o < Lists[l].Objects.size(); ++o) {
            if (const int owner = ownerOfObject[l][o]; owner >= 0) {
                FOwners[static_cast<std::size_t>(owner)].Groups[l].Objects.push_back(Lists[l].Objects[o]);
            }
        }
    }
}

// Shown becomes the identity mapping, e.g. {0, 1, 2} for three objects.
void TSchemaTreeModel::ShowEverything()
{
    for (TOwner& owner : FOwners) {
        owner.Visible = true;
        for (TGroup& group : owner.Groups) {
            group.Visible = true;
            group.Shown.resize(group.Objects.size());
            for (std::size_t i = 0; i < group.Objects.size(); ++i) {
                group.Shown[i] = static_cast<int>(i);
            }
        }
    }
    RenumberRows();
}

// Owner rows count only visible owners, and a group's Row is its place among its owner's visible
// groups. ShownRowOf inverts Shown: Shown = {0, 3} over four objects gives ShownRowOf = {0, -1,
// -1, 1}.
void TSchemaTreeModel::RenumberRows()
{
    int ownerRow = 0;
    for (TOwner& owner : FOwners) {
        owner.Row = owner.Visible ? ownerRow++ : -1;
        owner.ShownGroups.clear();
        for (std::size_t g = 0; g < owner.Groups.size(); ++g) {
            TGroup& group = owner.Groups[g];
            group.Row = group.Visible ? static_cast<int>(owner.ShownGroups.size()) : -1;
            if (group.Visible) {
                owner.ShownGroups.push_back(static_cast<int>(g));
            }
            group.ShownRowOf.assign(group.Objects.size(), -1);
            for (std::size_t r = 0; r < group.Shown.size(); ++r) {
                group.ShownRowOf[static_cast<std::size_t>(group.Shown[r])] = static_cast<int>(r);
            }
        }
    }
}

// Empty in the SQL Server style, whose single owner has no name.
QStringList TSchemaTreeModel::OwnerNames() const
{
    QStringList names;
    if (!FFirstConstants) {
        for (const TOwner& owner : FOwners) {
            names.append(owner.Name);
        }
    }
    return names;
}

// ---- identifiers

quintptr TSchemaTreeModel::MakeId(const TNodeRef& Ref)
{
    // Kind values follow the enum order: None 0, Owner 1, Group 2, Object 3, Column 4.
    return (quint64(Ref.Kind) << kTreeModelKindShift) | (quint64(Ref.Owner) << kTreeModelOwnerShift) |
           (quint64(Ref.Group) << kTreeModelGroupShift) | quint64(Ref.Object);
}

TSchemaTreeModel::TNodeRef TSchemaTreeModel::DecodeId(quintptr Id)
{
    const quint64 id = Id;
    TNodeRef ref;
    // Reverses MakeId with the same shifts and masks.
    ref.Kind = static_cast<TSchemaTreeNode>(id >> kTreeModelKindShift);
    ref.Owner = static_cast<int>((id >> kTreeModelOwnerShift) & kTreeModelOwnerMask);
    ref.Group = static_cast<int>((id >> kTreeModelGroupShift) & kTreeModelGroupMask);
    ref.Object = static_cast<int>(id & kTreeModelObjectMask);
    return ref;
}

TSchemaTreeModel::TNodeRef TSchemaTreeModel::Ref(const QModelIndex& Index) const
{
    // An invalid index, or one from another model, decodes as Kind None, which the model treats as
    // the root.
    if (!Index.isValid() || Index.model() != this) {
        return {};
    }
    return DecodeId(Index.internalId());
}

const TSchemaTreeModel::TGroup* TSchemaTreeModel::GroupOf(const TNodeRef& Ref) const
{
    // Returns nullptr for owner or group numbers outside the built lists.
    if (Ref.Owner < 0 || Ref.Owner >= static_cast<int>(FOwners.size())) {
        return nullptr;
    }
    const TOwner& owner = FOwners[static_cast<std::size_t>(Ref.Owner)];
    if (Ref.Group < 0 || Ref.Group >= static_cast<int>(owner.Groups.size())) {
        return nullptr;
    }
    return &owner.Groups[static_cast<std::size_t>(Ref.Group)];
}

// A column node carries its table's numbers, so this returns the table for column nodes too.
TBaseObject* TSchemaTreeModel::ObjectOf(const TNodeRef& Ref) const
{
    if (Ref.Kind != TSchemaTreeNode::Object && Ref.Kind != TSchemaTreeNode::Column) {
        return nullptr;
    }
    const TGroup* group = GroupOf(Ref);
    if (!group || Ref.Object < 0 || Ref.Object >= static_cast<int>(group->Objects.size())) {
        return nullptr;
    }
    return group->Objects[static_cast<std::size_t>(Ref.Object)];
}

// Only tables have child rows. The count is read from the table's column list each time and is not
// filtered.
int TSchemaTreeModel::ColumnCount(const TBaseObject* Object) const
{
    const auto* table = dynamic_cast<const TBaseTable*>(Object);
    return table && table->Columns() ? table->Columns()->Count() : 0;
}

// Maps a node back to its current row, or to an invalid index when it is hidden. Column nodes give
// an invalid index; parent never asks for them.
QModelIndex TSchemaTreeModel::IndexOf(const TNodeRef& Ref) const
{
    const TGroup* group = GroupOf(Ref);
    switch (Ref.Kind) {
    case TSchemaTreeNode::Owner: {
        // The SQL Server style shows no owner node, so its owner has no index.
        if (FFirstConstants || Ref.Owner >= static_cast<int>(FOwners.size())) {
            return {};
        }
        const int row = FOwners[static_cast<std::size_t>(Ref.Owner)].Row;
        return row < 0 ? QModelIndex() : createIndex(row, 0, MakeId(Ref));
    }
    case TSchemaTreeNode::Group:
        // A group also has no index when its owner is hidden.
        if (!group || group->Row < 0 || FOwners[static_cast<std::size_t>(Ref.Owner)].Row < 0) {
            return {};
        }
        return createIndex(group->Row, 0, MakeId(Ref));
    case TSchemaTreeNode::Object: {
        if (!group || Ref.Object >= static_cast<int>(group->ShownRowOf.size())) {
            return {};
        }
        const int row = group->ShownRowOf[static_cast<std::size_t>(Ref.Object)];
        return row < 0 ? QModelIndex() : createIndex(row, 0, MakeId(Ref));
    }
    default: return {};
    }
}

// ---- QAbstractItemModel

QModelIndex TSchemaTreeModel::index(int Row, int Column, const QModelIndex& Parent) const
{
    // The model has a single column; other columns and negative rows have no index.
    if (Row < 0 || Column != 0) {
        return {};
    }
    const TNodeRef parent = Ref(Parent);
    TNodeRef child = parent;
    switch (parent.Kind) {
    case TSchemaTreeNode::None:
        // In the SQL Server style the root rows are owner 0's visible groups.
        if (FFirstConstants) {
            if (FOwners.empty() || Row >= static_cast<int>(FOwners[0].ShownGroups.size())) {
                return {};
            }
            child = {TSchemaTreeNode::Group, 0, FOwners[0].ShownGroups[static_cast<std::size_t>(Row)], 0};
        } else {
            // The Oracle root rows are scanned for the Row-th visible owner, so the cost grows
            // with the number of owners.
            int seen = 0;
            for (std::size_t o = 0; o < FOwners.size(); ++o) {
                if (FOwners[o].Visible && seen++ == Row) {
                    return createIndex(Row, 0, MakeId({TSchemaTreeNode::Owner, static_cast<int>(o), 0, 0}));
                }
            }
            return {};
        }
        break;
    case TSchemaTreeNode::Owner: {
        const TOwner& owner = FOwners[static_cast<std::size_t>(parent.Owner)];
        if (Row >= static_cast<int>(owner.ShownGroups.size())) {
            return {};
        }
        child = {TSchemaTreeNode::Group, parent.Owner, owner.ShownGroups[static_cast<std::size_t>(Row)], 0};
        break;
    }
    case TSchemaTreeNode::Group: {
        const TGroup* group = GroupOf(parent);
        if (!group || Row >= static_cast<int>(group->Shown.size())) {
            return {};
        }
        // The identifier holds the object number that Shown maps the row to, not the row, so it
        // stays valid when the filter changes the rows.
        child = {TSchemaTreeNode::Object, parent.Owner, parent.Group, group->Shown[static_cast<std::size_t>(Row)]};
        break;
    }
    case TSchemaTreeNode::Object:
        if (Row >= ColumnCount(ObjectOf(parent))) {
            return {};
        }
        // A column keeps its table's numbers and only changes kind; the column's number is the
        // index's row, which DragObject reads.
        child.Kind = TSchemaTreeNode::Column;
        break;
    case TSchemaTreeNode::Column: return {};
    }
    return createIndex(Row, 0, MakeId(child));
}

QModelIndex TSchemaTreeModel::parent(const QModelIndex& Child) const
{
    TNodeRef ref = Ref(Child);
    switch (ref.Kind) {
    // Each parent has the child's numbers with the kind one step up, and IndexOf finds its current
    // row.
    case TSchemaTreeNode::Column: ref.Kind = TSchemaTreeNode::Object; return IndexOf(ref);
    case TSchemaTreeNode::Object: ref.Kind = TSchemaTreeNode::Group; return IndexOf(ref);
    case TSchemaTreeNode::Group:
        // SQL Server style groups are top-level rows.
        if (FFirstConstants) {
            return {};
        }
        ref.Kind = TSchemaTreeNode::Owner;
        return IndexOf(ref);
    default: return {};
    }
}

int TSchemaTreeModel::rowCount(const QModelIndex& Parent) const
{
    // Only column 0 has children.
    if (Parent.column() > 0) {
        return 0;
    }
    const TNodeRef ref = Ref(Parent);
    switch (ref.Kind) {
    case TSchemaTreeNode::None:
        if (FFirstConstants) {
            return FOwners.empty() ? 0 : static_cast<int>(FOwners[0].ShownGroups.size());
        }
        // The Oracle root counts the visible owners.
        return static_cast<int>(std::count_if(FOwners.begin(), FOwners.end(),
                                              [](const TOwner& Owner) { return Owner.Visible; }));
    case TSchemaTreeNode::Owner: return static_cast<int>(FOwners[static_cast<std::size_t>(ref.Owner)].ShownGroups.size());
    case TSchemaTreeNode::Group: {
        const TGroup* group = GroupOf(ref);
        return group ? static_cast<int>(group->Shown.size()) : 0;
    }
    case TSchemaTreeNode::Object: return ColumnCount(ObjectOf(ref));
    case TSchemaTreeNode::Column: return 0;
    }
    return 0;
}

int TSchemaTreeModel::columnCount(const QModelIndex& /*Parent*/) const
{
    return 1;
}

QVariant TSchemaTreeModel::data(const QModelIndex& Index, int Role) const
{
    const TNodeRef ref = Ref(Index);
    if (ref.Kind == TSchemaTreeNode::None) {
        return {};
    }
    switch (Role) {
    case Qt::DisplayRole:
    // The display and accessible texts are both NodeText.
    case Qt::AccessibleTextRole: return NodeText(Index);
    case Qt::DecorationRole:
        // A group shows its list's image from the schema and an owner shows the fixed owner image;
        // objects and columns show none.
        if (const TGroup* group = ref.Kind == TSchemaTreeNode::Group ? GroupOf(ref) : nullptr) {
            return ListIcon(group->ListName);
        }
        if (ref.Kind == TSchemaTreeNode::Owner) {
            return ImageIcon(kTreeModelOwnerImage);
        }
        return {};
    case Qt::ForegroundRole:
        // Gray marks a SQL Server style group whose objects are all filtered out.
        if (GroupAllFiltered(Index)) {
            return QColor(Qt::gray);
        }
        return {};
    default: return {};
    }
}

Qt::ItemFlags TSchemaTreeModel::flags(const QModelIndex& Index) const
{
    if (!Index.isValid()) {
        return Qt::NoItemFlags;
    }
    // Every node can be dragged, groups and owners too; DropText gives their text.
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    // Leaves are flagged from their live row count, so a table without columns is a leaf.
    if (rowCount(Index) == 0) {
        result |= Qt::ItemNeverHasChildren;
    }
    return result;
}

QStringList TSchemaTreeModel::mimeTypes() const
{
    return {QStringLiteral("text/plain")};
}

QMimeData* TSchemaTreeModel::mimeData(const QModelIndexList& Indexes) const
{
    if (Indexes.isEmpty()) {
        return nullptr;
    }
    // Only the first dragged node's text goes into the data; Qt takes ownership of the returned
    // object.
    auto* data = new QMimeData;
    data->setText(DropText(Indexes.constFirst()));
    return data;
}

QIcon TSchemaTreeModel::ImageIcon(int Image) const
{
    // An image number outside the list gives an empty icon.
    TImageList* images = ImgMgr().piObjList16();
    if (Image < 0 || Image >= images->Count()) {
        return {};
    }
    // Icons are cached by image number in the mutable FIcons, so every group of a list shares one
    // conversion.
    auto cached = FIcons.constFind(Image);
    if (cached == FIcons.constEnd()) {
        cached = FIcons.insert(Image, QIcon(QPixmap::fromImage(images->Image(Image))));
    }
    return cached.value();
}

QIcon TSchemaTreeModel::ListIcon(const QString& ListName) const
{
    // Without a schema there is no list image.
    return FSchema ? ImageIcon(FSchema->ListImageIndex(ListName)) : QIcon();
}

// ---- node questions

TSchemaTreeNode TSchemaTreeModel::NodeKind(const QModelIndex& Index) const
{
    return Ref(Index).Kind;
}

int TSchemaTreeModel::Level(const QModelIndex& Index) const
{
    // The Oracle style adds a level for owners: a column is level 2 in the SQL Server style and
    // level 3 in the Oracle style; the root gives -1.
    switch (Ref(Index).Kind) {
    case TSchemaTreeNode::Owner: return 0;
    case TSchemaTreeNode::Group: return FFirstConstants ? 0 : 1;
    case TSchemaTreeNode::Object: return FFirstConstants ? 1 : 2;
    case TSchemaTreeNode::Column: return FFirstConstants ? 2 : 3;
    default: return -1;
    }
}

QString TSchemaTreeModel::NodeText(const QModelIndex& Index) const
{
    const TNodeRef ref = Ref(Index);
    switch (ref.Kind) {
    case TSchemaTreeNode::Owner: return FOwners[static_cast<std::size_t>(ref.Owner)].Name;
    case TSchemaTreeNode::Group: {
        const TGroup* group = GroupOf(ref);
        return group ? group->ListName : QString();
    }
    case TSchemaTreeNode::Object: {
        const TBaseObject* object = ObjectOf(ref);
        // The SQL Server style shows the display name; the Oracle style shows Name under the owner
        // node.
        return !object ? QString() : FFirstConstants ? object->DisplayName() : object->Name();
    }
    case TSchemaTreeNode::Column: return ColumnText(DragObject(Index));
    default: return {};
    }
}

QString TSchemaTreeModel::ColumnText(const TBasicObject* Column) const
{
    const auto* column = dynamic_cast<const TBaseColumn*>(Column);
    if (!column) {
        return {};
    }
    // Without a script manager the type is empty, which leaves two blanks, as in "ID  Not Null".
    // Describe takes a non-const pointer, hence the cast.
    const QString type = FManager ? FManager->Describe(const_cast<TBasicObject*>(Column), tdDataType) : QString();
    const auto* typed = dynamic_cast<const TColumn*>(Column);
    // Only a TColumn with Nullable set shows "Null"; any other column shows "Not Null".
    const bool nullable = typed && typed->Nullable;
    return QStringLiteral("%1 %2 %3").arg(column->ColName(), type,
                                          nullable ? QStringLiteral("Null") : QStringLiteral("Not Null"));
}

TBaseObject* TSchemaTreeModel::SchemaObject(const QModelIndex& Index) const
{
    return ObjectOf(Ref(Index));
}

TBasicObject* TSchemaTreeModel::DragObject(const QModelIndex& Index) const
{
    const TNodeRef ref = Ref(Index);
    TBaseObject* object = ObjectOf(ref);
    if (ref.Kind != TSchemaTreeNode::Column) {
        return object;
    }
    const auto* table = dynamic_cast<const TBaseTable*>(object);
    // A column node's row is its position in the table's column list; a row beyond that list gives
    // nullptr.
    if (!table || !table->Columns() || Index.row() >= table->Columns()->Count()) {
        return nullptr;
    }
    return dynamic_cast<TBasicObject*>(table->Columns()->Items(Index.row()));
}

QString TSchemaTreeModel::DropText(const QModelIndex& Index) const
{
    switch (NodeKind(Index)) {
    case TSchemaTreeNode::Object:
        // An object drops its display name and a column drops its bare name, not the longer node
        // text.
        if (const TBaseObject* object = SchemaObject(Index)) {
            return object->DisplayName();
        }
        break;
    case TSchemaTreeNode::Column:
        if (const auto* column = dynamic_cast<const TBaseColumn*>(DragObject(Index))) {
            return column->ColName();
        }
        break;
    default: break;
    }
    return NodeText(Index);
}

bool TSchemaTreeModel::GroupAllFiltered(const QModelIndex& Index) const
{
    const TNodeRef ref = Ref(Index);
    // Only the SQL Server style grays groups; a group with no objects at all is not grayed.
    if (!FFirstConstants || ref.Kind != TSchemaTreeNode::Group) {
        return false;
    }
    const TGroup* group = GroupOf(ref);
    return group && !group->Objects.empty() && group->Shown.empty();
}

// ---- walks

QModelIndex TSchemaTreeModel::FirstIndex() const
{
    // The first root row, or an invalid index for an empty model.
    return index(0, 0);
}

QModelIndex TSchemaTreeModel::LastIndex() const
{
    QModelIndex last;
    // Goes down through the last child at every level, so the result can be a column of the last
    // table.
    for (int rows = rowCount(); rows > 0; rows = rowCount(last)) {
        last = index(rows - 1, 0, last);
    }
    return last;
}

QModelIndex TSchemaTreeModel::NextIndex(const QModelIndex& Index) const
{
    // An invalid start means "before the first node", so the walk starts at the first node.
    if (!Index.isValid()) {
        return FirstIndex();
    }
    if (rowCount(Index) > 0) {
        return index(0, 0, Index);
    }
    // Climbs until an ancestor has a next sibling. Past the last node it returns invalid and does
    // not wrap.
    for (QModelIndex node = Index; node.isValid(); node = parent(node)) {
        const QModelIndex up = parent(node);
        if (node.row() + 1 < rowCount(up)) {
            return index(node.row() + 1, 0, up);
        }
    }
    return {};
}

QModelIndex TSchemaTreeModel::PrevIndex(const QModelIndex& Index) const
{
    if (!Index.isValid()) {
        return {};
    }
    const QModelIndex up = parent(Index);
    // A first child steps back to its parent; the first root row steps back to the invalid root.
    if (Index.row() == 0) {
        return up;
    }
    QModelIndex node = index(Index.row() - 1, 0, up);
    // Otherwise the previous sibling's deepest last descendant comes before this node in tree
    // order.
    for (int rows = rowCount(node); rows > 0; rows = rowCount(node)) {
        node = index(rows - 1, 0, node);
    }
    return node;
}

QModelIndex TSchemaTreeModel::NextNodeAtLevel(const QModelIndex& Index) const
{
    const QModelIndex next = NextIndex(Index);
    // A column reached from its table, or from a previous column, sends the walk up to the table
    // and on to the table's next sibling or an ancestor's next sibling.
    if (NodeKind(next) != TSchemaTreeNode::Column) {
        return next;
    }
    // The first node after the table's columns.
    for (QModelIndex node = parent(next); node.isValid(); node = parent(node)) {
        const QModelIndex up = parent(node);
        if (node.row() + 1 < rowCount(up)) {
            return index(node.row() + 1, 0, up);
        }
    }
    return {};
}

// Counts every object in the built lists, whether the filter shows it or not. Objects that are
// left out, or that have no owner in the Oracle style, are not counted.
int TSchemaTreeModel::TotalLevel1() const
{
    int total = 0;
    for (const TOwner& owner : FOwners) {
        for (const TGroup& group : owner.Groups) {
            total += static_cast<int>(group.Objects.size());
        }
    }
    return total;
}
