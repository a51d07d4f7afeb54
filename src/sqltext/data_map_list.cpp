/*
 * Reads comma-separated type-map texts into owned TDataItemMap rows, sorts them by source name,
 * and answers type and default-value lookups for one dialect conversion. A type lookup runs in
 * three steps. MapSrc finds the first row whose source name matches and notes the source size on
 * it. CheckSx on that row then settles the size or the replacement type, and MappedType reads the
 * result; MapType chains all three. The results live on the shared row, so each lookup of a row
 * overwrites what the last one left there.
 */
#include "sqltext/data_map_list.h"

#include "core/text_routines.h"
#include "sqltext/data_type_tables.h"
#include "sqltext/map_name.h"

#include <algorithm>

namespace {

// A number field of a map text; leading blanks are allowed, anything else
// that is no number is refused.
int MapInteger(const QString& Field)
{
    // Blanks are trimmed for the parse, yet a trailing blank still refuses the field: " 5" gives
    // 5, while "5 " and an empty field throw.
    bool ok = false;
    const int value = QStringView(Field).trimmed().toInt(&ok);
    if (!ok || (!Field.isEmpty() && Field.back().isSpace())) {
        throw EDataMapError(QStringLiteral("'%1' is not a valid integer value").arg(Field).toStdString());
    }
    return value;
}

// Positions follow the column order of the map text, and fields past the tenth are ignored. A flag
// is set only by a field of exactly "1".
void SetField(TDataItemMap& Row, int Index, const QString& Field)
{
    switch (Index) {
    case 0: Row.SrcName = Field; break;
    case 1: Row.NewName = Field; break;
    case 2: Row.WantSize = Field == QLatin1String("1"); break;
    case 3: Row.HasMaxSz = Field == QLatin1String("1"); break;
    case 4: Row.MaxValue = MapInteger(Field); break;
    case 5: Row.NewMaxSz = Field; break;
    case 6: Row.NewMaxType = Field; break;
    case 7: Row.NewPrec = MapInteger(Field); break;
    case 8: Row.NewScale = MapInteger(Field); break;
    case 9: Row.DefaultSz = Field; break;
    default: break;
    }
}

// SQL Server writes its largest variable size as "max"; elsewhere -1 stays.
QString MaxSizeWordOf(TDataMapType MapType)
{
    return (MapType == fmtMYSS || MapType == fmtORSS) ? QStringLiteral("max") : QString();
}

// Types whose bare name means a fixed default precision (decimal(10,0) in
// MySQL, numeric(18,0) in SQL Server); Oracle's bare number has none.
bool IsDecimalFamily(const QString& TypeName)
{
    return SameText(TypeName, QLatin1StringView("decimal")) || SameText(TypeName, QLatin1StringView("numeric"));
}

// '*' sorts before every letter, so after SortRows a "*" entry is tried before the plain names. An
// entry "*char" would match both "varchar" and "nchar".
bool Matches(const TDataItemMap& Item, const QString& TypeName)
{
    if (Item.SrcName.startsWith(QLatin1Char('*')) && TypeName.contains(QStringView(Item.SrcName).mid(1))) {
        return true;
    }
    return Item.SrcName == TypeName;
}

} // namespace

