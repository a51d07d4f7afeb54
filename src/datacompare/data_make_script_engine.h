#pragma once

#include "datacompare/data_script_tables.h"
#include "datacompare/dc_data.h"
#include "script/engine/make_script_engine.h"

#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QSaveFile;
class TBaseDataScriptOptions;
class TBaseObject;
class TDCColumn;
class TDC_Result;
class TForeignKey;
class TStringList;
class TSystemSettings;

// The tag of a line of a data compare project's notes that reports an error;
// a line without an attached object is a suggestion.
TPersistent* DataScriptErrorNoteTag();
bool IsDataScriptErrorNote(const TStringList& Notes, int Index);

// Turns the stored outcome of a data comparison into a synchronisation
// script: DELETE statements for the rows only in the target, UPDATE
// statements for the rows that differ and INSERT statements for the rows
// only in the source, of every table pair whose comparison completed. Rows
// are read from the result files only; no server is ever contacted.
//
// The script goes straight into a file of the script folder, one row's text
// at a time, through a QSaveFile: the file appears under its name only when
// the generation ends, so a crash or a stop never leaves half a script that
// looks whole. The text is UTF-16 little-endian with a byte-order mark and
// CR LF line ends.
//
// Order: all delete phases first, tables that reference others before the
// tables they reference, then the update and insert phases, referenced
// tables first; so rows are removed and added in the order the foreign keys
// allow when they stay enabled. Every phase writes its begin and its end
// block, also after a failure, so no transaction stays open across phases.
//
// The dialect (quoting, value literals, statement heads, blocks and
// transactions) comes from a subclass per target server.
class TData_MakeScriptEngine : public TMakeScriptEngine {
    Q_GADGET

public:
    TData_MakeScriptEngine();
    ~TData_MakeScriptEngine() override;

    // Binds the project; both schemas become its target data schema (the
    // source data schema when Switched).
    void SetProject(TBaseProject* Value, bool Switched) override;
    // Writes the whole script into the file; ScriptFileName then names it.
    void GenerateScript() override;

    // The file: named and opened, flushed, closed (committed or discarded).
    bool CreateScriptStream();
    bool WriteAndClearScript();
    void CloseStream(bool Commit);
    // After a row (Final false) or at the end of a phase (Final true): ends
    // the block of rows once it holds more than BlockLimit characters, and
    // at the end the phase's settings and transaction. True when a block
    // ended.
    bool AfterRowScript(int& RowDone, TDC_Result* DR, bool Final);

    QString ScriptFileName;          // empty until the file is named, unless preset
    TSystemSettings* SysSettings = nullptr;   // not owned; gives the script folder
    QString LeftBracket;
    QString RightBracket;
    QString IsNull_Stmt;
    QString LineTerm;
    bool DoAsExec = false;           // wrap the next INSERT or UPDATE as dynamic SQL

    // Every failure written into the script ("-- Script Generation Failure",
    // "-- Generating script process failed", a result file not found) and
    // every table left out because its comparison did not complete.
    int FailureCount() const { return FFailureCount; }
    // The results that take part, in foreign key order (parents first).
    const std::vector<TDC_Result*>& ActiveResults() const { return FActiveResults; }
    qint64 BytesWritten() const { return FCurStreamSize; }

    // Milliseconds of a monotonic clock, for the progress throttle.
    void SetClock(std::function<qint64()> Clock) { FClock = std::move(Clock); }

    // Characters of generated text after which a block of rows ends.
    static constexpr qint64 BlockLimit = 65536;
    // The least time between two per-row progress messages.
    static constexpr qint64 ProgressIntervalMs = 350;

    // Whether Text is a number literal every dialect reads alike: sign,
    // digits, one ".", an exponent. Only such a value is written bare.
    static bool IsNumberLiteral(QStringView Text);

