#pragma once

#include "model/base_object.h"

// A schema object defined by SQL text: views, routines and the like.
class TBaseDefinition : public TBaseObject {
    Q_GADGET
    Q_PROPERTY(QString Definition MEMBER FDefinition)
    Q_PROPERTY(bool HasExtDef MEMBER FHasExtDef)

public:
    TBaseDefinition() = default;

    QString Definition() const { return FDefinition; }
    void SetDefinition(const QString& Value) { FDefinition = Value; }
    bool HasExtDef() const { return FHasExtDef; }
    void SetHasExtDef(bool Value) { FHasExtDef = Value; }

    // The definition as scripts use it; per-server classes fill in the
    // mapped parts.
    virtual QString GetFilledDefinition() const;
    QString FilledDefinition() const { return GetFilledDefinition(); }

    QString MappedDef;   // the definition after dialect mapping
    QString Title;
    bool Valid = false;

protected:
    QString FDefinition;
    bool FHasExtDef = false;
};

// A definition together with what the dialect mapping found out about how
// its text names the object.
class TDefinition : public TBaseDefinition {
    Q_GADGET
    Q_PROPERTY(bool QualifiedName MEMBER FQualifiedName)
    Q_PROPERTY(bool IncorrectName MEMBER FIncorrectName)
    Q_PROPERTY(int OwnerLine MEMBER FOwnerLine)
    Q_PROPERTY(int OwnerPos MEMBER FOwnerPos)
    Q_PROPERTY(bool BracketName MEMBER FBracketName)
    Q_PROPERTY(bool QuoteName MEMBER FQuoteName)
    // The text's own flag; FixUpIdentifier sets the inherited NameFixed.
    Q_PROPERTY(bool NameFixed MEMBER FNameFixed)

public:
    TDefinition() = default;

    QString NoCompareList() const override;

    bool FQualifiedName = false;
    bool FIncorrectName = false;
    int FOwnerLine = 0;   // line of the owner in the definition text
    int FOwnerPos = 0;    // its position in that line
    bool FBracketName = false;
    bool FQuoteName = false;
    bool FNameFixed = false;
};
