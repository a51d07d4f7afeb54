#pragma once

#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include <initializer_list>

// Whether Type is one of Names: whole names, any letter case.
bool IsSQLType(QStringView Type, std::initializer_list<QLatin1StringView> Names);

// Whether the type's time part is given by its scale (time(n)).
enum class TTimeSize { FromRawSize, FromScale };

// The size text a SQL Server script writes after a base type, from the
// stored size (in bytes; -1 for "max"), precision and scale: "-1" for the
// largest variable types, characters for national types, bytes for the
// others, "precision, scale" for exact numerics, and empty for types
// without a size. TimeSize says how a time type shows its size.
QString SQLServerSizeText(QStringView BaseType, int RawSize, int Precision, int Scale, TTimeSize TimeSize);
