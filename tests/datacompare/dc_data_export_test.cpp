/*
 * Tests the export of a compared table's rows to files. A fixture writes five test rows to a
 * temporary table, opens it read-only and resets the export options to factory defaults. Each test
 * then sets the format, qualifier, delimiters or null text before it calls ExportData or
 * ExportDataSideMode. Output bytes are checked against golden fixture texts re-encoded for the
 * output format, so one UTF-8 golden serves several encodings. A local UTF-7 decoder reads back
 * UTF-7 output and also checks the encoder's test vectors in the other direction.
 */
#include "datacompare/dc_data.h"

#include "datacompare/dc_test_support.h"
#include "project/options/data_export_options.h"
#include "project/options/export_encoding.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>

namespace dc_data_export_test {

namespace {

QByteArray Double(double Value)
{
    // Copies the double's eight bytes in host byte order, the raw form a float cell holds;
    // Qt::Uninitialized skips zero-filling because memcpy overwrites every byte.
    QByteArray bytes(8, Qt::Uninitialized);
    std::memcpy(bytes.data(), &Value, 8);
    return bytes;
}

TZarvoData Price(double Value)
{
    // A float price cell built from those raw bytes; a value such as 1.5 is exact in binary, and
    // the HTML test expects the text 1.5.
    return BytesCell(vkFloat, Double(Value), 8, 255);
}

// One row of each kind; the different row's halves hold a hostile text and
// one with the single quote.
std::vector<TTestRow> ExportRows()
{
    // One null float cell, used for the row of status 1, which the append test expects to see
    // written as (Null).
    TZarvoData nullPrice = NullCell(vkFloat);
    return {
        // The SQL Server reader keeps 8-bit text as UTF-8.
        {0, {Int32Cell(1), TextCell("caf\xC3\xA9"), Price(1.5)}},
        {1, {Int32Cell(2), TextCell("say \"hi\""), nullPrice}},
        {3, {Int32Cell(3), TextCell("<script>alert(1)</script>"), Price(2.5)}},
        {4, {Int32Cell(3), TextCell("it's"), Price(3.5)}},
        {2, {Int32Cell(4), NullCell(vkString), Price(4.5)}},
    };
}

// Builds a header entry: Position becomes OriginalPos, Hint the type hint, and Key marks an index
// column.
THeadEntry Column(const char* Caption, int Position, const char* Hint, bool Key = false)
{
    THeadEntry entry{QString::fromUtf8(Caption), {}};
    entry.Info.OriginalPos = Position;
    entry.Info.HintVal = QString::fromUtf8(Hint);
    entry.Info.IsIndex = Key;
    return entry;
}

// The row view's standard layout: check box, side and status, then the data.
THeadInfoList StandardHeader()
{
    // The caption Price & Tax holds an ampersand, so the HTML golden shows whether captions are
    // entity-encoded as well as cells.
    return {Column("", 0, ""),
            Column("Side", 1, ""),
            Column("Status", 2, ""),
            Column("ID", 3, "ID: int", true),
            Column("Name", 4, "Name: varchar(20)"),
            Column("Price & Tax", 5, "Price & Tax : float")};
}

// Side by side: check box and status, then each column's source and target.
THeadInfoList SideHeader()
{
    // Only the two ID columns are keys, marked in both their source and their target entry.
    return {Column("", 0, ""),
            Column("Status", 1, ""),
            Column("ID", 2, "ID: int", true),
            Column("ID (Target)", 3, "ID: int", true),
            Column("Name", 4, ""),
            Column("Name (Target)", 5, ""),
            Column("Price & Tax", 6, ""),
            Column("Price & Tax (Target)", 7, "")};
}

QString FixtureText(const QString& Name)
{
    // Goldens are read as UTF-8 text so that each test can re-encode them for the format under
    // test; SQLQRX_TEST_FIXTURES is a macro giving the fixture root.
    return QString::fromUtf8(FileBytes(QStringLiteral(SQLQRX_TEST_FIXTURES "/datacompare/") + Name));
}

class ExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The table is opened read-only because the export only reads rows; ASSERT stops the test
        // if the file cannot be opened.
        ASSERT_TRUE(FData.Open(WriteTestTable(FDir.path(), ExportRows()), true));
        // Each test starts from factory defaults, so any field a test leaves unset, such as NullAs
        // in the append test, keeps its default value.
        FOptions.SetFactoryDefaults();
    }

