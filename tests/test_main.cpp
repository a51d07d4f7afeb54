/*
 * Starts a test executable. It makes a Qt core application, then runs class registration for the
 * core layer and for each layer whose SQLQRX_TEST_REGISTERS_ macro the build defines, and only
 * then sets up gtest and runs the tests.
 */
#include "core/core_classes.h"
#ifdef SQLQRX_TEST_REGISTERS_SQLTEXT
#include "sqltext/sqltext_classes.h"
#endif
#ifdef SQLQRX_TEST_REGISTERS_MODEL
#include "model/model_classes.h"
#endif
#ifdef SQLQRX_TEST_REGISTERS_PERSIST
#include "project/persist/persist_classes.h"
#endif
#ifdef SQLQRX_TEST_REGISTERS_PROJECT
#include "project/project_layer_classes.h"
#endif
#ifdef SQLQRX_TEST_REGISTERS_LOAD
#include "load/load_layer_classes.h"
#endif
#ifdef SQLQRX_TEST_REGISTERS_COMPARE
#include "compare/compare_layer_classes.h"
#endif
#ifdef SQLQRX_TEST_REGISTERS_SCRIPT
#include "script/script_layer_classes.h"
#endif
#ifdef SQLQRX_TEST_REGISTERS_DATACOMPARE
#include "datacompare/datacompare_layer_classes.h"
#endif

#include <QCoreApplication>

#include <gtest/gtest.h>

// The main of every layer's test executable: it registers the classes of the
// layers the executable links, bottom-up, as the program does at start-up.
int main(int argc, char** argv)
{
    // The application object must exist before any test uses Qt events, and it lives until
    // RUN_ALL_TESTS returns.
    QCoreApplication app(argc, argv);
    // Core registration is unconditional and runs first; each other layer's call is compiled in
    // only with its macro.
    RegisterCoreClasses();
#ifdef SQLQRX_TEST_REGISTERS_SQLTEXT
    RegisterSQLTextClasses();
#endif
#ifdef SQLQRX_TEST_REGISTERS_MODEL
    RegisterModelClasses();
#endif
#ifdef SQLQRX_TEST_REGISTERS_PERSIST
    RegisterPersistClasses();
#endif
#ifdef SQLQRX_TEST_REGISTERS_PROJECT
    RegisterProjectLayerClasses();
#endif
#ifdef SQLQRX_TEST_REGISTERS_LOAD
    RegisterLoadLayerClasses();
#endif
#ifdef SQLQRX_TEST_REGISTERS_COMPARE
    RegisterCompareLayerClasses();
#endif
#ifdef SQLQRX_TEST_REGISTERS_SCRIPT
    RegisterScriptLayerClasses();
#endif
#ifdef SQLQRX_TEST_REGISTERS_DATACOMPARE
    RegisterDataCompareLayerClasses();
#endif
    ::testing::InitGoogleTest(&argc, argv);
    // The gtest result, zero when every test passed, becomes the exit code.
    return RUN_ALL_TESTS();
}
