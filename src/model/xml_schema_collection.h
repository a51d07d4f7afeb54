#pragma once

#include "model/general_definition.h"

#include <QString>

// A collection of XML schemas that typed XML columns validate against.
class TBaseXMLSchemaCollection : public TGeneralDefinition {
    Q_GADGET
    Q_PROPERTY(QString Content MEMBER Content)
    Q_PROPERTY(QString XMLDef MEMBER XMLDef)

public:
    TBaseXMLSchemaCollection();

    int Get_ObjectScriptPosition() const override;
    // The per-server classes name their script writers.
    QString ScriptClass() const override;

    QString Content;
    QString XMLDef;
};
