/*
 * Checks a page's structure in one forward scan. TBalanceReader holds the position, a stack of
 * open element names and the first fault found. Check dispatches on each character to the markup,
 * reference or plain-text path, and stops as soon as a fault is set. Fail records only the first
 * fault, so later calls cannot overwrite it. CheckHtmlBalance builds a new reader for each page.
 */
#include "html_balance.h"

#include <QList>
#include <QStringList>

namespace html_balance {

namespace {

bool IsVoidElement(const QString& Name)
{
    // Names found here are never pushed on the open stack, so they need no end tag.
    static const QStringList voidElements{"area", "base", "br", "col", "embed", "hr", "img",
                                          "input", "link", "meta", "source", "track", "wbr"};
    return voidElements.contains(Name);
}

bool IsNameChar(QChar C)
{
    // Only ASCII letters and digits qualify, so a non-ASCII letter ends a name.
    return C.isLetterOrNumber() && C.unicode() < 0x80;
}

class TBalanceReader {
public:
    explicit TBalanceReader(QStringView Html)
        : FHtml(Html)
    {
    }

    QString Check()
    {
        while (FPos < FHtml.size() && FFault.isEmpty()) {
            const QChar c = FHtml[FPos];
            if (c == u'<') {
                ReadMarkup();
            } else if (c == u'>') {
                // A ">" reaching the main loop lies outside any tag, because ReadStartTag and
                // ReadEndTag consume their own closing ">".
                Fail(QStringLiteral("a bare \">\""));
            } else if (c == u'&') {
                ReadReference();
            } else {
                ++FPos;
            }
        }
        if (FFault.isEmpty() && !FOpen.isEmpty()) {
            // The reported element is the innermost one left open. For "<div><p>x</p>", that is
            // div.
            Fail(QStringLiteral("<%1> is never closed").arg(FOpen.constLast()));
        }
        return FFault;
    }

private:
    void Fail(const QString& What)
    {
        if (FFault.isEmpty()) {
            const qsizetype line = FHtml.left(FPos).count(u'\n') + 1;
            FFault = QStringLiteral("line %1: %2").arg(line).arg(What);
        }
    }

    bool At(QStringView Text) const { return FHtml.mid(FPos).startsWith(Text, Qt::CaseInsensitive); }

    void SkipTo(QStringView End, const QString& What)
    {
        // A missing end marker records the fault and moves to the end of the text, so the main
        // loop finishes.
        const qsizetype end = FHtml.indexOf(End, FPos, Qt::CaseInsensitive);
        if (end < 0) {
            Fail(What);
            FPos = FHtml.size();
            return;
        }
        FPos = end + End.size();
    }

    QString ReadName()
    {
        const qsizetype start = FPos;
        while (FPos < FHtml.size() && IsNameChar(FHtml[FPos])) {
            ++FPos;
        }
        // Names are lower-cased, so "<P>" is closed by "</p>".
        return FHtml.mid(start, FPos - start).toString().toLower();
    }

    void SkipBlanks()
    {
        while (FPos < FHtml.size() && FHtml[FPos].isSpace()) {
            ++FPos;
        }
    }

    void ReadMarkup()
    {
        // "<!--" is tested before "<!" because a comment also starts with "<!". "</" is tested
        // before the start-tag path.
        if (At(QStringLiteral("<!--"))) {
            SkipTo(QStringLiteral("-->"), QStringLiteral("a comment is never closed"));
        } else if (At(QStringLiteral("<!"))) {
            SkipTo(QStringLiteral(">"), QStringLiteral("a declaration is never closed"));
        } else if (At(QStringLiteral("</"))) {
            ReadEndTag();
        } else {
            ReadStartTag();
        }
    }

    void ReadEndTag()
    {
        FPos += 2;
        const QString name = ReadName();
        SkipBlanks();
        // An end tag must be a name, optional blanks, then ">". Attributes are not allowed.
        if (name.isEmpty() || FPos >= FHtml.size() || FHtml[FPos] != u'>') {
            Fail(QStringLiteral("a malformed end tag"));
            return;
        }
        ++FPos;
        // Only the innermost open element may be closed. "<p><b>x</p>" fails with "</p> closes
        // <b>".
        if (FOpen.isEmpty() || FOpen.constLast() != name) {
            Fail(QStringLiteral("</%1> closes %2").arg(name, FOpen.isEmpty() ? QStringLiteral("nothing")
                                                                          : QStringLiteral("<") + FOpen.constLast() + QStringLiteral(">")));
            return;
        }
        FOpen.removeLast();
    }

