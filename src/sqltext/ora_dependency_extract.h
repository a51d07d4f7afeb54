#pragma once

#include "sqltext/dependency_extract.h"

#include <QStringList>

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
    bool ProcessObject(bool QuoteIdentifier, const QString& Script) override;
    THandler HandlerNamed(QStringView Name) const override;

    void TypeMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    void ObjectMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    // The supertype after UNDER is a data type the subtype depends on; the
    // attribute list that may follow is read as that of an object type.
    void UnderMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    // A PL/SQL block: besides what the handlers read, a statement that is a
    // routine's name alone, or its name with arguments, calls it.
    [[gnu::flatten]] void BeginMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    // CREATE VIEW v OF t WITH OBJECT IDENTIFIER (...): an object view
    // depends on its type t; the identifier's columns name nothing.
    void ViewMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    // COLUMNS (...) of JSON_TABLE: column names, types and paths, which
    // name no object.
    void ColumnsMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    // SETS of GROUPING SETS (...): the brackets after it are a list of
    // columns, not a call.
    void GroupingSetsMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    // The IS or AS that ends a routine's header starts its declarations.
    void AsMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    // DECLARE of a block: its declarations.
    void DeclareMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);
    // CREATE PACKAGE [BODY]: the declarations of the package, with the
    // routines a body defines.
    void PackageMode(const QString& buffer, QString& currentToken, TProcessedMode& Processed);

private:
    // Reads up to the ")" that closes a "(" read already, dispatching
    // nothing; an end of statement on the way stays flagged.
    void SkipToClosingBracket();
    // TABLE OF, VARRAY (n) OF, VARYING ARRAY (n) OF: read up to OF.
    void SkipCollectionHead();
    // The object identifier clause of an object view, up to its AS.
    void SkipObjectIdentifier();
    // A declarative part, up to its BEGIN (read again after) or END (left
    // flagged): the type of each variable, constant and package variable,
    // and the routines, types and cursors declared, by their handlers.
    void ReadDeclarations();
    // The rest of a declaration up to its ";" (left flagged): the calls of
    // a default value.
    void ReadDeclarationRest();
    // CURSOR c [(params)] [RETURN t] IS query.
    void ReadCursorDeclaration();
    // The rest of a declaration up to its ";" (left flagged), dispatching
    // nothing.
    void SkipDeclarationRest();
    // A method's parameter list after its "(": each parameter's type but
    // SELF's, up to the closing ")".
    void ReadMethodParameters();
    // The name just read and the word after it are a built-in type of two
    // words (DOUBLE PRECISION); the word is left to be read.
    bool StartsTwoWordType(QStringView First);
    // TypeMode reads a type declared in PL/SQL, which ends at its ";".
    bool FTypeDeclaration = false;
    // The names of the types and subtypes the text declares itself.
    QStringList FLocalTypes;
    // After END: END IF, END LOOP and END CASE close a construct inside
    // the block (the word after END is read), not the block.
    bool EndsInnerBlock();
    // The last token read starts a statement of a block (";", BEGIN, THEN...).
    bool LastStartsStatement() const;
    // At an end token inside a type: true when it closed a bracket pair.
    bool CloseBracketPair();
};
