/*
 * Builds and drives the alerts panel: a title bar with critical and warning counts, filter links,
 * copy and close buttons, above a tree view fed by TAlertRowsModel. Load copies the caller's
 * alerts into a list the panel owns. PrepareAlerts then rewrites their line breaks and counts the
 * kinds, the model is pointed at the list, and UpdateLabels redraws the counts. The two count
 * links toggle mutually exclusive filters that hide rows of the other kinds. The model must be
 * detached before the owned list is changed and reattached afterwards.
 */
#include "ui/data/alerts_form.h"

#include "core/text_routines.h"
#include "model/alert_list.h"
#include "ui/controls/drop_down_panel.h"
#include "ui/controls/image_list.h"
#include "ui/controls/img_mgr.h"
#include "ui/data/alert_rows_model.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// The gaps of the title bar: between the critical label and the warning
// image, and between an image and its label.
constexpr int AlertsFormKindGap = 20;
constexpr int AlertsFormImageGap = 5;
// The panel's size before its owner lays it out.
constexpr int AlertsFormWidthChars = 70;
constexpr int AlertsFormHeightLines = 14;

// Fatal and bad alerts both count as critical, matching the image choice in
// TAlertRowsModel::ImageIndexOf.
bool AlertsFormIsCritical(TErrorState State)
{
    return State == esFatal || State == esBad;
}

QToolButton* AlertsFormLinkButton(QWidget* Parent, const QString& Name, const QString& Hint)
{
    auto* Button = new QToolButton(Parent);
    Button->setObjectName(Name);
    Button->setAutoRaise(true);
    Button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    Button->setToolTip(Hint);
    Button->setCursor(Qt::PointingHandCursor);
    return Button;
}

QToolButton* AlertsFormImageButton(QWidget* Parent, const QString& Name, const QIcon& Icon, const QString& Hint)
{
    auto* Button = new QToolButton(Parent);
    Button->setObjectName(Name);
    Button->setAutoRaise(true);
    Button->setIcon(Icon);
    Button->setToolTip(Hint);
    Button->setAccessibleName(Hint);
    return Button;
}

QLabel* AlertsFormKindImage(QWidget* Parent, const QString& Name, int ImageIndex)
{
    auto* Image = new QLabel(Parent);
    Image->setObjectName(Name);
    Image->setPixmap(QPixmap::fromImage(ImgMgr().plSmall()->Image(ImageIndex)));
    return Image;
}

} // namespace

TfAlerts::TfAlerts(QWidget* Parent)
    : QWidget(Parent)
{
    setObjectName(QStringLiteral("fAlerts"));
    // The drop panel holds the whole content, so that an owner can hang it under a drop-down
    // button.
    FdpAlerts = new TZarvoDropPanel(this);
    FdpAlerts->setObjectName(QStringLiteral("dpAlerts"));
    FdpAlerts->setFrameShape(QFrame::StyledPanel);
    auto* Outer = new QVBoxLayout(this);
    Outer->setContentsMargins(0, 0, 0, 0);
    Outer->addWidget(FdpAlerts);
    auto* Inner = new QVBoxLayout(FdpAlerts);
    Inner->setContentsMargins(2, 2, 2, 2);
    Inner->setSpacing(2);
    // Both builders must run before the layout adds FpTop and FvtAlerts, because they create those
    // widgets.
    BuildTitleBar();
    BuildList();
    Inner->addWidget(FpTop);
    Inner->addWidget(FvtAlerts, 1);
    const QFontMetrics Metrics(font());
    // The starting size is 70 average characters wide by 14 lines high in the panel's font.
    FdpAlerts->resize(Metrics.averageCharWidth() * AlertsFormWidthChars,
        Metrics.lineSpacing() * AlertsFormHeightLines);
    resize(FdpAlerts->size());
    UpdateLabels();
    // The close button and the list stay hidden until Load decides whether to show them.
    FiClose->setVisible(false);
    FvtAlerts->setVisible(false);
}

TfAlerts::~TfAlerts() = default;

