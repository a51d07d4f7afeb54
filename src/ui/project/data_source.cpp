/*
 * Builds one side of the project editor, source or target. A type bar holds a combo that picks the
 * connection type, and a body below it holds that type's connection frame, coloured by type. Load
 * sets the side, refills the combo and shows the type's frame. Changes to the combo go through
 * cbTypeChange to SetConnectType, except while FUpdatingType marks a fill made by the code itself.
 * TestConnection passes the working connection to the run control and dims the body;
 * TestConnectComplete ends the dimming, broadcasts the result and shows it in the frame, and
 * results of cancelled tests are dropped through FCancelledTests.
 */
#include "ui/project/data_source.h"

#include "app/run/control_unit.h"
#include "project/connection.h"
#include "project/project.h"
#include "project/project_list_item.h"
#include "ui/controls/dimmer.h"
#include "ui/controls/grad_panel.h"
#include "ui/controls/new_combo.h"
#include "ui/project/connect_form_factory.h"
#include "project/window_messages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The height the panel wants for its frame, besides the type bar.
constexpr int DataSourceBodyBaseHeight = 250;

} // namespace

// The type bar is built first because its height feeds FInsertItemHeight: a 30-pixel bar gives
// 280. ConfigDropDown runs before any project is set, so Snapshot is offered until Load refills
// the combo.
TfDataSource::TfDataSource(QWidget* Parent)
    : QWidget(Parent)
    , FFrameFactory(CreateConnectForm)
{
    setObjectName(QStringLiteral("DataSource"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    CreateTypeBar();
    layout->addWidget(pTypeBar);
    pBody = new TGradPanel(this);
    pBody->setObjectName(QStringLiteral("pBody"));
    pBody->SetShowCaption(false);
    auto* bodyLayout = new QVBoxLayout(pBody);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pBody, 1);
    FInsertItemHeight = DataSourceBodyBaseHeight + pTypeBar->sizeHint().height();
    ConfigDropDown();
    Recolour();
}

TfDataSource::~TfDataSource()
{
    // Set first so that a test result arriving while the frames are deleted returns at once in
    // TestConnectComplete.
    FDestroying = true;
    // The frames edit the working connection: they go first.
    for (auto& [type, frame] : FFrames) {
        delete frame;
    }
    FFrames.clear();
}

void TfDataSource::CreateTypeBar()
{
    pTypeBar = new TGradPanel(this);
    pTypeBar->setObjectName(QStringLiteral("pTypeBar"));
    pTypeBar->SetShowCaption(false);
    pTypeBar->SetDrawBaseBorder(true);
    // Margins and spacing follow the font: half a line height, e.g. 8 pixels for a 16-pixel line,
    // doubled at the left and right.
    const int gap = fontMetrics().height() / 2;
    auto* bar = new QHBoxLayout(pTypeBar);
    bar->setContentsMargins(gap * 2, gap, gap * 2, gap);
    bar->setSpacing(gap);
    lSide = new QLabel(pTypeBar);
    lSide->setObjectName(QStringLiteral("lSide"));
    QFont sideFont = lSide->font();
    sideFont.setBold(true);
    sideFont.setPointSizeF(sideFont.pointSizeF() * 1.25);
    lSide->setFont(sideFont);
    bar->addWidget(lSide);
    bar->addStretch(1);
    lType = new QLabel(QStringLiteral("Type"), pTypeBar);
    lType->setObjectName(QStringLiteral("lType"));
    bar->addWidget(lType);
    cbType = new TNewZarvoCombo(pTypeBar);
    cbType->setObjectName(QStringLiteral("cbType"));
    cbType->setAccessibleName(QStringLiteral("Connection type"));
    cbType->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("SQL Server")) * 2);
    lType->setBuddy(cbType);
    bar->addWidget(cbType);
    // Every index change reaches cbTypeChange, including those from clear and addItem, and it
    // ignores them while FUpdatingType is set.
    connect(cbType, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int Index) {
        cbTypeChange(Index);
    });
    SetDataSourceMode(dsmSource);
}

