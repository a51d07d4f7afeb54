#pragma once

#include "sqltext/def_convert.h"

#include <QString>

// The definition normalisers of the Oracle and MySQL sides. Both compare as
// the base does; both turn a CREATE text into an ALTER text by one rule that
// keeps the text's layout: the first CREATE word becomes ALTER, lines that
// hold only a GO batch separator lose it, and with RemoveSchemaBind the
// SCHEMABINDING option leaves its WITH clause.
class TOracle_DefConvert : public TDefConvert {
    Q_GADGET

public:
    TOracle_DefConvert() = default;

    QString Convert(const QString& Def) override;
    QString ChangeToAlter(const QString& Def, bool RemoveSchemaBind) override;
};

class TMySQL_DefConvert : public TDefConvert {
    Q_GADGET

public:
    TMySQL_DefConvert() = default;

    QString ChangeToAlter(const QString& Def, bool RemoveSchemaBind) override;
};

void RegisterDialectDefConvertClasses();