void TfAlerts::BuildTitleBar()
{
    FpTop = new QWidget(FdpAlerts);
    FpTop->setObjectName(QStringLiteral("pTop"));
    FpTop->setAutoFillBackground(true);
    FpTop->setBackgroundRole(QPalette::AlternateBase);
    FTitle = new QLabel(QStringLiteral("Alerts"), FpTop);
    FTitle->setObjectName(QStringLiteral("lTitle"));
    QFont Bold = FTitle->font();
    Bold.setBold(true);
    FTitle->setFont(Bold);
    FiCritical = AlertsFormKindImage(FpTop, QStringLiteral("iCritical"), TAlertRowsModel::ImageIndexOf(esFatal));
    FlCritical = AlertsFormLinkButton(FpTop, QStringLiteral("lCritical"), QStringLiteral("Change filter state"));
    FiWarning = AlertsFormKindImage(FpTop, QStringLiteral("iWarning"), TAlertRowsModel::ImageIndexOf(esWarning));
    FlWarning = AlertsFormLinkButton(FpTop, QStringLiteral("lWarning"), QStringLiteral("Change filter state"));
    FiCopy = AlertsFormImageButton(FpTop, QStringLiteral("iCopy"), style()->standardIcon(QStyle::SP_FileDialogDetailedView),
        QStringLiteral("Copy Alerts to Clipboard"));
    FiClose = AlertsFormImageButton(FpTop, QStringLiteral("iClose"),
        style()->standardIcon(QStyle::SP_TitleBarCloseButton), QStringLiteral("Close display"));
    connect(FlCritical, &QToolButton::clicked, this, [this] { lCriticalClick(); });
    connect(FlWarning, &QToolButton::clicked, this, [this] { lWarningClick(); });
    connect(FiCopy, &QToolButton::clicked, this, [this] { iCopyClick(); });
    connect(FiClose, &QToolButton::clicked, this, [this] { iCloseClick(); });

    auto* Bar = new QHBoxLayout(FpTop);
    Bar->setContentsMargins(6, 2, 2, 2);
    Bar->setSpacing(0);
    Bar->addWidget(FTitle);
    Bar->addSpacing(AlertsFormKindGap);
    Bar->addWidget(FiCritical);
    Bar->addSpacing(AlertsFormImageGap);
    Bar->addWidget(FlCritical);
    Bar->addSpacing(AlertsFormKindGap);
    Bar->addWidget(FiWarning);
    Bar->addSpacing(AlertsFormImageGap);
    Bar->addWidget(FlWarning);
    Bar->addStretch(1);
    Bar->addWidget(FiCopy);
    Bar->addWidget(FiClose);
}

void TfAlerts::BuildList()
{
    FModel = new TAlertRowsModel(this);
    FvtAlerts = new QTreeView(FdpAlerts);
    FvtAlerts->setObjectName(QStringLiteral("vtAlerts"));
    FvtAlerts->setAccessibleName(QStringLiteral("Alerts"));
    FvtAlerts->setModel(FModel);
    FvtAlerts->setItemDelegate(new TAlertRowDelegate(FvtAlerts));
    FvtAlerts->setHeaderHidden(true);
    FvtAlerts->setRootIsDecorated(false);
    FvtAlerts->setUniformRowHeights(false);
    FvtAlerts->setWordWrap(false);
    FvtAlerts->setTextElideMode(Qt::ElideNone);
    FvtAlerts->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FvtAlerts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FvtAlerts->header()->setStretchLastSection(true);
}

void TfAlerts::SetShowTitle(bool Value)
{
    FShowTitle = Value;
    FpTop->setVisible(Value);
}

TfAlerts* TfAlerts::ShowAlertsOf(const TAlertList* Alerts, QWidget* Button, TfAlerts* Panel, QWidget* Owner)
{
    // A null list and an empty list are treated alike: the button is hidden and Panel comes back
    // unchanged, which may be nullptr.
    const bool any = Alerts && Alerts->Count() > 0;
    Button->setVisible(any);
    if (!any) {
        return Panel;
    }
    if (!Panel) {
        Panel = new TfAlerts(Owner);
        Panel->hide();
    }
    // Passing the alerts as the source list makes Load clear any alerts held from an earlier call
    // before copying these.
    Panel->Load(Alerts, nullptr);
    return Panel;
}