void TfDataSource::SetDataSourceMode(TDSMode Mode)
{
    FDataSourceMode = Mode;
    lSide->setText(Mode == dsmTarget ? QStringLiteral("Target") : QStringLiteral("Source"));
    if (FDSConnect != nullptr) {
        FDSConnect->FIsTarget = Mode == dsmTarget;
    }
}

void TfDataSource::ClearConnection()
{
    // The frame is only hidden, not deleted; frames stay in FFrames until the panel is destroyed.
    if (FActiveConnectForm != nullptr) {
        FActiveConnectForm->hide();
        FActiveConnectForm = nullptr;
    }
    FDSConnect.reset();
}

void TfDataSource::ConfigDropDown()
{
    // The flag is saved and restored rather than cleared, so a fill nested inside another
    // programmatic change still keeps the combo's signals ignored.
    const bool wasUpdating = FUpdatingType;
    FUpdatingType = true;
    cbType->clear();
    cbType->addItem(QStringLiteral("SQL Server"), int(TConnectType::ctSQLServer));
    cbType->addItem(QStringLiteral("Oracle"), int(TConnectType::ctOracle));
    cbType->addItem(QStringLiteral("MySQL"), int(TConnectType::ctMySQL));
    // A data comparison reads rows from live databases only.
    if (FProject == nullptr || FProject->GetProjectType() != ptDataCompare) {
        cbType->addItem(QStringLiteral("Snapshot"), int(TConnectType::ctSnapshot));
    }
    FUpdatingType = wasUpdating;
}

void TfDataSource::OfferStoredFileType(TConnectType Type)
{
    // Backups and script folders are not offered, since nothing reads them
    // yet; a project that stores one still opens in its frame.
    QString caption;
    if (Type == TConnectType::ctBackup) {
        caption = QStringLiteral("Backup");
    } else if (Type == TConnectType::ctFolder) {
        caption = QStringLiteral("Source Control");
    }
    // Other types, and a type already in the combo, add nothing, so a second Load with the same
    // backup type leaves a single entry.
    if (caption.isEmpty() || cbType->findData(int(Type)) >= 0) {
        return;
    }
    const bool wasUpdating = FUpdatingType;
    FUpdatingType = true;
    cbType->addItem(caption, int(Type));
    FUpdatingType = wasUpdating;
}

void TfDataSource::Load(TDSMode Mode, TConnectType ZarvoConnectType)
{
    SetDataSourceMode(Mode);
    FConfigFailed = false;
    // A test still running from the previous load ends silently, and its frame joins
    // FCancelledTests before the flags are reset.
    CancelTest();
    FTestRunning = false;
    FTestCancelled = false;
    if (FProject != nullptr) {
        ConfigDropDown();
    }
    OfferStoredFileType(ZarvoConnectType);
    SetConnectType(ZarvoConnectType);
}

void TfDataSource::cbTypeChange(int Index)
{
    if (FUpdatingType || Index < 0) {
        return;
    }
    SetConnectType(TConnectType(cbType->itemData(Index).toInt()));
}

TfConnectForm* TfDataSource::ConnectForm(TConnectType Type) const
{
    const auto found = FFrames.find(Type);
    return found != FFrames.end() ? found->second : nullptr;
}

QColor TfDataSource::PanelColor(TConnectType Type)
{
    switch (Type) {
    case TConnectType::ctSQLServer:
        return {0xEA, 0xF1, 0xFF};
    case TConnectType::ctOracle:
        return {0xFF, 0xF4, 0xF4};
    case TConnectType::ctMySQL:
        return {0xEB, 0xFE, 0xE9};
    case TConnectType::ctSnapshot:
        return {0xFA, 0xFB, 0xD0};
    case TConnectType::ctBackup:
    case TConnectType::ctFolder:
        break;
    }
    return {0xF4, 0xFA, 0xFF};
}

bool TfDataSource::IsFileSource(TConnectType Type)
{
    return Type == TConnectType::ctSnapshot || Type == TConnectType::ctBackup || Type == TConnectType::ctFolder;
}

