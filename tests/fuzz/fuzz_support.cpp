/*
 * Shared helpers of the fuzz targets: they turn input bytes into text, draw a choice from the
 * first byte, and write bytes to a scratch file for readers that open a path. The scratch folder
 * is made on the first write and reused until the process ends.
 */
#include "fuzz_targets.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

QString FuzzInputFolder()
{
    return QStringLiteral(SQLQRX_FUZZ_DIR);
}

QString FuzzText(TFuzzBytes Data)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(Data.data()), qsizetype(Data.size()));
}

std::size_t TakeChoice(TFuzzBytes& Data, std::size_t Count)
{
    if (Data.empty() || Count == 0) {
        return 0;
    }
    // For example, a first byte of 13 with Count 6 gives 1, and the input loses that byte before
    // the reader sees it.
    const std::size_t choice = Data.front() % Count;
    Data = Data.subspan(1);
    return choice;
}

QString WriteFuzzFile(const QString& Name, TFuzzBytes Data)
{
    // One folder for the life of the process: made once, removed at exit.
    static const std::unique_ptr<QTemporaryDir> folder = std::make_unique<QTemporaryDir>();
    if (!folder->isValid()) {
        throw std::runtime_error("no scratch folder for the fuzz input");
    }
    const QString path = QDir(folder->path()).filePath(Name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(reinterpret_cast<const char*>(Data.data()), qint64(Data.size())) != qint64(Data.size())) {
        throw std::runtime_error("the fuzz input could not be written to " + path.toStdString());
    }
    return path;
}
