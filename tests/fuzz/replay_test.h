#pragma once

// Replays the seed corpus and the kept inputs of every fuzz target of a
// layer in that layer's test executable: each input that once broke a
// reader stays fixed, and the targets keep accepting the valid files they
// start from. A layer's file instantiates the test with its targets and
// defines the environment its readers need.

#include "fuzz_targets.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

// What the layer's readers need while the inputs are replayed (a private
// home folder); nullptr for nothing.
std::shared_ptr<void> MakeReplayEnvironment();

inline void PrintTo(const TFuzzTargetInfo& Info, std::ostream* os)
{
    *os << Info.Name;
}

class FuzzInputReplayTest : public ::testing::TestWithParam<TFuzzTargetInfo> {
protected:
    void SetUp() override { FEnvironment = MakeReplayEnvironment(); }

    // The inputs of a target: its seed corpus and its kept inputs.
    static QStringList InputsOf(const char* Name)
    {
        QStringList files;
        for (const char* kind : {"corpus", "regressions"}) {
            QDirIterator it(FuzzInputFolder() + QStringLiteral("/%1/%2").arg(QLatin1String(kind), QLatin1String(Name)),
                            QDir::Files);
            while (it.hasNext()) {
                files.append(it.next());
            }
        }
        files.sort();
        return files;
    }

private:
    std::shared_ptr<void> FEnvironment;
};

TEST_P(FuzzInputReplayTest, EveryKeptInputReadsWithoutFault)
{
    const QStringList inputs = InputsOf(GetParam().Name);
    ASSERT_FALSE(inputs.isEmpty()) << "no seed corpus for " << GetParam().Name;
    for (const QString& path : inputs) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray bytes = file.readAll();
        SCOPED_TRACE(path.toStdString());
        EXPECT_NO_THROW(GetParam().Run(
            TFuzzBytes(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()))));
    }
}

inline std::string FuzzTargetName(const ::testing::TestParamInfo<TFuzzTargetInfo>& Info)
{
    return Info.param.Name;
}
