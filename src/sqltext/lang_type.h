#pragma once

#include <QObject>

namespace SqlTextEnums {
Q_NAMESPACE

// The dialect the tokenizer reads. Other dialect enumerations order their
// values differently: convert between them by name, never by number.
enum class TLangType { ltSQLSvr, ltOracle, ltMYSQL };
Q_ENUM_NS(TLangType)

} // namespace SqlTextEnums

using SqlTextEnums::TLangType;
