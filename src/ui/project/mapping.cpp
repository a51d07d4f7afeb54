/*
 * Implements the schema mapping editor: source schema names on the left, map rows in the middle,
 * target names on the right, all enabled by the switch cbActive. Load binds the project,
 * preferring the item's edit project, and sets the boxes from the map. NowShow decides whether to
 * reset and fetch: a reload request or connection change forces a full reset and a fetch when the
 * map is active; otherwise only the first showing fetches. GetData loads each side, reading
 * snapshot connections from their file at once and asking the control unit for the others, whose
 * reply reaches GetSchemaConnectComplete. FinishLoad matches the map to the lists once both sides
 * are done without errors, and notices over the lists report loading, errors or no schema.
 */
#include "ui/project/mapping.h"

#include "app/run/control_unit.h"
#include "core/sqlqrx_error.h"
#include "core/string_list.h"
#include "project/connection.h"
#include "project/file_schema.h"
#include "project/map_list.h"
#include "project/project.h"
#include "project/project_list_item.h"
#include "project/snapshot_connections.h"
#include "ui/project/list_notice.h"
#include "ui/project/map_rows_model.h"
#include "ui/project/schema_name_model.h"

#include <QCheckBox>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <typeinfo>

namespace {

// Shared by a missing connection and a connection that fails validation.
const QString MappingIncomplete = QStringLiteral("Connection details are incomplete");

// Builds a flat, read-only list with single-row selection. Its header stays clickable because a
// header click forces a full reload.
QTreeView* MappingListView(const QString& Name, const QString& Hint, QAbstractItemModel* Model, QWidget* Parent)
{
    auto* view = new QTreeView(Parent);
    view->setObjectName(Name);
    view->setToolTip(Hint);
    view->setAccessibleName(Name);
    view->setModel(Model);
    view->setRootIsDecorated(false);
    view->setUniformRowHeights(true);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->header()->setSectionsClickable(true);
    view->header()->setStretchLastSection(true);
    return view;
}

QPushButton* MappingButton(const QString& Text, const QString& Hint, QWidget* Parent)
{
    auto* button = new QPushButton(Text, Parent);
    button->setToolTip(Hint);
    return button;
}

} // namespace

TfMapping::TfMapping(QWidget* Parent)
    : QWidget(Parent)
{
    setObjectName(QStringLiteral("fMapping"));
    FSourceNames = new TSchemaNameModel(false, this);
    // Names are shown in upper case, like the map rows.
    FSourceNames->SetUpperCase(true);
    FSourceNames->SetTitle(QStringLiteral("Source"));
    FTargetNames = new TSchemaNameModel(false, this);
    FTargetNames->SetUpperCase(true);
    FTargetNames->SetTitle(QStringLiteral("Target"));
    FMapRows = new TMapRowsModel(this);
    CreateControls();
    ConnectControls();
    // The group stays disabled until Load or NowShow reads the map's active flag.
    EnableGroup(false);
}

TfMapping::~TfMapping()
{
    // GetSchemaConnectComplete checks this flag, so a reply arriving while the page is being
    // destroyed is ignored.
    FDestroying = true;
}

