/*
 * Builds the release notes window: a text browser that opens links externally, above a Close
 * button pushed to the right by a stretch, sized 640 by 480 and prepared through
 * PrepareDimmedForm. Load fills the browser from a resource path, or shows two plain-text fallback
 * lines when nothing readable comes back. The Close button goes through CloseDimmedOnce, which is
 * handed the FClosed flag and the OnClosed callback.
 */
#include "app/release_notes_form.h"

#include "app/dimmed_form_close.h"
#include "ui/controls/control_routines.h"

#include <QFile>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

const QString TfReleaseNotes::DefaultResource = QStringLiteral(":/documents/ReleaseNotes.html");

TfReleaseNotes::TfReleaseNotes(QWidget* Parent)
    : QWidget(Parent)
{
    setObjectName(QStringLiteral("fReleaseNotes"));
    setWindowTitle(QStringLiteral("Release Notes"));
    PrepareDimmedForm(this);
    resize(640, 480);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    reRelNotes = new QTextBrowser(this);
    reRelNotes->setObjectName(QStringLiteral("reRelNotes"));
    reRelNotes->setOpenExternalLinks(true);
    layout->addWidget(reRelNotes, 1);

    auto* bottom = new QHBoxLayout();
    bClose = new QPushButton(QStringLiteral("Close"), this);
    bClose->setObjectName(QStringLiteral("bClose"));
    bottom->addStretch();
    bottom->addWidget(bClose);
    layout->addLayout(bottom);
    connect(bClose, &QPushButton::clicked, this, &TfReleaseNotes::bCloseClick);
}

bool TfReleaseNotes::Load(const QString& Resource)
{
    // A resource that cannot be opened yields an empty array, so a missing file and an empty file
    // both reach the fallback below.
    QFile file(Resource);
    const QByteArray page = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    // Trimming makes a page of only whitespace count as empty too.
    if (page.trimmed().isEmpty()) {
        reRelNotes->clear();
        reRelNotes->setPlainText(QStringLiteral("SQL Zarvo Release Notes\nError loading data.."));
        return false;
    }
    // The bytes are decoded as UTF-8 before being handed over as HTML.
    reRelNotes->setHtml(QString::fromUtf8(page));
    return true;
}

void TfReleaseNotes::bCloseClick()
{
    CloseDimmedOnce(*this, FClosed, OnClosed);
}
