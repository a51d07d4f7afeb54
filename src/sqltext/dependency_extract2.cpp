#include "sqltext/dependency_extract2.h"

#include "core/text_routines.h"
#include "sqltext/sql_tokenizer.h"

#include <algorithm>
#include <deque>
#include <optional>

using TProcessedMode = TDependencyExtract2::TProcessedMode;
using TTokenState = TDependencyExtract2::TTokenState;
using enum TDependencyExtract2::TProcessedMode;

namespace {

// Beyond this many open constructs every token ends the open loops, so that
// deeply nested text unwinds instead of exhausting the stack.
constexpr int MaxOpenConstructs = 1500;

// Dotted names are joined in buffers kept by the thread, one for each name
// being read while an outer one waits, so that the characters of a name
// are not allocated anew every time. A buffer whose text a list has kept
// is left to the list.
class TNameBuffers {
public:
    QString& Enter()
    {
        if (FDepth == FBuffers.size()) {
            FBuffers.emplace_back();
        }
        return FBuffers[FDepth++];
    }
    void Leave() { --FDepth; }

private:
    std::deque<QString> FBuffers;
    size_t FDepth = 0;
};

thread_local TNameBuffers NameBuffers;

class TNameBuffer {
public:
    TNameBuffer() : FText(NameBuffers.Enter()) {}
    ~TNameBuffer() { NameBuffers.Leave(); }
    TNameBuffer(const TNameBuffer&) = delete;
    TNameBuffer& operator=(const TNameBuffer&) = delete;

    // The buffer emptied, holding First.
    QString& Start(const QString& First)
    {
        if (FText.isDetached()) {
            FText.resize(0);
        } else {
            FText = QString();
            FText.reserve(std::max<qsizetype>(First.size() + 32, 48));
        }
        FText += First;
        return FText;
    }

private:
    QString& FText;
};

} // namespace

TDependencyExtract2::TConstruct::TConstruct(TDependencyExtract2& Owner, QStringView Word, TCurrentMode Mode)
    : FOwner(Owner)
{
    FOwner.PopOn(Word, Mode, -1);
    FWord = FOwner.FirstPopItem();
}

TDependencyExtract2::TConstruct::~TConstruct()
{
    FOwner.PopOffKept(FWord);
}

TDependencyExtract2::TDependencyExtract2(TCvtType CvtFrom) : TBaseDependencyExtract(CvtFrom)
{
    LoadReservedWords();
}

TDependencyExtract2::~TDependencyExtract2()
{
    ClearReservedWords();
}

bool TDependencyExtract2::ProcessObject(bool QuoteIdentifier, const QString& Script)
{
    return WalkText(QuoteIdentifier, Script);
}

void TDependencyExtract2::ResetRunState()
{
    FActiveSysFunc = false;
    FSysFuncName.clear();
    FFromName = false;
    FCurTokenState = TTokenState::tsIgnoreToken;
}

void TDependencyExtract2::TokenLoop()
{
    TProcessedMode processed = pmCheck;
    QString token;
    const TConstruct block(*this, u"begin");
    while (!AtEOF) {
        ProcessNextToken(QString(), processed, false, token);
        processed = pmCheck;
    }
}

TDependencyExtract2::THandler TDependencyExtract2::WordTest(const QString& word)
{
    return FBound.Find(FReserved.get(), word,
                       [](const char* Name) { return HandlerNamed(QString::fromLatin1(Name)); });
}

void TDependencyExtract2::ProcessNextToken(const QString& buffer, TProcessedMode& Processed, bool NoDispatch,
                                           QString& currentToken)
{
    FFoundSysType = false;
    ReadToken(currentToken);
    if (AtEOF || IsEndToken(currentToken)) {
        Processed = pmEnd;
    } else if (!currentToken.isEmpty() && !NoDispatch) {
        if (FActiveSysFunc && !IsCharToken(currentToken, u'(')) {
            return;
        }
        FActiveSysFunc = false;
        FSysFuncName.clear();
        if (PopCount() > MaxOpenConstructs) {
            Processed = pmEnd;
            return;
        }
        if (LastIsSystemType(currentToken)) {
            FFoundSysType = true;
            SkipTypeArguments(buffer, currentToken, Processed);
            if (AtEOF || Processed == pmEnd) {
                return;
            }
        }
        // currentToken is the last token read, looked up once already.
        const THandler handler = LastWordInfo().Known
            ? FBound.FindAt(FReserved.get(), LastWordInfo().Keyword,
                            [](const char* Name) { return HandlerNamed(QString::fromLatin1(Name)); })
            : WordTest(currentToken);
        if (handler != nullptr) {
            (this->*handler)(buffer, currentToken, Processed);
        }
    }
    FFromName = false;
}

