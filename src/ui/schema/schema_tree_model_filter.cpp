// The schema tree model's filter pass, find and search.

#include "ui/schema/schema_tree_model.h"

#include "model/base_object.h"
#include "model/base_schema.h"
#include "model/base_table.h"
#include "model/general_definition.h"
#include "project/filter_list.h"
#include "script/script_manager.h"

#include <QRegularExpression>

// ---- filter

void TSchemaTreeModel::ObjectValues(TBaseObject* Object, bool WantsData, TFilterCompareValues& Values) const
{
    // ApplyFilter reuses one TFilterCompareValues for owners, groups and objects, so the reset
    // keeps fields set for an earlier node out of this object's comparison.
    EmptySearchValues(Values);
    // Without a schema the type stays empty, so a type rule compares this object against an empty
    // string.
    Values.ObjectType = FSchema ? FSchema->CvtObjectType(Object->ObjectType(), true, true) : QString();
    Values.Name = Object->DisplayName();
    Values.ObjectName = Object->Name();
    Values.SchemaName = Object->CleanOwner();
    Values.Active = true;
    Values.ObjectTypeOnly = false;
    // The data text is built only when a rule looks at data: a table is described with tdTable,
    // any other object with the manager's plain Describe.
    if (WantsData && FManager) {
        Values.Data = dynamic_cast<TBaseTable*>(Object) ? FManager->Describe(Object, tdTable) : FManager->Describe(Object);
    }
}

// When Active is false the rules are not evaluated and the result is whether the list includes;
// because callers compare with "== include", such a value always passes.
bool TSchemaTreeModel::Matches(TFilterList& List, const TFilterCompareValues& Values) const
{
    return Values.Active ? List.Eval(Values) : List.FilterAction == faInclude;
}

TSchemaTreeCounts TSchemaTreeModel::ApplyFilter(TFilterList& List)
{
    TSchemaTreeCounts counts;
    if (!List.HasFilters()) {
        beginResetModel();
        ShowEverything();
        endResetModel();
    } else {
        // Every match is compared with include, so an exclude list keeps what its rules reject.
        // For example, Eval true on an exclude list gives true == false, and the node is hidden.
        const bool include = List.FilterAction == faInclude;
        const bool typeRule = List.HasObjectTypeFilter();
        const bool wantsData = List.HasDataFilter();
        // Worked out aside first: a rule that does not compile throws here,
        // and the tree stays as it was.
        std::vector<TOwner> owners = FOwners;
        TFilterCompareValues values;
        for (TOwner& owner : owners) {
            bool ownerShown = true;
            // With FFirstConstants set, owners are not tested by name and every owner stays shown;
            // otherwise the owner's name is offered as both Name and SchemaName.
            if (!FFirstConstants) {
                EmptySearchValues(values);
                values.Name = owner.Name;
                values.SchemaName = owner.Name;
                values.Active = true;
                // ownerShown is only ORed from here on, so an owner that fails its name test still
                // shows when one of its groups passes the type rule or keeps an object.
                ownerShown = Matches(List, values) == include;
            }
            for (TGroup& group : owner.Groups) {
                // Shown is rebuilt from empty on each pass and holds indexes into Objects, so a
                // visible group with no matching object shows no children.
                group.Shown.clear();
                group.Visible = true;
                // The group is tested on its ListName alone, with ObjectTypeOnly set; a group that
                // fails skips its objects and keeps Shown empty.
                if (typeRule) {
                    EmptySearchValues(values);
                    values.ObjectType = group.ListName;
                    values.Active = true;
                    values.ObjectTypeOnly = true;
                    group.Visible = Matches(List, values) == include;
                    ownerShown = ownerShown || group.Visible;
                }
                if (!group.Visible) {
                    continue;
                }
                // Indexes are pushed in ascending order, which is the order FindItem walks them.
                for (std::size_t i = 0; i < group.Objects.size(); ++i) {
                    ObjectValues(group.Objects[i], wantsData, values);
                    if (Matches(List, values) == include) {
                        group.Shown.push_back(static_cast<int>(i));
                    }
                }
                ownerShown = ownerShown || !group.Shown.empty();
            }
            owner.Visible = ownerShown;
        }
        // The new state is swapped in only after every test has run, and the swap and RenumberRows
        // happen inside one reset, so views see a single change.
        beginResetModel();
        FOwners = std::move(owners);
        RenumberRows();
        endResetModel();
    }
    // Counts are taken from the tree as it now stands, also after ShowEverything. Each visible
    // owner (without FFirstConstants) and each visible group counts once in both totals; objects
    // count only in TotalAfterFilter. For example, one owner and one group with 5 objects, 3
    // shown, gives TotalAfterFilter 5, TotalConstAfterFilter 2 and TotalFiltered 2.
    for (const TOwner& owner : FOwners) {
        if (owner.Visible && !FFirstConstants) {
            ++counts.TotalAfterFilter;
            ++counts.TotalConstAfterFilter;
        }
        for (const TGroup& group : owner.Groups) {
            const bool groupShown = owner.Visible && group.Visible;
            if (groupShown) {
                ++counts.TotalAfterFilter;
                ++counts.TotalConstAfterFilter;
            }
            // A group that is hidden, or whose owner is hidden, shows 0 objects, so all of its
            // objects go to TotalFiltered.
            const int shown = groupShown ? static_cast<int>(group.Shown.size()) : 0;
            counts.TotalAfterFilter += shown;
            counts.TotalFiltered += static_cast<int>(group.Objects.size()) - shown;
        }
    }
    return counts;
}

