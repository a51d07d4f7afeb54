#pragma once

#include "installer/master_config.h"
#include "project/temp_home.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// A home folder of its own, an installer file carrying a small install (a
// program bin/sqlqrx and a note), and the share folder zarvoconfig would
// find beside itself.
class TMasterConfigFixture : public ::testing::Test {
protected:
    void SetUp() override;

    // Writes the installer file afresh, with the report refresh marker or not.
    void WriteInstaller(bool UpdateReports);

    QString Installer() const { return Scratch.path() + "/sqlqrx.run"; }
    QString Share() const { return Scratch.path() + "/prefix/share/sqlqrx/"; }
    QString Home() const { return Home_.Path(); }
    QString App() const { return Home() + ".local/opt/sqlqrx/"; }
    // The project folder when none is recorded.
    QString Project() const { return Home() + "Documents/SQL QRX/"; }

    // An engine as zarvoconfig makes it, looking at this fixture's files,
    // its console lines going to Lines; not started up.
    std::unique_ptr<TMasterConfig> MakeEngine();
    // The same, started up.
    std::unique_ptr<TMasterConfig> Engine();

    TTempHome Home_;
    QTemporaryDir Scratch;
    QStringList Lines;
};
