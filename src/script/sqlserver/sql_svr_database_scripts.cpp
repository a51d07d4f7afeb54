/*
 * Writes the database-level statements of a script: the database's extended properties, added from
 * the source or dropped through a child property script, and filegroups the target lacks. A
 * filegroup can come with one data file in the target's default folder and the DEFAULT switch.
 * Each Describe clears the script first, so one call describes one object. Data file paths are
 * built by DataFilePath, which replaces characters a file name may not hold before joining the
 * name to the folder with the folder's own separator.
 */
#include "script/sqlserver/sql_svr_database_scripts.h"

#include "core/format_invariant.h"
#include "model/base_list.h"
#include "model/extended_property.h"
#include "model/sqlserver/sql_definitions.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_storage.h"
#include "script/sqlserver/sql_svr_property_script.h"

#include <QRandomGenerator>

// ---------------------------------------------------------------------------
// Database properties

bool TSQLSvrDBScript::Describe()
{
    ClearAllScript();
    auto* properties = dynamic_cast<TSQLDatabaseProperties*>(FScriptObject);
    if (!properties) {
        return false;
    }
    if (ShowHints) {
        AddStr(QStringLiteral("-- Database Properties"), teNo);
    }
    DoShowPrint(FormatInvariant(QStringLiteral("%s Database Properties"), properties->DisplayName()), false);
    // The one message above stands for every property added.
    const bool hints = ShowHints;
    const bool print = ShowPrint;
    ShowHints = false;
    ShowPrint = false;
    // With extended properties not wanted, only the hint and PRINT rows are left and true is still
    // answered.
    if (Want_ExtProperties()) {
        DescribeExtendedProperties(properties->Properties());
    }
    ShowHints = hints;
    ShowPrint = print;
    return true;
}

// Answers false only without a script object. When the target object has no database properties,
// or none are listed, only the hint and PRINT rows are written. Otherwise one child script drops
// each target property with WithExecute set and this script's set mode. ShowHints stays off while
// the child runs; ShowPrint is left as it was.
bool TSQLSvrDBScript::DescribeDrop(TBasicObject* SchemaTargetObject)
{
    ClearAllScript();
    if (!FScriptObject) {
        return false;
    }
    if (ShowHints) {
        AddStr(QStringLiteral("-- Database Properties"), teNo);
    }
    DoShowPrint(QStringLiteral("Dropping Database Properties"), true);
    const bool hints = ShowHints;
    ShowHints = false;
    const auto* target = dynamic_cast<const TDatabaseProperties*>(SchemaTargetObject);
    const TBaseList* list = target ? target->Properties() : nullptr;
    if (list && list->Count() > 0) {
        DescribeChild<TSQLSvrPropertyScript>(FScriptObject, [this, list](TSQLSvrPropertyScript& Child) {
            Child.WithExecute = true;
            Child.CurrentSetMode = CurrentSetMode;
            for (int i = 0; i < list->Count(); ++i) {
                Child.DescribeDrop(list->ItemAs<TExtendedProperty>(i), true);
            }
        });
    }
    ShowHints = hints;
    return true;
}

// ---------------------------------------------------------------------------
// File spaces

namespace {

// True for a path that starts with a drive letter and colon, or that holds any backslash. For
// example "D:data" and "\\srv\share" give true, "/var/opt/mssql/data" gives false.
bool IsBackslashPath(const QString& Folder)
{
    const bool drive = Folder.size() >= 2 && Folder.at(1) == QLatin1Char(':') && Folder.at(0).isLetter();
    return drive || Folder.contains(QLatin1Char('\\'));
}

} // namespace

