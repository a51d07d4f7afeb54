#include "model/sqlserver/sql_type_text.h"

#include "core/format_invariant.h"

#include <algorithm>

bool IsSQLType(QStringView Type, std::initializer_list<QLatin1StringView> Names)
{
    // Case folding maps each UTF-16 unit to one unit, so a name of another
    // length never matches: the length is tested before the folding compare.
    return std::any_of(Names.begin(), Names.end(), [Type](QLatin1StringView Name) {
        return Type.size() == Name.size() && Type.compare(Name, Qt::CaseInsensitive) == 0;
    });
}

QString SQLServerSizeText(QStringView BaseType, int RawSize, int Precision, int Scale, TTimeSize TimeSize)
{
    using L = QLatin1StringView;
    if (RawSize == -1 && IsSQLType(BaseType, {L("nvarchar"), L("varbinary"), L("varchar")})) {
        return QStringLiteral("-1");
    }
    if (IsSQLType(BaseType, {L("nchar"), L("nvarchar")})) {
        // Two bytes per character.
        return QString::number(RawSize / 2);
    }
    if (TimeSize == TTimeSize::FromScale && IsSQLType(BaseType, {L("time")})) {
        return QString::number(Scale > 0 ? Scale : RawSize);
    }
    if (IsSQLType(BaseType, {L("binary"), L("char"), L("varbinary"), L("varchar")})) {
        return QString::number(RawSize);
    }
    if (IsSQLType(BaseType, {L("decimal"), L("numeric")})) {
        return FormatInvariant(QStringLiteral("%d, %d"), Precision, Scale);
    }
    return {};
}
