#include "ui/data/report_writer.h"

#include <QIODevice>

TReportWriter::TReportWriter(QIODevice& Device)
    : FDevice(Device)
{
    FText.reserve(FlushChars + FlushChars / 4);
}

bool TReportWriter::Flush()
{
    if (FOk && !FText.isEmpty()) {
        const qsizetype most = FEncoder.requiredSpace(FText.size());
        if (FBytes.size() < most) {
            FBytes.resize(most);
        }
        // The encoder keeps half a surrogate pair for the next piece.
        const qint64 size = FEncoder.appendToBuffer(FBytes.data(), FText) - FBytes.constData();
        FOk = FDevice.write(FBytes.constData(), size) == size;
    }
    // Cut to nothing, the buffer keeps its memory for the next piece.
    FText.resize(0);
    return FOk;
}
