/*
 * Supplies the shared pieces of the SQL Server script tests: a fixed list of identifiers that try
 * to break out of their quoting, a fixture that owns the schemas, options, settings and model
 * objects of one test, a join of a script's five text lists, and a comparison of text against
 * golden files. The fixture installs its own system settings as the global ones for its whole life
 * and puts the earlier ones back when it is destroyed. Schema and Object hand out raw pointers
 * whose owners stay in the fixture, so those pointers stay valid until the fixture goes.
 * MatchesGolden reads the expected text through GoldenText and, on a difference, reports only a
 * window around the first differing character.
 */
#include "sql_script_harness.h"

#include "model/sqlserver/sql_schema.h"
#include "project/options/compare_options.h"
#include "project/options/script_options.h"

#include <QFile>

#include <stdexcept>

// Built once and returned by const reference, so every test walks the same entries in the same
// order; each entry is label, name, whether it carries the sentinel, and whether scripts refuse
// it.
const std::vector<THostileName>& HostileNames()
{
    // A function-local static initialised by an immediately called lambda, so the list is made on
    // first use only, and that initialisation is thread-safe under C++11 rules.
    static const std::vector<THostileName> names = [] {
        const QString s = HostileSentinel;
        // Pads with 'L' so that the whole name, sentinel included, is exactly 128 characters: with
        // the 11-character sentinel that is 117 'L's followed by the sentinel.
        QString longName = QString(128 - s.size(), u'L') + s;
        // U+1D518 U+1D52B: letters outside the 16-bit range (surrogate pairs).
        const QString wide = QString::fromUtf8("\xF0\x9D\x94\x98\xF0\x9D\x94\xAB");
        // Only Reserved and BatchWord lack the sentinel, because appending it would stop them
        // being the bare word they test; only BatchRow, which holds a line that is just GO, is
        // marked refused.
        return std::vector<THostileName>{
            {"Quote", QStringLiteral("O'Brien") + s, true, false},
            {"ClosingBracket", QStringLiteral("a]b") + s, true, false},
            {"Bracketed", QStringLiteral("[x]") + s, true, false},
            {"CommentEnd", QStringLiteral("x*/y") + s, true, false},
            {"LineComment", QStringLiteral("a--b") + s, true, false},
            {"Dotted", QStringLiteral("dbo.x") + s, true, false},
            {"DoubleQuotedBlank", QStringLiteral("\"a b\"") + s, true, false},
            {"Reserved", QStringLiteral("select"), false, false},
            {"BatchWord", QStringLiteral("GO"), false, false},
            {"BatchRow", QStringLiteral("a\r\nGO\r\n") + s, true, true},
            {"FormatDirectives", QStringLiteral("%s%d") + s, true, false},
            {"Long", longName, true, false},
            {"NonAscii", QString::fromUtf8("\xC3\x9C\x62\xC3\xA9r\xE5\x90\x8D") + s, true, false},
            {"Astral", wide + s, true, false},
        };
    }();
    return names;
}

// FPreviousSettings takes the global settings as they stand before this fixture replaces them, so
// the destructor can restore exactly that pointer.
TSqlScriptFixture::TSqlScriptFixture()
    : FSettings(std::make_unique<TSystemSettings>()), FPreviousSettings(GlobalSystemSettings())
{
    // Selects the SQL Server compare options type, which ScriptOptions and CompareOptions then
    // cast down to.
    FOptions.SetOptionsType(otSSComp);
    // From here on, code that reads the global settings sees this fixture's own object, and
    // Settings() changes made by a test reach it.
    SetGlobalSystemSettings(FSettings.get());
}

// The destructor body runs before members are destroyed, so the global pointer is switched back
// while FSettings still exists and never points at freed settings.
TSqlScriptFixture::~TSqlScriptFixture()
{
    SetGlobalSystemSettings(FPreviousSettings);
}

