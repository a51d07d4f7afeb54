#pragma once

#include "ui/project/connect_form.h"

#include <QString>

class QComboBox;
class QGroupBox;

// The frames of the file sources that nothing reads yet, a backup file and
// a folder of scripts: each shows and stores one name, and swaps it with
// another connection of its kind. They have no server or database list,
// no details to show and no connection test.
class TfFileNameConnect : public TfConnectForm {
    Q_OBJECT

public:
    explicit TfFileNameConnect(QWidget* Parent = nullptr);
    ~TfFileNameConnect() override;

    void UpdateServerItem(TServerListItem* /*Item*/) override {}
    void UpdateServerItemInfo() override {}
    void RefreshData() override;
    void UpdateConnect() override;
    void CopyConnect(TBaseConnection* TargetConnect) override;
    void SwitchConnect(TBaseConnection* TargetConnect) override;
    bool ValidateDetails() override;

    QComboBox* cbFilename = nullptr;
    QGroupBox* pSnapSource = nullptr;

protected:
    // The name the connection holds; nullptr when it is not of the frame's
    // kind.
    virtual QString* StoredName(TBaseConnection* Connection) const = 0;
};

// A backup file: the name is the TBackupConnection's Filename.
class TfBackupConnect : public TfFileNameConnect {
    Q_OBJECT

public:
    using TfFileNameConnect::TfFileNameConnect;

protected:
    QString* StoredName(TBaseConnection* Connection) const override;
};

// A folder of scripts: the name is the TFoldersConnection's FolderName.
class TfFolderConnect : public TfFileNameConnect {
    Q_OBJECT

public:
    using TfFileNameConnect::TfFileNameConnect;

protected:
    QString* StoredName(TBaseConnection* Connection) const override;
};
