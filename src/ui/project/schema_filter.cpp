/*
 * Lets a schema view project load only the schemas checked in a list of names fetched from its
 * source server. When the filter box is on and the list is empty, NowShow asks the run control to
 * load the names, and GetSchemaConnectComplete fills and pre-checks the list from the reply. After
 * any check change, the checked names are written to the source connection as its schemas to
 * include. FFilling mutes the per-row check signal during bulk changes, so one write follows each
 * batch. A changed connection, flagged by ConnectChanged or by the connection itself, empties the
 * list at the next show, so the names are fetched again.
 */
#include "ui/project/schema_filter.h"

#include "app/run/control_unit.h"
#include "core/string_list.h"
#include "project/connection.h"
#include "project/project.h"
#include "project/schema_include_list.h"
#include "ui/project/list_notice.h"
#include "ui/project/schema_name_model.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString SchemaFilterOffNotice = QStringLiteral("Check Filter Schema for list");

} // namespace

TfSchemaFilter::TfSchemaFilter(QWidget* Parent)
    : QWidget(Parent)
{
    setObjectName(QStringLiteral("fSchemaFilter"));
    // The model must exist before CreateControls, which hands it to the list view.
    FNames = new TSchemaNameModel(true, this);
    CreateControls();
    // CheckChanged fires once per row changed, so bulk fills set FFilling and write the selection
    // once themselves.
    connect(FNames, &TSchemaNameModel::CheckChanged, this, [this] {
        if (!FFilling) {
            lbSchemaListClickCheck();
        }
    });
    connect(cbFilter, &QCheckBox::clicked, this, &TfSchemaFilter::cbFilterClick);
    connect(bRefresh, &QPushButton::clicked, this, &TfSchemaFilter::bRefreshClick);
    connect(bDeSelectAll, &QPushButton::clicked, this, &TfSchemaFilter::bDeSelectAllClick);
    // The page starts unfiltered until Load reads the project's flag.
    EnableButtons(false);
    ShowNotice(SchemaFilterOffNotice);
}

TfSchemaFilter::~TfSchemaFilter() = default;

