#pragma once

#include "datacompare/data_make_script_engine.h"

#include <QString>
#include <QStringView>

#include <vector>

// The data synchronisation script of an Oracle target, for a command-line
// client of the SQL*Plus kind: "SET DEFINE OFF;" after the header so that an
// ampersand in a value stays data, REM lines as progress output, and a
// COMMIT after the data changes; with transactions chosen, a failed
// statement before it ends the run with a ROLLBACK of them all.
//
// Owner, table and column names are written as the Oracle model quotes them
// (the exact names as loaded, double-quoted when needed). Every value but a
// number literal is quoted with its quotes doubled; line breaks and NUL
// leave the quotes as CHR() calls, so that a statement stays on one line and
// nothing in a value can start a client command; text with characters above
// 255 becomes UNISTR calls. Dates and timestamps use fixed masks over the
// reader's ISO texts, whatever the machine's locale.
//
// A LOB, LONG or XMLTYPE value longer than LobPiece characters is built in
// a PL/SQL block before the statement that uses it: one variable per column
// of the statement (zarvoLob1, zarvoLob2, ...), filled piece by piece. A
// shorter text is written as literals of at most TextPiece characters joined
// with "||".
class TOracle_Data_MakeScriptEngine : public TData_MakeScriptEngine {
    Q_GADGET

public:
    TOracle_Data_MakeScriptEngine();
    ~TOracle_Data_MakeScriptEngine() override;

    void SetProject(TBaseProject* Value, bool Switched) override;
    TBaseObject* LocateTgtObject(const TDCTable* DR) override;

    void WriteScriptHeader() override;
    void WriteSessionSettings() override;
    void EndTableTransaction(const QString& TableName) override;
    void BeginDataChanges() override;
    void EndDataChanges() override;
    QString QuoteIdentifier(const QString& Name) override;
    QString DeleteHead(TDC_Result* DR, TDCTable* Table) override;
    QString UpdateHead(TDC_Result* DR, TDCTable* Table) override;
    QString InsertHead(TDC_Result* DR, TDCTable* Table) override;
    void BeforeDeletes(TDC_Result* DR) override;
    void BeforeUpdates(TDC_Result* DR) override;
    void BeforeInserts(TDC_Result* DR) override;
    QString FormatValue(const QString& Value, const TDCColumn& Column, bool Quote, bool Clr, int Code) override;
    // Lines longer than ClientLineLimit are broken after a comma or a "||"
    // outside quotes: the client refuses longer input lines.
    QString FileLine(const QString& Line) const override;

    // A text literal: quotes doubled, CR, LF and NUL as CHR() calls joined
    // with "||", UNISTR pieces for characters above 255 when Unistr is set.
    static QString QuoteOracleValue(const QString& Text, bool Unistr);
    // The literal of a text, LOB or binary value of Type (lower-case base
    // type); throws for a LOB value too long for a literal.
    QString QuoteOracleText(const QString& Value, const QString& Type);
    QString ScriptText() override;

    // Characters of a long value per assignment, and the longest value
    // written as a literal.
    static constexpr qsizetype LobPiece = 1500;
    // Bytes a LONG value may have to be held in a VARCHAR2 variable.
    static constexpr qsizetype LongVariableBytes = 32760;
    // Characters of a text literal in a statement: at most four bytes each,
    // so no literal passes the server's 4000 bytes.
    static constexpr qsizetype TextPiece = 1000;
    // The longest line written; the client's limit is 2499 characters.
    static constexpr qsizetype ClientLineLimit = 2000;

protected:
    // The PL/SQL lines in front of the row's statement ("DECLARE" ...
    // "BEGIN" and the assignments); AddOnText then ends the block.
    QString BuildLobBlock(TDC_Result* DR);
    // Declares the next variable for Column and returns its name.
    QString DeclareLobVariable(const TDCColumn& Column, const QString& Type, const QString& Value);
    void AssignLobPieces(const QString& Variable, QString Value, const QString& Type);

private:
    struct TLobVariable {
        QString Column;   // the target column
        QString Value;    // the value it holds
        QString Name;
    };

    QString TargetName(const TDC_Result* DR) const;
    QString DisplayName(const TDC_Result* DR) const;
    void RemLine(const QString& Text);
    void AddNote(const QString& Text);
    const QString* HeldIn(const TDCColumn& Column, const QString& Value) const;

    TStringList DeclareFieldVariables;
    std::vector<TLobVariable> FLobVariables;
};