void TfDataSource::Recolour()
{
    const QColor colour = PanelColor(FConnectType);
    TGroupColor bar;
    // The bar runs from a slightly lighter tone into the type colour and the body from white into
    // it, both with a darker border.
    bar.SetStartColor(colour.lighter(104));
    bar.SetEndColor(colour);
    bar.SetBorder(colour.darker(130));
    pTypeBar->SetPanelColor(&bar);
    TGroupColor body;
    body.SetStartColor(Qt::white);
    body.SetEndColor(colour);
    body.SetBorder(colour.darker(130));
    pBody->SetPanelColor(&body);
    update();
}

void TfDataSource::PositionConnect()
{
    if (FActiveConnectForm == nullptr) {
        return;
    }
    // The body always carries the QVBoxLayout the constructor gave it; the frame is added to it
    // once and after that only shown.
    auto* bodyLayout = static_cast<QVBoxLayout*>(pBody->layout());
    if (bodyLayout->indexOf(FActiveConnectForm) < 0) {
        bodyLayout->addWidget(FActiveConnectForm);
    }
    FActiveConnectForm->show();
    FActiveConnectForm->raise();
    bodyLayout->activate();
}

void TfDataSource::GoSetFocus()
{
    if (FActiveConnectForm != nullptr) {
        FActiveConnectForm->GoSetFocus();
    }
}

bool TfDataSource::event(QEvent* Event)
{
    // A relayout message repositions the frame and is consumed here; all other events go to
    // QWidget.
    if (Event->type() == QEvent::Type(WM_RELAYOUT)) {
        PositionConnect();
        return true;
    }
    return QWidget::event(Event);
}

void TfDataSource::TestConnection(const QString& SideMsg)
{
    // Only one test runs at a time, and none starts without a working connection or a run control
    // hook.
    if (FTestRunning || FDSConnect == nullptr || !ControlUnitCommand) {
        return;
    }
    if (!FDimmer) {
        FDimmer = new TfDimmer(this);
        FDimmer->AnimateStart = false;
    }
    FDimmer->ShowWait(pBody, true, pBody, true, SideMsg);
    FTestRunning = true;
    FTestCancelled = false;
    const bool started = ControlUnitCommand(taTestConnect, FProjectListItem,
        {MakeEventRec(etiConnect, QStringLiteral("TestConnectComplete"))}, FActiveConnectForm, this,
        FDSConnect.get());
    // A refused start ends the dimming at once and clears FTestRunning.
    if (!started) {
        EndTestDisplay();
    }
}

void TfDataSource::EndTestDisplay()
{
    if (FDimmer) {
        FDimmer->CloseDimmer();
        FDimmer = nullptr;
    }
    FTestRunning = false;
}

void TfDataSource::CancelTest()
{
    if (!FTestRunning) {
        return;
    }
    FTestCancelled = true;
    // The active frame is recorded so that its late result is dropped. A frame cancelled more than
    // once appears once per cancellation.
    FCancelledTests.append(FActiveConnectForm);
    EndTestDisplay();
}

void TfDataSource::TestConnectComplete(QObject* CallForm, TConnectStatus Status, const QString& Msg)
{
    if (FDestroying) {
        return;
    }
    // A result from a cancelled test removes one entry for its frame, and FTestCancelled stays
    // true while other entries are pending.
    if (FCancelledTests.removeOne(CallForm)) {
        FTestCancelled = !FCancelledTests.isEmpty();
        return;
    }
    if (!FTestRunning) {
        return;
    }
    EndTestDisplay();
    const qintptr itemID = FProjectListItem != nullptr ? FProjectListItem->ID : -1;
    // The message carries 1 for the target side and 0 otherwise, plus the list item's ID, or -1
    // when there is no item.
    TMessage done = MakeMessage(WM_TEST_CONNECT_DONE, FDSConnect && FDSConnect->FIsTarget ? 1 : 0, itemID);
    BroadcastMessage(done, false);
    if (FActiveConnectForm == nullptr) {
        return;
    }
    QString text = Msg;
    if (Status == csOK) {
        FActiveConnectForm->ServerConnected();
        // On success the message is replaced with an "OK|" text; on failure the run control's
        // message is shown unchanged.
        text = QStringLiteral("OK|Connection to the Server was successful");
    }
    FActiveConnectForm->SetConnectError(text);
}
