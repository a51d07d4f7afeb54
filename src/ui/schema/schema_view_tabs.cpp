// The schema view's tab bar (details, query and text tabs) and what a
// selection in the tree shows.

#include "ui/schema/schema_view.h"

#include "model/base_list.h"
#include "model/base_object.h"
#include "model/base_schema.h"
#include "model/base_table.h"
#include "model/general_definition.h"
#include "project/filter_list.h"
#include "project/project.h"
#include "project/project_list_item.h"
#include "project/window_messages.h"
#include "script/script_manager.h"
#include "ui/controls/updates_lock.h"
#include "ui/schema/schema_details.h"
#include "ui/schema/schema_info_item.h"
#include "ui/schema/schema_tree.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QTreeView>

namespace {

// A tab's data: its kind and the pane it shows.
QVariant SchemaTabData(int Tag, QObject* Pane)
{
    // TabTag reads element 0 and TabPane reads element 1 of this two-element list.
    return QVariantList{Tag, QVariant::fromValue(Pane)};
}

bool SchemaTabsCtrlHeld()
{
    return QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier);
}

} // namespace

// Returns -1 for an out-of-range index. A tab whose data is a plain value rather than the list
// gives that value as its tag.
int TfSchemaView::TabTag(int Index) const
{
    if (Index < 0 || Index >= TabBar->count()) {
        return -1;
    }
    const QVariant data = TabBar->tabData(Index);
    return data.typeId() == QMetaType::QVariantList ? data.toList().value(0).toInt() : data.toInt();
}

// Null when out of range, when the data is not the list, or when the stored object is not a
// TfSchemaDetails. This includes the null that CloseTab stores before deleting a pane.
TfSchemaDetails* TfSchemaView::TabPane(int Index) const
{
    if (Index < 0 || Index >= TabBar->count()) {
        return nullptr;
    }
    const QVariant data = TabBar->tabData(Index);
    if (data.typeId() != QMetaType::QVariantList) {
        return nullptr;
    }
    return qobject_cast<TfSchemaDetails*>(data.toList().value(1).value<QObject*>());
}

// Each pane shares the view's item and layout. With a project, it also gets script managers for
// the project's source schema and options. The pane is created with pPanes as its parent and added
// to that stack.
TfSchemaDetails* TfSchemaView::MakePane()
{
    auto* pane = new TfSchemaDetails(pPanes);
    pane->InfoParent = this;
    pane->CurPMItem = CurPMItem;
    pane->ViewLayout = ViewLayout;
    if (Project) {
        pane->SetScriptMgr(Project->SourceSchema(), Project->Options());
    }
    pPanes->addWidget(pane);
    return pane;
}

// The updates lock holds for the whole build. The details pane's DlgSubsResult runs before the new
// pane is made, and the new query tab becomes current with the run-query controls shown.
void TfSchemaView::NewQry(const QString& Text)
{
    if (Guarded()) {
        return;
    }
    const TUpdatesLock lock(this);
    if (ASchemaDetails) {
        ASchemaDetails->DlgSubsResult();
    }
    TfSchemaDetails* pane = MakePane();
    pane->SetQuery(Text, false);
    const int tab = TabBar->addTab(QStringLiteral("Query"));
    TabBar->setTabData(tab, SchemaTabData(svtQuery, pane));
    TabBar->setTabToolTip(tab, QStringLiteral("Execute a query against ") + (Schema ? Schema->DatabaseName : QString()));
    TabBar->setCurrentIndex(tab);
    ShowRunQuery(true);
}

// Unlike NewQry, this takes no updates lock and leaves the run-query controls as they are.
void TfSchemaView::NewTxtPanel(const QString& Title, const QString& Text)
{
    if (Guarded()) {
        return;
    }
    TfSchemaDetails* pane = MakePane();
    pane->SetQuery(Text, true);
    const int tab = TabBar->addTab(Title);
    TabBar->setTabData(tab, SchemaTabData(svtText, pane));
    TabBar->setCurrentIndex(tab);
}

// Reuses the first tab carrying Tag and makes it current. Only a text tab gets the new Text, and
// Title is then ignored. With no such tab, a new text panel is made under Title.
void TfSchemaView::UpdateTxtPanel(int Tag, const QString& Title, const QString& Text)
{
    for (int i = 0; i < TabBar->count(); ++i) {
        if (TabTag(i) != Tag) {
            continue;
        }
        if (TfSchemaDetails* pane = TabPane(i); pane && Tag == svtText) {
            pane->SetQuery(Text, true);
        }
        TabBar->setCurrentIndex(i);
        return;
    }
    NewTxtPanel(Title, Text);
}

// Only query and text tabs with a pane close; the details tab never does. The tab's pane pointer
// is cleared before the delete, so TabPane yields null rather than the deleted widget if the tab
// change that removeTab may cause looks it up.
void TfSchemaView::CloseTab(int Index)
{
    const int tag = TabTag(Index);
    TfSchemaDetails* pane = TabPane(Index);
    if ((tag != svtQuery && tag != svtText) || !pane) {
        return;
    }
    TabBar->setTabData(Index, SchemaTabData(tag, nullptr));
    pPanes->removeWidget(pane);
    delete pane;
    TabBar->removeTab(Index);
}

