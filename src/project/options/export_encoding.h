#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <stdexcept>

// The encodings of the data export, in the order of the OutputFormat values
// of the data export options.
enum class TExportEncoding { Utf16LE, Ansi, Utf8, Utf7, Utf16BE };

// A value outside the list is written as UTF-16 little-endian.
TExportEncoding ExportEncodingOf(int OutputFormat);

// The byte-order mark a new export file starts with; none for ANSI and UTF-7.
QByteArray ExportPreamble(TExportEncoding Encoding);

// A text the chosen encoding cannot hold.
class EExportEncodingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Text in Encoding. ANSI is the Windows-1252 code page; a character it lacks
// throws EExportEncodingError naming it, since an exported value must never
// come out altered. Each call is complete in itself (a UTF-7 run is closed).
QByteArray EncodeExportText(QStringView Text, TExportEncoding Encoding);
