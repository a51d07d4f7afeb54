#include "sqltext/default_forms.h"

#include "sqltext/default_brackets.h"

#include <exception>
#include <new>
#include <utility>
#include <vector>

namespace {

bool IsDigit(QChar C)
{
    return C >= QLatin1Char('0') && C <= QLatin1Char('9');
}

// Characters of a name: a digit after one of them belongs to the name.
bool IsNameChar(QChar C)
{
    return C.isLetterOrNumber() || C == QLatin1Char('_') || C == QLatin1Char('@') || C == QLatin1Char('#')
        || C == QLatin1Char('$') || C == QLatin1Char(']') || C == QLatin1Char('"');
}

QChar ClosingQuote(QChar Open)
{
    if (Open == QLatin1Char('\'') || Open == QLatin1Char('"')) {
        return Open;
    }
    return Open == QLatin1Char('[') ? QLatin1Char(']') : QChar();
}

// Writes a 2000-style text in the 2005 form, character by character.
class T2005Writer {
public:
    explicit T2005Writer(QString Text) : FText(std::move(Text)) {}

    QString Run()
    {
        for (FPos = 0; FPos < FText.size(); ++FPos) {
            Step(FText[FPos]);
        }
        if (FInNumber) {
            EndNumber(QChar());
        }
        FlushNumbers();
        return QLatin1Char('(') + FOut + QLatin1Char(')');
    }

    // What was written so far, for a run that failed on the way.
    QString Partial() const { return FOut; }

private:
    void Step(QChar C)
    {
        if (C.isSpace()) {
            WriteBlank(C);
            return;
        }
        const bool afterBlank = std::exchange(FAfterBlank, false);
        if (FInNumber && ContinueNumber(C)) {
            return;
        }
        if (afterBlank && IsDigit(C)) {
            // A number after a word and a blank (THEN 2).
            FInNumber = true;
            FNumber = C;
            return;
        }
        if (IsNumberStart(C) || (C == QLatin1Char('-') && IsSignPlace())) {
            FInNumber = true;
            FNumber = C;
            return;
        }
        FlushNumbers();
        if (const QChar close = ClosingQuote(C); !close.isNull()) {
            CopyQuoted(close);
            return;
        }
        Write(C);
    }

    // True when C was taken by the number being read (or ended it with an
    // operator); false when the number has ended before C.
    bool ContinueNumber(QChar C)
    {
        if (C == QLatin1Char('+') || C == QLatin1Char('-')) {
            EndNumber(C);
            return true;
        }
        if (FNumberClosed) {
            // A blank ended the number; only an operator could still join it.
            EndNumber(QChar());
            return false;
        }
        if (IsDigit(C) || C == QLatin1Char('.')) {
            FNumber += C;
            return true;
        }
        if ((C == QLatin1Char('e') || C == QLatin1Char('E')) && ExponentFollows()) {
            FNumber += C;
            if (!IsDigit(FText[FPos + 1])) {
                FNumber += FText[++FPos];
            }
            return true;
        }
        if (IsNameChar(C)) {
            // Digits that begin a word such as 0x1F are no number.
            FlushNumbers();
            FOut += FNumber;
            FNumber.clear();
            FInNumber = false;
            Write(C);
            return true;
        }
        EndNumber(QChar());
        return false;
    }

    bool ExponentFollows() const
    {
        const qsizetype next = FPos + 1;
        if (next < FText.size() && IsDigit(FText[next])) {
            return true;
        }
        return next + 1 < FText.size() && (FText[next] == QLatin1Char('+') || FText[next] == QLatin1Char('-'))
            && IsDigit(FText[next + 1]);
    }

    bool IsNumberStart(QChar C) const
    {
        const bool startsNumber = IsDigit(C)
            || (C == QLatin1Char('.') && FPos + 1 < FText.size() && IsDigit(FText[FPos + 1]));
        return startsNumber && (FPrev.isNull() || !IsNameChar(FPrev));
    }

    // A minus after an operator, a parenthesis or a comma is a sign.
    bool IsSignPlace() const
    {
        return !FPrevNumber && (FPrev.isNull() || (!IsNameChar(FPrev) && FPrev != QLatin1Char(')')
                                                   && FPrev != QLatin1Char('\'')));
    }

