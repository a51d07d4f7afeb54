// The Oracle loader's storage and security steps: tablespaces with their
// data and temp files.

#include "load/oracle/ora_load.h"

#include "core/sqlqrx_error.h"
#include "load/db/db_query.h"
#include "load/oracle/ora_load_step.h"
#include "load/oracle/ora_physical_connect.h"
#include "load/sqlserver/sql_load_support.h"
#include "model/base_list.h"
#include "model/oracle/ora_schema.h"
#include "model/oracle/ora_tablespace.h"

#include <memory>

namespace {

enum TablespaceField {
    tsName, tsContents, tsBigFile, tsFileName, tsFileSize, tsBlockSize, tsAutoExtensible, tsLogging, tsForceLogging,
    tsStatus, tsExtentManagement, tsAllocationType, tsSegmentSpace, tsRetention, tsTempName, tsTempSize,
    tsTempAutoExtensible, tsGroup, tsExtent
};

TCatalogType CatalogTypeOf(const QString& Text)
{
    if (Text == QLatin1String("PERMANENT"))
        return ctPermanent;
    if (Text == QLatin1String("TEMPORARY"))
        return ctTemporary;
    return ctUndo;
}

// A file's size in megabytes; an empty file still counts as one.
qint64 FileSize(TOraStepRows& Rows, int Pos)
{
    const qint64 Size = Rows.Text(Pos, QStringLiteral("0"), QStringLiteral("Tablespace filesize is null")).toLongLong();
    return Size == 0 ? 1 : Size;
}

} // namespace

QStringList TOracleLoad::TablespaceQueryLines(TOracleVersion Version) const
{
    QStringList Lines{QStringLiteral("Select spaces.tablespace_name, spaces.contents,")};
    Lines << (Version <= svo9i ? QStringLiteral("null bigfile,") : QStringLiteral("spaces.bigfile,"));
    Lines << QStringLiteral("dfiles.file_name, ROUND(dfiles.bytes/1048576) bytes, spaces.block_size, dfiles.autoextensible,")
          << QStringLiteral("spaces.logging, spaces.force_logging, spaces.status, spaces.extent_management,")
          << QStringLiteral("spaces.allocation_type, spaces.segment_space_management,");
    Lines << (Version < svo10i ? QStringLiteral("null as retention,") : QStringLiteral("spaces.retention,"));
    // Temp files are measured in megabytes like the data files.
    Lines << QStringLiteral("tfiles.file_name, ROUND(tfiles.bytes/1048576) tfilesbytes, tfiles.autoextensible,");
    Lines << (Version < svo10i ? QStringLiteral("null as group_name,") : QStringLiteral("groups.group_name,"));
    Lines << QStringLiteral("ROUND(spaces.initial_extent/1024) extent") << QStringLiteral("From sys.dba_tablespaces spaces")
          << QStringLiteral("Left Join sys.dba_data_files dfiles")
          << QStringLiteral("On spaces.tablespace_name = dfiles.tablespace_name")
          << QStringLiteral("Left Join sys.dba_temp_files tfiles")
          << QStringLiteral("On spaces.tablespace_name = tfiles.tablespace_name");
    if (Version >= svo10i) {
        Lines << QStringLiteral("Left Join sys.dba_tablespace_groups groups")
              << QStringLiteral("On spaces.tablespace_name = groups.tablespace_name");
    }
    Lines << QStringLiteral("Where spaces.tablespace_name NOT IN ('SYSAUX', 'SYSTEM', 'TEMP', 'UNDOTBS1', 'USERS')")
          << QStringLiteral("Order By spaces.tablespace_name");
    return Lines;
}

bool TOracleLoad::LoadTablespaces()
{
    TOracleSchema* Target = OraSchema();
    if (!Target || !OraConnect() || OraConnect()->IsStopLoad(QStringLiteral("Catalog")))
        return true;
    if (!Target->SelectAnyDictionary && !Target->DBARole && !Target->SelectCatalogRole)
        return true;
    try {
        DbQuery& Query = Q();
        SetLines(Query, TablespaceQueryLines(OraConnect()->ServerVersion()));
        Query.Open();
        TOraStepRows Rows(*this, Query, QStringLiteral("Loading Tablespaces"), 500);
        while (!Query.Eof()) {
            if (!Rows.Check())
                break;
            Rows.Advance(false);
            auto Space = std::make_unique<TOracleCatalog>();
            Space->SetName(Rows.Name(tsName, QString(), QStringLiteral("Tablespace name is null")));
            Space->CatalogType = CatalogTypeOf(Rows.Text(tsContents, QString(), QStringLiteral("Tablespace mode is null")));
            Space->BigFile = Rows.Flag(tsBigFile, QStringLiteral("YES"));
            Space->BlockSize = Rows.Int(tsBlockSize, 0);
            Space->Logging = Rows.Flag(tsLogging, QStringLiteral("LOGGING"));
            Space->ForceLogging = Rows.Flag(tsForceLogging, QStringLiteral("YES"));
            Space->Online = Rows.Flag(tsStatus, QStringLiteral("ONLINE"));
            Space->LocalExtentManagement = Rows.Flag(tsExtentManagement, QStringLiteral("LOCAL"));
            Space->UniformAllocationType = Rows.Flag(tsAllocationType, QStringLiteral("UNIFORM"));
            Space->AutoSegmentManagement = Rows.Flag(tsSegmentSpace, QStringLiteral("AUTO"));
            Space->Retention = Rows.Flag(tsRetention, QStringLiteral("NOT APPLY"));
            Space->Path = Rows.Text(tsExtent);
            Space->TablespaceGroup = Rows.Text(tsGroup);
            // One row per data or temp file of the tablespace.
            const QString Name = Space->Name();
            while (!Query.Eof() && Rows.Name(tsName) == Name) {
                auto File = std::make_unique<TOracleDatafile>();
                if (!Rows.Text(tsFileName).isEmpty()) {
                    File->Filename = Rows.Text(tsFileName);
                    File->Bytes = FileSize(Rows, tsFileSize);
                    File->AutoExtensible = Rows.Flag(tsAutoExtensible, QStringLiteral("YES"));
                } else {
                    File->Filename = Rows.Text(tsTempName, QString(), QStringLiteral("Tablespace filename is null"));
                    File->Bytes = FileSize(Rows, tsTempSize);
                    File->AutoExtensible = Rows.Flag(tsTempAutoExtensible, QStringLiteral("YES"));
                }
                Space->Files()->Add(std::move(File));
                Query.Next();
            }
            Target->Catalogs()->AddDict(Name, std::move(Space));
        }
        Query.Close();
        return Rows.Finish();
    } catch (const ESqlqrxError& E) {
        // Without the tablespaces the objects still load.
        AddAlert(E.Message(), esWarning, QStringLiteral("Could not load Tablespace details"));
        Q().Close();
        return true;
    }
}
