/*
 * Builds a Qt item model over an option set by walking reflected properties: Build recurses
 * through AddOptions, which adds a node per shown property via AddRow and reads its value with
 * ReadValue. Rows keep a table index and position that PropOf resolves through Properties, so rows
 * and tables are cleared together. Each model index carries its node as internal pointer, mapped
 * by IndexOf and NodeOf. An edit updates the row, signals the value cell, then ApplyNode writes
 * the object, follows links for enumeration texts and calls OnValueApplied.
 */
#include "ui/project/options_tree_model.h"

#include "core/class_registry.h"
#include "core/persistent.h"
#include "project/options/options.h"
#include "ui/project/option_display_rules.h"

#include <QFont>

namespace {

constexpr int OptionsTreeColumnCount = 2;
constexpr int OptionsTreeValueColumn = 1;

// The value name of an enumeration or Boolean property as files spell it.
QString OptionsTreeValueName(const TPropInfo& Prop, const TPersistent* Object)
{
    // Booleans become "True" or "False" so EnumToDisplay shows them as "Yes" or "No"; an ordinal
    // with no enumerator key comes back as its number, e.g. "3", which EnumToDisplay passes
    // through unchanged.
    const qint64 ordinal = Prop.GetOrd(Object);
    if (Prop.Kind() == TPropKind::Boolean) {
        return ordinal != 0 ? QStringLiteral("True") : QStringLiteral("False");
    }
    const char* key = Prop.Enumerator().isValid() ? Prop.Enumerator().valueToKey(int(ordinal)) : nullptr;
    return key ? QString::fromLatin1(key) : QString::number(ordinal);
}

} // namespace

// The root node never gets a Row; only its descendants are rows, which is why traversals start at
// its children.
TOptionsTreeModel::TOptionsTreeModel(QObject* Parent)
    : QAbstractItemModel(Parent)
    , FRoot(std::make_unique<TOptionNode>())
{
}

TOptionsTreeModel::~TOptionsTreeModel() = default;

// Clearing inside the reset bracket keeps views from holding indexes whose internal pointers refer
// to freed nodes.
void TOptionsTreeModel::Reset()
{
    beginResetModel();
    FRoot->Children.clear();
    Properties.clear();
    endResetModel();
}

void TOptionsTreeModel::Build(TPersistent* Root, const TOptions* AllowedBy)
{
    beginResetModel();
    FRoot->Children.clear();
    Properties.clear();
    if (Root) {
        AddOptions(Root, FRoot.get(), AllowedBy);
    }
    endResetModel();
}

// The table is pushed before the loop so holdPropsID names this object's table even after nested
// groups append theirs; pos counts skipped properties too, so PropOf finds the same entry.
void TOptionsTreeModel::AddOptions(TPersistent* Object, TOptionNode* Parent, const TOptions* AllowedBy)
{
    const TPropList& props = Object->ClassType().Properties();
    const int holdPropsID = int(Properties.size());
    Properties.push_back(&props);
    for (int pos = 0; pos < int(props.size()); ++pos) {
        const TPropInfo& prop = props[std::size_t(pos)];
        if (SkipProperty(prop, Object, AllowedBy)) {
            continue;
        }
        TOptionNode* node = AddRow(Parent, prop, Object, holdPropsID, pos);
        if (prop.Kind() == TPropKind::Class) {
            AddOptions(prop.GetObject(Object), node, AllowedBy);
        }
    }
}

// A non-group property is skipped only when not stored or named "OptionsType"; a group is also
// skipped when its object is null, which keeps AddOptions from recursing into null, or when
// AllowedBy does not allow its name.
bool TOptionsTreeModel::SkipProperty(const TPropInfo& Prop, const TPersistent* Object, const TOptions* AllowedBy) const
{
    if (!Prop.IsStored(Object) || Prop.Name() == u"OptionsType") {
        return true;
    }
    if (Prop.Kind() != TPropKind::Class) {
        return false;
    }
    return !Prop.GetObject(Object) || (AllowedBy && !AllowedBy->ThisOptionAllowed(Prop.Name()));
}

// Help, list and link texts are filled only for TBaseOptions objects, so other rows have no pick
// list and no links. Position is the index among the parent's children and becomes the model row.
TOptionsTreeModel::TOptionNode* TOptionsTreeModel::AddRow(TOptionNode* Parent, const TPropInfo& Prop,
                                                          TPersistent* Object, int HoldPropsID, int PropPos)
{
    auto row = std::make_unique<TOptionDisplay>();
    row->Name = Prop.Name();
    row->Kind = Prop.Kind();
    row->HoldPropsID = HoldPropsID;
    row->PropPos = PropPos;
    row->SourceItem = Object;
    if (const auto* options = dynamic_cast<const TBaseOptions*>(Object)) {
        row->HelpText = options->GetHelpData(row->Name);
        row->OptionsList = options->GetOptionsList(row->Name);
        row->LinkedList = options->GetHelpLinkedData(row->Name);
    }
    ReadValue(*row);
    auto node = std::make_unique<TOptionNode>();
    node->Row = std::move(row);
    node->Parent = Parent;
    node->Position = int(Parent->Children.size());
    Parent->Children.push_back(std::move(node));
    return Parent->Children.back().get();
}

