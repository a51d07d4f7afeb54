/*
 * Builds the unhandled-error window: a read-only copy of the error text, an e-mail field and a
 * contact check box, with buttons to copy the report or close. Load fills in the text, and Copy
 * Text passes it to CopyWithLoggingData. Closing first reconciles the address with the check box,
 * then calls OnErrDone, which can read ErrorText, Email and ContactMe before the window goes.
 */
#include "app/error_form.h"

#include "app/dimmed_form_close.h"
#include "app/logging_data.h"
#include "ui/controls/control_routines.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

// Contact addresses placed into the explanation label and into the check box's tooltip.
const QString ErrorSupportAddress = QStringLiteral("support@sqlqrx.com");
const QString ErrorPriorityAddress = QStringLiteral("priority@sqlqrx.com");

} // namespace

QString BreakTagsToLines(const QString& Text)
{
    // Compiled once and shared by every call. The case-insensitive option also turns "<BR>" and
    // "<Br>" into line breaks, but forms such as "<br/>" stay as written.
    static const QRegularExpression breakTag(QStringLiteral("<br>"), QRegularExpression::CaseInsensitiveOption);
    QString result = Text;
    return result.replace(breakTag, QStringLiteral("\n"));
}

TfError::TfError(QWidget* Parent)
    : QWidget(Parent)
{
    setObjectName(QStringLiteral("fError"));
    setWindowTitle(QStringLiteral("SQL Zarvo Error"));
    PrepareDimmedForm(this);
    resize(560, 420);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    Label1 = new QLabel(QStringLiteral("System Error"), this);
    QFont heading = Label1->font();
    heading.setBold(true);
    // The heading is 1.4 times the default font size, in dark red.
    heading.setPointSizeF(heading.pointSizeF() * 1.4);
    Label1->setFont(heading);
    Label1->setStyleSheet(QStringLiteral("color: rgb(178, 34, 34);"));
    layout->addWidget(Label1);

    Label2 = new QLabel(QStringLiteral("Sorry! There has been an unhandled application error and the details are "
                                       "below. SQL Zarvo may not run as expected any more and we recommend you shut "
                                       "down and start again. You can also reach us at %1.")
                            .arg(ErrorSupportAddress),
                        this);
    Label2->setWordWrap(true);
    layout->addWidget(Label2);

    mError = new QPlainTextEdit(this);
    mError->setObjectName(QStringLiteral("mError"));
    mError->setReadOnly(true);
    layout->addWidget(mError, 1);

    auto* contact = new QHBoxLayout();
    eEmail = new QLineEdit(this);
    eEmail->setObjectName(QStringLiteral("eEmail"));
    eEmail->setPlaceholderText(QStringLiteral("Email Address"));
    eEmail->setToolTip(QStringLiteral("Email Address"));
    cbTell = new QCheckBox(QStringLiteral("Please contact me"), this);
    cbTell->setObjectName(QStringLiteral("cbTell"));
    cbTell->setToolTip(QStringLiteral("Include your email address and we may contact you about this error. \n"
                                      "Please use the feedback option to provide \n"
                                      "more details about what you were doing at the time. \n\n"
                                      "For priority support write to %1.")
                           .arg(ErrorPriorityAddress));
    contact->addWidget(eEmail, 1);
    contact->addWidget(cbTell);
    layout->addLayout(contact);

    auto* buttons = new QHBoxLayout();
    bCopy = new QPushButton(QStringLiteral("Copy Text"), this);
    bCopy->setObjectName(QStringLiteral("bCopy"));
    bCopy->setToolTip(QStringLiteral("Copy error text plus log data to clipboard.\n"
                                     "Please send us this data so we can track down and correct the error."));
    bClose = new QPushButton(QStringLiteral("&Close"), this);
    bClose->setObjectName(QStringLiteral("bClose"));
    buttons->addWidget(bCopy);
    buttons->addStretch();
    buttons->addWidget(bClose);
    layout->addLayout(buttons);

    connect(bCopy, &QPushButton::clicked, this, &TfError::bCopyClick);
    connect(bClose, &QPushButton::clicked, this, &TfError::bCloseClick);
}

void TfError::Load(const QString& ErrMsg)
{
    mError->setPlainText(BreakTagsToLines(ErrMsg));
}

void TfError::bCopyClick()
{
    // RegDetails may be null and is passed on as it is.
    CopyWithLoggingData(mError->toPlainText(), RegDetails);
}

// An address goes with the report only when the user asked to be
// contacted, and asking without an address is no request.
void TfError::bCloseClick()
{
    // CloseDimmedOnce makes a repeated Close click do nothing, so the adjustment and OnErrDone run
    // only once.
    CloseDimmedOnce(*this, FDone, [this] {
        // Example: with the box unchecked and an address typed, the address is cleared, so Email
        // returns empty. With the box checked and only spaces typed, the box is unchecked, so
        // ContactMe returns false.
        if (!cbTell->isChecked()) {
            eEmail->clear();
        } else if (eEmail->text().trimmed().isEmpty()) {
            cbTell->setChecked(false);
        }
        // OnErrDone runs after this adjustment and before the window closes, so it sees the final
        // values.
        if (OnErrDone) {
            OnErrDone(this);
        }
    });
}

QString TfError::ErrorText() const
{
    return mError->toPlainText();
}

QString TfError::Email() const
{
    // Leading and trailing spaces are dropped, which matches the blank test in bCloseClick.
    return eEmail->text().trimmed();
}

bool TfError::ContactMe() const
{
    return cbTell->isChecked();
}
