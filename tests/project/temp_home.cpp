/*
 * Saves the home, configuration and data variables, points them and the per-user settings path at
 * the temporary folder, and puts everything back on destruction.
 */
#include "project/temp_home.h"

#include <QSettings>
#include <QStandardPaths>

namespace {

void RestoreTempHomeVariable(const char* Name, const QByteArray& OldValue, bool WasSet)
{
    // A variable that was absent is removed again rather than restored as empty.
    if (WasSet) {
        qputenv(Name, OldValue);
    } else {
        qunsetenv(Name);
    }
}

} // namespace

// The old values are read in the initializer list, before the body overwrites them.
TTempHome::TTempHome()
    : FOldHome(qgetenv("HOME")), FOldConfig(qgetenv("XDG_CONFIG_HOME")), FHadConfig(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")),
      FOldData(qgetenv("XDG_DATA_HOME")), FHadData(qEnvironmentVariableIsSet("XDG_DATA_HOME"))
{
    qputenv("HOME", FDir.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (FDir.path() + QStringLiteral("/.config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (FDir.path() + QStringLiteral("/.local/share")).toLocal8Bit());
    // The settings store takes its folder once per process; point it here.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, FDir.path() + QStringLiteral("/.config"));
}

TTempHome::~TTempHome()
{
    // HOME is always put back with its old value, whether or not it was set.
    qputenv("HOME", FOldHome);
    RestoreTempHomeVariable("XDG_CONFIG_HOME", FOldConfig, FHadConfig);
    RestoreTempHomeVariable("XDG_DATA_HOME", FOldData, FHadData);
    // Runs after the variables are restored, so the standard configuration location is computed
    // from the real home.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}