void TfMapping::CreateControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    lTitle = new QLabel(QStringLiteral("Map Source and Target schema and optionally filter schema"), this);
    QFont titleFont = lTitle->font();
    titleFont.setBold(true);
    lTitle->setFont(titleFont);

    cbActive = new QCheckBox(QStringLiteral("Schema Filters and &Mapping"), this);
    cbActive->setObjectName(QStringLiteral("cbActive"));
    cbActive->setToolTip(QStringLiteral("Mapping is enabled for this project"));
    pGroup = new QWidget(this);
    cbFilter = new QCheckBox(QStringLiteral("Apply &Filter Schema"), this);
    cbFilter->setObjectName(QStringLiteral("cbFilter"));
    cbFilter->setToolTip(QStringLiteral("Restricts the schema load to include only the schema listed."));
    cbAutoAdd = new QCheckBox(QStringLiteral("Auto Add &Target"), this);
    cbAutoAdd->setObjectName(QStringLiteral("cbAutoAdd"));
    // Starts checked; nothing here reads it from the map.
    cbAutoAdd->setChecked(true);
    cbAutoAdd->setToolTip(QStringLiteral("Automatically add Target when source match found"));
    auto* boxes = new QHBoxLayout;
    boxes->addWidget(cbActive);
    boxes->addSpacing(16);
    boxes->addWidget(cbFilter);
    boxes->addSpacing(16);
    boxes->addWidget(cbAutoAdd);
    boxes->addStretch(1);

    VTSource = MappingListView(QStringLiteral("VTSource"),
                               QStringLiteral("Click to add new Schema map item\r\nHold shift down to set focus with adding"),
                               FSourceNames, pGroup);
    VTTarget = MappingListView(
        QStringLiteral("VTTarget"),
        QStringLiteral("Click to add target to current map item\r\nHold shift down to set focus with adding"),
        FTargetNames, pGroup);
    VTMap = MappingListView(QStringLiteral("VTMap"), QString(), FMapRows, pGroup);
    // The map's columns are sized by SizeMapColumns, and its header does not trigger a reload.
    VTMap->header()->setStretchLastSection(false);
    VTMap->header()->setSectionsClickable(false);
    // The notices lie over the name lists to show loading, errors and empty states.
    FSourceNotice = new TListNotice(VTSource);
    FTargetNotice = new TListNotice(VTTarget);

    auto* lists = new QHBoxLayout;
    lists->setContentsMargins(0, 0, 0, 0);
    lists->addWidget(VTSource, 1);
    lists->addWidget(VTMap, 2);
    lists->addWidget(VTTarget, 1);

    bAllMatch = MappingButton(QStringLiteral("Match &All"), QStringLiteral("Find all matching Source and Target items"),
                              pGroup);
    bRemove = MappingButton(QStringLiteral("&Remove All"), QStringLiteral("Remove All maps except the default map"),
                            pGroup);
    bAddNew = MappingButton(QStringLiteral("Add <&New> Row"),
                            QStringLiteral("Add a <New> schema row. Use this to map Target to no source schema"),
                            pGroup);
    bSetNew = MappingButton(QStringLiteral("&Clear Target"),
                            QStringLiteral("Set the Target as <New>. \r\n<New> forces the source to map to a newly "
                                           "created schema.\r\n<New> is not part of the filter\r\nAlso Double Click "
                                           "the item in Map list"),
                            pGroup);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(bAllMatch);
    buttons->addWidget(bAddNew);
    buttons->addWidget(bSetNew);
    buttons->addStretch(1);
    buttons->addWidget(bRemove);

    auto* group = new QVBoxLayout(pGroup);
    group->setContentsMargins(0, 0, 0, 0);
    group->addLayout(lists, 1);
    group->addLayout(buttons);

    layout->addWidget(lTitle);
    layout->addLayout(boxes);
    layout->addWidget(pGroup, 1);
    setTabOrder(cbActive, cbFilter);
    setTabOrder(cbFilter, cbAutoAdd);
    setTabOrder(cbAutoAdd, VTSource);
    setTabOrder(VTSource, VTMap);
    setTabOrder(VTMap, VTTarget);
}

void TfMapping::ConnectControls()
{
    for (TConnectSide side : {csiSource, csiTarget}) {
        QTreeView* view = View(side);
        // The model reports which rows to hide, and the view hides them.
        connect(Names(side), &TSchemaNameModel::HiddenChanged, view,
                [view](int Row, bool Hidden) { view->setRowHidden(Row, QModelIndex(), Hidden); });
        connect(view->header(), &QHeaderView::sectionClicked, this, [this] { ForceFullReload(); });
        // The filter is installed on the view for key presses and on its viewport for double
        // clicks, as eventFilter expects.
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
    }
    // A double click on a notice retries the whole load.
    FSourceNotice->OnDoubleClick = [this] { ForceFullReload(); };
    FTargetNotice->OnDoubleClick = [this] { ForceFullReload(); };
    connect(VTSource, &QTreeView::clicked, this,
            [this](const QModelIndex& Index) { VTSourceClick(Index.row(), QGuiApplication::keyboardModifiers()); });
    connect(VTTarget, &QTreeView::clicked, this,
            [this](const QModelIndex& Index) { VTTargetClick(Index.row(), QGuiApplication::keyboardModifiers()); });
    connect(VTMap, &QTreeView::clicked, this, [this](const QModelIndex& Index) {
        // Only a click in the delete column deletes the row.
        if (Index.column() == TMapRowsModel::mcDelete) {
            DeleteMapRow(Index.row());
        }
    });
    connect(VTMap, &QTreeView::doubleClicked, this, [this](const QModelIndex& Index) {
        if (Index.column() == TMapRowsModel::mcSource || Index.column() == TMapRowsModel::mcTarget) {
            // The flag tells ReleaseMapSide whether the double click was on the target side.
            ReleaseMapSide(Index.row(), Index.column() == TMapRowsModel::mcTarget);
        }
    });
    VTMap->installEventFilter(this);
    // The viewport filter also keeps the map's column widths in step with its width.
    VTMap->viewport()->installEventFilter(this);
    connect(cbActive, &QCheckBox::clicked, this, &TfMapping::cbActiveClick);
    connect(cbFilter, &QCheckBox::clicked, this, &TfMapping::cbFilterClick);
    connect(bAllMatch, &QPushButton::clicked, this, &TfMapping::bAllMatchClick);
    connect(bRemove, &QPushButton::clicked, this, &TfMapping::bRemoveClick);
    connect(bAddNew, &QPushButton::clicked, this, &TfMapping::bAddNewClick);
    connect(bSetNew, &QPushButton::clicked, this, &TfMapping::bSetNewClick);
}

