/*
 * Builds a scratch source tree that holds one file in the run control's folder, with a single
 * include line. It runs the check-layers script over that tree with bash and expects exit code
 * zero exactly when the case is marked accepted. The data compare engine and Qt core pass; Qt
 * widgets, Qt GUI, window message routing and UI controls are refused.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace run_layer_test {

// One file placed in the run control's folder of a scratch source tree, and
// whether the layer check accepts it.
struct TLayerCase {
    // Also becomes the instantiated test's name suffix.
    const char* Name;
    // Written verbatim after "#include ", so it carries its own quotes or angle brackets.
    const char* Include;
    bool Accepted;
};

class RunLayerTest : public ::testing::TestWithParam<TLayerCase> {};

TEST_P(RunLayerTest, RunControlStaysBelowTheWindows)
{
    QTemporaryDir Root;
    ASSERT_TRUE(Root.isValid());
    ASSERT_TRUE(QDir(Root.path()).mkpath(QStringLiteral("src/app/run")));
    QFile Source(Root.filePath(QStringLiteral("src/app/run/worker.cpp")));
    ASSERT_TRUE(Source.open(QIODevice::WriteOnly));
    // The file holds only this line, so the script's verdict rests on this one include.
    Source.write(QByteArray("#include ") + GetParam().Include + "\n");
    Source.close();

    QProcess Check;
    Check.start(QStringLiteral("bash"),
        {QStringLiteral(SQLQRX_SOURCE_DIR "/tools/check-layers"), Root.path()});
    // Allows the script up to 60000 ms; a timeout fails the test before the exit code is read.
    ASSERT_TRUE(Check.waitForFinished(60000));
    // On a mismatch, the script's standard output is printed to show which rule fired.
    EXPECT_EQ(Check.exitCode() == 0, GetParam().Accepted) << Check.readAllStandardOutput().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Includes, RunLayerTest,
    ::testing::Values(TLayerCase{"DataCompareBelow", "\"datacompare/dc_engine.h\"", true},
        TLayerCase{"QtCore", "<QtCore/QString>", true},
        TLayerCase{"QtWidgets", "<QtWidgets/QWidget>", false},
        TLayerCase{"QtGui", "<QtGui/QImage>", false},
        TLayerCase{"WindowRoutines", "\"app/window_message_router.h\"", false},
        TLayerCase{"Controls", "\"ui/controls/control_routines.h\"", false}),
    [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace run_layer_test
