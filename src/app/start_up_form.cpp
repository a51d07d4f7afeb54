#include "app/start_up_form.h"

#include "app/dimmed_form_close.h"
#include "app/logging_data.h"
#include "ui/controls/control_routines.h"
#include "ui/controls/default_browser.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The logo's geometry comes from this size: a 72 px square, a tile inset 2 px on each side (68
// px), and text 72 / 3 = 24 px high.
constexpr int StartUpLogoSize = 72;

// The product's mark: the initials on a blue tile.
QPixmap StartUpLogo()
{
    QPixmap logo(StartUpLogoSize, StartUpLogoSize);
    // Transparent first, so the corners outside the rounded tile stay see-through.
    logo.fill(Qt::transparent);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    // The gradient runs top to bottom over the full height, from the lighter blue to the darker
    // one.
    QLinearGradient fill(0, 0, 0, StartUpLogoSize);
    fill.setColorAt(0, QColor(64, 156, 214));
    fill.setColorAt(1, QColor(23, 92, 150));
    painter.setBrush(fill);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(2, 2, StartUpLogoSize - 4, StartUpLogoSize - 4), 12, 12);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(StartUpLogoSize / 3);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(logo.rect(), Qt::AlignCenter, QStringLiteral("SZ"));
    return logo;
}

} // namespace

QString CopyrightNotice(int Year)
{
    // std::max sets a floor on the closing year, so a clock set to an earlier year still prints
    // the floor value rather than a range that ends before it begins.
    return QStringLiteral("Copyright \u00A9 2019-%1 The SQLQRX developers. All rights reserved.")
        .arg(std::max(Year, 2020));
}

QString SupportWebSite()
{
    return QStringLiteral("https://www.sqlqrx.com/support");
}

TfStartUp::TfStartUp(QWidget* Parent)
    : QWidget(Parent)
    , OpenAddress(OpenInDefaultBrowser)
{
    setObjectName(QStringLiteral("fStartUp"));
    setWindowTitle(QStringLiteral("Starting SQL Zarvo"));
    PrepareDimmedForm(this);
    // The border of the window: the dimmer behind it is dark.
    setStyleSheet(QStringLiteral("#fStartUp { border: 1px solid rgb(120, 150, 180); }"));
    resize(460, 230);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 12);
    auto* top = new QHBoxLayout();
    Image1 = new QLabel(this);
    Image1->setPixmap(StartUpLogo());
    top->addWidget(Image1, 0, Qt::AlignTop);
    auto* names = new QVBoxLayout();
    lProductName = new QLabel(QStringLiteral("SQL Zarvo"), this);
    lProductName->setObjectName(QStringLiteral("lProductName"));
    QFont heading = lProductName->font();
    heading.setBold(true);
    // Scales the inherited point size, for example 9 pt becomes 16.2 pt.
    heading.setPointSizeF(heading.pointSizeF() * 1.8);
    lProductName->setFont(heading);
    // Nothing here sets the version text; the label stays empty until a caller fills it.
    lVersion = new QLabel(this);
    lVersion->setObjectName(QStringLiteral("lVersion"));
    lCopyr = new QLabel(CopyrightNotice(QDate::currentDate().year()), this);
    lCopyr->setObjectName(QStringLiteral("lCopyr"));
    // The notice may not fit the window width on one line, so it wraps.
    lCopyr->setWordWrap(true);
    names->addWidget(lProductName);
    names->addWidget(lVersion);
    names->addSpacing(8);
    names->addWidget(lCopyr);
    names->addStretch();
    top->addLayout(names, 1);
    layout->addLayout(top, 1);

    // The button's caption is the address itself, styled as a link.
    bWebSite = new QPushButton(SupportWebSite(), this);
    bWebSite->setObjectName(QStringLiteral("bWebSite"));
    bWebSite->setFlat(true);
    bWebSite->setStyleSheet(QStringLiteral("color: rgb(37, 108, 192); text-decoration: underline;"));
    bWebSite->setToolTip(QStringLiteral("Display the SQL Zarvo support web page in your default browser"));
    layout->addWidget(bWebSite, 0, Qt::AlignLeft);

    auto* buttons = new QHBoxLayout();
    bCopy = new QPushButton(QStringLiteral("Copy Logging Data"), this);
    bCopy->setObjectName(QStringLiteral("bCopy"));
    bCopy->setToolTip(QStringLiteral(
        "Copy log data to clipboard.\nPlease send us this data so we can track down and correct an error.\n\n"
        "What's logging data\nSQL Zarvo records a small history of recently used functions which can help us "
        "when attempting to replicate errors. \nLogging doesn't record your data or details about your system."));
    bCancel = new QPushButton(QStringLiteral("Close"), this);
    bCancel->setObjectName(QStringLiteral("bCancel"));
    buttons->addWidget(bCopy);
    buttons->addStretch();
    buttons->addWidget(bCancel);
    layout->addLayout(buttons);

    connect(bCancel, &QPushButton::clicked, this, &TfStartUp::bCancelClick);
    connect(bWebSite, &QPushButton::clicked, this, &TfStartUp::bWebSiteClick);
    connect(bCopy, &QPushButton::clicked, this, &TfStartUp::bCopyClick);
}

void TfStartUp::bCancelClick()
{
    // CloseDimmedOnce gets the FClosed flag and OnClosed, so it is the one that decides whether
    // OnClosed still runs.
    CloseDimmedOnce(*this, FClosed, OnClosed);
}

void TfStartUp::bWebSiteClick()
{
    // OpenAddress can be empty, and then a click does nothing.
    if (OpenAddress) {
        OpenAddress(SupportWebSite());
    }
}

void TfStartUp::bCopyClick()
{
    // RegDetails may be nullptr, and it is passed through unchanged.
    CopyWithLoggingData(QStringLiteral("Log Data from SQL Zarvo: "), RegDetails);
}