TMapList* TfMapping::Map() const
{
    // Without a project there is no map; callers check for nullptr.
    return FProject ? FProject->MapList() : nullptr;
}

bool TfMapping::IsCompare() const
{
    return FProject && FProject->GetIsCompareProject();
}

TSchemaNameModel* TfMapping::Names(TConnectSide Side) const
{
    return Side == csiSource ? FSourceNames : FTargetNames;
}

QTreeView* TfMapping::View(TConnectSide Side) const
{
    return Side == csiSource ? VTSource : VTTarget;
}

TBaseConnection* TfMapping::Connect(TConnectSide Side) const
{
    return Side == csiSource ? SourceConnect : TargetConnect;
}

void TfMapping::SetConnections(TBaseConnection* Source, TBaseConnection* Target)
{
    SourceConnect = Source;
    TargetConnect = Target;
}

void TfMapping::Load(TBaseProject* Project, TProjectListItem* Item)
{
    FProjectListItem = Item;
    UpdateProject(Project);
    // UpdateProject has already chosen the project, so a null here means neither the item nor the
    // argument had one.
    if (!FProject) {
        throw ESqlqrxError(QStringLiteral("Edit Project nil at mapping load"));
    }
    ForceReload = false;
    // Only compare projects read the boxes and rows from the map here.
    if (IsCompare()) {
        const TMapList* map = Map();
        cbActive->setChecked(map && map->Active());
        cbFilter->setChecked(map && map->ApplyAsFilter);
        EnableGroup(cbActive->isChecked());
        ShowMapRows();
    }
    RefreshNotices();
}

void TfMapping::UpdateProject(TBaseProject* Project)
{
    // The item's edit project wins over the argument whenever the item has one.
    TBaseProject* project = FProjectListItem && FProjectListItem->EditProject() ? FProjectListItem->EditProject()
                                                                                 : Project;
    if (project != FProject) {
        // Another project's map has not been matched to the lists.
        FProject = project;
        // A full reset clears the names, errors and loading flags and hides the map rows.
        Reset(true);
    }
}

void TfMapping::NowShow()
{
    if (IsCompare()) {
        // A reload is due on an explicit request, a page-level connection change, or a change flag
        // on either connection.
        const bool changed = ForceReload || FConnectChanged || (SourceConnect && SourceConnect->FHasConnectChanged) ||
                             (TargetConnect && TargetConnect->FHasConnectChanged);
        const bool active = Map() && Map()->Active();
        if (changed) {
            for (TBaseConnection* connect : {SourceConnect, TargetConnect}) {
                if (connect) {
                    // The connection flags are cleared so the same change is not handled again at
                    // the next showing.
                    connect->FHasConnectChanged = false;
                }
            }
            ForceReload = false;
            Reset(true);
            // The active flag was read before Reset, which only clears the lists and hides the
            // rows and leaves the map itself unchanged.
            if (active) {
                GetData();
            }
        } else if (active && !FLoaded && !FSourceLoading && !FTargetLoading) {
            // The first showing fetches the lists of an active map.
            GetData();
        }
    }
    // FinishLoad matches only while this is zero; resetting it lets the next completed load after
    // this showing match again.
    FLoadCount = 0;
    // The switch follows the map for every project, compare or not.
    cbActive->setChecked(Map() && Map()->Active());
    EnableGroup(cbActive->isChecked());
    RefreshNotices();
    FConnectChanged = false;
}

void TfMapping::GoSetFocus()
{
    if (cbActive->isVisible() && cbActive->isEnabled()) {
        cbActive->setFocus();
    }
}

