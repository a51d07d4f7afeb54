#include "core/text_routines.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

namespace {

bool IsAsciiDigit(QChar Char)
{
    return Char >= u'0' && Char <= u'9';
}

bool IsHexDigit(QChar Char)
{
    const char16_t c = Char.unicode();
    return IsAsciiDigit(Char) || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

QChar AsciiLower(QChar Char)
{
    return Char >= u'A' && Char <= u'Z' ? QChar(Char.unicode() + 32) : Char;
}

QChar AsciiUpper(QChar Char)
{
    return Char >= u'a' && Char <= u'z' ? QChar(Char.unicode() - 32) : Char;
}

bool IsWhite(QChar Char)
{
    return Char.unicode() <= u' ';
}

bool IsLineBreak(QChar Char)
{
    return Char == u'\r' || Char == u'\n';
}

} // namespace

int DetectTextEncoding(QByteArrayView Head)
{
    if (Head.startsWith("\xFF\xFE")) {
        return 2;
    }
    if (Head.startsWith("\xEF\xBB\xBF")) {
        return 3;
    }
    // ASCII text stored as UTF-16 has a zero high byte in every character.
    if (Head.size() < 4 || Head[3] != '\0') {
        return 1;
    }
    return 0;
}

bool SameText(QStringView A, QStringView B)
{
    // Case folding maps each character to one, so texts of other lengths
    // differ; the parsers ask this at every token, mostly of ASCII words.
    if (A.size() != B.size()) {
        return false;
    }
    for (qsizetype i = 0; i < A.size(); ++i) {
        const char16_t a = A[i].unicode();
        const char16_t b = B[i].unicode();
        if (a >= 0x80 || b >= 0x80) {
            return A.mid(i).compare(B.mid(i), Qt::CaseInsensitive) == 0;
        }
        if (AsciiLower(A[i]) != AsciiLower(B[i])) {
            return false;
        }
    }
    return true;
}

bool SameText(QStringView A, QLatin1StringView B)
{
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

bool SameTextAscii(QStringView A, QStringView B)
{
    if (A.size() != B.size()) {
        return false;
    }
    for (qsizetype i = 0; i < A.size(); ++i) {
        if (AsciiLower(A[i]) != AsciiLower(B[i])) {
            return false;
        }
    }
    return true;
}

QString LowerCaseIf(QStringView Text, bool Lower)
{
    QString result = Text.toString();
    if (Lower) {
        for (QChar& c : result) {
            c = AsciiLower(c);
        }
    }
    return result;
}

QString ProperCase(QStringView Text)
{
    QString result = LowerCaseIf(Text, true);
    for (qsizetype i = 0; i < result.size(); ++i) {
        if (i == 0 || result[i - 1] == u' ') {
            result[i] = AsciiUpper(result[i]);
        }
    }
    return result;
}

QString Pluralize(QStringView Word, int Count)
{
    if (Word.isEmpty() || Count <= 1) {
        return Word.toString();
    }
    if (Word.back() == u'y' || Word.back() == u'Y') {
        return Word.chopped(1).toString() + QStringLiteral("ies");
    }
    return Word.toString() + u's';
}

QString LastTwoNameParts(QStringView Name)
{
    const qsizetype last = Name.lastIndexOf(u'.');
    if (last <= 0) {
        return Name.toString();
    }
    const qsizetype previous = Name.first(last).lastIndexOf(u'.');
    return previous <= 0 ? Name.toString() : Name.mid(previous + 1).toString();
}

QString LastNamePart(QStringView Name, const TCharSet& Remove)
{
    return RemoveChars(Name.mid(Name.lastIndexOf(u'.') + 1), Remove);
}

qsizetype LastPos(QStringView SubText, QStringView Text)
{
    if (SubText.isEmpty()) {
        return 0;
    }
    return Text.lastIndexOf(SubText) + 1;
}

qsizetype IndexOfStartsText(QStringView SubText, const QStringList& Items)
{
    for (qsizetype i = 0; i < Items.size(); ++i) {
        if (Items[i].startsWith(SubText, Qt::CaseInsensitive)) {
            return i;
        }
    }
    return -1;
}

QString TextBeforeParenthesis(QStringView Text)
{
    const qsizetype paren = Text.indexOf(u'(');
    if (paren < 0) {
        return Text.toString();
    }
    QStringView before = Text.first(paren);
    while (!before.isEmpty() && IsWhite(before.front())) {
        before = before.mid(1);
    }
    while (!before.isEmpty() && IsWhite(before.back())) {
        before.chop(1);
    }
    return before.toString();
}

QString RemoveChars(QStringView Text, const TCharSet& Remove)
{
    QString result;
    result.reserve(Text.size());
    for (const QChar c : Text) {
        if (!Remove.Contains(c)) {
            result += c;
        }
    }
    return result;
}

int IndexClassLevel(QStringView ClassName)
{
    QString rest = ClassName.toString();
    rest.remove(QStringLiteral("index"), Qt::CaseInsensitive);
    rest.remove(QStringLiteral("sql"), Qt::CaseInsensitive);
    if (rest.contains(QStringLiteral("AZ"), Qt::CaseInsensitive)) {
        return rest.contains(QStringLiteral("AZ12"), Qt::CaseInsensitive) ? 2014 : 2006;
    }
    constexpr int OldestLevel = 2000;
    if (rest.size() <= 1) {
        return OldestLevel;
    }
    bool ok = false;
    const int level = QStringView(rest).mid(1).toInt(&ok);
    return ok ? level : OldestLevel;
}

int ColumnOrderPosition(QStringView Order, int Column)
{
    if (Column < 0 || Order.size() < Column + 1) {
        return Column;
    }
    int position = 0;
    for (const QChar c : Order) {
        if (!IsAsciiDigit(c)) {
            continue;
        }
        if (c.unicode() - u'0' == Column) {
            return position;
        }
        ++position;
    }
    return Column;
}

QString TrimBlanks(QStringView Text)
{
    while (!Text.isEmpty() && Text.front() == u' ') {
        Text = Text.mid(1);
    }
    while (!Text.isEmpty() && Text.back() == u' ') {
        Text.chop(1);
    }
    return Text.toString();
}

QString TrimTrailingSemicolon(QStringView Text)
{
    while (!Text.isEmpty() && IsWhite(Text.back())) {
        Text.chop(1);
    }
    if (Text.endsWith(u';')) {
        Text.chop(1);
    }
    return Text.toString();
}

QString TrimmedRight(QStringView Text)
{
    while (!Text.isEmpty() && Text.back().isSpace()) {
        Text.chop(1);
    }
    return Text.toString();
}

QString NormalizeLineBreaks(QStringView Text)
{
    QString result;
    result.reserve(Text.size());
    for (qsizetype i = 0; i < Text.size(); ++i) {
        if (!IsLineBreak(Text[i])) {
            result += Text[i];
            continue;
        }
        if (Text[i] == u'\r' && i + 1 < Text.size() && Text[i + 1] == u'\n') {
            ++i;
        }
        result += QStringLiteral("\r\n");
    }
    return result;
}

QString LineFeedsToCRLF(QStringView Text)
{
    QString result;
    result.reserve(Text.size());
    for (qsizetype i = 0; i < Text.size(); ++i) {
        if (Text[i] == u'\n' && (i == 0 || Text[i - 1] != u'\r')) {
            result += u'\r';
        }
        result += Text[i];
    }
    return result;
}

QString InsertBeforeTrailingLineBreak(QStringView Insert, QStringView Text)
{
    qsizetype pos = Text.size() - 1;
    while (pos >= 0 && !IsLineBreak(Text[pos])) {
        --pos;
    }
    if (pos < 0) {
        return Text.toString() + Insert.toString();
    }
    if (Text[pos] == u'\n' && pos > 0 && Text[pos - 1] == u'\r') {
        --pos;
    }
    return Text.first(pos).toString() + Insert.toString() + Text.mid(pos).toString();
}

bool IsNumericText(QStringView Text)
{
    if (Text.isEmpty()) {
        return false;
    }
    for (const QChar c : Text) {
        if (!IsAsciiDigit(c) && c != u'-' && c != u'.') {
            return false;
        }
    }
    return true;
}

bool IsHexText(QStringView Text, int Limit)
{
    if (Text.isEmpty()) {
        return false;
    }
    if (Text.startsWith(u"0x")) {
        Text = Text.mid(2);
    }
    // Long binary values are judged by their head alone.
    const qsizetype examined = Limit < 0 ? Text.size() : std::min<qsizetype>(Text.size(), qsizetype(Limit) + 1);
    for (qsizetype i = 0; i < examined; ++i) {
        if (!IsHexDigit(Text[i])) {
            return false;
        }
    }
    return true;
}

bool IsHexDigits(QStringView Text)
{
    return !Text.isEmpty() && std::all_of(Text.begin(), Text.end(), IsHexDigit);
}

int CompareNames(const QString& A, const QString& B, Qt::CaseSensitivity Sensitivity)
{
    // A collator is costly to build and not safe to share between threads.
    const auto make = [](Qt::CaseSensitivity Case) {
        QCollator collator(QLocale(QLocale::English, QLocale::UnitedStates));
        collator.setCaseSensitivity(Case);
        return collator;
    };
    thread_local const QCollator insensitive = make(Qt::CaseInsensitive);
    thread_local const QCollator sensitive = make(Qt::CaseSensitive);
    return (Sensitivity == Qt::CaseSensitive ? sensitive : insensitive).compare(A, B);
}