// ---- find and search

QModelIndex TSchemaTreeModel::FindItem(const QString& Text) const
{
    QString text = Text;
    // Only the first '#' is removed, and the text is lowercased. For example, "#dbo.Orders"
    // becomes "dbo.orders".
    if (const qsizetype hash = text.indexOf(QLatin1Char('#')); hash >= 0) {
        text.remove(hash, 1);
    }
    text = text.toLower();
    if (text.isEmpty()) {
        return {};
    }
    QString ownerName;
    QString name = text;
    // Without FFirstConstants the text is split at its first dot: "dbo.orders" gives owner "dbo"
    // and name "orders". With no dot the whole text is the owner and the name is empty.
    if (!FFirstConstants) {
        const qsizetype dot = text.indexOf(QLatin1Char('.'));
        ownerName = dot < 0 ? text : text.left(dot);
        name = dot < 0 ? QString() : text.mid(dot + 1);
    }
    for (std::size_t o = 0; o < FOwners.size(); ++o) {
        const TOwner& owner = FOwners[o];
        // Only visible owners and groups, and only the objects listed in Shown, are searched, so
        // an object the filter hides is never found.
        if (!owner.Visible || (!FFirstConstants && owner.Name.toLower() != ownerName)) {
            continue;
        }
        for (std::size_t g = 0; g < owner.Groups.size(); ++g) {
            const TGroup& group = owner.Groups[g];
            if (!group.Visible) {
                continue;
            }
            for (const int i : group.Shown) {
                const TBaseObject* object = group.Objects[static_cast<std::size_t>(i)];
                // With FFirstConstants the whole text is compared with DisplayName; otherwise the
                // part after the dot is compared with Name.
                const QString shown = FFirstConstants ? object->DisplayName() : object->Name();
                if (shown.toLower() == name) {
                    // The last part of the index is the object's position in Objects, not its
                    // position in Shown.
                    return IndexOf({TSchemaTreeNode::Object, static_cast<int>(o), static_cast<int>(g), i});
                }
            }
        }
        // Without FFirstConstants, only the first visible owner whose name matches is searched.
        if (!FFirstConstants) {
            break;
        }
    }
    return {};
}

QString TSchemaTreeModel::SearchText(const QModelIndex& Index, int Features) const
{
    switch (NodeKind(Index)) {
    // With ffIgnoreName an owner yields empty text, which SearchItem passes over.
    case TSchemaTreeNode::Owner: return (Features & ffIgnoreName) ? QString() : NodeText(Index);
    case TSchemaTreeNode::Object: {
        TBaseObject* object = SchemaObject(Index);
        if (!object) {
            return {};
        }
        // A deep search reads a general definition's Definition or a table's tdTable description;
        // any other object yields empty text and is skipped.
        if (Features & ffDeepSearch) {
            if (const auto* definition = dynamic_cast<const TGeneralDefinition*>(object)) {
                return definition->Definition();
            }
            return dynamic_cast<TBaseTable*>(object) && FManager ? FManager->Describe(object, tdTable) : QString();
        }
        // ffIgnoreName compares the bare Name instead of DisplayName.
        return (Features & ffIgnoreName) ? object->Name() : object->DisplayName();
    }
    // A column would only repeat its table's text, so that a search would
    // stop at each column of a table it found.
    default: return {};
    }
}

QModelIndex TSchemaTreeModel::SearchItem(const QModelIndex& From, const QString& FindText, int Features,
                                         bool ForceRegEx) const
{
    // Text that is empty or only whitespace finds nothing.
    if (FindText.trimmed().isEmpty()) {
        return {};
    }
    const bool caseSensitive = Features & ffCaseSensitive;
    const bool backwards = Features & ffPRevious;
    // Without case sensitivity the needle is lowercased once here, and each candidate is
    // lowercased in the loop.
    const QString text = caseSensitive ? FindText : FindText.toLower();
    QRegularExpression pattern;
    if (ForceRegEx) {
        pattern = QRegularExpression(text, caseSensitive ? QRegularExpression::NoPatternOption
                                                         : QRegularExpression::CaseInsensitiveOption);
    }
    // A pattern that does not compile falls back to a plain substring test of the same text.
    const bool asPattern = ForceRegEx && pattern.isValid();
    // The walk begins one step past the start node, so the start node itself is never tested. When
    // that step leads nowhere, it begins once at the last or first node.
    const QModelIndex start = From.isValid() ? From : FirstIndex();
    QModelIndex node = backwards ? PrevIndex(start) : NextIndex(start);
    if (!node.isValid()) {
        node = backwards ? LastIndex() : FirstIndex();
    }
    // The walk stops at the first invalid index and does not wrap, so reaching the end returns an
    // invalid index.
    for (; node.isValid(); node = backwards ? PrevIndex(node) : NextIndex(node)) {
        const QString compare = SearchText(node, Features);
        if (compare.isEmpty()) {
            continue;
        }
        const bool found = asPattern ? pattern.match(compare).hasMatch()
                                     : (caseSensitive ? compare : compare.toLower()).contains(text);
        if (found) {
            return node;
        }
    }
    return {};
}