    // Declared before FData, so it is built first and destroyed last, and the table files are
    // closed before the directory is removed.
    QTemporaryDir FDir;
    TDC_Data FData;
    TBaseDataExportOptions FOptions;
};

// A UTF-7 decoder of our own, to read back what the export wrote.
QString DecodeUtf7(const QByteArray& Bytes)
{
    QString text;
    qsizetype i = 0;
    while (i < Bytes.size()) {
        // Any byte outside a '+' sequence is a direct character, one byte to one Latin-1
        // character.
        if (Bytes[i] != '+') {
            text += QLatin1Char(Bytes[i++]);
            continue;
        }
        qsizetype end = i + 1;
        // The run holds only base-64 characters: letters, digits, '+' and '/'; it stops at '-' or
        // at any other byte.
        while (end < Bytes.size() && (std::isalnum(static_cast<unsigned char>(Bytes[end])) || Bytes[end] == '+' ||
                                      Bytes[end] == '/')) {
            ++end;
        }
        // An empty run is the escape for a literal plus: in "1 +- 1", i stops on '+', end stays at
        // i+1, '+' is appended, and the '-' is skipped below.
        if (end == i + 1) {
            text += u'+';
        } else {
            const QByteArray units = QByteArray::fromBase64(Bytes.mid(i + 1, end - i - 1));
            // Byte pairs are joined big-endian into UTF-16 code units; an odd trailing byte is
            // dropped, and a surrogate pair arrives as two units in a row.
            for (qsizetype u = 0; u + 1 < units.size(); u += 2) {
                text += QChar(static_cast<char16_t>((static_cast<unsigned char>(units[u]) << 8) |
                                                    static_cast<unsigned char>(units[u + 1])));
            }
        }
        // A '-' that closes a run is consumed; any other byte after the run is read as a direct
        // character on the next pass.
        i = end < Bytes.size() && Bytes[end] == '-' ? end + 1 : end;
    }
    return text;
}

// Expected maps the UTF-8 golden text to the bytes that the given OutputFormat should write.
struct FormatCase {
    const char* Label;
    int OutputFormat;
    std::function<QByteArray(const QString&)> Expected;
};

// Lets gtest show only the label of a parameter, because the struct holds a std::function.
void PrintTo(const FormatCase& Case, std::ostream* Out)
{
    *Out << Case.Label;
}

class ExportFormatTest : public ExportTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(ExportFormatTest, WritesTheRowsInTheFormat)
{
    // TextQualifier 1 together with type names in the header gives the layout of the double-quote
    // golden.
    FOptions.TextQualifier = 1;
    FOptions.AddTypeToHeader = true;
    FOptions.OutputFormat = GetParam().OutputFormat;
    const THeadInfoList header = StandardHeader();
    QString file = FDir.filePath(QStringLiteral("rows.txt"));

    // Five rows are written: every entry of every kind, with each half of the difference on its
    // own line.
    EXPECT_EQ(FData.ExportData(file, 0, 0, &header, &FOptions, false, false), 5);
    EXPECT_EQ(FData.ExportError(), QString());
    // The export replaces the .txt extension with .csv and hands the final path back through file.
    EXPECT_EQ(file, FDir.filePath(QStringLiteral("rows.csv")));
    EXPECT_EQ(FileBytes(file), GetParam().Expected(FixtureText(QStringLiteral("export_double_quote.csv"))));
}

QByteArray Encoded(QStringConverter::Encoding Encoding, const QString& Text)
{
    // With WriteBom, the expected UTF-8 and UTF-16 files start with a byte order mark.
    QStringEncoder encoder(Encoding, QStringConverter::Flag::WriteBom);
    return encoder.encode(Text);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, ExportFormatTest,
    ::testing::Values(
        FormatCase{"Utf16LE", 0, [](const QString& T) { return Encoded(QStringConverter::Utf16LE, T); }},
        FormatCase{"Ascii", 1,
                   [](const QString& T) { return QString(T).replace(QChar(0xE9), u'?').toLatin1(); }},
        FormatCase{"Utf8", 2, [](const QString& T) { return Encoded(QStringConverter::Utf8, T); }},
        FormatCase{"Utf16BE", 4, [](const QString& T) { return Encoded(QStringConverter::Utf16BE, T); }}),
    [](const ::testing::TestParamInfo<FormatCase>& Info) { return std::string(Info.param.Label); });