void TfSchemaFilter::CreateControls()
{
    // The page keeps to a readable width, centred in the editor's page.
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* body = new QWidget(this);
    // The body is capped at about 80 characters wide in the page's font; the stretches on both
    // sides centre it.
    body->setMaximumWidth(fontMetrics().horizontalAdvance(QLatin1Char('x')) * 80);
    outer->addStretch(1);
    outer->addWidget(body, 4);
    outer->addStretch(1);

    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    lTitle = new QLabel(QStringLiteral("Filter schema display"), body);
    QFont titleFont = lTitle->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    lTitle->setFont(titleFont);
    auto* intro = new QLabel(
        QStringLiteral("Choose Schema to include when loading the database objects. Checked schema are included."),
        body);
    intro->setWordWrap(true);
    cbFilter = new QCheckBox(QStringLiteral("Filter Schema"), body);
    cbFilter->setObjectName(QStringLiteral("cbFilter"));
    cbFilter->setToolTip(QStringLiteral("Only load schema from the checked list"));
    lCaption = new QLabel(QStringLiteral("Schema List"), body);
    lCaption->setObjectName(QStringLiteral("lCaption"));
    lbSchemaList = new QListView(body);
    lbSchemaList->setObjectName(QStringLiteral("lbSchemaList"));
    lbSchemaList->setAccessibleName(QStringLiteral("Schema List"));
    lbSchemaList->setModel(FNames);
    lbSchemaList->setUniformItemSizes(true);
    lbSchemaList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The notice belongs to the list view and reports the state of the list: off, loading, errors
    // or no schemas.
    pAction = new TListNotice(lbSchemaList);
    pAction->setObjectName(QStringLiteral("lAction"));

    bRefresh = new QPushButton(QStringLiteral("&Refresh"), body);
    bRefresh->setToolTip(QStringLiteral("Reload the schema list"));
    bDeSelectAll = new QPushButton(QStringLiteral("&Deselect All"), body);
    bDeSelectAll->setToolTip(QStringLiteral("Deselect all items"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(bRefresh);
    buttons->addWidget(bDeSelectAll);
    buttons->addStretch(1);

    layout->addWidget(lTitle);
    layout->addWidget(intro);
    layout->addSpacing(6);
    layout->addWidget(cbFilter);
    layout->addWidget(lCaption);
    layout->addWidget(lbSchemaList, 1);
    layout->addLayout(buttons);
}

void TfSchemaFilter::SetConnections(TBaseConnection* Source, TBaseConnection* /*Target*/)
{
    SourceConnect = Source;
}

bool TfSchemaFilter::IsSchemaView() const
{
    return dynamic_cast<TSchemaViewProject*>(FProject) != nullptr;
}

void TfSchemaFilter::Load(TBaseProject* Project, TProjectListItem* Item)
{
    FProject = Project;
    FProjectListItem = Item;
    const auto* view = dynamic_cast<TSchemaViewProject*>(Project);
    // A project that is not a schema view counts as unfiltered.
    const bool active = view && view->SchemaFilterActive;
    cbFilter->setChecked(active);
    EnableButtons(active);
    if (!active) {
        // An empty string clears the source's schemas to include, so the whole source loads.
        if (view && SourceConnect) {
            SourceConnect->SetSchemaToInclude(QString());
        }
        ShowNotice(SchemaFilterOffNotice);
    }
}

void TfSchemaFilter::LoadConnection(TBaseConnection* Connect)
{
    // Shows the notice's current text again.
    pAction->ShowNotice(pAction->text());
    if (Connect) {
        SourceConnect = Connect;
    } else {
        // Without a connection, the list is emptied, so the next NowShow fetches the names again.
        FNames->Clear();
    }
}

void TfSchemaFilter::NowShow()
{
    if (!SourceConnect) {
        return;
    }
    // Both flags are reset here, so one change clears the list only once.
    if (SourceConnect->FHasConnectChanged || FConnectChanged) {
        FNames->Clear();
        SourceConnect->FHasConnectChanged = false;
        FConnectChanged = false;
    }
    // A blank or whitespace-only server name stops before any fetch.
    if (SourceConnect->ServerName().trimmed().isEmpty()) {
        ShowNotice(QStringLiteral("Server not defined - Cannot load"));
        return;
    }
    // Names already in the list are kept. The reply comes back through GetSchemaConnectComplete,
    // which the event record names.
    if (ControlUnitCommand && cbFilter->isChecked() && FNames->Count() == 0) {
        ShowNotice(QStringLiteral("Loading..."));
        EnableButtons(true);
        lCaption->setText(QStringLiteral("Schema List - Retrieving list from server"));
        ControlUnitCommand(taLoadSchemaNames, FProjectListItem,
                           {MakeEventRec(etiSchemaList, QStringLiteral("GetSchemaConnectComplete"))}, this, this,
                           SourceConnect);
        return;
    }
    if (FNames->Count() > 0) {
        pAction->HideNotice();
    }
}

void TfSchemaFilter::GetSchemaConnectComplete(int /*ProjectItemID*/, TPersistent* NewItem, TConnectSide /*Side*/,
                                              TRunStatus Status, const QString& Msg, TErrorState /*ErrorState*/)
{
    lCaption->setText(QStringLiteral("Schema List"));
    // On failure, the list keeps what it had and the message replaces the notice.
    if (Status != rsOK) {
        ShowNotice(Msg);
        return;
    }
    pAction->HideNotice();
    QStringList names;
    // A reply that is not a string list gives no names and ends in "No Schema found".
    if (const auto* list = dynamic_cast<const TStringList*>(NewItem)) {
        for (int i = 0; i < list->Count(); ++i) {
            names.append((*list)[i]);
        }
    }
    // Filling and pre-checking are muted, so the connection gets one write of the final selection
    // below, even an empty one.
    FFilling = true;
    FNames->SetNames(names);
    CheckInitialNames();
    FFilling = false;
    lbSchemaListClickCheck();
    if (names.isEmpty()) {
        ShowNotice(QStringLiteral("No Schema found"));
    }
}

void TfSchemaFilter::CheckInitialNames()
{
    if (!SourceConnect) {
        return;
    }
    // Example: with no included names and user "Sales", only a row named "SALES" or "sales" is
    // checked. With included names, exactly those rows are checked.
    const bool hasIncluded = !SourceConnect->SchemaToIncludeNames().isEmpty();
    for (int row = 0; row < FNames->Count(); ++row) {
        const QString& name = FNames->Names().at(row);
        const bool check = hasIncluded ? SchemaIsIncluded(*SourceConnect, name)
                                       : name.compare(SourceConnect->UserName(), Qt::CaseInsensitive) == 0;
        FNames->SetChecked(row, check);
    }
}

void TfSchemaFilter::lbSchemaListClickCheck()
{
    if (SourceConnect) {
        // The whole include list is replaced by the checked names in list order, so an empty
        // selection clears it.
        SetSchemaToIncludeNames(*SourceConnect, FNames->CheckedNames());
    }
}

void TfSchemaFilter::cbFilterClick()
{
    // The click only acts for a schema view project that has a source connection.
    auto* view = dynamic_cast<TSchemaViewProject*>(FProject);
    if (!SourceConnect || !view) {
        return;
    }
    const bool on = cbFilter->isChecked();
    view->SchemaFilterActive = on;
    EnableButtons(on);
    if (on) {
        // Names already loaded are written at once. NowShow then fetches them if the list is still
        // empty.
        LoadConnection(SourceConnect);
        if (FNames->Count() > 0) {
            lbSchemaListClickCheck();
        }
        NowShow();
    } else {
        ShowNotice(SchemaFilterOffNotice);
        // Turning the filter off drops the included schemas but keeps the list and its checks.
        SourceConnect->SetSchemaToInclude(QString());
    }
}

void TfSchemaFilter::bRefreshClick()
{
    // Emptying the list first makes NowShow fetch afresh, when the filter is on and a server is
    // set.
    LoadConnection(nullptr);
    NowShow();
}

void TfSchemaFilter::bDeSelectAllClick()
{
    // The rows are unchecked silently, then one write clears the connection's included schemas.
    FFilling = true;
    for (int row = 0; row < FNames->Count(); ++row) {
        FNames->SetChecked(row, false);
    }
    FFilling = false;
    lbSchemaListClickCheck();
}

void TfSchemaFilter::GoSetFocus()
{
    // Focus moves only when the box can take it.
    if (cbFilter->isEnabled() && cbFilter->isVisible()) {
        cbFilter->setFocus();
    }
}

void TfSchemaFilter::EnableButtons(bool Enabled)
{
    bRefresh->setEnabled(Enabled);
    bDeSelectAll->setEnabled(Enabled);
}

void TfSchemaFilter::ShowNotice(const QString& Text)
{
    // The text is escaped, so a server message with characters such as "<" shows literally.
    pAction->ShowNotice(Text.toHtmlEscaped());
}

QString TfSchemaFilter::NoticeText() const
{
    return pAction->ShownText();
}

QString TfSchemaFilter::Heading() const
{
    return lCaption->text();
}
