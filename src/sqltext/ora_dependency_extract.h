#pragma once

#include "sqltext/dependency_extract.h"

// The dependency reader for Oracle text: the older reader with the
// keywords of PL/SQL and Oracle object types. FUNCTION, TRIGGER and VIEW
// start their definition handlers wherever they stand, IS acts as AS, and
// the attributes of an object type record their user-defined types.
class TOraDependencyExtract : public TDependencyExtract {
    Q_GADGET

public:
    explicit TOraDependencyExtract(TCvtType CvtFrom = ctOracle);
    ~TOraDependencyExtract() override;

    bool LoadReservedWords() override;
    THandler HandlerNamed(QStringView Name) const override;

    void TypeMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void ObjectMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    // The supertype after UNDER is a data type the subtype depends on; the
    // attribute list that may follow is read as that of an object type.
    void UnderMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    // A PL/SQL block: besides what the handlers read, a statement that is a
    // routine's name alone, or its name with arguments, calls it.
    [[gnu::flatten]] void BeginMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);

private:
    // After END: END IF, END LOOP and END CASE close a construct inside
    // the block (the word after END is read), not the block.
    bool EndsInnerBlock();
    // The last token read starts a statement of a block (";", BEGIN, THEN...).
    bool LastStartsStatement() const;
    // At an end token inside a type: true when it closed a bracket pair.
    bool CloseBracketPair();
};