// Integers keep the raw ordinal, which for a list option is its list position; booleans and
// enumerations keep display text; groups and other kinds keep their defaults.
void TOptionsTreeModel::ReadValue(TOptionDisplay& Row) const
{
    const TPropInfo& prop = PropOf(Row);
    switch (Row.Kind) {
    case TPropKind::Integer:
        Row.IntResult = int(prop.GetOrd(Row.SourceItem));
        break;
    case TPropKind::Boolean:
    case TPropKind::Enumeration:
        Row.StrResult = EnumToDisplay(OptionsTreeValueName(prop, Row.SourceItem));
        break;
    case TPropKind::String:
    case TPropKind::AnsiString:
        Row.StrResult = prop.GetStr(Row.SourceItem);
        break;
    default:
        break;
    }
}

// Out-of-range values throw from at(); a row is only usable while Properties still holds the
// tables it was built with.
const TPropInfo& TOptionsTreeModel::PropOf(const TOptionDisplay& Row) const
{
    return (*Properties.at(std::size_t(Row.HoldPropsID))).at(std::size_t(Row.PropPos));
}

TOptionDisplay* TOptionsTreeModel::Display(const QModelIndex& Index) const
{
    TOptionNode* node = NodeOf(Index);
    return node ? node->Row.get() : nullptr;
}

// Counts steps up until the parent is the root: a top-level row or an invalid index gives 0, an
// option inside a group 1.
int TOptionsTreeModel::Level(const QModelIndex& Index) const
{
    int level = 0;
    for (const TOptionNode* node = NodeOf(Index); node && node->Parent != FRoot.get(); node = node->Parent) {
        ++level;
    }
    return level;
}

// The name is compared exactly, case included; only the first match in display order is kept.
QModelIndex TOptionsTreeModel::FindOption(const QString& Name) const
{
    QModelIndex found;
    ForEachNode([&](TOptionNode& Node) {
        if (!found.isValid() && Node.Row->Name == Name) {
            found = IndexOf(Node, 0);
        }
    });
    return found;
}

// A list option shows the text at its stored position; a group row shows no value.
QString TOptionsTreeModel::ValueText(const TOptionDisplay& Row)
{
    switch (Row.Kind) {
    case TPropKind::Integer:
        return Row.OptionsList.isEmpty() ? QString::number(Row.IntResult)
                                         : TBaseOptions::GetOptionsValue(Row.IntResult, Row.OptionsList);
    case TPropKind::Class:
        return {};
    default:
        return Row.StrResult;
    }
}

// Entries are not trimmed, so "Off, On" gives " On", and SetListChoice must be given that text
// exactly.
QStringList TOptionsTreeModel::PickList(const TOptionDisplay& Row)
{
    return Row.OptionsList.isEmpty() ? QStringList() : Row.OptionsList.split(u',');
}

// A text missing from the step table, such as a raw value name, comes back unchanged and nothing
// is written; otherwise the view is told before the object is written and links are followed.
bool TOptionsTreeModel::StepEnumeration(const QModelIndex& Index)
{
    TOptionNode* node = NodeOf(Index);
    if (!node || !node->Row->IsEnumeration()) {
        return false;
    }
    const QString next = NextEnumDisplay(node->Row->StrResult);
    if (next == node->Row->StrResult) {
        return false;
    }
    node->Row->StrResult = next;
    RowChanged(*node);
    ApplyNode(*node, true);
    return true;
}

void TOptionsTreeModel::SetIntResult(const QModelIndex& Index, int Value)
{
    if (TOptionNode* node = NodeOf(Index); node && node->Row->Kind == TPropKind::Integer) {
        node->Row->IntResult = Value;
        RowChanged(*node);
        ApplyNode(*node, true);
    }
}

// Only rows of String kind take the text; other rows are left as they are.
void TOptionsTreeModel::SetStrResult(const QModelIndex& Index, const QString& Value)
{
    if (TOptionNode* node = NodeOf(Index); node && node->Row->Kind == TPropKind::String) {
        node->Row->StrResult = Value;
        RowChanged(*node);
        ApplyNode(*node, true);
    }
}

