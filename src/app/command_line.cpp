/*
 * Turns the program's argument list into a TCommandLine, then reads any password files and copies
 * the result into the shared command-line state. ParseCommandLine walks the words and asks
 * CmdMatchSwitch to find each one in the CmdSwitches table, or "--help". It then runs the matching
 * entry's Apply function, which writes the value into the TCommandLine or sets its Error.
 * ReadCommandLinePasswords must run after parsing, because it reads the file names the
 * password-file switches stored; ApplyCommandLine then publishes the finished line. Parsing stops
 * at the first error, while warnings collect without stopping it.
 */
#include "app/command_line.h"

#include "core/run_control.h"
#include "core/stored_password.h"
#include "project/command_line_state.h"

#include <QFile>
#include <QTextStream>

#include <array>
#include <optional>

namespace {

using TCmdSwitchApply = void (*)(TCommandLine& Line, const QString& Value, bool HasValue);

// One row of the switch table. Valued allows a ":" or "=" value after the name; a switch without
// it matches only its bare name.
struct TCmdSwitchDef {
    QLatin1StringView Name;
    bool Valued;
    bool LongOnly;   // "--" only
    TCmdSwitchApply Apply;
};

// What CmdMatchOne found. HasValue is true only when a separator followed the name, so "/M" gives
// false and "/M:" gives true with an empty Value.
struct TCmdSwitchMatch {
    const TCmdSwitchDef* Def = nullptr;
    QString Value;
    bool HasValue = false;
};

// The warning names only the switches and never the value, so it cannot repeat the password.
QString CmdPasswordWarning(QLatin1StringView Switch, QLatin1StringView FileSwitch)
{
    return QStringLiteral("/%1: a password on the command line is visible to every user of this computer; "
                          "use --%2 instead.")
        .arg(Switch, FileSwitch);
}

void CmdSetFile(TCommandLine& Line, QString& File, const QString& Value, QLatin1StringView Switch)
{
    // An empty name records the error, which makes ParseCommandLine stop after this switch; the
    // empty value is still stored.
    if (Value.isEmpty()) {
        Line.Error = QStringLiteral("--%1 needs a file name (\"-\" for the standard input).").arg(Switch);
    }
    File = Value;
}

// CmdMatchSwitch searches this table in order, and the first entry whose name matches wins. Valued
// entries other than "M" ignore HasValue, so a bare "/SS" sets the source server to an empty
// string.
const std::array<TCmdSwitchDef, 16> CmdSwitches{{
    {QLatin1StringView("SS"), true, false, [](TCommandLine& L, const QString& V, bool) { L.Connection.SrcServer = V; }},
    {QLatin1StringView("SU"), true, false, [](TCommandLine& L, const QString& V, bool) { L.Connection.SrcUser = V; }},
    {QLatin1StringView("SP"), true, false,
     [](TCommandLine& L, const QString& V, bool) {
         L.Connection.SrcPass = V;
         // An empty "/SP" or "/SP:" clears the password and adds no warning.
         if (!V.isEmpty()) {
             L.Warnings << CmdPasswordWarning(QLatin1StringView("SP"), QLatin1StringView("source-password-file"));
         }
     }},
    {QLatin1StringView("SD"), true, false, [](TCommandLine& L, const QString& V, bool) { L.Connection.SrcDB = V; }},
    {QLatin1StringView("TS"), true, false, [](TCommandLine& L, const QString& V, bool) { L.Connection.TgtServer = V; }},
    {QLatin1StringView("TU"), true, false, [](TCommandLine& L, const QString& V, bool) { L.Connection.TgtUser = V; }},
    {QLatin1StringView("TP"), true, false,
     [](TCommandLine& L, const QString& V, bool) {
         L.Connection.TgtPass = V;
         if (!V.isEmpty()) {
             L.Warnings << CmdPasswordWarning(QLatin1StringView("TP"), QLatin1StringView("target-password-file"));
         }
     }},
    {QLatin1StringView("TD"), true, false, [](TCommandLine& L, const QString& V, bool) { L.Connection.TgtDB = V; }},
    {QLatin1StringView("A"), false, false,
     [](TCommandLine& L, const QString&, bool) {
         L.RunRequested = true;
         L.RunAll = true;
     }},
    {QLatin1StringView("R"), false, false, [](TCommandLine& L, const QString&, bool) { L.AsHistory = true; }},
    {QLatin1StringView("Q"), false, false, [](TCommandLine& L, const QString&, bool) { L.Quiet = true; }},
    // Accepted for older scripts; they change nothing.
    {QLatin1StringView("@"), false, false, [](TCommandLine&, const QString&, bool) {}},
    {QLatin1StringView("L"), false, false, [](TCommandLine&, const QString&, bool) {}},
    {QLatin1StringView("M"), true, false,
     [](TCommandLine& L, const QString& V, bool HasValue) {
         // A bare "/M" leaves Monitor as it was; "/M:2" gives 2, and "/M:x" or "/M:" gives -1.
         if (HasValue) {
             bool isNumber = false;
             const int monitor = V.toInt(&isNumber);
             L.Monitor = isNumber ? monitor : -1;
         }
     }},
    {QLatin1StringView("source-password-file"), true, true,
     [](TCommandLine& L, const QString& V, bool) {
         CmdSetFile(L, L.SrcPasswordFile, V, QLatin1StringView("source-password-file"));
     }},
    {QLatin1StringView("target-password-file"), true, true,
     [](TCommandLine& L, const QString& V, bool) {
         CmdSetFile(L, L.TgtPasswordFile, V, QLatin1StringView("target-password-file"));
     }},
}};

// Kept out of CmdSwitches so that it is tried last, and only after a "--" prefix.
const TCmdSwitchDef CmdHelpSwitch{QLatin1StringView("help"), false, true,
                                  [](TCommandLine& L, const QString&, bool) { L.HelpRequested = true; }};

// Example: "--x" gives 2, "-x" and "/x" give 1, and anything else gives 0. A lone "--" is handled
// before this is called.
qsizetype CmdSwitchPrefixLength(const QString& Word)
{
    if (Word.startsWith(QLatin1StringView("--"))) {
        return 2;
    }
    return Word.startsWith(u'-') || Word.startsWith(u'/') ? 1 : 0;
}

std::optional<TCmdSwitchMatch> CmdMatchOne(const TCmdSwitchDef& Def, QStringView Body)
{
    // A bare name matches every switch, valued or not; the value then stays empty and HasValue is
    // false.
    if (Body == Def.Name) {
        return TCmdSwitchMatch{&Def, QString(), false};
    }
    const qsizetype length = Def.Name.size();
    // Example: name "SS" with body "SS:host:1433" passes these checks, and the value is everything
    // after the first separator, "host:1433". The body "SSx" fails because the character after the
    // name is no separator.
    if (Def.Valued && Body.size() > length && Body.startsWith(Def.Name) &&
        (Body[length] == u':' || Body[length] == u'=')) {
        return TCmdSwitchMatch{&Def, Body.mid(length + 1).toString(), true};
    }
    return std::nullopt;
}

std::optional<TCmdSwitchMatch> CmdMatchSwitch(const QString& Word)
{
    const qsizetype prefix = CmdSwitchPrefixLength(Word);
    if (prefix == 0) {
        return std::nullopt;
    }
    const QStringView body = QStringView(Word).mid(prefix);
    for (const TCmdSwitchDef& def : CmdSwitches) {
        // Long switches such as the password files need "--". Short ones accept all three
        // prefixes, so "--SS:x" also works.
        if (def.LongOnly && prefix != 2) {
            continue;
        }
        if (std::optional<TCmdSwitchMatch> match = CmdMatchOne(def, body)) {
            return match;
        }
    }
    if (prefix == 2) {
        return CmdMatchOne(CmdHelpSwitch, body);
    }
    // An unmatched word that starts with "/" ends here and becomes a project, which lets absolute
    // paths through.
    return std::nullopt;
}

// The switch part of a word, without anything after ":" or "=", so that an
// error never repeats a value that may be a password.
QString CmdSwitchPart(const QString& Word)
{
    // Cuts at the first separator, so "-XP:secret" gives "-XP".
    for (qsizetype i = 0; i < Word.size(); ++i) {
        if (Word[i] == u':' || Word[i] == u'=') {
            return Word.left(i);
        }
    }
    return Word;
}

bool CmdReadFirstLine(const QString& FileName, QTextStream& Input, QString& Value, QString& Error)
{
    // With "-", one line is taken from Input. When both files are "-", the source is read first
    // and gets the first line, and the target gets the second.
    if (FileName == u'-') {
        Value = Input.readLine();
        return true;
    }
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        Error = QStringLiteral("Cannot read the password file %1: %2").arg(FileName, file.errorString());
        return false;
    }
    QTextStream stream(&file);
    // Only the first line is kept, without its line end; an empty file gives an empty password.
    Value = stream.readLine();
    return true;
}

} // namespace