TEST_F(ExportTest, WritesUtf7ThatReadsBack)
{
    FOptions.TextQualifier = 1;
    FOptions.AddTypeToHeader = true;
    FOptions.OutputFormat = 3;
    const THeadInfoList header = StandardHeader();
    // A name with no extension; the test reads the file back under that same name.
    QString file = FDir.filePath(QStringLiteral("rows"));

    EXPECT_EQ(FData.ExportData(file, 0, 0, &header, &FOptions, false, false), 5);
    const QByteArray bytes = FileBytes(file);
    // UTF-7 output is pure 7-bit text, so every byte must be below 128.
    for (const char byte : bytes) {
        EXPECT_LT(static_cast<unsigned char>(byte), 128);
    }
    EXPECT_EQ(DecodeUtf7(bytes), FixtureText(QStringLiteral("export_double_quote.csv")));
}

struct Utf7Case {
    QString Text;
    QByteArray Bytes;
};

class Utf7VectorTest : public ::testing::TestWithParam<Utf7Case> {};

TEST_P(Utf7VectorTest, EncodesAsTheRfcAllows)
{
    // Checked in both directions: the encoder must produce exactly the vector, and the local
    // decoder must read the vector back to the text.
    EXPECT_EQ(EncodeExportText(GetParam().Text, TExportEncoding::Utf7), GetParam().Bytes);
    EXPECT_EQ(DecodeUtf7(GetParam().Bytes), GetParam().Text);
}

// Direct characters stay as they are, "+" becomes "+-", everything else is a
// base-64 run of UTF-16 big-endian closed by "-".
INSTANTIATE_TEST_SUITE_P(Vectors, Utf7VectorTest,
                         ::testing::Values(Utf7Case{QStringLiteral("Hi Mom -\u263A-!"), "Hi Mom -+Jjo--+ACE-"},
                                           Utf7Case{QStringLiteral("A\u2262\u0391."), "A+ImIDkQ-."},
                                           Utf7Case{QStringLiteral("\u65E5\u672C\u8A9E"), "+ZeVnLIqe-"},
                                           Utf7Case{QStringLiteral("1 + 1"), "1 +- 1"},
                                           Utf7Case{QStringLiteral("~\\"), "+AH4AXA-"},
                                           Utf7Case{QString::fromUtf8("\xF0\x9F\x98\x80"), "+2D3eAA-"},
                                           Utf7Case{QStringLiteral("caf\u00E9"), "caf+AOk-"},
                                           Utf7Case{QString(), ""}));

TEST_F(ExportTest, DoublesTheSingleQuoteAndWritesEmptyNulls)
{
    // TextQualifier 2, ColumnDelimiter 1 and RowDelimiter 2 select the layout held by the
    // single-quote golden, with the NullAs text in place of nulls.
    FOptions.TextQualifier = 2;
    FOptions.NullAs = QStringLiteral("{empty}");
    FOptions.ColumnDelimiter = 1;
    FOptions.RowDelimiter = 2;
    FOptions.OutputFormat = 2;
    const THeadInfoList header = StandardHeader();
    QString file = FDir.filePath(QStringLiteral("rows.csv"));

    EXPECT_EQ(FData.ExportData(file, 0, 0, &header, &FOptions, false, false), 5);
    EXPECT_EQ(FileBytes(file), Encoded(QStringConverter::Utf8, FixtureText(QStringLiteral("export_single_quote.csv"))));
}

struct SideCase {
    const char* Label;
    int DType;
    int Style;
    const char* Golden;
    qint64 Rows;
};

void PrintTo(const SideCase& Case, std::ostream* Out)
{
    *Out << Case.Label;
}

class SideExportTest : public ExportTest, public ::testing::WithParamInterface<SideCase> {};