void TfAlerts::Load(const TAlertList* SrcAList, const TAlertList* TgtAList)
{
    // A new load always starts with both filters off and all three counts at zero; PrepareAlerts
    // recounts everything held.
    FvtAlerts->setVisible(false);
    FCritical = 0;
    FWarning = 0;
    FColDrops = 0;
    FIsCriticalFiltered = false;
    FIsWarningFilter = false;
    if (!SrcAList && !TgtAList) {
        UpdateLabels();
        return;
    }
    // The model is detached first so the view never reads the list while it is being cleared or
    // extended.
    FModel->SetAlerts(nullptr);
    if (!FAlertList)
        FAlertList = std::make_unique<TAlertList>(this);
    else if (SrcAList)
        FAlertList->Clear();
    // Source alerts come first, then target alerts; when there is no source, the target's alerts
    // are added after those already held.
    FAlertList->AddList(SrcAList);
    FAlertList->AddList(TgtAList);
    PrepareAlerts();
    // The close button is shown only when a close handler is set at the time of this load.
    FiClose->setVisible(static_cast<bool>(OnCloseDisplay));
    FModel->SetAlerts(FAlertList.get());
    // An empty result after copying keeps the list hidden.
    FvtAlerts->setVisible(FAlertList->Count() > 0);
    FpTop->setVisible(FShowTitle);
    UpdateLabels();
}

void TfAlerts::PrepareAlerts()
{
    for (int Index = 0; Index < FAlertList->Count(); ++Index) {
        TAlertListItem* Alert = FAlertList->Items(Index);
        // Both the two-character sequence backslash n and the pipe character become CR LF. For
        // example, "a|b" becomes "a" CR LF "b", which the model then shows on two lines.
        Alert->Msg.replace(QStringLiteral("\\n"), QStringLiteral("\r\n"));
        Alert->Msg.replace(u'|', QStringLiteral("\r\n"));
        // Critical and warning counts are exclusive, but the drop count is independent of the
        // kind.
        if (AlertsFormIsCritical(Alert->AlertType))
            ++FCritical;
        else if (Alert->AlertType == esWarning)
            ++FWarning;
        if (Alert->IsDrop)
            ++FColDrops;
    }
}

void TfAlerts::UpdateLabels()
{
    // With no critical and no warning alerts, both kind images and links are hidden and their
    // texts emptied, even when other kinds are listed.
    const bool Any = FCritical > 0 || FWarning > 0;
    FiCritical->setVisible(Any);
    FiWarning->setVisible(Any);
    FlCritical->setVisible(Any);
    FlWarning->setVisible(Any);
    if (!Any) {
        FlCritical->setText(QString());
        FlWarning->setText(QString());
        return;
    }
    // When drops exist, the critical text reads "<count> Critical with <drops> " followed by
    // Pluralize's word.
    const QString Word = FColDrops == 0
        ? QStringLiteral("Critical")
        : QStringLiteral("Critical with %1 %2").arg(FColDrops).arg(Pluralize(u"Drop", FColDrops));
    FlCritical->setText(QStringLiteral("%1 %2%3").arg(FCritical).arg(Word,
        FIsCriticalFiltered ? QStringLiteral(" (filtered)") : QString()));
    FlWarning->setText(QStringLiteral("%1 Warning%2").arg(FWarning).arg(
        FIsWarningFilter ? QStringLiteral(" (filtered)") : QString()));
}

void TfAlerts::lCriticalClick()
{
    // Turning one filter on or off always turns the other off, so at most one kind filter is
    // active.
    FIsCriticalFiltered = !FIsCriticalFiltered;
    FIsWarningFilter = false;
    ApplyFilter(true, FIsCriticalFiltered);
}

void TfAlerts::lWarningClick()
{
    FIsWarningFilter = !FIsWarningFilter;
    FIsCriticalFiltered = false;
    ApplyFilter(false, FIsWarningFilter);
}

void TfAlerts::ApplyFilter(bool CriticalKind, bool FilterOn)
{
    // Every row is re-evaluated, so a row hidden by the other filter is shown or hidden again by
    // this kind. With the filter off, every row is shown.
    for (int Row = 0; Row < FModel->rowCount(); ++Row) {
        const TErrorState State = FModel->AlertTypeAt(Row);
        const bool OfKind = CriticalKind ? AlertsFormIsCritical(State) : State == esWarning;
        FvtAlerts->setRowHidden(Row, QModelIndex(), FilterOn && !OfKind);
    }
    UpdateLabels();
}

void TfAlerts::iCopyClick()
{
    // Copies the held list, hidden rows included. The messages already carry CR LF breaks from
    // PrepareAlerts, and the rows are joined with CR LF.
    QStringList Lines;
    for (int Row = 0; FAlertList && Row < FAlertList->Count(); ++Row)
        Lines.append(FAlertList->Items(Row)->Msg);
    if (QClipboard* Clipboard = QApplication::clipboard()) {
        Clipboard->clear();
        Clipboard->setText(Lines.join(QStringLiteral("\r\n")));
    }
}

void TfAlerts::iCloseClick()
{
    if (OnCloseDisplay)
        OnCloseDisplay(this);
}