TCommandLine ParseCommandLine(const QStringList& Arguments)
{
    TCommandLine line;
    bool switchesEnded = false;
    for (const QString& word : Arguments) {
        // Empty arguments are skipped before any other test.
        if (word.isEmpty()) {
            continue;
        }
        if (!switchesEnded) {
            // Only the exact word "--" ends switch parsing, and that word itself is dropped; "--"
            // followed by text is still tested as a switch.
            if (word == QLatin1StringView("--")) {
                switchesEnded = true;
                continue;
            }
            if (const std::optional<TCmdSwitchMatch> match = CmdMatchSwitch(word)) {
                match->Def->Apply(line, match->Value, match->HasValue);
                // Stops at the first switch that sets Error and returns what was parsed so far.
                if (!line.Error.isEmpty()) {
                    return line;
                }
                continue;
            }
            // Words starting with "/" that match nothing are projects, but such words starting
            // with "-" are errors. The message shows only the part before ":" or "=", so "-A:1"
            // reports "-A".
            if (word.startsWith(u'-')) {
                line.Error = QStringLiteral("Unknown switch: %1").arg(CmdSwitchPart(word));
                return line;
            }
        }
        // Double quotes are removed wherever they appear; a word made only of quotes adds nothing
        // and requests no run.
        QString project = word;
        project.remove(u'"');
        if (!project.isEmpty()) {
            line.Projects << project;
            line.RunRequested = true;
        }
    }
    return line;
}

