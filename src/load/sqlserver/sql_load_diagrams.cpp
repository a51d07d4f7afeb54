/*
 * Loads the database diagrams kept in the dtproperties table, one TDiagram per objectid. It first
 * checks that dtproperties exists, then reads all its rows ordered by objectid and id. Each run of
 * rows with one objectid is a set of named properties. Each known property fills one field of the
 * diagram, and the finished diagram is added to the schema.
 */
#include "load/sqlserver/sql_load.h"

#include "core/format_invariant.h"
#include "load/db/db_query.h"
#include "load/sqlserver/base_physical_connect.h"
#include "load/sqlserver/sql_load_support.h"
#include "model/base_list.h"
#include "model/sqlserver/sql_definitions.h"
#include "model/sqlserver/sql_schema.h"

#include <new>
#include <stdexcept>

namespace {

// A binary value as two upper-case hexadecimal digits per byte; NULL and
// an empty value give an empty text.
QString HexText(const DbQuery& Query, int Index)
{
    const DbField Field = Query.Field(Index);
    if (Field.IsNull())
        return QString();
    const QByteArray Bytes = Field.AsBytes();
    return QString::fromLatin1(TBasePhysicalConnect::BytesToHex(Bytes, Bytes.size()));
}

} // namespace

bool TSQLLoad::LoadDiagrams()
{
    try {
        DbQuery& Query = Q();
        const TQueryCloser Closer(Query);
        Query.Close();
        SetLines(Query,
                 {QStringLiteral("select Count(*) From dbo.sysobjects WITH (NOLOCK) Where sysobjects.name = "
                                 "N'dtproperties' ")});
        Query.Open();
        // The count is 0 when the database has no dtproperties object. There is then nothing to
        // load, and that is not a failure.
        const int Count = CheckedValue(Query, 0, 0, esBad, QStringLiteral("Count is Null in Diagrams")).toInt();
        Query.Close();
        if (Count == 0)
            return true;

        SetLines(Query,
                 {ServerVersion() == sv7 ? QStringLiteral("Select objectid, property, value as uvalue, lvalue, version")
                                         : QStringLiteral("Select objectid, property, uvalue, lvalue, version"),
                  QStringLiteral("From dbo.dtproperties WITH (NOLOCK)"), QStringLiteral("Order By objectid, id")});
        Query.Open();
        TSQLSvrBaseSchema& Target = SQLSchema();
        while (!Query.Eof()) {
            auto Diagram = std::make_unique<TDiagram>();
            // The first row of a group gives the ID. The inner loop then takes every row with that
            // ID, so each pass of the outer loop consumes at least that row.
            const int ID = ReadInt(Query, 0, -1, esBad, QStringLiteral("Diagram ID for Diagram is Null"));
            Diagram->SetID(ID);
            for (; !Query.Eof() && ReadInt(Query, 0, -1, esIgnore, QString()) == ID; Query.Next()) {
                // Names are lowered, so properties match in any case. A property not handled below
                // is read and ignored.
                const QString Property
                    = ReadText(Query, 1, QString(), esBad,
                               FormatInvariant(QStringLiteral("Diagram Name for Diagram ID %d is Null"), ID))
                          .toLower();
                if (Property == QLatin1String("dtgschemaguid")) {
                    Diagram->SchemaGUID
                        = ReadText(Query, 2, QString(), esBad,
                                   FormatInvariant(QStringLiteral("Diagram GUID for Diagram %d is Null"), ID));
                } else if (Property == QLatin1String("dtgschemaname")) {
                    Diagram->SetName(
                        ReadText(Query, 2, QString(), esBad,
                                 FormatInvariant(QStringLiteral("Diagram Name for Diagram %d is Null"), ID)));
                } else if (Property == QLatin1String("dtgdsrefbytes")) {
                    // The dtgdsrefbytes row also carries the diagram's version, in column 4.
                    Diagram->DSRefBytes
                        = ReadText(Query, 2, QString(), esBad,
                                   FormatInvariant(QStringLiteral("Diagram RefBytes for Diagram %d is Null"), ID));
                    Diagram->Version
                        = ReadText(Query, 4, QString(), esBad,
                                   FormatInvariant(QStringLiteral("Diagram Version for Diagram %d is Null"), ID));
                } else if (Property == QLatin1String("dtgdsrefdata")) {
                    // The two data properties come from the binary lvalue column as hex text. The
                    // other properties come from the text column.
                    Diagram->DSRefData = HexText(Query, 3);
                } else if (Property == QLatin1String("dtgschemabytes")) {
                    Diagram->SchemaBytes = ReadText(Query, 2, QString(), esIgnore, QString());
                } else if (Property == QLatin1String("dtgschemadata")) {
                    Diagram->SchemaData = HexText(Query, 3);
                }
            }
            Target.Diagrams()->Add(std::move(Diagram));
        }
        // A final progress call at 100 of 100 reports completion and turns a cancel into a false
        // result; diagrams already added stay.
        return !CancelProcess(QStringLiteral("Loading Diagrams"), 100, 100);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::logic_error&) {
        throw;
    } catch (const std::exception& Error) {
        AddAlert(LoadFailureText(Error), esBad, QStringLiteral("Diagrams"));
        return false;
    }
}
