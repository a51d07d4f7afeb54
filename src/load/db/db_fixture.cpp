/*
 * Reads and writes the fixture files of the replay driver. Parse turns text into
 * DbFixtureStatement entries keyed by their exact SQL, and Format writes one entry back in the
 * same form; Append uses Format in record mode. The SQL is rebuilt line by line with CR LF line
 * ends, so Format and Parse must stay in step for recorded text to round-trip. Row values pass
 * through DbFixtureValueText on the way out and DbFixtureValue on the way in. MissingMessage
 * points at the loaded fixture nearest to an unmatched statement.
 */
#include "load/db/db_fixture.h"

#include "load/db/db_error.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <QTime>

#include <optional>

namespace {

// Parse appends this after every sql: and sqlx: line, and Format splits on it, so recorded SQL
// round-trips only with exactly this line end.
const QString LineEnd = QStringLiteral("\r\n");

// Escapes backslash, quote, CR, LF and tab so that any value or SQL line fits on one fixture line;
// Unescape reverses each of these.
QString Escape(const QString& Text)
{
    QString Out;
    Out.reserve(Text.size() + 2);
    for (const QChar Ch : Text) {
        switch (Ch.unicode()) {
        case u'\\': Out += QStringLiteral("\\\\"); break;
        case u'"': Out += QStringLiteral("\\\""); break;
        case u'\r': Out += QStringLiteral("\\r"); break;
        case u'\n': Out += QStringLiteral("\\n"); break;
        case u'\t': Out += QStringLiteral("\\t"); break;
        default: Out += Ch;
        }
    }
    return Out;
}

// Reads the escaped text from Pos up to the closing quote or the end.
QString Unescape(const QString& Text, qsizetype& Pos, QChar Until, bool& Closed)
{
    // A null QChar as Until lets the sqlx lines read to the end of the line; Closed tells the
    // caller whether Until was actually met.
    QString Out;
    Closed = false;
    while (Pos < Text.size()) {
        const QChar Ch = Text[Pos++];
        if (Ch == Until) {
            Closed = true;
            return Out;
        }
        // An escape that is not r, n or t keeps the following character, so an escaped backslash
        // or quote gives the character itself. A backslash at the very end of the text is kept
        // literally.
        if (Ch == u'\\' && Pos < Text.size()) {
            const QChar Next = Text[Pos++];
            switch (Next.unicode()) {
            case u'r': Out += u'\r'; break;
            case u'n': Out += u'\n'; break;
            case u't': Out += u'\t'; break;
            default: Out += Next;
            }
        } else {
            Out += Ch;
        }
    }
    return Out;
}

// Every parse error leaves through this exception, tagged with its origin and line, e.g. "Fixture
// a.fixture:12: unknown line ...".
[[noreturn]] void Malformed(const QString& Origin, int Line, const QString& What)
{
    throw EDbError(QStringLiteral("Fixture %1:%2: %3").arg(Origin).arg(Line).arg(What));
}

// Values of a row or column line: quoted texts or the bare word NULL, split
// by blanks. A bare word comes back as is, flagged as not quoted.
struct Token {
    QString Text;
    bool Quoted = false;
};

// Splits on spaces only. A bare word ends at the next space, so a quote inside a bare word stays
// part of its text. Example: "abc" NULL gives {abc, quoted} and {NULL, not quoted}. Empty text
// gives no tokens.
std::vector<Token> Tokens(const QString& Text, const QString& Origin, int Line)
{
    std::vector<Token> Out;
    qsizetype Pos = 0;
    while (Pos < Text.size()) {
        if (Text[Pos] == u' ') {
            ++Pos;
            continue;
        }
        Token Item;
        if (Text[Pos] == u'"') {
            ++Pos;
            bool Closed = false;
            Item.Text = Unescape(Text, Pos, u'"', Closed);
            Item.Quoted = true;
            // An unclosed quote is reported as an error instead of being read to the end of the
            // line.
            if (!Closed)
                Malformed(Origin, Line, QStringLiteral("a quoted value has no closing quote"));
        } else {
            const qsizetype Start = Pos;
            while (Pos < Text.size() && Text[Pos] != u' ')
                ++Pos;
            Item.Text = Text.mid(Start, Pos - Start);
        }
        Out.push_back(std::move(Item));
    }
    return Out;
}

// Counts the leading lines two texts share.
int SharedLines(const QStringList& A, const QStringList& B)
{
    // Stops at the first line that differs, so {a, b, c} and {a, x} give 1.
    int N = 0;
    while (N < A.size() && N < B.size() && A[N] == B[N])
        ++N;
    return N;
}

// Caps quoted text in messages at 200 characters plus an ellipsis.
QString Shorten(const QString& Text)
{
    return Text.size() > 200 ? Text.left(200) + QStringLiteral("...") : Text;
}

} // namespace

