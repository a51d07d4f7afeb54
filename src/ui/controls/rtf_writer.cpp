/*
 * Writes RTF as bytes. RtfEscapedText turns text into 7-bit body text. WriteRtf emits a header
 * with one font entry and a colour table of the runs' distinct colours, then one braced group per
 * run that selects its colour and, if set, bold.
 */
#include "ui/controls/rtf_writer.h"

#include <QFont>

namespace {

QByteArray RtfWriterColourEntry(const QColor& Colour)
{
    // For example, pure red gives "\red255\green0\blue0;".
    return QByteArrayLiteral("\\red") + QByteArray::number(Colour.red()) + QByteArrayLiteral("\\green")
        + QByteArray::number(Colour.green()) + QByteArrayLiteral("\\blue") + QByteArray::number(Colour.blue())
        + ';';
}

// RTF's \u takes a signed 16-bit value; "?" stands in for readers without Unicode.
QByteArray RtfWriterUnicodeEscape(char16_t Unit)
{
    return QByteArrayLiteral("\\u") + QByteArray::number(static_cast<qint16>(Unit)) + '?';
}

} // namespace

QByteArray RtfEscapedText(const QString& Text)
{
    QByteArray Out;
    // The extra eighth leaves room for some escapes before the array has to grow.
    Out.reserve(Text.size() + Text.size() / 8);
    for (qsizetype At = 0; At < Text.size(); ++At) {
        const char16_t Unit = Text.at(At).unicode();
        switch (Unit) {
        case u'\\': Out += "\\\\"; break;
        case u'{': Out += "\\{"; break;
        case u'}': Out += "\\}"; break;
        // The trailing space ends the control word and is not part of the text.
        case u'\t': Out += "\\tab "; break;
        case u'\r':
            // CR LF is one break.
            if (At + 1 < Text.size() && Text.at(At + 1) == u'\n')
                ++At;
            Out += "\\par\n";
            break;
        case u'\n': Out += "\\par\n"; break;
        default:
            // Control characters other than tab, CR and LF, and everything above "~", DEL
            // included, are written as escapes.
            if (Unit < 0x20 || Unit > 0x7E)
                Out += RtfWriterUnicodeEscape(Unit);
            else
                Out += static_cast<char>(Unit);
        }
    }
    return Out;
}

QByteArray WriteRtf(const QList<TRtfRun>& Runs, const QFont& Font)
{
    QList<QRgb> Colours;
    for (const TRtfRun& Run : Runs) {
        // Colours are compared by rgb(), which drops alpha, and are kept in first-seen order; each
        // colour gets one entry however many runs use it.
        if (!Colours.contains(Run.Foreground.rgb()))
            Colours << Run.Foreground.rgb();
    }
    QByteArray Out = QByteArrayLiteral("{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0{\\fonttbl{\\f0\\fmodern ");
    Out += RtfEscapedText(Font.family()) + QByteArrayLiteral(";}}\n{\\colortbl ;");
    for (QRgb Colour : Colours)
        Out += RtfWriterColourEntry(QColor(Colour));
    // Font sizes are in half points.
    const int HalfPoints = qMax(2, qRound((Font.pointSizeF() > 0 ? Font.pointSizeF() : 10.0) * 2));
    Out += QByteArrayLiteral("}\n\\f0\\fs") + QByteArray::number(HalfPoints) + ' ';
    for (const TRtfRun& Run : Runs) {
        // Colour 0 of the table is the reader's default; ours start at 1.
        Out += QByteArrayLiteral("{\\cf") + QByteArray::number(Colours.indexOf(Run.Foreground.rgb()) + 1);
        if (Run.Bold)
            Out += QByteArrayLiteral("\\b");
        // The space ends the last control word before the run's text.
        Out += ' ' + RtfEscapedText(Run.Text) + '}';
    }
    // Closes the {\rtf1 group opened in the header.
    Out += QByteArrayLiteral("}\n");
    return Out;
}
