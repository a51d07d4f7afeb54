#pragma once

#include "ui/project/connect_form.h"

#include <QString>

#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QToolButton;
class TSnapshotConnection;

// Where the snapshot file dialog starts for the file name Text, and the
// note that says why it does not start at Text itself (empty when it does).
struct TSnapshotStart {
    QString File;
    QString Note;
};
TSnapshotStart SnapshotStartFile(const QString& Text, const QString& ProjectFolder);

// The frame of a snapshot source: the user picks a snapshot file from the
// known ones or through the file dialog, the frame reads it at once and
// shows what it holds (server type, server, database, when it was taken,
// whether it was filtered). It has no server or database list and no
// connection test.
class TfSnapshotConnect : public TfConnectForm {
    Q_OBJECT

public:
    // Asks for a snapshot file, starting at StartFile; empty when cancelled.
    using TSnapshotChooser = std::function<QString(QWidget* Parent, const QString& StartFile)>;

    explicit TfSnapshotConnect(QWidget* Parent = nullptr);
    ~TfSnapshotConnect() override;

    int MinDisplayHeight() const override { return 200; }
    int MinDisplayWidth() const override { return 342; }
    void UpdateServerItem(TServerListItem* /*Item*/) override {}
    void UpdateServerItemInfo() override {}
    // Fills the list of known snapshot files that still exist.
    void LinkDropDownPanels() override;
    void RefreshData() override;
    void UpdateConnect() override;
    void CopyConnect(TBaseConnection* TargetConnect) override;
    void SwitchConnect(TBaseConnection* TargetConnect) override;
    // A file is named and exists; the reason is kept as the connection error.
    bool ValidateDetails() override;

    // The user's actions: the locate button, a file chosen from the list,
    // the reload button.
    void LocateSnapshot();
    void ChooseListed(int Index);
    void ReloadSnapshot();
    // Reads the connection's file and shows its details; on failure shows
    // the reason as a note, drops the file from the list when it was picked
    // there, and resets the frame.
    bool LoadSnapshot();
    // Forgets the file, its server and what was read of it.
    void ResetSnapshot();

    TSnapshotChooser ChooseFile;

    QComboBox* cbSnapshot = nullptr;
    QToolButton* bLocate = nullptr;
    QToolButton* lRefresh = nullptr;
    QGroupBox* pSnapSource = nullptr;
    QLabel* lDBType = nullptr;
    QLabel* lSnapServer = nullptr;
    QLabel* lSnapDB = nullptr;
    QLabel* lSnapCreated = nullptr;
    QLabel* lIsfiltered = nullptr;
    QLabel* lNone = nullptr;

private:
    TSnapshotConnection* Snapshot() const;
    void CreateControls();
    void ShowDetails();
    void ShowNotLoaded(bool NotLoaded);
    void SetFileText(const QString& Text);
};
