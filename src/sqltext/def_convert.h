#pragma once

#include "core/persistent.h"

#include <QString>

#include <memory>

class TSQLTokenizer;
class TStringStream;

// Works on the SQL text of code objects token by token: normalises two
// definitions so that they compare as plain strings while the differences
// the user chose to ignore vanish, tells whether a function's header
// changed, turns a CREATE text into the text that changes the existing
// object, and drops the brackets of TOP expressions.
//
// The flags configure it; every operation builds its own tokenizer and
// leaves nothing behind but WithValues and FoundObjectName of the last
// Convert. One converter is used by one thread at a time.
class TDefConvert : public TPersistent {
    Q_GADGET
    Q_PROPERTY(bool IgnoreCase MEMBER IgnoreCase)
    Q_PROPERTY(bool IgnoreComments MEMBER IgnoreComments)
    Q_PROPERTY(bool IgnoreCRLF MEMBER IgnoreCRLF)
    Q_PROPERTY(bool IgnoreTabs MEMBER IgnoreTabs)
    Q_PROPERTY(bool IgnoreWhiteSpace MEMBER IgnoreWhiteSpace)
    Q_PROPERTY(bool IgnoreSetStatements MEMBER IgnoreSetStatements)
    Q_PROPERTY(bool IgnoreWITH MEMBER IgnoreWITH)
    Q_PROPERTY(bool IgnoreSquareBrackets MEMBER IgnoreSquareBrackets)
    Q_PROPERTY(bool IgnoreDoubleQuotes MEMBER IgnoreDoubleQuotes)
    Q_PROPERTY(bool IgnoreTopBracket MEMBER IgnoreTopBracket)
    Q_PROPERTY(bool HasOwnerMapping MEMBER HasOwnerMapping)
    Q_PROPERTY(bool IgnoreWITHOrder MEMBER IgnoreWITHOrder)
    Q_PROPERTY(QString WithValues MEMBER WithValues)
    Q_PROPERTY(QString FoundObjectName MEMBER FoundObjectName)
    Q_PROPERTY(int Lang MEMBER Lang)
    Q_PROPERTY(bool StrictDefinitionCompare MEMBER StrictDefinitionCompare)

public:
    // Dialect codes of Lang.
    static constexpr int LangSQLServer = 0;
    static constexpr int LangMySQL = 1;
    static constexpr int LangOracle = 2;

    TDefConvert();
    ~TDefConvert() override;

    // The normalised text of Def under the flags.
    virtual QString Convert(const QString& Def);
    // True when the two definitions differ after normalising.
    virtual bool CompareConvert(const QString& DefSource, const QString& DefTarget);
    // The text that changes the object Def creates; with RemoveSchemaBind
    // the header's SCHEMABINDING option is left out.
    virtual QString ChangeToAlter(const QString& Def, bool RemoveSchemaBind);

    // True when the function headers (RETURNS up to BEGIN) differ. The
    // caller sets the flags so that the texts come out lower-case and
    // without blanks.
    bool CompareFunctionHeader(const QString& DefSource, const QString& DefTarget);
    // Def without the brackets around TOP expressions (with IgnoreTopBracket).
    QString StripTopBrackets(const QString& Def);

    // Reads the next token of the running operation into CurValue.
    char16_t ProcessToken(QString& CurValue);
    // The last operation read its text to the end.
    bool IsEOF() const { return FEOF; }

    bool IgnoreTabs = false;
    bool IgnoreWITHOrder = false;
    bool IgnoreCRLF = false;
    bool IgnoreCase = false;
    bool IgnoreSetStatements = false;
    bool IgnoreWhiteSpace = false;
    bool IgnoreWITH = false;
    bool IgnoreComments = false;
    // The WITH clause the last Convert cut out (lower-cased under IgnoreCase).
    QString WithValues;
    // The object name the last Convert found after CREATE and left out.
    QString FoundObjectName;
    bool IgnoreSquareBrackets = false;
    bool HasOwnerMapping = false;
    bool IgnoreTopBracket = false;
    int Lang = LangSQLServer;
    bool IgnoreDoubleQuotes = false;
    bool StrictDefinitionCompare = false;

protected:
    // The tokenizer of one operation over one text; the stream and the
    // tokenizer are freed when the operation ends, also by an exception.
    class TRun {
    public:
        TRun(TDefConvert& Owner, const QString& Def, bool UseLang);
        ~TRun();
        TRun(const TRun&) = delete;
        TRun& operator=(const TRun&) = delete;

    private:
        TDefConvert& FOwner;
    };

    bool AnyNormaliseFlag() const;
    // Removes the ignored blanks and lower-cases under IgnoreCase.
    QString Normalised(const QString& Text) const;
    void AppendText(QString& Result, const QString& Text) const;
    void AppendComment(QString& Result, const QString& Text) const;

    bool FEOF = false;
    char16_t FToken = 0;
    QString CurValue;
    std::unique_ptr<TStringStream> FProcStream;
    std::unique_ptr<TSQLTokenizer> Lex;

private:
    struct TConvertState;
    void ConvertToken(char16_t Kind, TConvertState& State, QString& Result);
    void ReadObjectName(QString& Result);
    QString ReadSetStatement();
    void ReadWithValues();
};

void RegisterDefConvertClasses();
