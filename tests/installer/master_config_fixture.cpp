/*
 * Sets up the fixture for the master config tests. SetUp checks the scratch folder, makes the
 * share folder and writes an installer file. MakeEngine points a TMasterConfig at those paths and
 * collects its console lines into Lines, and Engine also starts it up. WriteInstaller may be
 * called again to rewrite the installer with or without the report refresh marker.
 */
#include "installer/master_config_fixture.h"

#include "core/install_layout.h"
#include "installer/payload_builder.h"

#include <QDir>

void TMasterConfigFixture::SetUp()
{
    ASSERT_TRUE(Scratch.isValid());
    ASSERT_TRUE(QDir().mkpath(Share()));
    WriteInstaller(false);
}

void TMasterConfigFixture::WriteInstaller(bool UpdateReports)
{
    TPayloadBuilder payload;
    payload.AddFile("bin/sqlqrx", "#!/bin/sh\nexit 0\n", 0755).AddFile("share/sqlqrx/notes.txt", "notes");
    if (UpdateReports) {
        payload.AddFile("share/sqlqrx/" + InstallUpdateReportsMarker, "");
    }
    ASSERT_TRUE(payload.WriteInstaller(Installer()));
}

std::unique_ptr<TMasterConfig> TMasterConfigFixture::MakeEngine()
{
    auto engine = std::make_unique<TMasterConfig>();
    engine->InstallerFile = Installer();
    engine->ShareFolder = Share();
    // A library every system has: the runtime check passes.
    engine->BrowserRuntimeLibrary = "libc.so.6";
    engine->Console = [this](const QString& Line) { Lines << Line; };
    return engine;
}

std::unique_ptr<TMasterConfig> TMasterConfigFixture::Engine()
{
    auto engine = MakeEngine();
    engine->StartUp();
    return engine;
}
