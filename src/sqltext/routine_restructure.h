#pragma once

#include "sqltext/sql_token_list.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <set>
#include <vector>

// A SQL Server routine, already converted token by token into the target's
// words, restructured into the target's compound statements. SQL Server
// needs no statement terminators and lets IF and WHILE govern one statement
// or a BEGIN ... END block; MySQL and Oracle end every statement with ";",
// close IF and loops with their own END words and declare every variable
// and cursor at the start of a block. This class reads the blocks and
// statements; the target's subclass spells them.
class TRoutineRestructurer {
public:
    TRoutineRestructurer(const QString& Converted, TCvtType Target, bool IsProcedure, QStringList& Alerts);
    virtual ~TRoutineRestructurer() = default;
    TRoutineRestructurer(const TRoutineRestructurer&) = delete;
    TRoutineRestructurer& operator=(const TRoutineRestructurer&) = delete;

    QString Run();

protected:
    static const QString LineBreak;
    static const QString FetchStatus;
    static QString Indent(int Level) { return QString(Level * 2, QLatin1Char(' ')); }

    void Alert(const QString& Construct);

    // --- What the target spells its own way.
    virtual QString TargetName() const = 0;
    // The header of a row trigger from CREATE TRIGGER name ON table FOR
    // events; Time is AFTER or BEFORE (INSTEAD OF, reported).
    virtual QString TriggerHeader(const QString& Head, const QString& Time, const QStringList& Events,
                                  const QString& Table) = 0;
    // The whole routine from its header and outer block.
    virtual QString Assemble(const QString& Header, const QString& Body) = 0;
    // Declarations written at the start of the outer block.
    virtual QStringList BodyDeclarations() const = 0;
    // The statement that stands where a block or branch has none.
    virtual QString EmptyStatement() const { return {}; }
    virtual QString BreakText(bool Leave) = 0;
    virtual QString BeginTransactionText() const = 0;
    // A WHILE loop; Label names it for BreakText.
    virtual QString WhileText(const QString& Label, const QString& Condition, const QString& Body, int Level) = 0;
    // A condition of IF (Loop false) or WHILE: may add statements to run
    // before it in Before.
    virtual void PrepareCondition(bool Loop, int Level, QString& Condition, QString& Before)
    {
        (void)Loop;
        (void)Level;
        (void)Condition;
        (void)Before;
    }
    // DECLARE name type; DECLARE name CURSOR FOR query; SET name = value.
    virtual QString VariableDeclaration(const QString& Name, const QString& Type) const = 0;
    virtual QString CursorDeclaration(const QString& Name, const QString& Query) const = 0;
    virtual QString Assignment(const QString& Name, const QString& Value) const = 0;
    // A statement from Start to End the target writes otherwise; false for
    // the statements written as they were converted.
    virtual bool SpecialStatement(std::size_t Start, std::size_t End, int Level, QString& Text)
    {
        (void)Start;
        (void)End;
        (void)Level;
        (void)Text;
        return false;
    }
    // The row a trigger reads for inserted (NEW) or deleted (OLD).
    virtual QString RowName(bool Inserted) const = 0;
    // A query reading the trigger's row keeps a FROM DUAL with no WHERE.
    virtual bool FromDualAlways() const = 0;

    // --- Reading.
    QString Text(std::size_t From, std::size_t To) const;
    std::size_t SimpleEnd(std::size_t From) const;
    std::size_t PastEnd(std::size_t End) const { return T.IsChar(End, u';') ? T.Next(End) : End; }
    QString RowStatement(std::size_t Start, std::size_t End);

    TSqlTokenList T;
    bool FIsProcedure;
    QStringList& FAlerts;
    bool FCursors = false;
    bool FTriggerRows = false;

private:
    QString TriggerHeaderAt(std::size_t Begin);
    QString Block(std::size_t& I, int Level);
    QString LeadingComments(std::size_t I, int Level) const;
    QString Statement(std::size_t& I, int Level);
    QString StatementText(std::size_t& I, int Level);
    QString Simple(std::size_t Start, std::size_t End, int Level);
    QString RowReferences(std::size_t Start, std::size_t End);
    bool IsUnqualifiedColumn(std::size_t K) const;
    QString BeginStatement(std::size_t& I, int Level);
    QString Condition(std::size_t& I);
    QString Governed(std::size_t& I, int Level);
    QString IfStatement(std::size_t& I, int Level);
    QString WhileStatement(std::size_t& I, int Level);
    QString Declare(std::size_t& I);

    bool FClosed = false;
    // Statement starts whose leading comments were written.
    std::set<std::size_t> FCommentsDone;
    int FLoopCount = 0;
    // The routine's variables, lower case: never a column of a trigger's row.
    std::set<QString> FVariables;

protected:
    // Labels of the loops around the statement being read, innermost last.
    std::vector<QString> FLoops;
    QStringList FDeclarations;
    QStringList FCursorDeclarations;
};

// A comment of the source as the target reads it back as a comment and
// nothing else: neither MySQL nor Oracle nests comments (an inner "*/"
// would end it and turn the rest into statements) and MySQL runs the text
// of "/*!" as SQL. A line comment becomes a block comment where code
// follows it on the line.
QString SafeComment(const QString& Comment, bool OwnLine);