    // Dialect hooks; the base writes nothing (see the class comment).
    virtual void BuildActiveResults();
    virtual QString GetHeaderComments();
    virtual void WriteScriptHeader();
    virtual void WriteSessionSettings();
    virtual void WritePostScript();
    virtual void BeginTableTransaction();
    virtual void EndTableTransaction(const QString& TableName);
    // Around every delete, update and insert of the script, and around
    // nothing else: with transactions chosen, the dialects make the data
    // changes of the whole script one transaction, all or nothing.
    virtual void BeginDataChanges();
    virtual void EndDataChanges();
    virtual void WriteScriptPreamble();
    virtual void WriteScriptPostamble();
    virtual void DisableForeignKeys(TDC_Result* DR);
    virtual void EnableForeignKeys(TDC_Result* DR);
    virtual void DisableTriggers(TDC_Result* DR);
    virtual void EnableTriggers(TDC_Result* DR);
    virtual void DropIndexes(TDC_Result* DR);
    virtual void CreateIndexes(TDC_Result* DR);
    virtual void IdentityInsertOn(TDC_Result* DR);
    virtual void IdentityInsertOff(TDC_Result* DR);
    virtual QString ReplaceHeaderMacros(const QString& Line);
    // Name between the dialect's brackets, its closing bracket doubled.
    virtual QString QuoteIdentifier(const QString& Name);
    virtual QString BuildKeyWhere(TDC_Result* DR, const TDCRecord& DataList, bool Quote);
    virtual bool IdentityValueChanged(TDC_Result* DR, const TDCRecord& DataList);
    virtual QString FormatValue(const QString& Value, const TDCColumn& Column, bool Quote, bool Clr, int Code);
    virtual void ScriptLargeValueParts(TDC_Result* DR, TDCTable* Table, int RecIndex, int ColIndex);
    virtual QString InsertHead(TDC_Result* DR, TDCTable* Table);
    virtual QString UpdateHead(TDC_Result* DR, TDCTable* Table);
    virtual QString DeleteHead(TDC_Result* DR, TDCTable* Table);
    virtual QString NullLiteral(int RecIndex, TDC_Result* DR, TDCTable* Table);
    virtual void BeforeDeletes(TDC_Result* DR);
    virtual void BeforeInserts(TDC_Result* DR);
    virtual void BeforeUpdates(TDC_Result* DR);
    virtual void EndRowBlock(int RowsInBlock);
    // A line of the script as it goes into the file; a dialect whose client
    // limits the length of a line breaks it here.
    virtual QString FileLine(const QString& Line) const { return Line; }
    // The target table or view of a mapping: owner and name as written
    // first, then regardless of case.
    TBaseObject* LocateTgtObject(const TDCTable* DR) override;

protected:
    enum class TPhase { Deletes, Updates, Inserts };

    bool IsDataProject() const;
    TBaseDataScriptOptions* DataScriptOptions() const;
    TDCTable* MappingOf(const TDC_Result* DR) const;

    bool ScriptPhase(TPhase Phase, TDC_Result* DR);
    bool ScriptDeletes(TDC_Result* DR) { return ScriptPhase(TPhase::Deletes, DR); }
    bool ScriptUpdates(TDC_Result* DR) { return ScriptPhase(TPhase::Updates, DR); }
    bool ScriptInserts(TDC_Result* DR) { return ScriptPhase(TPhase::Inserts, DR); }
    bool ScriptDeleteRow(TDC_Result* DR, TDCTable* Table);
    bool ScriptUpdateRow(TDC_Result* DR, TDCTable* Table);
    bool ScriptInsertRow(TDC_Result* DR, TDCTable* Table);
    QString InsertColumnList(TDC_Result* DR);
    QString UpdateSetList(TDC_Result* DR, const TDCRecord& DataList);
    TBaseObject* FindTargetTable(const TDCTable* Table) const;
    // The target table or view whose owner and name match the mapping's
    // target under Sensitivity.
    TBaseObject* FindTgtObject(const TDCTable* DR, Qt::CaseSensitivity Sensitivity) const;
    void CollectForeignKeys(const TDCTable* Table);
    int FindReferencingResult(const TBaseObject* Table);
    void OrderByForeignKeys(int Start);
    void AddBlockSize(bool Reset);
    bool ProgressDue(bool Force);
    bool WantHeaderComments() const;
    // Adds "-- Script Generation Failure: " + Message and counts it.
    void AddFailure(const QString& Message);
    void AddErrorNote(const QString& Text);
    // Appends the text of the script manager's five sections to Script.
    void AppendScripterSections();
    void AppendAndClear(TStringList& List);

    std::vector<TDC_Result*> FActiveResults;
    // One line "owner.table" per foreign key of an active target table, the
    // key attached.
    std::vector<std::pair<QString, TForeignKey*>> CheckFKList;
    // Keys of other tables that reference a table whose keys are dropped,
    // with their own tables; recreated by the first enable step.
    std::vector<std::pair<TForeignKey*, TBaseObject*>> FKList;
    int LastFKID = -1;
    bool CloseOptionScript = false;
    TDC_Data DData;
    TStringList FLargeData;
    TStringList FLargeFields;
    QString ScriptTxt;
    QString AddOnText;
    TDataScriptTable FTable;   // the columns and key of the table scripted

private:
    bool DisableStepsFor(const TDC_Result* DR) const;
    static bool HasRowsToScript(const TDC_Result* DR);
    void MergeAlertsAsErrorNotes();

    std::unique_ptr<QSaveFile> FScriptStream;
    qint64 FCurStreamSize = 0;
    qint64 FInProcScriptSz = 0;
    qint64 MsgUpdStartTime = -1;
    std::function<qint64()> FClock;
    int FFailureCount = 0;
    // A failure line went into the file: reading it tells it must not run.
    bool FFailureLineWritten = false;
    bool FStopped = false;            // the application is closing
};