TEST_P(SideExportTest, WritesEachKeyOnceAndEachDifferenceOnOneLine)
{
    FOptions.NullAs = QStringLiteral("{empty}");
    FOptions.OutputFormat = 2;
    const THeadInfoList header = SideHeader();
    QString file = FDir.filePath(QStringLiteral("rows"));

    // The two halves of the difference, both keyed 3, share one line, so all five entries give 4
    // lines, and DType 3, differences only, gives 1.
    EXPECT_EQ(FData.ExportDataSideMode(file, GetParam().DType, GetParam().Style, &header, &FOptions, false, false),
              GetParam().Rows);
    EXPECT_EQ(FileBytes(file), Encoded(QStringConverter::Utf8, FixtureText(QString::fromLatin1(GetParam().Golden))));
    // After the side-mode export, SideMode and RestrictToType are back to false.
    EXPECT_FALSE(FData.SideMode);
    EXPECT_FALSE(FData.RestrictToType);
}

INSTANTIATE_TEST_SUITE_P(Layouts, SideExportTest,
                         ::testing::Values(SideCase{"EveryRow", 0, 0, "export_side.csv", 4},
                                           SideCase{"Different", 3, 0, "export_side_different.csv", 1},
                                           SideCase{"Html", 0, 2, "export_side.html", 4}),
                         [](const ::testing::TestParamInfo<SideCase>& Info) { return std::string(Info.param.Label); });

TEST_F(ExportTest, EncodesEveryHtmlCellAndCaption)
{
    FOptions.OutputFormat = 2;
    FOptions.TextQualifier = 1;
    const THeadInfoList header = StandardHeader();
    QString file = FDir.filePath(QStringLiteral("rows.csv"));

    // Style 2 writes HTML and renames rows.csv to rows.html.
    EXPECT_EQ(FData.ExportData(file, 0, 2, &header, &FOptions, false, false), 5);
    EXPECT_EQ(file, FDir.filePath(QStringLiteral("rows.html")));
    EXPECT_EQ(FileBytes(file), Encoded(QStringConverter::Utf8, FixtureText(QStringLiteral("export_standard.html"))));
}

// A value read from a server may hold a NUL: the cell keeps what follows it,
// and both quotes are entities so the text is safe in any attribute too.
TEST(HtmlExportTest, KeepsBothSidesOfANulInACell)
{
    QTemporaryDir dir;
    TDC_Data data;
    // The length 14 is passed so that the array keeps the embedded NUL and the text after it; a
    // bare literal would stop at the NUL.
    const std::vector<TTestRow> rows{{0, {Int32Cell(7), TextCell(QByteArray("say \"hi\"\0it's", 14)), Price(1.5)}}};
    ASSERT_TRUE(data.Open(WriteTestTable(dir.path(), rows), true));
    TBaseDataExportOptions options;
    options.SetFactoryDefaults();
    options.OutputFormat = 2;
    const THeadInfoList header = StandardHeader();
    QString file = dir.filePath(QStringLiteral("rows.html"));

    EXPECT_EQ(data.ExportData(file, 0, 2, &header, &options, false, false), 1);
    // The NUL is dropped but the text on both sides of it stays, with the double quote written as
    // &quot; and the single quote as &#39;.
    EXPECT_TRUE(FileBytes(file).contains("<td>7</td><td>say &quot;hi&quot;it&#39;s</td><td>1.5</td>"));
}

TEST_F(ExportTest, AppendsRowsWithoutHeaderOrPreamble)
{
    FOptions.OutputFormat = 2;
    const THeadInfoList header = StandardHeader();
    QString file = FDir.filePath(QStringLiteral("rows.csv"));
    // The file is created first with one line, which the export must keep.
    QFile existing(file);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("before\r\n");
    existing.close();

    // Kind 1 picks the single status-1 row, ID 2, and with the true flag that row follows the
    // existing content with no header; the factory null text shows as (Null).
    EXPECT_EQ(FData.ExportData(file, 1, 0, &header, &FOptions, true, false), 1);
    EXPECT_EQ(FileBytes(file), QByteArray("before\r\n2,say \"hi\",(Null)\r\n"));
}

TEST_F(ExportTest, AFailedExportLeavesTheMessage)
{
    const THeadInfoList header = StandardHeader();
    // The subfolder "missing" does not exist, so the file cannot be created.
    QString file = FDir.filePath(QStringLiteral("missing/rows.csv"));

    // A failure returns 0 rows, leaves a message in ExportError and turns export mode off.
    EXPECT_EQ(FData.ExportData(file, 0, 0, &header, &FOptions, false, false), 0);
    EXPECT_FALSE(FData.ExportError().isEmpty());
    EXPECT_FALSE(FData.IsExportMode());
}

} // namespace

}  // namespace dc_data_export_test
