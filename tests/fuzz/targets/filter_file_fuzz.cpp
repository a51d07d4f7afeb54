// A filter file imported into a filter list, and the list then used as the
// object lists use it.

#include "../fuzz_targets.h"

#include "project/filter_list.h"

void FuzzFilterFile(TFuzzBytes Data)
{
    const QString path = WriteFuzzFile(QStringLiteral("filters.xml"), Data);
    ExpectOnlyProjectErrors([&] {
        TFilterList list;
        list.ImportList(path);
        TFilterCompareValues values{QStringLiteral("Table"), QStringLiteral("dbo.t"), QStringLiteral("t"),
                                    QStringLiteral("dbo"), QStringLiteral("select 1"), 4, true, false};
        list.Eval(values);
    });
}