void TfMapping::Reset(bool Full)
{
    // A partial reset only hides the map rows and keeps the loaded names.
    if (Full) {
        FSourceNames->Clear();
        FTargetNames->Clear();
        FLoaded = false;
        FSourceLoading = false;
        FTargetLoading = false;
        SourceError.clear();
        TargetError.clear();
    }
    FMapRows->SetMap(Map(), false);
    RefreshNotices();
}

void TfMapping::GetData()
{
    // Loaded lists are kept; a reload first goes through Reset(true), which clears FLoaded.
    if (FLoaded) {
        return;
    }
    FSourceLoading = true;
    // Outside compare projects the target is never requested, so its flag is false and FinishLoad
    // does not wait for it.
    FTargetLoading = IsCompare();
    LoadSide(csiSource);
    if (IsCompare()) {
        LoadSide(csiTarget);
    }
    ShowMapRows();
    // When both sides resolve at once (file or error), this completes the load. Pending requests
    // leave a loading flag set, so FLoaded stays false until GetSchemaConnectComplete runs.
    FinishLoad();
    RefreshNotices();
}

void TfMapping::LoadSide(TConnectSide Side)
{
    // References to the side's own flag and error let one body serve both sides.
    bool& loading = Side == csiSource ? FSourceLoading : FTargetLoading;
    QString& error = Side == csiSource ? SourceError : TargetError;
    TBaseConnection* connect = Connect(Side);
    Names(Side)->Clear();
    error.clear();
    if (!connect) {
        loading = false;
        error = MappingIncomplete;
        return;
    }
    // Snapshot connections, subclasses included, are read from the file without a server request.
    if (dynamic_cast<TSnapshotConnection*>(connect)) {
        loading = false;
        if (!LoadSideFromFile(Side)) {
            error = QStringLiteral("Mapping is not available");
        }
        return;
    }
    QString why;
    // The ControlUnitValidate hook is used when set; otherwise the connection validates itself.
    const bool valid = ControlUnitValidate ? ControlUnitValidate(connect, why) : connect->Validate(false);
    if (!valid) {
        loading = false;
        error = MappingIncomplete;
        return;
    }
    // The event record carries the name GetSchemaConnectComplete, the handler that takes in the
    // returned names.
    const bool started = ControlUnitCommand &&
                         ControlUnitCommand(taLoadSchemaNames, FProjectListItem,
                                            {MakeEventRec(etiSchemaList, QStringLiteral("GetSchemaConnectComplete"))},
                                            this, this, connect);
    // With no command hook, or a refused request, the side stops loading and shows an error.
    if (!started) {
        loading = false;
        error = QStringLiteral("The schema list could not be requested");
    }
}

bool TfMapping::LoadSideFromFile(TConnectSide Side)
{
    auto* file = dynamic_cast<TSnapshotConnection*>(Connect(Side));
    TFileSchema* schema = file ? file->FileSchema() : nullptr;
    if (!schema) {
        return false;
    }
    // Only a snapshot proper is a schema file; backups and folders bring
    // their schema from their own reading.
    if (!schema->FIsLoaded && typeid(*file) == typeid(TSnapshotConnection) && !file->Filename.isEmpty()) {
        schema->Load(file->Filename);
    }
    if (!schema->FIsLoaded || !schema->Schema()) {
        return false;
    }
    QStringList names;
    // The list is comma-separated and trimmed; for example, "dbo, sales,," gives "dbo" and
    // "sales".
    for (const QString& name : schema->GetSchemaList().split(u',')) {
        if (!name.trimmed().isEmpty()) {
            names.append(name.trimmed());
        }
    }
    Names(Side)->SetNames(names);
    return true;
}

void TfMapping::GetSchemaConnectComplete(int /*ProjectItemID*/, TPersistent* NewItem, TConnectSide Side,
                                         TRunStatus Status, const QString& Msg, TErrorState /*ErrorState*/)
{
    // Replies that come during shutdown or destruction are dropped.
    if (AppClosing.load() || FDestroying) {
        return;
    }
    // Any side other than csiSource is treated as the target.
    const TConnectSide side = Side == csiSource ? csiSource : csiTarget;
    (side == csiSource ? FSourceLoading : FTargetLoading) = false;
    QString& error = side == csiSource ? SourceError : TargetError;
    if (Status != rsOK) {
        // A failure without a message still gets a notice text.
        error = Msg.isEmpty() ? QStringLiteral("The schema list could not be read") : Msg;
        Names(side)->Clear();
    } else {
        QStringList names;
        // A reply that is not a TStringList gives an empty list, which the notice reports as "No
        // Schema found".
        if (const auto* list = dynamic_cast<const TStringList*>(NewItem)) {
            for (int i = 0; i < list->Count(); ++i) {
                names.append((*list)[i]);
            }
        }
        Names(side)->SetNames(names);
        error.clear();
    }
    FinishLoad();
    RefreshNotices();
}