// Shows or hides the run button together with its bar separator.
void TfSchemaView::ShowRunQuery(bool Visible)
{
    bRunQuery->setVisible(Visible);
    lBarSplit->setVisible(Visible);
}

// When tab 0 is not current, setting it fires the tab-change handler, and FQuietTabSelect makes
// that call count as not by the user. The flag is reset straight after. When tab 0 is already
// current, the handler is called directly.
void TfSchemaView::SelectFirstTab(bool ByUser)
{
    if (TabBar->currentIndex() != 0) {
        // The change of tab runs the selection step itself.
        FQuietTabSelect = !ByUser;
        TabBar->setCurrentIndex(0);
        FQuietTabSelect = false;
        return;
    }
    TabBarTabSelected(0, ByUser);
}

// Returns early during a refresh. Query and text tabs bring their pane forward, with the run
// button shown only for queries. The details tab shows the details pane (or lSelectObject when
// none exists) when an object node is remembered or there is no group list; otherwise it shows the
// group info. A user's click outside loading re-syncs the tree.
void TfSchemaView::TabBarTabSelected(int Index, bool ByUser)
{
    if (FQuietTabSelect) {
        ByUser = false;
    }
    if (FDoingRefresh || Guarded()) {
        return;
    }
    TfSchemaDetails* pane = TabPane(Index);
    switch (TabTag(Index)) {
    case svtQuery:
    case svtText:
        ShowRunQuery(TabTag(Index) == svtQuery);
        if (pane) {
            pane->SetSQLViewLayout();
            pPanes->setCurrentWidget(pane);
            pane->setFocus();
        }
        break;
    case svtDetails:
        ShowRunQuery(false);
        if (FDetailsNode.isValid() || GroupList.isEmpty()) {
            pPanes->setCurrentWidget(ASchemaDetails ? static_cast<QWidget*>(ASchemaDetails) : static_cast<QWidget*>(lSelectObject));
        } else {
            pPanes->setCurrentWidget(pGroupInfo);
        }
        if (ByUser && !FInLoad) {
            DetailsTabDoubleClicked();
        }
        break;
    default: break;
    }
}

// With an object node remembered, the tree is sent back to it. Otherwise the group listing is
// rebuilt from the focused node.
void TfSchemaView::DetailsTabDoubleClicked()
{
    if (Guarded() || !ASchemaTree || !ASchemaTree->isVisible()) {
        return;
    }
    if (FDetailsNode.isValid()) {
        ASchemaTree->FindSchemaNode(FDetailsNode);
    } else {
        ShowGroupLevel(QString());
    }
}

// Appends to QueryList without clearing it, storing each query tab's text split into lines.
void TfSchemaView::SaveQueryTabs()
{
    for (int i = 0; i < TabBar->count(); ++i) {
        if (TfSchemaDetails* pane = TabPane(i); pane && TabTag(i) == svtQuery) {
            QueryList.push_back(pane->QueryText().split(QLatin1Char('\n')));
        }
    }
}

// Moves the saved list out, so QueryList is empty afterwards. Each saved query is rejoined with
// newlines and reopened in the order it was saved.
void TfSchemaView::RestoreQueryTabs()
{
    std::vector<QStringList> kept = std::move(QueryList);
    QueryList.clear();
    for (const QStringList& lines : kept) {
        NewQry(lines.join(QLatin1Char('\n')));
    }
}

// Walks from the last tab down to index 1, so each removal leaves the indexes still to visit
// unchanged. Tab 0 is never passed.
void TfSchemaView::CloseAllQueryTabs()
{
    for (int i = TabBar->count() - 1; i > 0; --i) {
        CloseTab(i);
    }
}

// Holding Ctrl leaves the current pane and tab in place while the details still update. For an
// object, the details pane takes it and the node is remembered. For a group node, the remembered
// node is cleared and the group listing is built. Each call ends the search-active state.
void TfSchemaView::NodeSelected(QObject* /*Sender*/, const QString& ItemName, TBaseObject* ItemObject,
                                const QModelIndex& Node)
{
    if (FDestroying || AppClosing.load() || !ASchemaDetails) {
        return;
    }
    const bool ctrlHeld = SchemaTabsCtrlHeld();
    TabBar->setTabText(0, QStringLiteral("Details of %1").arg(ItemName));
    if (ItemObject) {
        ASchemaDetails->DlgSubsResult();
        ASchemaDetails->SetObject(ItemObject);
        FDetailsNode = Node;
        if (!ctrlHeld) {
            if (pPanes->currentWidget() == ASchemaDetails) {
                ASchemaDetails->SaveLayout();
            }
            pPanes->setCurrentWidget(ASchemaDetails);
            if (TabBar->currentIndex() != 0) {
                SelectFirstTab(false);
            }
        }
        if (fSearchActive && mDeepSearch->isChecked()) {
            ASchemaDetails->SetSearchHighlight(eFind->text(), bRegEx->isChecked(), mCase->isChecked());
        }
    } else {
        FDetailsNode = QPersistentModelIndex();
        if (!ctrlHeld) {
            SelectFirstTab(false);
        }
        ShowGroupLevel(ItemName);
    }
    TabBar->setToolTip(QString());
    fSearchActive = false;
}

