#include "model/locale_compare.h"

#include <QCollator>

int CompareTextLocale(const QString& A, const QString& B)
{
    // A collator is costly to build and not safe to share between threads.
    thread_local const QCollator collator = [] {
        QCollator c;
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator.compare(A, B);
}