bool ReadCommandLinePasswords(TCommandLine& Line, QTextStream& Input)
{
    // Only named files are read. A source failure returns before the target is tried, with Error
    // set by CmdReadFirstLine.
    if (!Line.SrcPasswordFile.isEmpty() &&
        !CmdReadFirstLine(Line.SrcPasswordFile, Input, Line.Connection.SrcPass, Line.Error)) {
        return false;
    }
    return Line.TgtPasswordFile.isEmpty() ||
           CmdReadFirstLine(Line.TgtPasswordFile, Input, Line.Connection.TgtPass, Line.Error);
}

void ApplyCommandLine(const TCommandLine& Line)
{
    // Earlier command-line state is cleared first, so values from a previous apply cannot remain.
    ResetCmdLineState();
    TCLI_Data& data = CLIData();
    // The whole connection is copied, then both passwords are replaced by their
    // DecodeStoredPassword results.
    data = Line.Connection;
    data.SrcPass = DecodeStoredPassword(Line.Connection.SrcPass);
    data.TgtPass = DecodeStoredPassword(Line.Connection.TgtPass);
    RunRequested = Line.RunRequested;
    // QuietRun is true only when "/Q" comes with a requested run, so "/Q" alone leaves QuietMode
    // off.
    QuietMode = Line.QuietRun();
    TCmdLineState& state = CmdLineState();
    state.CmdRunAll = Line.RunAll;
    state.CmdAsHistory = Line.AsHistory;
    state.CmdMonitor = Line.Monitor;
    state.CmdProjects = Line.Projects;
}

QString CommandLineUsage()
{
    // Describes the CmdSwitches table above, so a switch added there needs a line here.
    return QStringLiteral(
        "Usage: sqlqrx [switch]... [project or project file]...\n"
        "\n"
        "Opens the project manager, or runs the projects named. A switch begins with\n"
        "\"/\", \"-\" or \"--\"; its name is case-sensitive, and a value follows \":\" or \"=\"\n"
        "directly (\"/SS:host:1433\", \"-SD=sales\"). Every other word is a project name\n"
        "or a project file; after \"--\" every word is.\n"
        "\n"
        "  /SS:server /SU:user /SD:database   source server, user and database\n"
        "  /TS:server /TU:user /TD:database   target server, user and database\n"
        "  --source-password-file=FILE        the source password: the first line of FILE\n"
        "  --target-password-file=FILE        the target password; \"-\" reads the standard\n"
        "                                     input (the source first when both use it)\n"
        "  /SP:password /TP:password          accepted, but visible to every local user\n"
        "  /A      run the checked projects\n"
        "  /R      run as history\n"
        "  /Q      quiet: with /A or a project, run without a window and exit\n"
        "  /M:n    open the window on monitor n\n"
        "  --help  show this text\n"
        "\n"
        "Exit codes: 0 all ran and nothing differed, 1 differences found, 2 bad command\n"
        "line, 3 a project failed to load, validate or compare, 4 nothing found to run,\n"
        "10 errors counted (deployment, scripts, on-completion steps), 20 data errors.\n");
}
