// The layout configuration file of the comparison and view windows.

#include "../fuzz_targets.h"

#include "project/layouts.h"

void FuzzLayoutsFile(TFuzzBytes Data)
{
    const QString path = WriteFuzzFile(QStringLiteral("SystemCfg.xml"), Data);
    ExpectOnlyProjectErrors([&] {
        TSystemLayoutCfg layouts;
        layouts.Load(path);
    });
}
