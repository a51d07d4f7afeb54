/*
 * Loads partition functions and partition schemes from the SQL Server catalog. Each function row
 * from LoadKind is completed by two side queries, one for its parameters and one for its range
 * boundaries, and each scheme row by a query for its destination data spaces. All of these are
 * ordered by parent id, and SeekParent moves each side query forward in step with the main rows.
 * Boundary values become SQL literals through PartitionBoundaryLiteral, and a value it cannot
 * write fails the whole function step.
 */
#include "load/sqlserver/sql2005_load.h"

#include "core/format_invariant.h"
#include "core/sql_literals.h"
#include "core/sqlqrx_error.h"
#include "load/db/db_query.h"
#include "load/sqlserver/sql_load_support.h"
#include "load/stop_load_names.h"
#include "model/base_list.h"
#include "model/sqlserver/sql_columns.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_storage.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QUuid>
#include <QVariant>

#include <cmath>

namespace {

// Positions in the parameter statement.
enum TPartitionParamPos {
    // ppTypeID and ppSystemType both read p.system_type_id; ppTypeName is t.name, which is null
    // when no base type row joins.
    ppFunctionID,
    ppParameterID,
    ppTypeID,
    ppSystemType,
    ppMaxLength,
    ppPrecision,
    ppScale,
    ppCollation,
    ppTypeName,
    ppTypeSystemID,
};

// Positions in the boundary statement.
enum TBoundaryPos { bpFunctionID, bpBoundaryID, bpValue };

// Only these servers keep system partition functions and schemes in the
// catalog, flagged by is_system.
bool HasSystemPartitions(TSQLServerVersion Version)
{
    // For the listed versions the function and scheme queries add an is_system=0 filter; all other
    // versions query without it.
    switch (Version) {
    case svAZ12:
    case sv11:
    case sv14:
    case sv16:
    case sv17:
    case sv19: return true;
    default: return false;
    }
}

// Moves Query past the rows of parents before ID; true while it stands on a
// row of ID.
bool SeekParent(DbQuery& Query, int ID)
{
    // Needs the query sorted ascending by column 0 and the callers to ask in ascending ID order.
    // Example: rows with ids 1, 1, 3 and ID 2 skip both rows of 1, stop on 3 and return false; ID
    // 3 then starts on that row.
    while (!Query.Eof() && RowInt(Query, 0) < ID)
        Query.Next();
    return !Query.Eof() && RowInt(Query, 0) == ID;
}

// Compared case-insensitively, so "XML" or "Text" also count as invalid.
bool IsInvalidPartitionType(const QString& BaseType)
{
    static const QStringList Invalid{QStringLiteral("ntext"), QStringLiteral("image"), QStringLiteral("xml"),
                                     QStringLiteral("timestamp"), QStringLiteral("text")};
    return Invalid.contains(BaseType, Qt::CaseInsensitive);
}

// Wraps the text as an N'...' Unicode literal after EscapeSqlString.
QString NLiteral(const QString& Text)
{
    return QStringLiteral("N'") + EscapeSqlString(Text, false) + QLatin1Char('\'');
}

// Throws when the loaded schema is not a TSQLSvrSchema, the only kind that holds partition
// functions and schemes here.
TSQLSvrSchema& PartitionSchema(TSQLSvrBaseSchema& Schema)
{
    auto* Result = dynamic_cast<TSQLSvrSchema*>(&Schema);
    if (!Result)
        throw ESqlqrxError(QStringLiteral("The schema has no partition functions or schemes"));
    return *Result;
}

} // namespace

