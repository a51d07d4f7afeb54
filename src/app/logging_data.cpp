/*
 * Formats the version and three checkpoint dumps as labelled lines, and copies a lead text to the
 * clipboard with or without them.
 */
#include "app/logging_data.h"

#include "app/app_version.h"
#include "core/run_control.h"

#include <QClipboard>
#include <QGuiApplication>

QString LoggingDataText()
{
    return QStringLiteral("\nVersion: %1\nCheckpoints: %2\nThread checkpoints: %3\nMoved checkpoints: %4\n")
        .arg(AppVersionText(), DumpTraceRing(), DumpThreadTraces(), DumpMovedTraces());
}

QString CopyWithLoggingData(const QString& Lead, const TRegDetails* RegDetails)
{
    // With no registry object, only Lead is copied.
    const QString text = RegDetails ? Lead + LoggingDataText() : Lead;
    QGuiApplication::clipboard()->setText(text);
    return text;
}
