#include "sqltext/dialect_rewrites.h"

#include "sqltext/routine_restructure.h"

// A SQL Server routine made into MySQL's compound statements: IF and WHILE
// take THEN/DO and END IF/END WHILE with a label that BREAK leaves,
// declarations stand at the start of the body, variables before cursors
// before handlers, and a cursor's end is seen through a NOT FOUND handler
// setting the variable that @@FETCH_STATUS reads.

namespace {

using std::size_t;

const QString BodyLabel = QStringLiteral("sqlqrx_body");

class TMySqlRoutineFinisher : public TRoutineRestructurer {
public:
    TMySqlRoutineFinisher(const QString& Converted, bool IsProcedure, QStringList& Alerts)
        : TRoutineRestructurer(Converted, ctMySQL, IsProcedure, Alerts)
    {
    }

protected:
    QString TargetName() const override { return QStringLiteral("MySQL"); }

    // MySQL names the time and one event before the table.
    QString TriggerHeader(const QString& Head, const QString& Time, const QStringList& Events,
                          const QString& Table) override
    {
        if (Events.size() > 1) {
            Alert(QStringLiteral("trigger for more than one event (%1)").arg(Events.join(QLatin1String(", "))));
        }
        return QStringLiteral("%1 %2 %3 ON %4 FOR EACH ROW").arg(Head, Time, Events.front(), Table);
    }

    QString Assemble(const QString& Header, const QString& Body) override
    {
        const QString body = FLeaveBody ? BodyLabel + QStringLiteral(": ") + Body + QLatin1Char(' ') + BodyLabel : Body;
        return Header + LineBreak + body + LineBreak;
    }

    QStringList BodyDeclarations() const override
    {
        QStringList declarations = FDeclarations;
        if (FCursors) {
            declarations.append(QStringLiteral("DECLARE %1 INT DEFAULT 0;").arg(FetchStatus));
        }
        declarations += FCursorDeclarations;
        if (FCursors) {
            declarations.append(QStringLiteral("DECLARE CONTINUE HANDLER FOR NOT FOUND SET %1 = -1;").arg(FetchStatus));
        }
        return declarations;
    }

    QString BreakText(bool Leave) override
    {
        return (Leave ? QStringLiteral("LEAVE ") : QStringLiteral("ITERATE ")) + FLoops.back() + QLatin1Char(';');
    }

    QString BeginTransactionText() const override { return QStringLiteral("START TRANSACTION;"); }

    QString WhileText(const QString& Label, const QString& Condition, const QString& Body, int Level) override
    {
        return QStringLiteral("%1: WHILE %2 DO").arg(Label, Condition) + LineBreak + Body + LineBreak + Indent(Level)
            + QStringLiteral("END WHILE %1;").arg(Label);
    }

    QString VariableDeclaration(const QString& Name, const QString& Type) const override
    {
        return QStringLiteral("DECLARE %1 %2;").arg(Name, Type);
    }

    QString CursorDeclaration(const QString& Name, const QString& Query) const override
    {
        return QStringLiteral("DECLARE %1 CURSOR FOR %2;").arg(Name, Query);
    }

    QString Assignment(const QString& Name, const QString& Value) const override
    {
        return QStringLiteral("SET %1 = %2;").arg(Name, Value);
    }

    bool SpecialStatement(size_t Start, size_t End, int Level, QString& Text) override
    {
        if (T.IsWord(Start, {"return"}) && FIsProcedure) {
            if (T.Next(Start) < End) {
                Alert(QStringLiteral("RETURN of a status value from a procedure"));
            }
            FLeaveBody = true;
            Text = QStringLiteral("LEAVE %1;").arg(BodyLabel);
            return true;
        }
        if (T.IsWord(Start, {"fetch"})) {
            // The handler sets the status when no row is left; a fetch that
            // finds one must leave it at 0.
            Text = QStringLiteral("SET %1 = 0;").arg(FetchStatus) + LineBreak + Indent(Level)
                + RowStatement(Start, End) + QLatin1Char(';');
            return true;
        }
        return false;
    }

    QString RowName(bool Inserted) const override { return Inserted ? QStringLiteral("NEW") : QStringLiteral("OLD"); }
    bool FromDualAlways() const override { return false; }

private:
    bool FLeaveBody = false;
};

} // namespace

QString FinishMySqlRoutine(const QString& Converted, bool IsProcedure, QStringList& Alerts)
{
    return TMySqlRoutineFinisher(Converted, IsProcedure, Alerts).Run();
}
