// A snapshot file, read as the snapshot connection reads it.

#include "../fuzz_targets.h"

#include "project/file_schema.h"

void FuzzSnapshotFile(TFuzzBytes Data)
{
    const QString path = WriteFuzzFile(QStringLiteral("snapshot.xml"), Data);
    ExpectOnlyProjectErrors([&] {
        TFileSchema snapshot;
        if (!snapshot.Load(path) && snapshot.FErrorMsg.isEmpty()) {
            throw EFuzzInvariant("a snapshot that failed to load gives no reason");
        }
    });
}