QString TSQLFileSpaceScript::DataFilePath(const QString& Folder, const QString& FileName)
{
    QString file = FileName;
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    for (QChar& c : file) {
        if (forbidden.contains(c) || c.unicode() < 0x20) {
            c = QLatin1Char('_');
        }
    }
    // Names the folder could read as itself or its parent get a leading "_": ".." becomes "_..",
    // and an empty name becomes "_".
    if (file.isEmpty() || file == QStringLiteral(".") || file == QStringLiteral("..")) {
        file = QStringLiteral("_") + file;
    }
    if (Folder.isEmpty()) {
        return file;
    }
    const QChar separator = IsBackslashPath(Folder) ? QLatin1Char('\\') : QLatin1Char('/');
    // A trailing separator of either kind is kept as it stands, and no second one is added.
    if (Folder.endsWith(QLatin1Char('\\')) || Folder.endsWith(QLatin1Char('/'))) {
        return Folder + file;
    }
    // For example folder "D:\Data" and file "Sales_zarvo_42.mdf" give
    // "D:\Data\Sales_zarvo_42.mdf"; folder "/var/data" gives "/var/data/Sales_zarvo_42.mdf".
    return Folder + separator + file;
}

bool TSQLFileSpaceScript::Describe()
{
    return Describe(dynamic_cast<const TSQLFileSpace*>(FScriptObject));
}

bool TSQLFileSpaceScript::Describe(const TSQLFileSpace* FSObject)
{
    ClearAllScript();
    // The Azure levels 2006 and 2013 answer false. The script was already cleared, so nothing is
    // written for them.
    if (!FSObject || GenScriptAs == 2006 || GenScriptAs == 2013) {
        return false;
    }
    const QString name = FSObject->Name();
    DoShowPrint(FormatInvariant(QStringLiteral("File Group %s "), name), false);
    QString clause;
    // The type code picks the clause. FG gets none. FX gets memory-optimised data only above 2012,
    // and FD gets filestream only above 2005. Any other code, and the levels too low for FX or FD,
    // answer true without ADD FILEGROUP.
    if (FSObject->TypeCode == QStringLiteral("FG")) {
        clause = QString();
    } else if (FSObject->TypeCode == QStringLiteral("FX")) {
        if (GenScriptAs <= 2012) {
            // The level has no memory-optimised filegroups; a data file for
            // a filegroup never created would fail the script.
            return true;
        }
        clause = QStringLiteral(" CONTAINS MEMORY_OPTIMIZED_DATA");
    } else if (FSObject->TypeCode == QStringLiteral("FD")) {
        if (GenScriptAs <= 2005) {
            return true;
        }
        clause = QStringLiteral(" CONTAINS FILESTREAM");
    } else {
        return true;
    }
    AddStr(Describe_AlterDatabase(), teNo);
    AddStr(FormatInvariant(QStringLiteral("%sADD FILEGROUP %s%s"), ISpaces(), QuoteName(name), clause), teGO);

    const auto* target = dynamic_cast<const TSQLSvrBaseSchema*>(FTargetSchema);
    const QString folder = target ? target->DefaultFilePath : QString();
    // A data file is added only when the target names a default folder that is neither empty nor
    // "none" in any case.
    if (!folder.isEmpty() && folder.toLower() != QStringLiteral("none")) {
        AddStr(Describe_AlterDatabase(), teNo);
        // The suffix is from 0 to 9999, taken from RandomSource when it is set and from the global
        // generator otherwise. For example 42 with filegroup "Sales" gives the logical name
        // "Sales_zarvo_42" and the path folder plus "Sales_zarvo_42.mdf".
        const int number = RandomSource ? RandomSource(10000)
                                        : static_cast<int>(QRandomGenerator::global()->bounded(10000));
        const QString fileName = name + FormatInvariant(QStringLiteral("_zarvo_%d"), number);
        AddStr(FormatInvariant(QStringLiteral("%sADD FILE (NAME = %s, FILENAME = %s) TO FILEGROUP %s "), ISpaces(),
                               QuoteName(fileName), Literal(DataFilePath(folder, fileName + QStringLiteral(".mdf"))),
                               QuoteName(name)),
               teGO);
    }
    // Only a rows filegroup (FG) that is the source's default gets MODIFY ... DEFAULT; filestream
    // and memory-optimised ones never do.
    if (FSObject->IsDefault && FSObject->TypeCode == QStringLiteral("FG")) {
        AddStr(Describe_AlterDatabase(), teNo);
        AddStr(FormatInvariant(QStringLiteral("%sMODIFY FILEGROUP %s DEFAULT"), ISpaces(), QuoteName(name)), teGO);
    }
    return true;
}