// With the list "Off,Low,High", Text "Low" finds position 1 and stores 1; an unknown or
// differently cased text returns false.
bool TOptionsTreeModel::SetListChoice(const QModelIndex& Index, const QString& Text)
{
    TOptionNode* node = NodeOf(Index);
    if (!node || node->Row->Kind != TPropKind::Integer) {
        return false;
    }
    const int position = int(PickList(*node->Row).indexOf(Text));
    if (position < 0) {
        return false;
    }
    SetIntResult(Index, position);
    return true;
}

void TOptionsTreeModel::ApplyValue(const QModelIndex& Index, bool WithLinks)
{
    if (TOptionNode* node = NodeOf(Index)) {
        ApplyNode(*node, WithLinks);
    }
}

// Group and other kinds return before OnValueApplied, so only integer, boolean, enumeration and
// String rows notify.
void TOptionsTreeModel::ApplyNode(TOptionNode& Node, bool WithLinks)
{
    TOptionDisplay& row = *Node.Row;
    const TPropInfo& prop = PropOf(row);
    switch (row.Kind) {
    case TPropKind::Integer:
        prop.SetOrd(row.SourceItem, row.IntResult);
        break;
    case TPropKind::Boolean:
    case TPropKind::Enumeration:
        WriteEnumeration(Node, WithLinks);
        break;
    case TPropKind::String:
        prop.SetStr(row.SourceItem, row.StrResult);
        break;
    default:
        return;
    }
    if (OnValueApplied) {
        OnValueApplied();
    }
}

// A text from the display table writes its ordinal, and links count as switched on when that
// ordinal is above 0: "Yes", "Header Only" and "All" switch on, "No" and "None" off.
void TOptionsTreeModel::WriteEnumeration(TOptionNode& Node, bool WithLinks)
{
    const TOptionDisplay& row = *Node.Row;
    const TPropInfo& prop = PropOf(row);
    if (const std::optional<TEnumDisplayValue> value = DisplayToEnum(row.StrResult)) {
        prop.SetOrd(row.SourceItem, value->Ordinal);
        if (WithLinks && !row.LinkedList.isEmpty()) {
            ApplyLinks(row.LinkedList, value->Ordinal > 0);
        }
        return;
    }
    // Otherwise the text is a value name as OptionsTreeValueName read it and is looked up in the
    // enumerator; a text it does not know, such as a number, writes nothing.
    bool known = false;
    const QMetaEnum& values = prop.Enumerator();
    const int ordinal = values.isValid() ? values.keyToValue(qPrintable(row.StrResult), &known) : 0;
    if (known) {
        prop.SetOrd(row.SourceItem, ordinal);
    }
}

// Changes are gathered during the walk and applied after it, so RowChanged and ApplyNode run
// outside ForEachNode, and only rows showing "Yes" or "No" are touched. Switching on acts only on
// plain entries, switching off only on "!" entries: for "A,B!" switched on, A becomes "Yes" and B
// is left alone; switched off, only B becomes "No".
bool TOptionsTreeModel::ApplyLinks(const QString& Links, bool SwitchedOn)
{
    const std::vector<TOptionLink> links = ParseOptionLinks(Links);
    std::vector<TOptionNode*> changed;
    ForEachNode([&](TOptionNode& Node) {
        TOptionDisplay& row = *Node.Row;
        if (!row.IsEnumeration() || (row.StrResult != u"Yes" && row.StrResult != u"No")) {
            return;
        }
        const std::optional<TOptionLink> link = FindOptionLink(links, row.Name);
        if (!link || link->Off == SwitchedOn) {
            return;
        }
        const QString text = link->Off ? QStringLiteral("No") : QStringLiteral("Yes");
        // A row already at the target counts as unchanged and is not rewritten.
        if (row.StrResult != text) {
            row.StrResult = text;
            changed.push_back(&Node);
        }
    });
    // No cascade: a linked option's own links are not followed.
    for (TOptionNode* node : changed) {
        RowChanged(*node);
        ApplyNode(*node, false);
    }
    return !changed.empty();
}

// Matches the caption, not the property name, so "connection t" finds "ConnectionTimeout". Emits
// no model signal, so callers re-ask RowHidden.
void TOptionsTreeModel::ApplyFilter(const QString& Text)
{
    const QString wanted = Text.toLower();
    ForEachNode([&](TOptionNode& Node) {
        Node.Filtered = !wanted.isEmpty() && !OptionCaption(Node.Row->Name).toLower().contains(wanted);
    });
}

bool TOptionsTreeModel::IsFiltered(const QModelIndex& Index) const
{
    const TOptionNode* node = NodeOf(Index);
    return node && node->Filtered;
}

// A marked group stays visible while any descendant, at any depth, is unmarked, so matches inside
// a group keep their group shown.
bool TOptionsTreeModel::RowHidden(const QModelIndex& Index) const
{
    const TOptionNode* node = NodeOf(Index);
    return node && node->Filtered && !HasShownChild(*node);
}

