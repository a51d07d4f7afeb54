#pragma once

// Makes the Oracle loader fill the definitions of a loaded schema through
// this layer's Oracle script manager; called once at start-up with the
// layer's classes, before any load runs.
void InstallOracleLoadScriptManager();