void TfMapping::FinishLoad()
{
    const bool pending = FSourceLoading || FTargetLoading;
    // For example, if the source loads but the target fails, FLoaded stays false and the target
    // notice offers a retry.
    if (!pending && SourceError.isEmpty() && TargetError.isEmpty() && FLoadCount == 0) {
        ++FLoadCount;
        FLoaded = true;
        MatchMapToLists();
    } else {
        FLoaded = false;
    }
}

void TfMapping::ShowMapRows()
{
    TMapList* map = Map();
    // The map's rows are shown only while the map is active.
    FMapRows->SetMap(map, map && map->Active());
    SizeMapColumns();
}

void TfMapping::EnableGroup(bool Enabled)
{
    // The filter boxes sit beside the switch but belong to its group.
    pGroup->setEnabled(Enabled);
    cbFilter->setEnabled(Enabled);
    cbAutoAdd->setEnabled(Enabled);
}

void TfMapping::RefreshNotices()
{
    const bool active = Map() && Map()->Active();
    for (TConnectSide side : {csiSource, csiTarget}) {
        TListNotice* notice = side == csiSource ? FSourceNotice : FTargetNotice;
        const bool loading = side == csiSource ? FSourceLoading : FTargetLoading;
        const QString& error = side == csiSource ? SourceError : TargetError;
        // The target notice is hidden outside compare projects. Otherwise loading comes first,
        // then an error, then an empty list.
        if (!active || (side == csiTarget && !IsCompare())) {
            notice->HideNotice();
        } else if (loading) {
            notice->ShowNotice(QStringLiteral("Loading..."));
        } else if (!error.isEmpty()) {
            // The error is escaped because the notice text is HTML, as the line breaks show.
            notice->ShowNotice(error.toHtmlEscaped() + QStringLiteral("<br><br>Double Click to retry"));
        } else if (Names(side)->Count() == 0) {
            notice->ShowNotice(QStringLiteral("No Schema found"));
        } else {
            notice->HideNotice();
        }
    }
}

QString TfMapping::NoticeText(TConnectSide Side) const
{
    return (Side == csiSource ? FSourceNotice : FTargetNotice)->ShownText();
}

void TfMapping::ForceFullReload()
{
    ForceReload = true;
    // NowShow takes the request in and clears it.
    NowShow();
}

bool TfMapping::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Space) {
        if (Watched == VTSource || Watched == VTTarget) {
            const int row = static_cast<QTreeView*>(Watched)->currentIndex().row();
            // Space acts like a click on the current row, with no modifiers passed.
            Watched == VTSource ? VTSourceClick(row) : VTTargetClick(row);
            return true;
        }
        if (Watched == VTMap) {
            // Space on the map deletes the focused row.
            DeleteMapRow(FocusedMapRow());
            return true;
        }
    }
    if (Event->type() == QEvent::MouseButtonDblClick) {
        for (TConnectSide side : {csiSource, csiTarget}) {
            // A double click on an empty list retries the load; on a list with names the event
            // passes on.
            if (Watched == View(side)->viewport() && Names(side)->Count() == 0) {
                ForceFullReload();
                return true;
            }
        }
    }
    if (Event->type() == QEvent::Resize && Watched == VTMap->viewport()) {
        // The resize event is not consumed, so the view still handles it.
        SizeMapColumns();
    }
    return QWidget::eventFilter(Watched, Event);
}

void TfMapping::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    SizeMapColumns();
}

void TfMapping::SizeMapColumns()
{
    // The two name columns share what the picture columns leave.
    constexpr int pictureWidth = 85;
    // For example, a 405-pixel viewport gives (405 - 85) / 2 = 160 for each name column, 42 for
    // Type and 43 for delete. Each name column keeps at least 40 pixels.
    const int side = std::max(40, (VTMap->viewport()->width() - pictureWidth) / 2);
    VTMap->setColumnWidth(TMapRowsModel::mcSource, side);
    VTMap->setColumnWidth(TMapRowsModel::mcType, pictureWidth / 2);
    VTMap->setColumnWidth(TMapRowsModel::mcTarget, side);
    VTMap->setColumnWidth(TMapRowsModel::mcDelete, pictureWidth - pictureWidth / 2);
}