// Falls back to the focused node's text when ItemName is empty. The group pane is brought forward
// only while the details tab is current.
void TfSchemaView::ShowGroupLevel(const QString& ItemName)
{
    if (Guarded() || !ASchemaTree) {
        return;
    }
    const TUpdatesLock lock(this);
    const QModelIndex focused = ASchemaTree->FocusedNode();
    const QString name = ItemName.isEmpty() ? ASchemaTree->GetNodeText(focused) : ItemName;
    BuildObjectDisplay(name, GetParentText(focused));
    if (SInfoItem) {
        SInfoItem->ShowGroupList(GroupList);
    }
    if (TabBar->currentIndex() == 0) {
        pPanes->setCurrentWidget(pGroupInfo);
    }
}

// Takes the first list whose ListName matches ObjectName, ignoring case, because the loop stops on
// a match. GroupList always starts with ObjectName, even when no list matches.
void TfSchemaView::BuildObjectDisplay(const QString& ObjectName, const QString& ItemFilter)
{
    ObjectList = nullptr;
    GroupList.clear();
    if (!Schema) {
        return;
    }
    Schema->BaseListLoop(
        [this, &ObjectName](TBaseList* List, void*, void*) {
            if (List->ListName.compare(ObjectName, Qt::CaseInsensitive) != 0) {
                return true;
            }
            ObjectList = List;
            return false;
        },
        nullptr, nullptr);
    GroupList.append(ObjectName);
    if (!ObjectList) {
        return;
    }
    // When the tree's first node is not the constants one, only objects whose owner equals
    // ItemFilter (the parent node's text) are listed.
    const bool oracleStyle = ASchemaTree && !ASchemaTree->IsFirstConstants();
    TScriptManager* manager = ASchemaTree ? ASchemaTree->ScriptManager : nullptr;
    // Rules apply only when the filter has any and its action is not faSelection; otherwise each
    // object is listed by its plain display name.
    const bool withRules = SchemaFilter && SchemaFilter->HasFilters() && SchemaFilter->FilterAction != faSelection;
    TFilterCompareValues values;
    for (int i = 0; i < ObjectList->Count(); ++i) {
        auto* object = dynamic_cast<TBaseObject*>(ObjectList->Items(i));
        if (!object || (oracleStyle && object->CleanOwner().compare(ItemFilter, Qt::CaseInsensitive) != 0)) {
            continue;
        }
        if (!withRules) {
            GroupList.append(object->DisplayName());
            continue;
        }
        EmptySearchValues(values);
        values.ObjectType = Schema->CvtObjectType(object->ObjectType(), true, true);
        values.Name = object->DisplayName();
        values.ObjectName = object->Name();
        values.SchemaName = object->CleanOwner();
        values.Active = true;
        // The filter's data is the definition text for definition objects; otherwise it is the
        // script manager's description, in table form for tables.
        if (const auto* definition = dynamic_cast<const TGeneralDefinition*>(object)) {
            values.Data = definition->Definition();
        } else if (manager) {
            values.Data = dynamic_cast<TBaseTable*>(object) ? manager->Describe(object, tdTable) : manager->Describe(object);
        }
        bool match = false;
        try {
            match = SchemaFilter->Eval(values);
        } catch (const EFilterListError&) {
            // A rule that does not compile filters nothing here; the filter
            // pass reports it.
            match = SchemaFilter->FilterAction == faInclude;
        }
        // "%%" marks an object the filter hides.
        const bool hidden = SchemaFilter->FilterAction == faInclude ? !match : match;
        GroupList.append(hidden ? QStringLiteral("%%") + object->DisplayName() : object->DisplayName());
    }
}

// Empty when the node is invalid or the tree's first node is the constants one, the same case that
// turns off owner filtering above.
QString TfSchemaView::GetParentText(const QModelIndex& Node) const
{
    if (!ASchemaTree || !Node.isValid() || ASchemaTree->IsFirstConstants()) {
        return {};
    }
    return ASchemaTree->GetNodeText(Node.parent());
}

// Null without a tree or for an invalid node.
TBasicObject* TfSchemaView::GetDropObject(const QModelIndex& Node) const
{
    return ASchemaTree && Node.isValid() ? ASchemaTree->GetDragObject(Node) : nullptr;
}

// Empty without a tree or for an invalid node; otherwise the tree model supplies the drop text.
QString TfSchemaView::CalcDropNodeText(const QModelIndex& Node) const
{
    return ASchemaTree && Node.isValid() ? ASchemaTree->Model()->DropText(Node) : QString();
}