bool TOptionsTreeModel::HasShownChild(const TOptionNode& Node)
{
    for (const auto& child : Node.Children) {
        if (!child->Filtered || HasShownChild(*child)) {
            return true;
        }
    }
    return false;
}

// Only the value cell is reported, since an edit never changes the caption.
void TOptionsTreeModel::RowChanged(const TOptionNode& Node)
{
    const QModelIndex value = IndexOf(Node, OptionsTreeValueColumn);
    emit dataChanged(value, value);
}

// Indexes from another model are rejected before their internal pointer is read as a node.
TOptionsTreeModel::TOptionNode* TOptionsTreeModel::NodeOf(const QModelIndex& Index) const
{
    if (!Index.isValid() || Index.model() != this) {
        return nullptr;
    }
    return static_cast<TOptionNode*>(Index.internalPointer());
}

QModelIndex TOptionsTreeModel::IndexOf(const TOptionNode& Node, int Column) const
{
    return createIndex(Node.Position, Column, const_cast<TOptionNode*>(&Node));
}

// Uses an explicit stack with children pushed in reverse, so nodes are visited depth first in
// display order, each parent before its children; the root itself is never visited.
void TOptionsTreeModel::ForEachNode(const std::function<void(TOptionNode&)>& Visit) const
{
    std::vector<TOptionNode*> pending;
    for (auto it = FRoot->Children.rbegin(); it != FRoot->Children.rend(); ++it) {
        pending.push_back(it->get());
    }
    while (!pending.empty()) {
        TOptionNode* node = pending.back();
        pending.pop_back();
        Visit(*node);
        for (auto it = node->Children.rbegin(); it != node->Children.rend(); ++it) {
            pending.push_back(it->get());
        }
    }
}

// A parent index from another model, or a row or column out of range, yields an invalid index.
QModelIndex TOptionsTreeModel::index(int Row, int Column, const QModelIndex& Parent) const
{
    const TOptionNode* parent = Parent.isValid() ? NodeOf(Parent) : FRoot.get();
    if (!parent || Row < 0 || Row >= int(parent->Children.size()) || Column < 0 ||
        Column >= OptionsTreeColumnCount) {
        return {};
    }
    return IndexOf(*parent->Children[std::size_t(Row)], Column);
}

// Top-level rows have the invalid index as parent; a parent index always points at column 0.
QModelIndex TOptionsTreeModel::parent(const QModelIndex& Child) const
{
    const TOptionNode* node = NodeOf(Child);
    if (!node || node->Parent == FRoot.get()) {
        return {};
    }
    return IndexOf(*node->Parent, 0);
}

int TOptionsTreeModel::rowCount(const QModelIndex& Parent) const
{
    if (Parent.isValid() && Parent.column() != 0) {
        return 0;
    }
    const TOptionNode* node = Parent.isValid() ? NodeOf(Parent) : FRoot.get();
    return node ? int(node->Children.size()) : 0;
}

int TOptionsTreeModel::columnCount(const QModelIndex&) const
{
    return OptionsTreeColumnCount;
}

// Edit role returns the same text as display, so the list editor opens on the current value; empty
// help gives no tooltip and groups read bold.
QVariant TOptionsTreeModel::data(const QModelIndex& Index, int Role) const
{
    const TOptionDisplay* row = Display(Index);
    if (!row) {
        return {};
    }
    switch (Role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return Index.column() == 0 ? OptionCaption(row->Name) : ValueText(*row);
    case Qt::ToolTipRole:
        return row->HelpText.isEmpty() ? QVariant() : QVariant(row->HelpText);
    case Qt::FontRole:
        if (row->IsGroup()) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return {};
    default:
        return {};
    }
}

// Only cells that flags marks editable, the in-place list options, are accepted, and the text is
// turned into a list position.
bool TOptionsTreeModel::setData(const QModelIndex& Index, const QVariant& Value, int Role)
{
    if (Role != Qt::EditRole || Index.column() != OptionsTreeValueColumn || !(flags(Index) & Qt::ItemIsEditable)) {
        return false;
    }
    return SetListChoice(Index, Value.toString());
}

// A level above 0 means the row sits inside an option group.
Qt::ItemFlags TOptionsTreeModel::flags(const QModelIndex& Index) const
{
    const TOptionDisplay* row = Display(Index);
    if (!row) {
        return Qt::NoItemFlags;
    }
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Only list options below the top level edit in place; the rest change by click.
    if (Index.column() == OptionsTreeValueColumn && Level(Index) > 0 && row->Kind == TPropKind::Integer &&
        !row->OptionsList.isEmpty()) {
        flags |= Qt::ItemIsEditable;
    }
    return flags;
}

QVariant TOptionsTreeModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole) {
        return {};
    }
    return Section == 0 ? QStringLiteral("Option") : QStringLiteral("Value");
}
