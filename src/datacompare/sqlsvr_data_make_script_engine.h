#pragma once

#include "datacompare/data_make_script_engine.h"

#include <QString>
#include <QStringView>

class TSQLScriptManager;
class TSQLSvrDataScriptOptions;

// The data synchronisation script of a SQL Server or Azure SQL target: a
// T-SQL script of GO-separated batches.
//
// Every table block runs in a transaction of its own (with the option on)
// under XACT_ABORT. A failing statement ends its batch and rolls that
// transaction back, and the batches after it would then change the table
// outside any transaction; so after every batch of rows a check batch of its
// own marks the failure in a temporary table created by the header and
// begins a new transaction, and the block's end rolls back and reports the
// failure whenever the mark is set. Once marked, every later block is rolled
// back too: a later table's rows may need the rows that failed.
//
// Names are bracketed with the closing bracket doubled, every text inside a
// literal goes through the SQL Server literal routine, and a value is
// written bare only when it is a number literal (or a hex literal in a
// binary column).
class TSQLSvr_Data_MakeScriptEngine : public TData_MakeScriptEngine {
    Q_GADGET

public:
    TSQLSvr_Data_MakeScriptEngine();
    ~TSQLSvr_Data_MakeScriptEngine() override;

    void SetProject(TBaseProject* Value, bool Switched) override;
    QString QuoteIdentifier(const QString& Name) override;

    void WriteScriptHeader() override;
    void WriteSessionSettings() override;
    void WriteScriptPreamble() override;
    void WriteScriptPostamble() override;
    void EndTableTransaction(const QString& TableName) override;
    void BeginDataChanges() override;
    void EndDataChanges() override;
    void IdentityInsertOn(TDC_Result* DR) override;
    void IdentityInsertOff(TDC_Result* DR) override;
    QString DeleteHead(TDC_Result* DR, TDCTable* Table) override;
    QString UpdateHead(TDC_Result* DR, TDCTable* Table) override;
    QString InsertHead(TDC_Result* DR, TDCTable* Table) override;
    void BeforeDeletes(TDC_Result* DR) override;
    void BeforeUpdates(TDC_Result* DR) override;
    void BeforeInserts(TDC_Result* DR) override;
    void EndRowBlock(int RowsInBlock) override;
    QString FormatValue(const QString& Value, const TDCColumn& Column, bool Quote, bool Clr, int Code) override;
    void ScriptLargeValueParts(TDC_Result* DR, TDCTable* Table, int RecIndex, int ColIndex) override;

    // The value family of a column (see the .cpp).
    int SqlServerValueFamily(const TDCColumn& Column, bool Clr) const;
    // The first piece of a long value as a literal; the further pieces go
    // to FLargeData. TypeKey is a bare type name or type text.
    QString QuoteLargeValue(const QString& Value, const QString& TypeKey, bool Binary);
    // 0 plain text pieces, 1 Unicode text, 2 binary; 3 and 4 carry none.
    int LargeValueKind(const TDCColumn& Column, int Code) const;

    // Characters of a long value written per statement.
    static constexpr qsizetype LargeValuePiece = 2048;
    // The temporary table whose rows mark a failed batch.
    static const QString ErrorTable;

    // [Name] with "]" doubled; raises for a name holding a line the client
    // tools would take for a batch separator.
    static QString Bracketed(QStringView Name);
    // A literal of Text (N'...' with NPrefix) that cannot leave its quotes
    // and that the client tools never split: line breaks and NULs are
    // CHAR() calls outside the quotes. For texts of the script's own (PRINT
    // lines); values keep CR LF inside their literals unless a line of
    // theirs reads as a batch separator.
    static QString TextLiteral(QStringView Text, bool NPrefix);
    // Text when it is "0x" and hex digits, else the hex of its bytes
    // (UTF-16 little-endian for a Unicode source column, else UTF-8).
    static QString BinaryLiteral(const QString& Text, bool UnicodeSource);

private:
    TSQLSvrDataScriptOptions* SqlOptions() const;
    bool TransactionsOn() const;
    // The errors of one table after which a script without transactions
    // stops its data changes; 0 never stops.
    int StopAfterErrors() const;
    bool KeepLineBreaks() const;
    QString TargetName(const TDC_Result* DR) const;
    QString PrintLine(const QString& Text) const;
    QString UpdateNameText() const;
    // The check batch after a batch that may fail.
    void WriteErrorCheck(TStringList& List);
    QString VariantLiteral(const QString& Value, int Code) const;
    QString QuoteTextValue(const QString& Text, bool NoSplit, bool Binary, bool Unicode);
    TSQLScriptManager* SqlScripter() const;
};
