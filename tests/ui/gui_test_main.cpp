#include "app/layer_registration.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Key events a test sends leave Qt's record of the held modifier keys as the
// last one had them, so a later test reading keyboardModifiers() would find
// Ctrl or Shift still held. Every test starts with none held.
class TReleaseHeldModifiers : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo& /*Test*/) override
    {
        QWidget target;
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent none(type, Qt::Key_unknown, Qt::NoModifier);
            QApplication::sendEvent(&target, &none);
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    // Widget tests need no display; the offscreen platform serves unless the
    // caller chose another.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // The help browser's engine, linked with the windows, shares its GL
    // contexts with the application's.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // Every layer's classes, bottom-up, through the program's own routine.
    RegisterAllLayerClasses();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new TReleaseHeldModifiers);
    return RUN_ALL_TESTS();
}
