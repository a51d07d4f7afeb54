#pragma once

#include "model/definition_enums.h"
#include "model/general_definition.h"

#include <QString>

class TBaseSchema;

// A stored procedure.
class TStoredProcedure : public TComplexDefinition {
    Q_GADGET
    Q_PROPERTY(TProcedureType ProcedureType MEMBER ProcedureType)

public:
    TStoredProcedure();

    int Get_ObjectScriptPosition() const override;

    TProcedureType ProcedureType = ptSQL;
    TBaseSchema* ParentSchema = nullptr;   // the schema that holds it; not owned
    QString ScratchDefinition;             // working copy of the text for script writers
};

// A user-defined function.
class TUserFunction : public TComplexDefinition {
    Q_GADGET
    Q_PROPERTY(bool SchemaBound MEMBER SchemaBound)
    Q_PROPERTY(TFunctionType FunctionType MEMBER FunctionType)

public:
    TUserFunction();

    int Get_ObjectScriptPosition() const override;

    bool SchemaBound = false;
    TFunctionType FunctionType = ftInline;
    TBaseSchema* ParentSchema = nullptr;   // not owned
};
