#include "project/temp_home.h"

TTempHome::TTempHome()
    : FOldHome(qgetenv("HOME")), FOldConfig(qgetenv("XDG_CONFIG_HOME")), FHadConfig(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
{
    qputenv("HOME", FDir.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (FDir.path() + QStringLiteral("/.config")).toLocal8Bit());
}

TTempHome::~TTempHome()
{
    qputenv("HOME", FOldHome);
    if (FHadConfig) {
        qputenv("XDG_CONFIG_HOME", FOldConfig);
    } else {
        qunsetenv("XDG_CONFIG_HOME");
    }
}
