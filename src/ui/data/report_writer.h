#pragma once

#include <QByteArray>
#include <QString>
#include <QStringEncoder>
#include <QStringView>

class QIODevice;

// Writes a report page to its device as UTF-8. The page's text gathers in
// one buffer and is encoded into another, both kept for the whole page and
// written in pieces of about FlushChars characters: a page of a hundred
// megabytes costs no fresh memory per piece (a text stream makes both
// buffers anew at every flush, and the heap gives that memory back to the
// system and takes it again each time).
class TReportWriter {
public:
    static constexpr qsizetype FlushChars = qsizetype(1) << 16;

    explicit TReportWriter(QIODevice& Device);
    TReportWriter(const TReportWriter&) = delete;
    TReportWriter& operator=(const TReportWriter&) = delete;

    TReportWriter& operator<<(QStringView Text)
    {
        FText += Text;
        return Written();
    }
    TReportWriter& operator<<(const QString& Text) { return *this << QStringView(Text); }
    // ASCII markup.
    TReportWriter& operator<<(const char* Text)
    {
        FText += QLatin1String(Text);
        return Written();
    }
    TReportWriter& operator<<(char C)
    {
        FText += QLatin1Char(C);
        return Written();
    }

    // The buffer itself, for code that appends to it in place; Written
    // after.
    QString& Text() { return FText; }
    // Writes the buffer once it holds FlushChars characters.
    TReportWriter& Written()
    {
        if (FText.size() >= FlushChars) {
            Flush();
        }
        return *this;
    }
    // Writes what the buffer holds. False once any write failed; the text
    // after a failure is dropped.
    bool Flush();
    bool Ok() const { return FOk; }

private:
    QIODevice& FDevice;
    QStringEncoder FEncoder{QStringEncoder::Utf8};
    QString FText;
    QByteArray FBytes;
    bool FOk = true;
};
