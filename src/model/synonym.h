#pragma once

#include "model/general_definition.h"

#include <QString>

// Another name for an object, possibly in another database or server.
class TSynonym : public TComplexDefinition {
    Q_GADGET
    Q_PROPERTY(QString Reference MEMBER Reference)
    Q_PROPERTY(int ReferenceID MEMBER ReferenceID)

public:
    TSynonym();

    QString NoCompareList() const override;
    int Get_ObjectScriptPosition() const override;

    QString Reference;   // the object the synonym stands for
    int ReferenceID = 0;
};