// Each call makes a new schema, even for a level already made; earlier ones stay owned by the
// fixture.
TSQLSvrBaseSchema* TSqlScriptFixture::Schema(int Level, const QString& DatabaseName)
{
    std::unique_ptr<TSQLSvrBaseSchema> schema;
    // 2006 gives the Azure schema and 2013 the Azure 12 schema; every other listed level gives the
    // schema class of that year.
    switch (Level) {
    case 2000:
        schema = std::make_unique<TSQL2000Schema>();
        break;
    case 2005:
        schema = std::make_unique<TSQL2005Schema>();
        break;
    case 2006:
        schema = std::make_unique<TSQLAzureSchema>();
        break;
    case 2008:
        schema = std::make_unique<TSQL2008Schema>();
        break;
    case 2012:
        schema = std::make_unique<TSQL2012Schema>();
        break;
    case 2013:
        schema = std::make_unique<TSQLAzure12Schema>();
        break;
    case 2014:
        schema = std::make_unique<TSQL2014Schema>();
        break;
    case 2016:
        schema = std::make_unique<TSQL2016Schema>();
        break;
    case 2017:
        schema = std::make_unique<TSQL2017Schema>();
        break;
    case 2019:
        schema = std::make_unique<TSQL2019Schema>();
        break;
    default:
        // Any level outside the listed ten throws before any schema is stored.
        throw std::invalid_argument("no SQL Server schema of that level");
    }
    // The name is set while the unique_ptr still owns the schema, so a throw here cannot leak it.
    schema->DatabaseName = DatabaseName;
    // The raw pointer is taken before the move into FSchemas; after the move, schema is empty.
    TSQLSvrBaseSchema* result = schema.get();
    FSchemas.push_back(std::move(schema));
    return result;
}

TSQLSvrScriptOptions& TSqlScriptFixture::ScriptOptions()
{
    // A reference dynamic_cast throws std::bad_cast when the options object is of another class,
    // so a wrong options type fails loudly instead of yielding null.
    return dynamic_cast<TSQLSvrScriptOptions&>(*FOptions.GetScriptOptions());
}

TSQLSvrCompareOptions& TSqlScriptFixture::CompareOptions()
{
    return dynamic_cast<TSQLSvrCompareOptions&>(*FOptions.GetCompareOptions());
}

std::unique_ptr<TSQLSvrScript> TSqlScriptFixture::Script(TBasicObject* Object, TSchema* Source, TSchema* Target)
{
    // The two trailing arguments are passed as null; the caller owns the returned script, but it
    // points at this fixture's options and must not outlive the fixture.
    auto script = std::make_unique<TSQLSvrScript>(Source, Target, Object, nullptr, nullptr);
    script->SetOptions(&FOptions);
    // Scripter mode and PRINT messages are the defaults every test starts from; a test can change
    // them on the returned script.
    script->GenScriptMode = gsmScripter;
    script->ShowPrint = true;
    return script;
}

// Joins in the order pre-transaction, pre, main, post, post-transaction, so golden files compare
// against the script as it would run.
QString AllLists(const TSQLSvrScript& Script)
{
    return Script.PreTransScript().Text() + Script.PreScript().Text() + Script.Script().Text() +
           Script.PostScript().Text() + Script.PostTransScript().Text();
}

QString GoldenText(const QString& Name)
{
    // SQLQRX_SCRIPT_GOLDEN_DIR must expand to a string literal, since it is joined to "/" by
    // literal concatenation at compile time.
    QFile file(QStringLiteral(SQLQRX_SCRIPT_GOLDEN_DIR "/") + Name);
    // A file that cannot be opened yields an empty string, the same as an empty file;
    // MatchesGolden fails on both.
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

namespace {

// Makes line ends visible in a failure message: "a\r\nb" becomes "a\\r\\n" followed by a real
// newline and then "b", so the message still breaks lines where the text did.
QString Visible(QString Text)
{
    Text.replace(QStringLiteral("\r"), QStringLiteral("\\r"));
    Text.replace(QStringLiteral("\n"), QStringLiteral("\\n\n"));
    return Text;
}

} // namespace

::testing::AssertionResult MatchesGolden(const QString& Actual, const QString& Name)
{
    // An empty expected text always fails, so an unreadable golden file can never match empty
    // actual output.
    const QString expected = GoldenText(Name);
    if (expected.isEmpty()) {
        return ::testing::AssertionFailure() << "golden file " << Name.toStdString() << " is missing or empty";
    }
    if (expected == Actual) {
        return ::testing::AssertionSuccess();
    }
    // at ends at the first index where the texts differ, or at the shorter length when one is a
    // prefix of the other.
    qsizetype at = 0;
    while (at < expected.size() && at < Actual.size() && expected[at] == Actual[at]) {
        ++at;
    }
    // The window starts up to 60 characters before the difference and spans 160: a difference at
    // 100 shows characters 40 to 199 of both texts; near the start, from is clamped to 0.
    const qsizetype from = std::max<qsizetype>(0, at - 60);
    return ::testing::AssertionFailure()
           << "differs from " << Name.toStdString() << " at character " << at << "\nexpected: ..."
           << Visible(expected.mid(from, 160)).toStdString() << "\nactual:   ..."
           << Visible(Actual.mid(from, 160)).toStdString();
}