    void ReadStartTag()
    {
        ++FPos;
        const QString name = ReadName();
        // A "<" not followed by a name char, as in "a < b", is a fault.
        if (name.isEmpty()) {
            Fail(QStringLiteral("a bare \"<\""));
            return;
        }
        // Attributes are read until the tag's ">". A fault from ReadAttribute ends the loop.
        while (FFault.isEmpty()) {
            SkipBlanks();
            if (FPos >= FHtml.size()) {
                Fail(QStringLiteral("<%1 is never closed").arg(name));
                return;
            }
            if (FHtml[FPos] == u'>') {
                ++FPos;
                break;
            }
            ReadAttribute(name);
        }
        // Faulty tags and void elements are left off the stack.
        if (!FFault.isEmpty() || IsVoidElement(name)) {
            return;
        }
        if (name == QStringLiteral("script") || name == QStringLiteral("style")) {
            // The body of script and style is skipped up to its end tag, matched
            // case-insensitively, so any "<", ">" or "&" inside is never checked. The element is
            // not pushed.
            SkipTo(QString(QStringLiteral("</") + name + QStringLiteral(">")), QStringLiteral("<%1> is never closed").arg(name));
            return;
        }
        FOpen.append(name);
    }

    void ReadAttribute(const QString& Element)
    {
        const qsizetype start = FPos;
        while (FPos < FHtml.size() && (IsNameChar(FHtml[FPos]) || FHtml[FPos] == u'-')) {
            ++FPos;
        }
        // A character that can start no attribute name, such as a quote, fails here.
        if (FPos == start) {
            Fail(QStringLiteral("a stray character in <%1>").arg(Element));
            return;
        }
        SkipBlanks();
        // An attribute without "=" is accepted as a bare name.
        if (FPos >= FHtml.size() || FHtml[FPos] != u'=') {
            return;
        }
        ++FPos;
        SkipBlanks();
        // An unquoted or single-quoted value fails, for example class=tdi or class='tdi'.
        if (FPos >= FHtml.size() || FHtml[FPos] != u'"') {
            Fail(QStringLiteral("an attribute value of <%1> without double quotes").arg(Element));
            return;
        }
        // The value runs to the next double quote. No escape is recognised.
        const qsizetype end = FHtml.indexOf(u'"', FPos + 1);
        if (end < 0) {
            Fail(QStringLiteral("an attribute value of <%1> is never closed").arg(Element));
            return;
        }
        const QStringView value = FHtml.mid(FPos + 1, end - FPos - 1);
        // For example, title="<b>" fails here.
        if (value.contains(u'<') || value.contains(u'>')) {
            Fail(QStringLiteral("markup inside an attribute value of <%1>").arg(Element));
            return;
        }
        FPos = end + 1;
    }

    void ReadReference()
    {
        qsizetype end = FPos + 1;
        // "&#" starts a numeric reference. Its digits are checked as name chars, so "&#38;"
        // passes.
        const bool numeric = end < FHtml.size() && FHtml[end] == u'#';
        if (numeric) {
            ++end;
        }
        const qsizetype start = end;
        while (end < FHtml.size() && IsNameChar(FHtml[end])) {
            ++end;
        }
        // A reference needs at least one name char followed by ";". In "a & b" a blank follows the
        // "&", so it fails.
        if (end == start || end >= FHtml.size() || FHtml[end] != u';') {
            Fail(QStringLiteral("a bare \"&\""));
            return;
        }
        FPos = end + 1;
    }

    // FHtml is a view over the caller's text, so that text must outlive the reader.
    // CheckHtmlBalance keeps the reader only for the call.
    QStringView FHtml;
    qsizetype FPos = 0;
    // The last entry is the innermost open element.
    QStringList FOpen;
    // An empty FFault means no fault has been found yet. Check returns it as it stands.
    QString FFault;
};

} // namespace

QString CheckHtmlBalance(QStringView Html)
{
    return TBalanceReader(Html).Check();
}

} // namespace html_balance
