#pragma once

#include "datacompare/data_make_script_engine.h"

#include <QString>
#include <QStringView>

class TMySQLDataScriptOptions;

// The data synchronisation script of a MySQL or MariaDB target: statements
// ended by ";", SELECT lines as progress output, and with the option on
// one START TRANSACTION and COMMIT around all the data changes.
//
// Every table is named `database`.`table` (the mapped target database, not
// whichever the session uses), every name back-quoted with inner back
// quotes doubled. Text literals use backslash escapes; the script's header
// takes NO_BACKSLASH_ESCAPES out of the session's sql_mode so that they are
// read as escapes, and puts NO_AUTO_VALUE_ON_ZERO in so that a key of 0 is
// kept; its end restores the mode. A value is written bare
// only when it is a number literal or, in a binary column, a hex literal.
class TMySQL_Data_MakeScriptEngine : public TData_MakeScriptEngine {
    Q_GADGET

public:
    TMySQL_Data_MakeScriptEngine();
    ~TMySQL_Data_MakeScriptEngine() override;

    void SetProject(TBaseProject* Value, bool Switched) override;

    void WriteScriptHeader() override;
    void WritePostScript() override;
    void EndTableTransaction(const QString& TableName) override;
    void BeginDataChanges() override;
    void EndDataChanges() override;
    QString DeleteHead(TDC_Result* DR, TDCTable* Table) override;
    QString UpdateHead(TDC_Result* DR, TDCTable* Table) override;
    QString InsertHead(TDC_Result* DR, TDCTable* Table) override;
    void BeforeDeletes(TDC_Result* DR) override;
    void BeforeUpdates(TDC_Result* DR) override;
    void BeforeInserts(TDC_Result* DR) override;
    QString FormatValue(const QString& Value, const TDCColumn& Column, bool Quote, bool Clr, int Code) override;
    void ScriptLargeValueParts(TDC_Result* DR, TDCTable* Table, int RecIndex, int ColIndex) override;

    // The value family of a column: 0 number, 1 text, 4 long text, 6
    // binary, 8 decimal and float, 9 date and time, 10 bit and tinyint.
    int MySqlValueFamily(const TDCColumn& Column, bool Clr) const;
    // The first part of a long value as a literal; the further parts go to
    // FLargeData.
    QString QuoteLargeValue(const QString& Value, const QString& Type, bool Binary);
    QString ScriptText() override;

    // Characters of a long value written per statement.
    static constexpr qsizetype LargeValuePart = 2048;

private:
    TMySQLDataScriptOptions* MySqlOptions() const;
    bool TransactionsOn() const;
    QString TargetName(const TDC_Result* DR) const;
    QString SelectLine(const QString& Text) const;
    QString DisplayName(const TDC_Result* DR) const;
};