// Turns one boundary value into SQL literal text: an invalid or null variant gives NULL, and each
// supported type has its own form. Unsupported types, invalid dates or times and non-finite floats
// throw ESqlqrxError.
QString TSQL2005Load::PartitionBoundaryLiteral(const QVariant& Value)
{
    if (!Value.isValid() || Value.isNull())
        return QStringLiteral("NULL");
    // Dates and times are written from their typed values in fixed formats,
    // so that the boundaries never depend on the settings of the process.
    switch (Value.metaType().id()) {
    // Hex is uppercased after 0x: bytes 0x0a, 0xff give 0x0AFF.
    case QMetaType::QByteArray: return QStringLiteral("0x") + QString::fromLatin1(Value.toByteArray().toHex().toUpper());
    case QMetaType::QString: return NLiteral(Value.toString());
    case QMetaType::QDate: {
        const QDate Date = Value.toDate();
        if (Date.isValid())
            return NLiteral(Date.toString(QStringLiteral("yyyy-MM-dd")));
        break;
    }
    case QMetaType::QDateTime: {
        const QDateTime Moment = Value.toDateTime();
        if (Moment.isValid())
            return NLiteral(Moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
        break;
    }
    case QMetaType::QTime: {
        const QTime Time = Value.toTime();
        if (Time.isValid())
            return NLiteral(Time.toString(QStringLiteral("HH:mm:ss.zzz")));
        break;
    }
    case QMetaType::QUuid: return NLiteral(Value.toUuid().toString(QUuid::WithoutBraces));
    case QMetaType::Bool: return Value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    // Integer and char types are written as their variant text, with no quotes.
    case QMetaType::UChar: return Value.toString();
    case QMetaType::Double:
    case QMetaType::Float: {
        const double Number = Value.toDouble();
        if (std::isfinite(Number))
            return QString::number(Number, 'g', 17);
        break;
    }
    default: break;
    }
    // Reached by every case that breaks out of the switch as well as by unsupported types.
    throw ESqlqrxError(QStringLiteral("cannot write the value \"%1\" as a literal").arg(Value.toString()));
}

QStringList TSQL2005Load::PartitionFunctionQuery()
{
    QStringList Lines{QStringLiteral("SELECT function_id, name, modify_date, boundary_value_on_right"),
                      QStringLiteral("FROM sys.partition_functions WITH (NOLOCK)")};
    if (HasSystemPartitions(ServerVersion()))
        Lines << QStringLiteral("WHERE is_system=0");
    return Lines;
}

QStringList TSQL2005Load::PartitionParameterQuery()
{
    // The type join keeps only base types, rows where system_type_id equals user_type_id, so
    // t.name names the system type.
    return {QStringLiteral("Select p.function_id, p.parameter_id, p.system_type_id as datatype, p.system_type_id,"),
            QStringLiteral("p.max_length, p.precision, p.scale, p.collation_name,"),
            QStringLiteral("t.name as datatype, t.system_type_id"),
            QStringLiteral("From sys.partition_parameters p WITH (NOLOCK)"),
            QStringLiteral("Left Join sys.types t WITH (NOLOCK)"),
            QStringLiteral("On p.system_type_id = t.system_type_id"),
            QStringLiteral("And t.system_type_id = t.user_type_id"),
            QStringLiteral("Order By p.function_id, p.parameter_id")};
}

QStringList TSQL2005Load::PartitionBoundaryQuery()
{
    return {QStringLiteral("Select v.function_id, v.boundary_id, v.value"),
            QStringLiteral("From sys.partition_range_values v WITH (NOLOCK)"),
            QStringLiteral("Order By v.function_id, v.boundary_id")};
}

QStringList TSQL2005Load::PartitionSchemeQuery()
{
    QStringList Lines{QStringLiteral("SELECT s.data_space_id, s.name, f.name as function_name"),
                      QStringLiteral("FROM sys.partition_schemes s WITH (NOLOCK)"),
                      QStringLiteral("INNER JOIN sys.partition_functions f WITH (NOLOCK)"),
                      QStringLiteral("ON s.function_id = f.function_id")};
    if (HasSystemPartitions(ServerVersion()))
        Lines << QStringLiteral("WHERE s.is_system=0");
    return Lines;
}

QStringList TSQL2005Load::PartitionDestinationQuery()
{
    return {QStringLiteral("Select dds.partition_scheme_id, dds.destination_id,"),
            QStringLiteral("ds.name as data_space"),
            QStringLiteral("From sys.destination_data_spaces dds WITH (NOLOCK)"),
            QStringLiteral("Inner Join sys.data_spaces ds WITH (NOLOCK)"),
            QStringLiteral("On dds.data_space_id = ds.data_space_id"),
            QStringLiteral("Order By dds.partition_scheme_id, dds.destination_id")};
}

bool TSQL2005Load::LoadPartitionFunctions()
{
    TKindLoad Kind;
    Kind.Kind = StopLoadName(TStopLoadKind::PartitionFunctions);
    Kind.Caption = QStringLiteral("Partition Functions");
    Kind.Progress = QStringLiteral("Loading Partition Functions");
    Kind.Total = 1;
    Kind.Select = PartitionFunctionQuery();
    // Functions come by function_id to match the parameter and boundary queries, which SeekParent
    // steps through in that order.
    Kind.OrderBy << QStringLiteral("ORDER BY function_id");

    // Made on the first function so that a database without any asks
    // nothing more; freed however the load ends.
    std::unique_ptr<DbQuery> Params;
    std::unique_ptr<DbQuery> Bounds;
    // The side queries are opened on the first row only, after LoadKind has already produced a
    // function.
    const TKindResult Result = LoadKind(Kind, [&](DbQuery& Query) {
        if (!Params) {
            Params = NewQuery();
            SetLines(*Params, PartitionParameterQuery());
            Params->Open();
            Bounds = NewQuery();
            SetLines(*Bounds, PartitionBoundaryQuery());
            Bounds->Open();
        }
        auto Function = std::make_unique<TPartitionFunction>();
        Function->SetID(RowInt(Query, 0));
        Function->SetName(ReadText(Query, 1, Function->Name(), esBad,
                                   FormatInvariant(QStringLiteral("Name is Null in Partition Function ID %d"),
                                                   Function->ID())));
        ReadModifiedDate(Query, 2, *Function);
        // A null boundary_value_on_right counts as a left boundary.
        Function->RightBoundary = !Query.Field(3).IsNull() && Query.Field(3).AsBoolean();
        // Each loop takes every side row of this function; the rows for ids with no function in
        // the main query are skipped on the next seek.
        for (bool On = SeekParent(*Params, Function->ID()); On; On = SeekParent(*Params, Function->ID())) {
            AddPartitionParameter(*Params, *Function);
            Params->Next();
        }
        for (bool On = SeekParent(*Bounds, Function->ID()); On; On = SeekParent(*Bounds, Function->ID())) {
            const DbField Value = Bounds->Field(bpValue);
            QString Literal;
            try {
                Literal = PartitionBoundaryLiteral(Value.IsNull() ? QVariant() : Value.Value());
            } catch (const ESqlqrxError&) {
                // A function with a boundary left out would partition the
                // data differently: the whole step fails instead.
                throw ESqlqrxError(FormatInvariant(QStringLiteral("Cannot convert the range value %s of Partition "
                                                                  "function %s"),
                                                   Value.AsString(), Function->Name()));
            }
            // Boundaries are joined in boundary_id order: values 10, 20, 30 give "10, 20, 30".
            if (!Function->RangeList.isEmpty())
                Function->RangeList += QStringLiteral(", ");
            Function->RangeList += Literal;
            Bounds->Next();
        }
        PartitionSchema(SQLSchema()).PartitionFunctions()->Add(std::move(Function));
    });
    // Freed before the result is turned into a bool; on a throw the unique_ptrs free them during
    // unwinding instead.
    Bounds.reset();
    Params.reset();
    return KindSucceeded(Result);
}

// Builds one parameter from the current row of Params and appends it to Function, whose name is
// the alert category when the base type cannot be used for partitioning; the parameter is kept
// either way.
void TSQL2005Load::AddPartitionParameter(const DbQuery& Params, TPartitionFunction& Function)
{
    auto Param = std::make_unique<TSQLParamColumn>();
    Param->ReturnParam = false;
    if (Params.Field(ppTypeName).IsNull()) {
        const int TypeID = RowInt(Params, ppTypeID);
        Param->DataType = ExternalGetTypeName(TypeID);
        // Without a joined name the type comes from ExternalGetTypeName; when that is empty too,
        // the raw type id is kept in UDTType, otherwise UDTType is -1.
        Param->UDTType = Param->DataType.isEmpty() ? TypeID : -1;
    } else {
        Param->DataType = Params.Field(ppTypeName).AsString();
    }
    Param->BaseType = ExternalGetTypeName(RowInt(Params, ppSystemType));
    Param->Precision = RowInt(Params, ppPrecision);
    Param->Scale = RowInt(Params, ppScale);
    Param->SetRawSize(RowInt(Params, ppMaxLength));
    if (!Params.Field(ppCollation).IsNull())
        Param->Collation = Params.Field(ppCollation).AsString();
    // Copied before the move, because Param no longer owns the column once it is in the list.
    const QString BaseType = Param->BaseType;
    Function.Params()->Add(std::move(Param));
    if (IsInvalidPartitionType(BaseType))
        AddAlert(FormatInvariant(QStringLiteral("Parameters of type %s for Partition functions are not valid"), BaseType),
                 esWarning, Function.Name());
}

// Loads partition schemes with the name of their function and the comma-joined names of their
// destination data spaces, walking the destination query in scheme-id order beside the schemes.
bool TSQL2005Load::LoadPartitionSchemes()
{
    TKindLoad Kind;
    Kind.Kind = StopLoadName(TStopLoadKind::PartitionScheme);
    Kind.Caption = QStringLiteral("Partition Schemes");
    Kind.Progress = QStringLiteral("Loading Partition Schemes");
    Kind.Total = 1;
    Kind.Select = PartitionSchemeQuery();
    Kind.OrderBy << QStringLiteral("ORDER BY s.data_space_id");

    std::unique_ptr<DbQuery> Destinations;
    const TKindResult Result = LoadKind(Kind, [&](DbQuery& Query) {
        if (!Destinations) {
            Destinations = NewQuery();
            SetLines(*Destinations, PartitionDestinationQuery());
            Destinations->Open();
        }
        auto Scheme = std::make_unique<TPartitionScheme>();
        Scheme->SetID(RowInt(Query, 0));
        Scheme->SetName(ReadText(Query, 1, Scheme->Name(), esBad,
                                 FormatInvariant(QStringLiteral("Name is Null in Partition Schema ID %d"), Scheme->ID())));
        Scheme->FunctionName = ReadText(Query, 2, QString(), esBad,
                                        FormatInvariant(QStringLiteral("FunctionName is Null in %s"), Scheme->Name()));
        // Destinations are appended in destination_id order, for example "FG1, FG2", and the query
        // is freed after the load as in the function loader.
        for (bool On = SeekParent(*Destinations, Scheme->ID()); On; On = SeekParent(*Destinations, Scheme->ID())) {
            if (!Scheme->FileGroups.isEmpty())
                Scheme->FileGroups += QStringLiteral(", ");
            if (!Destinations->Field(2).IsNull())
                Scheme->FileGroups += Destinations->Field(2).AsString();
            Destinations->Next();
        }
        PartitionSchema(SQLSchema()).PartitionSchemes()->Add(std::move(Scheme));
    });
    Destinations.reset();
    return KindSucceeded(Result);
}
