#include "core/core_classes.h"
#include "model/model_classes.h"
#include "project/persist/persist_classes.h"
#include "project/project_layer_classes.h"
#include "sqltext/sqltext_classes.h"

#include <QApplication>

#include <gtest/gtest.h>

// The wizard's tests run on Qt's offscreen platform unless the caller chose
// another; the classes of the settings file are registered as zarvoconfig
// registers them.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    RegisterCoreClasses();
    RegisterSQLTextClasses();
    RegisterModelClasses();
    RegisterPersistClasses();
    RegisterProjectLayerClasses();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
