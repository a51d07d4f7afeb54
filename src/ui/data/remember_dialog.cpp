/*
 * Builds a notice dialog with a logo, a bold title, read-only text, a "Do not show again" box and
 * OK/Cancel buttons, and lets Load rewrite it for one of four modes. RememberDlgContentFor maps a
 * mode, and for schema scripts the switch flag, to a title, text lines, OK visibility and a cancel
 * caption. Load applies that content and drops the logo for every mode except rmBeta. RemoveLogo
 * shrinks the window by the logo height plus the layout gap, so those two constants must match
 * what the constructor lays out.
 */
#include "ui/data/remember_dialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

namespace {

// What Load puts into the dialog for one mode.
struct TRememberDlgContent {
    // Also serves as the found flag: the empty title of the fallback tells Load that no mode
    // matched.
    QString Title;
    QStringList Lines;
    // False for purely informative notices: the cancel button, captioned Close, is then the only
    // way out and the result is always Rejected.
    bool ShowOK;
    QString CancelCaption;
};

// Used for both the logo's fixed height and its pixmap size, and RemoveLogo subtracts it; changing
// it in one place only leaves a gap or clips the window.
constexpr int RememberDlgLogoHeight = 64;
// Also the layout spacing; RemoveLogo subtracts one gap because hiding the logo removes the gap
// between it and the title.
constexpr int RememberDlgTitleGap = 10;

// Gives four lines: the warning naming what changes, the advice, an empty entry that becomes a
// blank line once Load joins the lines with CRLF, and the question.
QStringList RememberDlgChangeWarning(const QString& Changed, const QString& Advice)
{
    return {QStringLiteral("This process WILL change your %1!").arg(Changed), Advice, QString(),
            QStringLiteral("Continue executing the script?")};
}

// IsSwitch matters only for rmSchemaScript, where it picks the SOURCE wording; the other modes
// ignore it.
TRememberDlgContent RememberDlgContentFor(TRememberMode Mode, bool IsSwitch)
{
    const QString Cancel = QStringLiteral("&Cancel");
    const QString Close = QStringLiteral("&Close");
    switch (Mode) {
    case TRememberMode::rmBeta:
        return {QStringLiteral("Version 6 - BETA Version"),
                {QStringLiteral("This is a pre-release version."),
                 QStringLiteral("Please back up your databases before running any script, and use this "
                                "version on development or test databases only.")},
                false, Close};
    case TRememberMode::rmSchemaScript:
        if (IsSwitch)
            return {QStringLiteral("Execute Change Script on SOURCE"),
                    RememberDlgChangeWarning(
                        QStringLiteral("SOURCE database schema"),
                        QStringLiteral("We strongly recommend backing up your source database before "
                                       "running this script.")),
                    true, Cancel};
        return {QStringLiteral("Execute Change Script on Target"),
                RememberDlgChangeWarning(
                    QStringLiteral("target database schema"),
                    QStringLiteral("We recommend backing up your target database before running this script.")),
                true, Cancel};
    case TRememberMode::rmDataScript:
        // A data script always changes the target, switched or not.
        return {QStringLiteral("Execute Change Script on Target"),
                RememberDlgChangeWarning(QStringLiteral("target database data"),
                                         QStringLiteral("We strongly recommend backing up your target database "
                                                        "before running this script.")),
                true, Cancel};
    case TRememberMode::rmFirstSchema:
        return {QStringLiteral("First Time Schema Compare Help"),
                {QStringLiteral("Click Display button to change the Compare layout."),
                 QStringLiteral("Click Apply Filters to add new filter - click away to apply filter."),
                 QStringLiteral("Ctrl+Click the column heading to change the sort order"),
                 QStringLiteral("Right Click the column heading to change the alignment"),
                 QStringLiteral("Columns can be dragged to different positions as can results tabs."),
                 QStringLiteral("Click Script to generate synchronize script for any changes.")},
                false, Close};
    }
    // Reached only for a value outside the enum's four modes; the empty title makes Load leave the
    // dialog unchanged.
    return {};
}

}  // namespace

// The initial texts are those of the beta notice, so a dialog shown without Load still reads
// sensibly.
TfRemberDlg::TfRemberDlg(QWidget* Parent)
    : QDialog(Parent)
    , lTitle(new QLabel(QStringLiteral("Version 6 - BETA Version"), this))
    , iLogo(new QLabel(this))
    , mInfo(new QPlainTextEdit(this))
    , cbNoShow(new QCheckBox(QStringLiteral("Do not show again"), this))
    , bOK(new QPushButton(QStringLiteral("&OK"), this))
    , bCancel(new QPushButton(QStringLiteral("Close"), this))
{
    setWindowTitle(QStringLiteral("Dlg"));
    iLogo->setFixedHeight(RememberDlgLogoHeight);
    iLogo->setPixmap(windowIcon().pixmap(RememberDlgLogoHeight));
    iLogo->setAlignment(Qt::AlignCenter);
    QFont TitleFont = lTitle->font();
    TitleFont.setBold(true);
    lTitle->setFont(TitleFont);
    mInfo->setReadOnly(true);
    // Enter accepts by default; Load sets the default again for each mode so that a hidden OK does
    // not keep it.
    bOK->setDefault(true);
    connect(bOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* Buttons = new QHBoxLayout;
    Buttons->addWidget(cbNoShow);
    Buttons->addStretch(1);
    Buttons->addWidget(bOK);
    Buttons->addWidget(bCancel);
    auto* Layout = new QVBoxLayout(this);
    Layout->setSpacing(RememberDlgTitleGap);
    Layout->addWidget(iLogo);
    Layout->addWidget(lTitle);
    Layout->addWidget(mInfo, 1);
    Layout->addLayout(Buttons);
    // The starting size includes the logo; RemoveLogo shrinks from whatever height the window has
    // at that moment.
    resize(420, 320);
}

void TfRemberDlg::Load(TRememberMode Mode, bool IsSwitch)
{
    const TRememberDlgContent Content = RememberDlgContentFor(Mode, IsSwitch);
    if (Content.Title.isEmpty())
        return;  // not one of the modes: leave the dialog as designed
    lTitle->setText(Content.Title);
    // The lines are joined with CRLF; the empty entry in the script warnings shows as a blank line
    // before the question.
    mInfo->setPlainText(Content.Lines.join(QStringLiteral("\r\n")));
    bOK->setVisible(Content.ShowOK);
    bOK->setDefault(Content.ShowOK);
    bCancel->setText(Content.CancelCaption);
    // Only the beta notice keeps the logo; every other mode gets the shorter window.
    if (Mode != TRememberMode::rmBeta)
        RemoveLogo();
}

// The isHidden guard makes a repeated call harmless: two Loads with non-beta modes shrink the
// window only once.
void TfRemberDlg::RemoveLogo()
{
    // isHidden, not isVisible: the dialog may not be shown yet.
    if (iLogo->isHidden())
        return;
    iLogo->hide();
    // Example: the starting 420x320 becomes 420x246 (320 - 64 - 10).
    resize(width(), height() - RememberDlgLogoHeight - RememberDlgTitleGap);
}