void TDataItemMap::CheckSx()
{
    if (!InternalSz.isEmpty()) {
        // Only this copy loses its parentheses for the comparison; InternalSz keeps the source
        // text, so decimal(10,2) under a limit of 38 stays "(10,2)".
        QString size = InternalSz;
        size.remove(size.indexOf(QLatin1Char('(')), 1);
        size.remove(size.indexOf(QLatin1Char(')')), 1);
        size = size.trimmed();
        if (WantSize) {
            // A precision and scale are compared by their precision.
            bool isInteger = false;
            // For decimal(40,2) under the row "decimal,decimal,1,1,38,,float", value is 40. That
            // is above 38 and NewMaxSz is empty, so InternalType becomes float.
            const int value = size.section(QLatin1Char(','), 0, 0).trimmed().toInt(&isInteger);
            const bool isMax = SameText(size, QLatin1StringView("max"));
            // "max" is larger than any limit the target sets.
            if (HasMaxSz && (isMax || (isInteger && MaxValue != -1 && value > MaxValue))) {
                InternalSz.clear();
                // varchar(max) under a row with NewMaxType longtext becomes plain longtext.
                if (isMax && !NewMaxType.isEmpty()) {
                    InternalType = NewMaxType;
                } else if (NewMaxSz == QLatin1String("-2") && !NewMaxType.isEmpty()) {
                    // Too large for the fixed-size type: the replacement type keeps the size.
                    InternalType = NewMaxType + QLatin1Char('(') + size + QLatin1Char(')');
                } else if (!NewMaxSz.isEmpty()) {
                    InternalSz = QLatin1Char('(') + NewMaxSz + QLatin1Char(')');
                } else {
                    InternalType = NewMaxType;
                }
            }
        } else {
            // A type that keeps no size drops the source's size: int(11) under "int,int,0,0,0,,"
            // becomes bare int. A fixed NewMaxSz such as 8 becomes "(8)".
            InternalSz = (!NewMaxSz.isEmpty() && !HasMaxSz) ? QLatin1Char('(') + NewMaxSz + QLatin1Char(')') : QString();
        }
    }
    // A bare varchar under a row whose tenth field is 1 gets "(1)".
    if (WantSize && InternalSz.isEmpty() && InternalType.isEmpty() && !DefaultSz.isEmpty()) {
        InternalSz = QLatin1Char('(') + DefaultSz + QLatin1Char(')');
    }
    // A NewMaxSz of -1 gives "(-1)" above, which MySQL-to-SQL Server and Oracle-to-SQL Server rows
    // then write as "(max)".
    if (!MaxSizeWord.isEmpty() && InternalSz == QLatin1String("(-1)")) {
        InternalSz = QLatin1Char('(') + MaxSizeWord + QLatin1Char(')');
    }
    // A bare decimal type takes the server's default precision, which would
    // not hold the source's values; write the fixed precision instead.
    if (InternalSz.isEmpty() && InternalType.isEmpty() && NewPrec > 0 && NewScale >= 0 && IsDecimalFamily(NewName)) {
        // The row "money,decimal,1,0,0,,,19,4" turns a bare money into decimal(19,4).
        InternalSz = QStringLiteral("(%1,%2)").arg(NewPrec).arg(NewScale);
    }
}

QString TDataItemMap::MappedType() const
{
    return InternalType.isEmpty() ? NewName + InternalSz : InternalType;
}

// FMapNames starts filled and SetMapNames refills it, so MapNames never answers nullptr.
TDataMapList::TDataMapList() : FMapNames(std::make_unique<TMapName>()) {}

TDataMapList::~TDataMapList()
{
    OwnerSchema = nullptr;
}

TDataItemMap* TDataMapList::Add(std::unique_ptr<TDataItemMap> Item)
{
    if (!Item) {
        return nullptr;
    }
    // Appended after the sorted rows; a later MapFromList call sorts it in with them.
    FItems.push_back(std::move(Item));
    return FItems.back().get();
}

void TDataMapList::MapfromResource(const QString&, TDataMapType ForMapType)
{
    // The type is set before reading, even when the table turns out empty.
    FDataMapType = ForMapType;
    MapFromList(BuiltInTypeTable(ForMapType), ForMapType);
    for (const TDefaultRow& row : BuiltInDefaults(ForMapType)) {
        AddDefault(QString::fromLatin1(row.SrcName), QString::fromLatin1(row.TgtName), true);
    }
}

