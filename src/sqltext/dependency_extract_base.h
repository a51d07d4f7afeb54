#pragma once

#include "model/util/string_list.h"
#include "sqltext/cvt_type.h"
#include "sqltext/keyword_table.h"
#include "sqltext/poplist_mgr.h"

#include <QString>

#include <memory>

class TSQLTokenizer;
class TStringStream;

// Reads the SQL text of one schema object and collects the names of the
// objects it refers to. It does not build a tree: it walks the tokens once,
// and a keyword table decides which handler takes over at each keyword.
// Handlers read on through the same token routine, so constructs nest by
// recursion, and each handler keeps the construct it opened on the nesting
// stack. The names found go to six reference lists.
//
// A list entry is a name as written, its parts joined by "." without
// quotes; a list holds no two entries that are equal ignoring case, in the
// order of their first recording.
class TBaseDependencyExtract : public TPoplistMgr {
    Q_GADGET

public:
    explicit TBaseDependencyExtract(TCvtType CvtFrom);
    ~TBaseDependencyExtract() override;

    // Builds the keyword table when there is none; false when it exists
    // already. Each reader fills the table only when this answered true.
    virtual bool LoadReservedWords();
    // Analyses Script and fills the reference lists; true when the text was
    // walked. QuoteIdentifier makes double-quoted text an identifier.
    virtual bool ProcessObject(bool QuoteIdentifier, const QString& Script);

    // Empties every list but Others.
    void ClearLists();
    void ClearReservedWords();

    TCvtType CvtFrom() const { return FCvtFrom; }
    TStringList& Tables() { return FTables; }
    TStringList& Functions() { return FFunctions; }
    TStringList& Columns() { return FColumns; }
    TStringList& DataTypes() { return FDataTypes; }
    TStringList& Indexes() { return FIndexes; }
    TStringList& Others() { return FOthers; }
    const TKeywordTable* Reserved() const { return FReserved.get(); }

    // The name without any "[", "]", double quote or back quote.
    static QString StripQuotes(const QString& Name);
    // END, GO, ";" or ")": a token that ends the construct being read.
    static bool IsEndToken(const QString& Token);
    // A built-in type of the text's dialect (an empty name counts as one).
    bool IsSystemType(const QString& Name) const;

protected:
    // The stream and tokenizer of one ProcessObject; both are freed when it
    // ends, also by an exception.
    class TRun {
    public:
        TRun(TBaseDependencyExtract& Owner, bool QuoteIdentifier, const QString& Script);
        ~TRun();
        TRun(const TRun&) = delete;
        TRun& operator=(const TRun&) = delete;

    private:
        TBaseDependencyExtract& FOwner;
    };

    // Appends Name unless the list holds it already, ignoring case.
    static void AddUnique(TStringList& List, const QString& Name);

    TCvtType FCvtFrom;
    TStringList FTables;
    TStringList FFunctions;
    TStringList FColumns;
    TStringList FDataTypes;
    TStringList FIndexes;
    TStringList FOthers;
    std::unique_ptr<TKeywordTable> FReserved;
    std::unique_ptr<TStringStream> FProcStream;
    std::unique_ptr<TSQLTokenizer> FLex;
};

void RegisterDependencyExtractClasses();
