/*
 * Checks the text helpers behind the schema details editor, each by feeding literal input and
 * comparing with literal expected output. They cover unquoting a pasted string constant written
 * with #$D#$A-style character codes, picking how an imported file is shown from its extension, and
 * formatting bytes as a hex literal with line breaks. They also cover breaking XML between tags,
 * decoding a file by its byte order mark, and finding the dotted name before the caret and its
 * completion candidates. Loops print the failing input with the mismatch so the failing case is
 * named.
 */
#include "ui/schema/details_completion_names.h"
#include "ui/schema/details_import_text.h"
#include "ui/schema/details_paste_text.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace details_editor_texts_test {

namespace {

// The pasted form joins quoted pieces with #$D#$A or #9 codes, and a doubled quote inside a piece
// stands for one quote. The cases expect #$D#$A to become the given break "\n" and #9 to become
// two spaces. Text that is not wholly such a constant, a lone quote and empty text come back
// unchanged.
TEST(DetailsPasteText, OnlyAQuotedConstantIsUnquoted)
{
    struct Case {
        const char* Pasted;
        const char* Expected;
    };
    const Case cases[] = {
        {"'select *'#$D#$A'from t'", "select *\nfrom t"},
        {"'a'#$D#$A'b'#$D#$A''", "a\nb\n"},
        {"'it''s'#9'x'", "it's  x"},
        {"'x'''#$D#$A'y'", "x'\ny"},
        // SQL holding quoted names stays as pasted.
        {"select * from t where n = 'O''Brien'", "select * from t where n = 'O''Brien'"},
        {"'O''Brien' and more", "'O''Brien' and more"},
        {"'", "'"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UnquotePastedText(QString::fromUtf8(c.Pasted), QStringLiteral("\n")), QString::fromUtf8(c.Expected))
            << c.Pasted;
    }
}

// Only the lowercased extension decides. "XML" gives ikXml; "sql", "TXT" and no extension give
// ikText; "dir.d/noext" shows that a dot in a folder name is not taken as an extension. Any other
// extension, even "sqlx", gives ikHex.
TEST(DetailsImportText, KindFollowsTheLowerCasedExtension)
{
    EXPECT_EQ(ImportKindOf(QStringLiteral("/tmp/a.XML")), TImportKind::ikXml);
    for (const char* name : {"/tmp/a.sql", "/tmp/a.TXT", "/tmp/noext", "/tmp/dir.d/noext"}) {
        EXPECT_EQ(ImportKindOf(QString::fromUtf8(name)), TImportKind::ikText) << name;
    }
    for (const char* name : {"/tmp/a.bin", "/tmp/a.sqlx", "/tmp/a.png"}) {
        EXPECT_EQ(ImportKindOf(QString::fromUtf8(name)), TImportKind::ikHex) << name;
    }
}

// With kHexLineWidth, 127 bytes give "0x", 254 uppercase digits and a trailing break. 128 bytes
// put the last byte's "AB" after that break. Each byte is zero-padded to two digits (0x00 gives
// "00"), and empty input gives just "0x".
TEST(DetailsImportText, HexLiteralBreaksAfterEvery127Bytes)
{
    const QString pairs127 = QString(QStringLiteral("AB")).repeated(127);
    EXPECT_EQ(HexLiteral(QByteArray(127, '\xAB'), kHexLineWidth, QStringLiteral("\n")),
              QStringLiteral("0x") + pairs127 + QStringLiteral("\n"));
    EXPECT_EQ(HexLiteral(QByteArray(128, '\xAB'), kHexLineWidth, QStringLiteral("\n")),
              QStringLiteral("0x") + pairs127 + QStringLiteral("\nAB"));
    EXPECT_EQ(HexLiteral(QByteArray("\x00\x0f\xf0", 3), kHexLineWidth, QStringLiteral("\n")),
              QStringLiteral("0x000FF0"));
    EXPECT_EQ(HexLiteral(QByteArray(), kHexLineWidth, QStringLiteral("\n")), QStringLiteral("0x"));
}

// A break goes between each adjacent closing and opening tag; text inside an element is left as
// is.
TEST(DetailsImportText, XmlGetsALineBreakBetweenTags)
{
    EXPECT_EQ(XmlWithLineBreaks(QStringLiteral("<a><b>x</b><c/></a>"), QStringLiteral("\n")),
              QStringLiteral("<a>\n<b>x</b>\n<c/>\n</a>"));
}

// Three files hold the same text: UTF-16 after an FF FE mark, UTF-8 after an EF BB BF mark, and
// UTF-8 with no mark, and each must decode back to it. A missing file gives a message rather than
// empty text: "Cannot load file" and a break, followed by more text.
TEST(DetailsImportText, FileTextDecodesByItsByteOrderMark)
{
    QTemporaryDir folder;
    // Returns the file's full path for LoadFileText; an open failure is recorded as a test
    // failure, but the write and return still happen.
    const auto write = [&folder](const char* Name, const QByteArray& Bytes) {
        QFile file(folder.filePath(QString::fromUtf8(Name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Bytes);
        return file.fileName();
    };
    const QString text = QStringLiteral("Größe ✓");
    QByteArray utf16("\xFF\xFE", 2);
    utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    EXPECT_EQ(LoadFileText(write("le.sql", utf16), false, 0, QStringLiteral("\n")), text);
    EXPECT_EQ(LoadFileText(write("bom8.sql", "\xEF\xBB\xBF" + text.toUtf8()), false, 0, QStringLiteral("\n")), text);
    EXPECT_EQ(LoadFileText(write("plain.sql", text.toUtf8()), false, 0, QStringLiteral("\n")), text);
    const QString missing = LoadFileText(folder.filePath(QStringLiteral("none.sql")), false, 0, QStringLiteral("\n"));
    EXPECT_TRUE(missing.startsWith(QStringLiteral("Cannot load file\n"))) << missing.toStdString();
    EXPECT_GT(missing.size(), QStringLiteral("Cannot load file\n").size());
}

// The token runs back from the line's end over names, dots and bracketed names that hold spaces. A
// comma or space ends it, so a trailing space or a closing quoted string gives an empty token.
TEST(DetailsCompletionNames, PrevTokenIsTheDottedNameBeforeTheCaret)
{
    struct Case {
        const char* Line;
        const char* Expected;
    };
    const Case cases[] = {
        {"select * from dbo.", "dbo."},
        {"select * from dbo.Cu", "dbo.Cu"},
        {"select * from [Sales Data].Or", "[Sales Data].Or"},
        {"select x,dbo.Or", "dbo.Or"},
        {"select * from ", ""},
        {"where n = 'a b'", ""},
        {"Orders", "Orders"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetPrevToken(QString::fromUtf8(c.Line)), QString::fromUtf8(c.Expected)) << c.Line;
    }
}

// MemberCompletionList matches the prefix against the whole part before the dot, ignoring letter
// case and square brackets, and returns the parts after it in list order. "dbox.Other" shows a
// longer owner name does not match, and an empty prefix gives nothing. EntriesStartingWith returns
// whole entries that begin with the text, case ignored.
TEST(DetailsCompletionNames, MembersOfAPrefixIgnoreCaseAndQuotes)
{
    const QStringList names{QStringLiteral("dbo.Orders"), QStringLiteral("dbo.Lines"), QStringLiteral("sales.Orders"),
                            QStringLiteral("dbox.Other")};
    EXPECT_EQ(MemberCompletionList(names, QStringLiteral("DBO")),
              (QStringList{QStringLiteral("Orders"), QStringLiteral("Lines")}));
    EXPECT_EQ(MemberCompletionList(names, QStringLiteral("[sales]")), QStringList{QStringLiteral("Orders")});
    EXPECT_TRUE(MemberCompletionList(names, QString()).isEmpty());
    EXPECT_EQ(EntriesStartingWith(names, QStringLiteral("DBO.l")), QStringList{QStringLiteral("dbo.Lines")});
}

} // namespace

} // namespace details_editor_texts_test
