#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>

class QFont;

// A stretch of text written in one colour.
struct TRtfRun {
    QString Text;
    QColor Foreground;
    bool Bold = false;
};

// An RTF document of Runs in Font: a colour table of the runs' colours and
// one group per run. Characters outside ASCII become \uN? escapes and "\",
// "{" and "}" are escaped, so any text comes out as balanced, 7-bit RTF.
QByteArray WriteRtf(const QList<TRtfRun>& Runs, const QFont& Font);

// Text escaped for an RTF body; line breaks become \par.
QByteArray RtfEscapedText(const QString& Text);