QString DbFixtureValueText(const QVariant& Value)
{
    // This is the text form written into row lines; for every column type, DbFixtureValue must
    // read back what this returns.
    return DbValueText(Value);
}

// Parses one quoted row value as the column's type and throws on text that does not convert.
// Strings are returned unchanged.
QVariant DbFixtureValue(const QString& Text, QMetaType Type)
{
    bool Ok = true;
    QVariant Out;
    switch (Type.id()) {
    case QMetaType::QString: return Text;
    case QMetaType::QByteArray: {
        // fromHex skips characters that are not hex digits, so the bytes are encoded again and
        // compared without regard to case. This rejects text such as "zz" (which yields no bytes)
        // or "abc" (which comes back as "0abc").
        const QByteArray Hex = Text.toLatin1();
        const QByteArray Bytes = QByteArray::fromHex(Hex);
        if (Bytes.toHex().toUpper() != Hex.toUpper())
            Ok = false;
        Out = Bytes;
        break;
    }
    case QMetaType::QDateTime: {
        // Tries the space-separated form with milliseconds first, then ISO with milliseconds.
        QDateTime Value = QDateTime::fromString(Text, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        if (!Value.isValid())
            Value = QDateTime::fromString(Text, Qt::ISODateWithMs);
        Ok = Value.isValid();
        Out = Value;
        break;
    }
    case QMetaType::QDate: Out = QDate::fromString(Text, Qt::ISODate); Ok = Out.toDate().isValid(); break;
    case QMetaType::QTime: {
        QTime Value = QTime::fromString(Text, QStringLiteral("HH:mm:ss.zzz"));
        if (!Value.isValid())
            Value = QTime::fromString(Text, Qt::ISODate);
        Ok = Value.isValid();
        Out = Value;
        break;
    }
    case QMetaType::Bool:
        // Only the exact words True and False are accepted; "true" or "1" is an error.
        Ok = Text == QLatin1String("True") || Text == QLatin1String("False");
        Out = Text == QLatin1String("True");
        break;
    // Text that is not a number, or is out of range for the type, leaves Ok false and ends in the
    // exception below.
    case QMetaType::Int: Out = Text.toInt(&Ok); break;
    case QMetaType::UInt: Out = Text.toUInt(&Ok); break;
    case QMetaType::LongLong: Out = Text.toLongLong(&Ok); break;
    case QMetaType::ULongLong: Out = Text.toULongLong(&Ok); break;
    case QMetaType::Double: Out = Text.toDouble(&Ok); break;
    // Any other type is converted from the string through QVariant, and a failed conversion is an
    // error.
    default:
        Out = Text;
        if (!Out.convert(Type))
            Ok = false;
    }
    if (!Ok)
        throw EDbError(QStringLiteral("\"%1\" is not a value of type %2").arg(Shorten(Text), QString::fromLatin1(Type.name())));
    return Out;
}

void DbFixtureSet::LoadFile(const QString& Path)
{
    // Reads the whole file as UTF-8 and parses it with the path as the origin in messages.
    QFile File(Path);
    if (!File.open(QIODevice::ReadOnly))
        throw EDbError(QStringLiteral("Cannot read the fixture %1: %2").arg(Path, File.errorString()));
    Parse(QString::fromUtf8(File.readAll()), Path);
}

void DbFixtureSet::LoadFolder(const QString& Path)
{
    const QDir Folder(Path);
    if (!Folder.exists())
        throw EDbError(QStringLiteral("The fixture folder %1 does not exist").arg(Path));
    // Loads only regular *.fixture files, in name order. A later statement with the same text
    // replaces an earlier one, so the file that sorts last wins.
    const QStringList Files = Folder.entryList({QStringLiteral("*.fixture")}, QDir::Files, QDir::Name);
    for (const QString& Name : Files)
        LoadFile(Folder.filePath(Name));
}

void DbFixtureSet::Parse(const QString& Text, const QString& Origin)
{
    // Splits on LF and drops a trailing CR from each line, so files with LF and CR LF line ends
    // parse alike. Line numbers count from 1.
    const QStringList Lines = Text.split(u'\n');
    std::optional<DbFixtureStatement> Current;
    for (int Index = 0; Index < Lines.size(); ++Index) {
        const int LineNo = Index + 1;
        QString Line = Lines[Index];
        if (Line.endsWith(u'\r'))
            Line.chop(1);
        if (Line.isEmpty() || Line.startsWith(u'#'))
            continue;
        // A statement line opens a new entry, and opening one inside another is an error. Origin
        // keeps file:line for MissingMessage.
        if (Line == QLatin1String("statement")) {
            if (Current)
                Malformed(Origin, LineNo, QStringLiteral("\"statement\" before the \"end\" of the previous one"));
            Current.emplace();
            Current->Origin = QStringLiteral("%1:%2").arg(Origin).arg(LineNo);
            continue;
        }
        // Every other line that is not blank or a comment must fall between statement and end.
        if (!Current)
            Malformed(Origin, LineNo, QStringLiteral("\"%1\" outside a statement").arg(Shorten(Line)));
        if (Line == QLatin1String("end")) {
            Add(std::move(*Current));
            Current.reset();
        } else if (Line.startsWith(QLatin1String("sql: "))) {
            // sql: adds its text and CR LF, sql: on its own adds just CR LF, and sql+ adds a last
            // part with no line end. E.g. "sql: SELECT 1" then "sql+ FROM t" builds "SELECT
            // 1\r\nFROM t".
            Current->Sql += Line.mid(5) + LineEnd;
        } else if (Line == QLatin1String("sql:")) {
            Current->Sql += LineEnd;
        } else if (Line.startsWith(QLatin1String("sql+ "))) {
            Current->Sql += Line.mid(5);
        } else if (Line.startsWith(QLatin1String("sqlx+ "))) {
            // The text starts after the six-character prefix, and the null Until reads it to the
            // end of the line with escapes undone.
            qsizetype Pos = 6;
            bool Closed = false;
            Current->Sql += Unescape(Line, Pos, QChar(), Closed);
        } else if (Line.startsWith(QLatin1String("sqlx: "))) {
            qsizetype Pos = 6;
            bool Closed = false;
            Current->Sql += Unescape(Line, Pos, QChar(), Closed) + LineEnd;
        } else if (Line.startsWith(QLatin1String("column: "))) {
            // A column needs four or five tokens with a quoted name. The type is a Qt type name
            // looked up by QMetaType::fromName, e.g. QString or int. Length and precision use
            // toInt without a check, so a token that is not a number becomes 0.
            const std::vector<Token> Parts = Tokens(Line.mid(8), Origin, LineNo);
            if ((Parts.size() != 4 && Parts.size() != 5) || !Parts[0].Quoted)
                Malformed(Origin, LineNo,
                    QStringLiteral("a column needs a quoted name, a type, a length and a precision, and may have "
                                   "the driver's type code"));
            DbColumn Column;
            Column.Name = Parts[0].Text;
            Column.Type = QMetaType::fromName(Parts[1].Text.toLatin1());
            if (!Column.Type.isValid())
                Malformed(Origin, LineNo, QStringLiteral("unknown type %1").arg(Parts[1].Text));
            Column.Length = Parts[2].Text.toInt();
            Column.Precision = Parts[3].Text.toInt();
            // The optional fifth token, the driver's type code, is accepted only when it is
            // numeric.
            if (Parts.size() == 5) {
                bool Ok = false;
                Column.SqlType = Parts[4].Text.toInt(&Ok);
                if (!Ok)
                    Malformed(Origin, LineNo, QStringLiteral("the driver's type code %1 is not a number").arg(Parts[4].Text));
            }
            // Any column line marks the statement as returning rows, even when no row line
            // follows.
            Current->HasRows = true;
            Current->Columns.push_back(Column);
        } else if (Line.startsWith(QLatin1String("row:"))) {
            // The value count must equal the columns declared so far, so column lines must come
            // before row lines. "row:" with no values suits a result with no columns.
            const std::vector<Token> Parts = Tokens(Line.mid(4), Origin, LineNo);
            if (Parts.size() != Current->Columns.size())
                Malformed(Origin, LineNo,
                    QStringLiteral("%1 values for %2 columns").arg(Parts.size()).arg(Current->Columns.size()));
            std::vector<QVariant> Row;
            Row.reserve(Parts.size());
            for (size_t Col = 0; Col < Parts.size(); ++Col) {
                const QMetaType Type = Current->Columns[Col].Type;
                // An unquoted token must be NULL and becomes a null QVariant of the column's type,
                // the same form RecordRows stores.
                if (!Parts[Col].Quoted) {
                    if (Parts[Col].Text != QLatin1String("NULL"))
                        Malformed(Origin, LineNo, QStringLiteral("a value is neither quoted nor NULL"));
                    Row.emplace_back(Type, nullptr);
                    continue;
                }
                // A value that fails to convert is reported again with this file and line.
                try {
                    Row.push_back(DbFixtureValue(Parts[Col].Text, Type));
                } catch (const EDbError& Error) {
                    Malformed(Origin, LineNo, Error.Message());
                }
            }
            Current->Rows.push_back(std::move(Row));
        } else if (Line.startsWith(QLatin1String("affected: "))) {
            bool Ok = false;
            // The count must parse as an int.
            Current->RowsAffected = Line.mid(10).toInt(&Ok);
            if (!Ok)
                Malformed(Origin, LineNo, QStringLiteral("the affected row count is not a number"));
        } else if (Line.startsWith(QLatin1String("fetch-error: "))) {
            const std::vector<Token> Parts = Tokens(Line.mid(13), Origin, LineNo);
            bool Ok = false;
            // With a token count other than two, Row is -1 and Ok is false, so the check rejects
            // the line before Parts[1] is read.
            const int Row = Parts.size() == 2 ? Parts[0].Text.toInt(&Ok) : -1;
            if (!Ok || Row < 0 || !Parts[1].Quoted)
                Malformed(Origin, LineNo, QStringLiteral("a fetch error needs a row number and a quoted message"));
            Current->FailingRow = Row;
            Current->FetchError = Parts[1].Text;
        } else if (Line.startsWith(QLatin1String("error: "))) {
            const std::vector<Token> Parts = Tokens(Line.mid(7), Origin, LineNo);
            // Needs a SQLSTATE, a native code and a quoted message. The SQLSTATE is stored as
            // written, and the native code goes through an unchecked toInt, so text that is not a
            // number becomes 0.
            if (Parts.size() != 3 || !Parts[2].Quoted)
                Malformed(Origin, LineNo, QStringLiteral("an error needs a SQLSTATE, a native code and a quoted message"));
            Current->Fails = true;
            Current->SqlState = Parts[0].Text;
            Current->NativeCode = Parts[1].Text.toInt();
            Current->ErrorText = Parts[2].Text;
        } else {
            Malformed(Origin, LineNo, QStringLiteral("unknown line \"%1\"").arg(Shorten(Line)));
        }
    }
    // Text that ends inside a statement is reported at the last line number.
    if (Current)
        Malformed(Origin, static_cast<int>(Lines.size()), QStringLiteral("the last statement has no \"end\""));
}

void DbFixtureSet::Add(DbFixtureStatement Statement)
{
    // The key is the exact SQL text, CR LF included, so a statement that differs only in
    // whitespace or line ends finds no fixture.
    QString Key = Statement.Sql;
    FStatements[Key] = std::move(Statement);
}

// Returns null unless the exact text is loaded.
const DbFixtureStatement* DbFixtureSet::Find(const QString& Sql) const
{
    const auto Found = FStatements.find(Sql);
    return Found == FStatements.end() ? nullptr : &Found->second;
}

QString DbFixtureSet::MissingMessage(const QString& Sql) const
{
    QString Message = QStringLiteral("No fixture answers the statement:\n%1").arg(Sql);
    const QStringList Wanted = Sql.split(LineEnd);
    const DbFixtureStatement* Nearest = nullptr;
    int Best = -1;
    for (const auto& [Key, Statement] : FStatements) {
        const int Shared = SharedLines(Wanted, Key.split(LineEnd));
        if (Shared > Best) {
            Best = Shared;
            Nearest = &Statement;
        }
    }
    // With no fixtures loaded the loop never runs and Nearest stays null.
    if (!Nearest)
        return Message + QStringLiteral("\n(no fixtures are loaded)");
    const QStringList Theirs = Nearest->Sql.split(LineEnd);
    // A line past the end of either text prints as "(no line)", e.g. when the statement is a
    // leading part of the fixture.
    const auto LineText = [](const QStringList& Lines, int At) {
        return At < Lines.size() ? QStringLiteral("\"%1\"").arg(Shorten(Lines[At])) : QStringLiteral("(no line)");
    };
    return Message
        + QStringLiteral("\nThe nearest fixture (%1) differs at line %2:\n  fixture:   %3\n  statement: %4")
              .arg(Nearest->Origin)
              .arg(Best + 1)
              .arg(LineText(Theirs, Best), LineText(Wanted, Best));
}

// Writes one statement in the form Parse reads. The SQL is split on CR LF: each part but the last
// becomes sql: (or a bare sql: when empty), and the last becomes sql+ with no line end. The last
// part is skipped when empty, which means the text ended in CR LF. Parts that still hold a lone CR
// or LF are written escaped as sqlx: or sqlx+. E.g. "SELECT 1\r\nFROM t\r\n" gives "sql: SELECT 1"
// and "sql: FROM t".
QString DbFixtureSet::Format(const DbFixtureStatement& Statement)
{
    QString Out = QStringLiteral("statement\n");
    const QStringList Lines = Statement.Sql.split(LineEnd);
    for (int Index = 0; Index < Lines.size(); ++Index) {
        const QString& Line = Lines[Index];
        const bool Last = Index == Lines.size() - 1;
        if (Last && Line.isEmpty())
            break;
        const bool Bare = Line.contains(u'\r') || Line.contains(u'\n');
        if (Last)
            Out += (Bare ? QStringLiteral("sqlx+ ") + Escape(Line) : QStringLiteral("sql+ ") + Line) + u'\n';
        else if (Line.contains(u'\r') || Line.contains(u'\n'))
            Out += QStringLiteral("sqlx: ") + Escape(Line) + u'\n';
        else
            Out += (Line.isEmpty() ? QStringLiteral("sql:") : QStringLiteral("sql: ") + Line) + u'\n';
    }
    // A failure writes only its error line. An empty SQLSTATE is written as "-" so that the line
    // keeps its three tokens.
    if (Statement.Fails) {
        Out += QStringLiteral("error: %1 %2 \"%3\"\n")
                   .arg(Statement.SqlState.isEmpty() ? QStringLiteral("-") : Statement.SqlState)
                   .arg(Statement.NativeCode)
                   .arg(Escape(Statement.ErrorText));
    } else if (Statement.HasRows) {
        // Each column writes the Qt type name that Parse looks up again; a driver type code of 0
        // is left off.
        for (const DbColumn& Column : Statement.Columns) {
            Out += QStringLiteral("column: \"%1\" %2 %3 %4")
                       .arg(Escape(Column.Name), QString::fromLatin1(Column.Type.name()))
                       .arg(Column.Length)
                       .arg(Column.Precision);
            if (Column.SqlType != 0)
                Out += u' ' + QString::number(Column.SqlType);
            Out += u'\n';
        }
        for (const std::vector<QVariant>& Row : Statement.Rows) {
            Out += QStringLiteral("row:");
            for (const QVariant& Value : Row) {
                // Nulls are written as a bare NULL and every other value is quoted and escaped, so
                // a text value "NULL" stays distinct from a null.
                if (Value.isNull())
                    Out += QStringLiteral(" NULL");
                else
                    Out += QStringLiteral(" \"") + Escape(DbFixtureValueText(Value)) + u'"';
            }
            Out += u'\n';
        }
    } else {
        // A statement with neither rows nor a failure keeps only its affected count, -1 when it is
        // unknown.
        Out += QStringLiteral("affected: %1\n").arg(Statement.RowsAffected);
    }
    Out += QStringLiteral("end\n");
    return Out;
}

void DbFixtureSet::Append(const QString& Path, const DbFixtureStatement& Statement)
{
    // Opens in append mode on each call, so each recorded statement lands after the previous ones.
    // A short write or a failed flush throws.
    QFile File(Path);
    if (!File.open(QIODevice::WriteOnly | QIODevice::Append))
        throw EDbError(QStringLiteral("Cannot write the fixture %1: %2").arg(Path, File.errorString()));
    const QByteArray Data = Format(Statement).toUtf8();
    if (File.write(Data) != Data.size() || !File.flush())
        throw EDbError(QStringLiteral("Cannot write the fixture %1: %2").arg(Path, File.errorString()));
}