void TDataMapList::MapFromList(const QString& AList, TDataMapType ForMapType)
{
    if (AList.isEmpty()) {
        return;
    }
    auto row = std::make_unique<TDataItemMap>();
    row->MaxSizeWord = MaxSizeWordOf(ForMapType);
    QString field;
    int fieldIndex = 0;
    bool rowStarted = false;
    const auto closeField = [&] {
        SetField(*row, fieldIndex, field);
        field.clear();
    };
    try {
        for (const QChar c : AList) {
            // Apostrophes and line feeds are dropped wherever they appear, and only CR ends a row.
            // A text with bare line feeds therefore runs together: "a,b\nc" gives the fields "a"
            // and "bc".
            if (c == QLatin1Char('\n') || c == QLatin1Char('\'')) {
                continue;
            }
            if (c == QLatin1Char(',')) {
                closeField();
                ++fieldIndex;
                rowStarted = true;
            } else if (c == QLatin1Char('\r')) {
                closeField();
                // Each CR pushes a row, so an empty line in the middle adds an entry with an empty
                // source name.
                FItems.push_back(std::move(row));
                row = std::make_unique<TDataItemMap>();
                row->MaxSizeWord = MaxSizeWordOf(ForMapType);
                fieldIndex = 0;
                rowStarted = false;
            } else {
                field += c;
                rowStarted = true;
            }
        }
        // A last row without its line break is kept; only the empty row
        // after the final line break is dropped.
        if (rowStarted) {
            closeField();
            FItems.push_back(std::move(row));
        }
    } catch (...) {
        // The row being read when a number field fails is discarded; the rows pushed before it are
        // sorted and kept, and the EDataMapError passes on.
        SortRows();
        throw;
    }
    SortRows();
}

void TDataMapList::SortRows()
{
    // The stable sort keeps equal source names in text order, so MapSrc finds the first of them.
    std::stable_sort(FItems.begin(), FItems.end(),
                     [](const auto& A, const auto& B) { return A->SrcName < B->SrcName; });
}

bool TDataMapList::MapSrc(const QString& ASrcValue, TDataItemMap*& DataValue) const
{
    DataValue = nullptr;
    // "VARCHAR(50)" is looked up as "varchar", with "(50)" kept as the size text.
    QString name = ASrcValue.toLower().trimmed();
    QString sizeText;
    const qsizetype bracket = name.indexOf(QLatin1Char('('));
    if (bracket >= 0) {
        sizeText = name.mid(bracket);
        name = name.left(bracket).trimmed();
    }
    for (const auto& item : FItems) {
        if (!Matches(*item, name)) {
            continue;
        }
        // A fixed target size is stored without parentheses. CheckSx's no-size branch wraps it, so
        // bit(1) under "bit,varbinary,0,0,0,8" ends as varbinary(8).
        const bool fixedSize = !item->WantSize && !item->HasMaxSz && !item->NewMaxSz.isEmpty();
        item->InternalSz = fixedSize ? item->NewMaxSz : sizeText;
        item->InternalType.clear();
        DataValue = item.get();
        return true;
    }
    return false;
}

QString TDataMapList::MapType(const QString& ASrcValue) const
{
    TDataItemMap* item = nullptr;
    if (!MapSrc(ASrcValue, item)) {
        // The unmatched text comes back exactly as given, not lower-cased or trimmed.
        return ASrcValue;
    }
    item->CheckSx();
    return item->MappedType();
}

void TDataMapList::AddDefault(const QString& SrcName, const QString& TgtName, bool FullReplace)
{
    FDefaultList.push_back(TDefaultMap{SrcName, TgtName, FullReplace});
}

QString TDataMapList::CvtDefault(const QString& ASrcValue) const
{
    QString value = ASrcValue.trimmed();
    if (value.isEmpty()) {
        return value;
    }
    for (const TDefaultMap& entry : FDefaultList) {
        // Entries are tried in the order added, and the first match wins. "SYSDATE" fully matches
        // "sysdate", whereas "sysdate + 1" matches no full replacement.
        if (entry.FullReplace) {
            if (value.compare(entry.SrcName, Qt::CaseInsensitive) == 0) {
                return entry.TgtName;
            }
        } else if (const qsizetype at = value.indexOf(entry.SrcName, 0, Qt::CaseInsensitive); at >= 0) {
            return value.replace(at, entry.SrcName.size(), entry.TgtName);
        }
    }
    return value;
}

void TDataMapList::SetMapNames(std::unique_ptr<TMapName> Value)
{
    // A nullptr leaves a fresh empty collection rather than none.
    FMapNames = Value ? std::move(Value) : std::make_unique<TMapName>();
}