    // A blank between two words or numbers stays (so that keywords are not
    // run together); next to an operator, a comma or a parenthesis it goes.
    void WriteBlank(QChar C)
    {
        if (!KeepBlank()) {
            FNumberClosed = FInNumber;
            FAfterBlank = FAfterBlank || !FInNumber;
            return;
        }
        if (FInNumber) {
            EndNumber(QChar());
        }
        FlushNumbers();
        FOut += C;
        FAfterBlank = true;
    }

    bool KeepBlank() const
    {
        static const QString dropAfter = QStringLiteral("+-*/%=<>!,(");
        static const QString dropBefore = QStringLiteral("+-*/%=<>!,)");
        if (FInNumber && FNumber.size() == 1 && !IsDigit(FNumber[0])) {
            return false;
        }
        if (!FInNumber && (FPrev.isNull() || dropAfter.contains(FPrev))) {
            return false;
        }
        qsizetype next = FPos + 1;
        while (next < FText.size() && FText[next].isSpace()) {
            ++next;
        }
        return next < FText.size() && !dropBefore.contains(FText[next]);
    }

    void CopyQuoted(QChar Close)
    {
        FOut += FText[FPos];
        while (++FPos < FText.size()) {
            FOut += FText[FPos];
            if (FText[FPos] == Close) {
                break;
            }
        }
        FPrev = Close;
        FPrevNumber = false;
    }

    void Write(QChar C)
    {
        FOut += C;
        FPrev = C;
        FPrevNumber = false;
    }

    void EndNumber(QChar Operator)
    {
        FInNumber = false;
        FNumberClosed = false;
        const bool hasDigit = std::any_of(FNumber.begin(), FNumber.end(), IsDigit);
        if (!hasDigit) {
            // A lone sign or dot is text.
            FlushNumbers();
            FOut += FNumber;
            if (!Operator.isNull()) {
                FOut += Operator;
            }
            FPrev = Operator.isNull() ? FNumber.back() : Operator;
            FPrevNumber = false;
        } else {
            FNumbers.emplace_back(FNumber, Operator);
            FPrev = Operator.isNull() ? FNumber.back() : Operator;
            FPrevNumber = Operator.isNull();
        }
        FNumber.clear();
    }

    // The numbers read since the last other character, each in its own
    // parentheses, a chain nested from the left: 1+2+3 gives ((1)+(2))+(3).
    // A chain that ends with an operator is written with it.
    void FlushNumbers()
    {
        const qsizetype count = qsizetype(FNumbers.size());
        if (count == 0) {
            return;
        }
        qsizetype closings = count > 2 ? count - 2 : 0;
        FOut += QString(closings, QLatin1Char('('));
        for (qsizetype i = 0; i < count; ++i) {
            FOut += QLatin1Char('(') + FNumbers[size_t(i)].first.trimmed() + QLatin1Char(')');
            if (i > 0 && i < count - 1 && closings > 0) {
                FOut += QLatin1Char(')');
                --closings;
            }
            if (!FNumbers[size_t(i)].second.isNull()) {
                FOut += FNumbers[size_t(i)].second;
            }
        }
        FNumbers.clear();
    }

    const QString FText;
    qsizetype FPos = 0;
    QString FOut;
    QString FNumber;
    bool FInNumber = false;
    bool FNumberClosed = false;
    bool FAfterBlank = false;
    std::vector<std::pair<QString, QChar>> FNumbers;
    QChar FPrev;
    bool FPrevNumber = false;
};

} // namespace

QString CvtDefaultTo2000(const QString& Text, bool Convert)
{
    if (!Convert || Text.isEmpty()) {
        return Text;
    }
    try {
        return QLatin1Char('(') + StripDefaultBrackets(Text, true) + QLatin1Char(')');
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        return Text;
    }
}

QString CvtDefaultTo2005(const QString& Text, bool Skip, bool Raw, bool)
{
    if (Skip || Text.isEmpty()) {
        return Text;
    }
    T2005Writer writer(Raw ? Text : StripDefaultBrackets(Text, false));
    try {
        return writer.Run();
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        return writer.Partial();
    }
}
