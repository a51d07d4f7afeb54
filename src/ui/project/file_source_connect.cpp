/*
 * Shows one name, of a backup file or of a script folder, in an editable combo box and keeps it in
 * step with a connection. RefreshData copies the stored name into the box, while UpdateConnect and
 * CopyConnect write the box text back. SwitchConnect first stores the box text, then exchanges the
 * names of two connections and shows the one it received. Each subclass's StoredName picks the
 * field it works on. A nullptr from StoredName, for a connection of another kind, turns each of
 * these steps into a no-op.
 */
#include "ui/project/file_source_connect.h"

#include "project/snapshot_connections.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <typeinfo>

TfFileNameConnect::TfFileNameConnect(QWidget* Parent)
    : TfConnectForm(Parent)
{
    // Margins and spacing scale with the font: a 16-pixel line height gives 8-pixel spacing and
    // 16-pixel margins.
    const int gap = fontMetrics().height() / 2;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(gap * 2, gap * 2, gap * 2, gap * 2);
    layout->setSpacing(gap);
    auto* row = new QHBoxLayout;
    auto* lFile = new QLabel(QStringLiteral("Filename:"), this);
    cbFilename = new QComboBox(this);
    cbFilename->setObjectName(QStringLiteral("cbFilename"));
    cbFilename->setEditable(true);
    // NoInsert keeps typed names out of the drop-down list, so the name lives only in the edit
    // field.
    cbFilename->setInsertPolicy(QComboBox::NoInsert);
    cbFilename->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    lFile->setBuddy(cbFilename);
    row->addWidget(lFile);
    row->addWidget(cbFilename, 1);
    layout->addLayout(row);
    pSnapSource = new QGroupBox(QStringLiteral("Snapshot Details"), this);
    pSnapSource->setObjectName(QStringLiteral("pSnapSource"));
    layout->addWidget(pSnapSource, 1);
}

TfFileNameConnect::~TfFileNameConnect() = default;

void TfFileNameConnect::RefreshData()
{
    // For a connection of another kind StoredName gives nullptr and the box keeps its current
    // text.
    if (const QString* name = StoredName(DSConnect())) {
        cbFilename->setEditText(*name);
    }
}

void TfFileNameConnect::UpdateConnect()
{
    if (QString* name = StoredName(DSConnect())) {
        *name = cbFilename->currentText();
    }
}

void TfFileNameConnect::CopyConnect(TBaseConnection* TargetConnect)
{
    if (QString* name = StoredName(TargetConnect)) {
        *name = cbFilename->currentText();
    }
}

void TfFileNameConnect::SwitchConnect(TBaseConnection* TargetConnect)
{
    // The box text is written back first, so the swap moves the name the user typed, not the one
    // stored before.
    UpdateConnect();
    QString* own = StoredName(DSConnect());
    QString* other = StoredName(TargetConnect);
    // own == other when both arguments are the same connection, and there is nothing to exchange.
    if (own == nullptr || other == nullptr || own == other) {
        return;
    }
    std::swap(*own, *other);
    // After the swap own holds what the target held, and that name is put in the box.
    FillFields([this, own] { cbFilename->setEditText(*own); });
}

bool TfFileNameConnect::ValidateDetails()
{
    // A name of blanks only fails, while " a.bak " passes with its blanks, since only the check
    // trims.
    return !cbFilename->currentText().trimmed().isEmpty();
}

QString* TfBackupConnect::StoredName(TBaseConnection* Connection) const
{
    // Exactly a backup: a snapshot or folder connection names another kind.
    if (Connection == nullptr || typeid(*Connection) != typeid(TBackupConnection)) {
        return nullptr;
    }
    // The exact typeid match above makes this cast refer to a TBackupConnection.
    return &static_cast<TBackupConnection*>(Connection)->Filename;
}

QString* TfFolderConnect::StoredName(TBaseConnection* Connection) const
{
    // Unlike the exact typeid test for backups, dynamic_cast also accepts classes derived from
    // TFoldersConnection; a nullptr connection gives nullptr.
    auto* folders = dynamic_cast<TFoldersConnection*>(Connection);
    return folders != nullptr ? &folders->FolderName : nullptr;
}
