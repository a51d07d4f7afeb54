/*
 * Turns the message rows kept by the runner into the texts the script display shows and saves.
 * These are each row's message with its optional row count, the line number it names, whether it
 * counts as an error, and a saved log in plain text or HTML. ScriptMessageLogLines builds every
 * line of a log, and WriteScriptMessageLog writes them out. The HTML helpers in the unnamed
 * namespace serve only the log.
 */
#include "ui/data/script_messages.h"

#include "core/code_page.h"
#include "model/util/html_text.h"

#include <QSaveFile>

namespace {

const QString ScriptMessagesLineMark = QStringLiteral("(Line:");
const QString ScriptMessagesCrLf = QStringLiteral("\r\n");

// The style sheet names the class of error cells; both use this spelling.
const QString ScriptMessagesErrorClass = QStringLiteral("Error");

QString ScriptMessagesHtmlHead()
{
    return QStringLiteral("<html><head><style>body {font-family: Arial, Helvetica, sans-serif;text-decoration: none;"
                          "background-color: #FFFFFF;padding: 0px;} .%1 {color: #FF0000}</style></head><body>")
        .arg(ScriptMessagesErrorClass);
}

// A cell's text for the page: encoded, characters the code page lacks as
// character references, and CR LF as a line break.
QString ScriptMessagesHtmlCell(const QString& Text)
{
    // Encoding comes first, so the character references added below are not escaped again.
    const QString Encoded = EncodeHTMLText(Text);
    QString Cell;
    Cell.reserve(Encoded.size());
    for (qsizetype Index = 0; Index < Encoded.size(); ++Index) {
        const QChar Char = Encoded.at(Index);
        // A surrogate pair becomes one reference to its full code point, e.g. U+1F600 as
        // &#128512;. A lone surrogate falls through to the single-character check.
        if (Char.isHighSurrogate() && Index + 1 < Encoded.size() && Encoded.at(Index + 1).isLowSurrogate()) {
            Cell += QStringLiteral("&#%1;").arg(QChar::surrogateToUcs4(Char, Encoded.at(Index + 1)));
            ++Index;
        } else if (FindNonAnsiChar(QStringView(&Char, 1)) >= 0) {
            Cell += QStringLiteral("&#%1;").arg(Char.unicode());
        } else {
            Cell += Char;
        }
    }
    // CR LF passes the loop as two plain characters, so it is replaced only here; a lone LF stays
    // a line feed.
    Cell.replace(ScriptMessagesCrLf, QStringLiteral("<br>"));
    return Cell;
}

bool ScriptMessagesIsErrorIcon(const TRowData& Row)
{
    // Only the icon code "1" colours a cell, while ScriptMessageIsErrorEntry counts any code but
    // "0" as an error.
    return Row.ColData.size() >= 2 && Row.ColData.View(1) == u"1";
}

} // namespace

QString ScriptMessagesTitle()
{
    return QStringLiteral("Results");
}

QString ScriptMessageText(const TRowData& Row)
{
    const QString Message = Row.ColData.empty() ? QString() : Row.ColData[0].Text.trimmed();
    // Example: the message "Done" with RowNum 3 gives "Done (3)", and with RowNum 0 gives "Done".
    return Row.RowNum != 0 ? QStringLiteral("%1 (%2)").arg(Message).arg(Row.RowNum) : Message;
}

std::optional<int> ScriptMessageLine(const QString& Text)
{
    // Only the first mark counts: "(Line: 12) ..." gives 12, while "(Line:x)" or a mark without a
    // closing bracket gives none.
    const qsizetype Start = Text.indexOf(ScriptMessagesLineMark);
    if (Start < 0)
        return std::nullopt;
    const qsizetype From = Start + ScriptMessagesLineMark.size();
    const qsizetype End = Text.indexOf(u')', From);
    if (End < 0)
        return std::nullopt;
    bool Ok = false;
    const int Line = Text.mid(From, End - From).trimmed().toInt(&Ok);
    return Ok ? std::optional<int>(Line) : std::nullopt;
}

bool ScriptMessageIsErrorEntry(const TRowData& Row)
{
    return Row.ColData.size() >= 2 && Row.ColData.View(1) != u"0";
}

bool ScriptMessageHiddenByFilter(const TRowData& Row, bool ApplyFilter)
{
    if (!ApplyFilter)
        return false;
    // A row with an icon code is hidden when that code is "0"; a row without one is hidden unless
    // its status is dsError.
    if (Row.ColData.size() >= 2)
        return Row.ColData.View(1) == u"0";
    return Row.Status != dsError;
}

QStringList ScriptMessageLogLines(const std::vector<const TRowData*>& Rows, TSaveStyle Style, bool IncHeader,
    bool ErrorsOnly)
{
    QStringList Lines;
    // No rows give no lines at all, not even the HTML frame or the header.
    if (Rows.empty())
        return Lines;
    const bool Html = Style == ssHTML;
    if (Html)
        Lines << ScriptMessagesHtmlHead() << QStringLiteral("<table>");
    // The text header is the title followed by one space.
    if (IncHeader) {
        Lines << (Html ? QStringLiteral("<tr><td>%1</td></tr>").arg(ScriptMessagesHtmlCell(ScriptMessagesTitle()))
                       : ScriptMessagesTitle() + u' ');
    }
    for (const TRowData* Row : Rows) {
        // This filter keeps a row with any code but "0", so a code other than "1" is kept but
        // drawn uncoloured.
        if (ErrorsOnly && !ScriptMessageIsErrorEntry(*Row))
            continue;
        const QString Text = ScriptMessageText(*Row);
        if (!Html) {
            Lines << Text;
        } else if (ScriptMessagesIsErrorIcon(*Row)) {
            Lines << QStringLiteral("<tr><td><div class=\"%1\">%2</div></td></tr>")
                         .arg(ScriptMessagesErrorClass, ScriptMessagesHtmlCell(Text));
        } else {
            Lines << QStringLiteral("<tr><td>%1</td></tr>").arg(ScriptMessagesHtmlCell(Text));
        }
    }
    if (Html)
        Lines << QStringLiteral("</table>") << QStringLiteral("</body></html>");
    return Lines;
}

bool WriteScriptMessageLog(const QString& FileName, const QStringList& Lines, QString& Error)
{
    // QSaveFile writes to a temporary file, and commit replaces FileName only if every write
    // succeeded, so a failed save leaves the old file in place.
    QSaveFile File(FileName);
    if (!File.open(QIODevice::WriteOnly)) {
        Error = File.errorString();
        return false;
    }
    for (const QString& Line : Lines)
        File.write(UnicodeToAnsi(Line + ScriptMessagesCrLf));
    if (!File.commit()) {
        Error = File.errorString();
        return false;
    }
    return true;
}