void TDependencyExtract2::SkipTypeArguments(const QString&, QString& currentToken, TProcessedMode& Processed)
{
    if (SameText(currentToken, u"xml")) {
        return;
    }
    ReadToken(currentToken);
    if (IsCharToken(currentToken, u'(')) {
        while (!AtEOF && !IsCharToken(currentToken, u')')) {
            ReadToken(currentToken);
        }
        ReadToken(currentToken);
    }
    if (AtEOF || IsEndToken(currentToken)) {
        Processed = pmEnd;
    }
}

void TDependencyExtract2::ReadReferenceName(TProcessedMode& Processed, QString& currentToken, TNameKind Kind)
{
    if (currentToken.isEmpty() || currentToken == QChar(u'\0') || IsCharToken(currentToken, u',')) {
        return;
    }
    // A name of one token is that token's text; the parts of a dotted one
    // are joined in a buffer.
    QString single = currentToken;
    if (!FSysFuncName.isEmpty()) {
        single = FSysFuncName + currentToken;
        FSysFuncName.clear();
    }
    // Taken only for a dotted name: most names are one token.
    std::optional<TNameBuffer> joined;
    QString* name = &single;
    bool afterDot = IsCharToken(currentToken, u'.');
    bool stop = false;
    for (;;) {
        FFromName = true;
        ProcessNextToken(*name, Processed, false, currentToken);
        FFromName = false;
        if (FCurTokenState == TTokenState::tsUserVar && IsLastPop(u"procedure")) {
            Processed = pmCheck;
            return;
        }
        if ((IsLastPop(u"subitem") && IsCharToken(currentToken, u')')) ||
            (IsLastPop(u"cast") && SameText(currentToken, u"as"))) {
            stop = true;
        }
        if (Processed == pmIgnore) {
            single.clear();
            name = &single;
            afterDot = false;
            Processed = pmCheck;
        } else if (Processed == pmBreak) {
            Processed = pmCheck;
        } else if (IsCharToken(currentToken, u',') || Processed == pmEnd || stop || AtEOF) {
            RecordName(*name, Kind, currentToken, Processed);
            return;
        } else if (IsCharToken(currentToken, u'.')) {
            afterDot = true;
            if (name == &single) {
                if (!joined) {
                    joined.emplace();
                }
                name = &joined->Start(single);
            }
            *name += u'.';
        } else if (FCurTokenState == TTokenState::tsIdentifier && afterDot) {
            afterDot = false;
            *name += currentToken;
        } else if (FCurTokenState == TTokenState::tsIdentifier && Kind == nkTable) {
            NoteTableAlias(currentToken);
        }
        if (AtEOF) {
            return;
        }
    }
}

void TDependencyExtract2::RecordName(const QString& Name, TNameKind Kind, QString& currentToken,
                                     TProcessedMode& Processed)
{
    switch (Kind) {
    case nkColumn: AddColumn(Name); break;
    case nkTable: AddTable(Name); break;
    case nkFunction: AddFunction(Name); break;
    case nkDataType:
        AddDataType(Name);
        // That ")" closed the type's own argument list.
        if (IsCharToken(currentToken, u')') && !IsLastPop(u"cast")) {
            Processed = pmCheck;
            currentToken.clear();
        }
        break;
    case nkIndex: AddIndex(Name); break;
    case nkOther: AddOther(Name); break;
    case nkOwnName: break;
    }
}

void TDependencyExtract2::UnreadToken()
{
    // At the end of the text the tokenizer answers the end again.
    FLex->RevertToStart();
    AtEOF = false;
}

QStringView TDependencyExtract2::RawToken() const
{
    return FLex->TokenView();
}

bool TDependencyExtract2::LastWasRealComma(const QString& currentToken) const
{
    return FCurTokenState == TTokenState::tsRealComma && IsCharToken(currentToken, u',');
}

void TDependencyExtract2::AddColumn(const QString& Name)
{
    QString name = StripQuotes(Name);
    if (name.isEmpty()) {
        return;
    }
    if (name.endsWith(u'.')) {
        name += u'*';
    }
    AddUnique(FColumns, name);
}

void TDependencyExtract2::AddTable(const QString& Name)
{
    const QString name = StripQuotes(Name);
    // Temporary tables are not references, nor are the rows a SQL Server
    // trigger reads as the tables inserted and deleted.
    const bool triggerRows = FCvtFrom == ctSqlSvr && (SameText(name, u"inserted") || SameText(name, u"deleted")) &&
                             InPopList(u"trigger", false);
    if (!name.isEmpty() && !name.startsWith(u'#') && !triggerRows) {
        if (FUpdateAliases != nullptr && SameText(name, FUpdateAliases->Target)) {
            FUpdateAliases->TargetIsTable = true;
        }
        AddUnique(FTables, name);
    }
}

void TDependencyExtract2::AddFunction(const QString& Name)
{
    const QString name = StripQuotes(Name);
    if (name.isEmpty()) {
        return;
    }
    if (IsDialectBuiltIn(name)) {
        return;
    }
    if (IsHierarchyMethod(name)) {
        // A method of a hierarchyid or xml column: the column is the reference.
        const qsizetype dot = name.lastIndexOf(u'.');
        if (dot > 0) {
            AddColumn(name.left(dot));
        }
        return;
    }
    AddUnique(FFunctions, name);
}

void TDependencyExtract2::AddDataType(const QString& Name)
{
    // MySQL has no user-defined types: every name in a type's place is a
    // built-in type, a parameter or a routine characteristic.
    if (FCvtFrom == ctMySQL) {
        return;
    }
    const QString name = StripQuotes(Name);
    if (!IsSystemType(name)) {
        AddUnique(FDataTypes, name);
    }
}

void TDependencyExtract2::AddIndex(const QString& Name)
{
    const QString name = StripQuotes(Name);
    if (!name.isEmpty()) {
        AddUnique(FIndexes, name);
    }
}

void TDependencyExtract2::AddOther(const QString& Name)
{
    const QString name = StripQuotes(Name);
    if (!name.isEmpty()) {
        AddUnique(FOthers, name);
    }
}

bool TDependencyExtract2::IsHierarchyMethod(const QString& Name)
{
    // The methods of the hierarchyid and xml types.
    static const char16_t* const methods[] = {u"getancestor", u"getdescendant", u"getlevel", u"getroot",
                                              u"getreparentedvalue", u"isdescendantof", u"parse", u"read",
                                              u"tostring", u"write", u"value", u"exist", u"modify", u"nodes",
                                              u"query"};
    const qsizetype dot = Name.lastIndexOf(u'.');
    if (dot < 0) {
        return false;
    }
    const QStringView method = QStringView(Name).mid(dot + 1);
    return std::any_of(std::begin(methods), std::end(methods),
                       [method](const char16_t* Method) { return SameText(method, QStringView(Method)); });
}

void TDependencyExtract2::ClauseLoopBody(TNameKind Kind, const QString& buffer, QString& currentToken,
                                         TProcessedMode& Processed, bool OneElement)
{
    do {
        ProcessNextToken(buffer, Processed, false, currentToken);
        if (Processed == pmCheck) {
            ReadReferenceName(Processed, currentToken, Kind);
            if (OneElement && LastWasRealComma(currentToken)) {
                break;
            }
        } else if (Processed == pmIgnore) {
            Processed = pmCheck;
        } else if (Processed == pmBreak) {
            Processed = pmCheck;
            break;
        }
    } while (!AtEOF && Processed != pmEnd);
}

void TDependencyExtract2::SkipUntilBreak(const QString& buffer, QString& currentToken, TProcessedMode& Processed)
{
    do {
        ProcessNextToken(buffer, Processed, false, currentToken);
        if (Processed == pmIgnore) {
            Processed = pmCheck;
        } else if (Processed == pmBreak) {
            Processed = pmCheck;
            break;
        }
    } while (!AtEOF && Processed != pmEnd);
}
