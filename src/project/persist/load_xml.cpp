/*
 * Turns an XML file into a linked tree of TXMLItem records. LoadFromFile opens the file and an
 * XML-mode TBufferredLex over it. LoadXML then pulls tokens, gathering each tag's text between "<"
 * and ">" and the text between tags, which becomes element content. At each tag's end DoTag opens
 * or closes an item and links it under LastNode. NewNode is the last opened item still waiting for
 * content or its close. Items come from fixed blocks, and element names are shared through a set.
 * ClearNodes frees them all, and CleanUp also drops the lexer and stream.
 */
#include "project/persist/load_xml.h"

#include "core/xml_text.h"
#include "sqltext/mem_file_stream.h"

namespace {

// Records are allocated this many at a time: a snapshot holds millions.
constexpr qsizetype ItemsPerBlock = 4096;

// The element name and the attribute text of a tag's gathered text.
struct TTagParts {
    QStringView Name;
    QStringView Attr;
};

// Runs of blanks outside quotes become one blank.
QString CompactAttributeText(QStringView Text)
{
    QString result;
    result.reserve(Text.size());
    // Holds the opening quote character, or null outside quotes; a quote of the other kind inside
    // is kept as plain text.
    QChar quote;
    for (const QChar c : Text) {
        // For example a="x  y"   b='1' becomes a="x  y" b='1'; only the space character counts as
        // a blank.
        if (quote.isNull() && c == u' ' && result.endsWith(u' ')) {
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = quote.isNull() ? c : (quote == c ? QChar() : quote);
        }
        result += c;
    }
    return result;
}

TTagParts SplitTag(QStringView Text)
{
    // Only a space separates name from attributes: " Table Class=\"X\" " gives "Table" and
    // "Class=\"X\"". The parts are views into Text.
    const QStringView trimmed = Text.trimmed();
    const qsizetype space = trimmed.indexOf(u' ');
    if (space < 0) {
        return {trimmed, {}};
    }
    return {trimmed.first(space), trimmed.mid(space + 1).trimmed()};
}

void AppendEnding(QString& Text, TTokenBreak Ending)
{
    if (Ending != tbNone) {
        Text += TBufferredLex::AddEnding(Ending);
    }
}

} // namespace

// Depth counts "<" minus ">"; a tag is finished when it returns to zero.
struct TLoadXML::TTagState {
    int Depth = 0;
    bool Closing = false;
    bool SelfClosing = false;
    bool Instruction = false;   // "<?...?>" and "<!...>" make no element
    bool InAttrValue = false;
    bool InQuotes = false;
    bool AfterOpen = false;     // the previous token was "<"
};

TLoadXML::TLoadXML() = default;

TLoadXML::~TLoadXML() = default;

void TLoadXML::LoadFromFile(const QString& ScriptFilename, quint32 BlockSize)
{
    FProcessedScript.clear();
    FEOF = false;
    // The lexer goes before the stream it reads is replaced.
    FLex.reset();
    FProcStream = std::make_unique<TMemFileStream>(ScriptFilename);
    FProcStream->Seek(0, TSeekOrigin::soBeginning);
    FLex = std::make_unique<TBufferredLex>(FProcStream.get());
    FLex->SetMaxBufferSize(BlockSize);
    FLex->Initialize();
    // With comments off, comment-like text is gathered as ordinary text.
    FLex->FIsXMLStyle = true;
    FLex->FAllowComments = false;
    FLex->FAllowInlineComments = false;
}

int TLoadXML::ProcessToken(QString& Value)
{
    FToken = FLex->NextToken();
    Value = FLex->TokenString();
    return FToken;
}

// Items already in the tree stay, and new top-level items are linked after them. End of text
// returns true whether or not every tag was closed. A runtime_error from the lexer or the
// unescaping returns false.
bool TLoadXML::LoadXML()
{
    CurValue.clear();
    LastNode = nullptr;
    NewNode = nullptr;
    if (!FLex) {
        return false;
    }
    try {
        TTagState state;
        for (;;) {
            const int kind = FLex->NextToken();
            const TTokenBreak ending = FLex->EndsWith();
            if (kind == LexToken::EndOfText) {
                FEOF = true;
                return true;
            }
            if (kind == LexToken::OpenTag) {
                ++state.Depth;
                // The "<" itself is not gathered; continue skips the reset below, so AfterOpen
                // holds for the next token only.
                state.AfterOpen = true;
                continue;
            }
            if (kind == LexToken::CloseTag) {
                HandleTagEnd(state);
            } else if (kind == LexToken::WhiteSpace) {
                // Whitespace is kept verbatim, inside tags and in content alike.
                FProcessedScript += FLex->TokenView();
                AppendEnding(FProcessedScript, ending);
            } else {
                HandleTagToken(state, FLex->TokenView(), ending);
            }
            state.AfterOpen = false;
        }
    } catch (const std::runtime_error&) {
        return false;
    }
}

// For "<Tables/>" an item is opened and closed at once. An instruction's text is simply dropped.
// Clearing the text afterwards makes whatever is gathered next count as content.
void TLoadXML::HandleTagEnd(TTagState& State)
{
    if (--State.Depth != 0) {
        return;
    }
    if (State.Instruction) {
        State.Instruction = false;
    } else if (State.SelfClosing) {
        DoTag(FProcessedScript, false);
        DoTag(FProcessedScript, true);
    } else {
        DoTag(FProcessedScript, State.Closing);
    }
    State.Closing = false;
    State.SelfClosing = false;
    State.InAttrValue = false;
    State.InQuotes = false;
    FProcessedScript.resize(0);
}

// Tracking "=" and quotes keeps a "/" inside an attribute value from closing the tag. For
// "<Name>abc</Name>", at the "/" the gathered "abc" becomes the content of Name, and "Name" is
// then gathered for the closing DoTag. Reset after "<" drops text that no "</" claimed, such as
// line breaks between elements.
void TLoadXML::HandleTagToken(TTagState& State, QStringView Text, TTokenBreak Ending)
{
    if (State.Depth > 0) {
        if (State.AfterOpen && (Text == u"?" || Text == u"!")) {
            State.Instruction = true;
        } else if (Text == u"=") {
            State.InAttrValue = true;
        } else if (Text == u"\"" || Text == u"'") {
            State.InQuotes = !State.InQuotes;
            if (!State.InQuotes) {
                State.InAttrValue = false;
            }
        } else if (Text == u"/" && !State.InAttrValue) {
            if (State.AfterOpen) {
                DoNodeContent(FProcessedScript);
                FProcessedScript.resize(0);
                State.Closing = true;
            } else {
                State.SelfClosing = true;
            }
            return;
        }
    }
    if (State.AfterOpen) {
        FProcessedScript.resize(0);
    }
    FProcessedScript += Text;
    AppendEnding(FProcessedScript, Ending);
}

// FNameKey is reused for the lookup, so a tag costs no new string unless its name is new; every
// item shares the one stored copy.
QString TLoadXML::SharedName(QStringView Name)
{
    FNameKey.resize(0);
    FNameKey += Name;
    auto found = FNames.constFind(FNameKey);
    if (found == FNames.constEnd()) {
        found = FNames.insert(Name.toString());
    }
    return *found;
}

// Appends the item as the last child of LastNode, or as a top-level item when there is none.
void TLoadXML::Link(TXMLItem& Item)
{
    Item.Parent = LastNode;
    TXMLItem*& first = LastNode ? LastNode->Child : FTopNode;
    TXMLItem*& last = LastNode ? LastNode->LastChild : FLastTopNode;
    if (!first) {
        first = &Item;
    } else {
        last->Next = &Item;
        Item.Prev = last;
    }
    last = &Item;
}

void TLoadXML::DoNodeName(const QString& AName, bool IsClosed)
{
    DoTag(AName, IsClosed);
}

// For <A><B>1</B></A>: opening A makes it NewNode, and opening B makes A the LastNode with B
// linked under it. Content "1" goes to B, and closing B moves LastNode back to A. Closing A, with
// no NewNode, marks A closed without checking its name. A close that does not match NewNode's name
// is ignored.
void TLoadXML::DoTag(QStringView Text, bool IsClosed)
{
    const TTagParts parts = SplitTag(Text);
    if (!IsClosed) {
        if (NewNode) {
            LastNode = NewNode;
        }
        TXMLItem& item = NewItem();
        item.NodeName = SharedName(parts.Name);
        if (!parts.Attr.isEmpty()) {
            item.NodeAttr = CompactAttributeText(parts.Attr);
        }
        Link(item);
        NewNode = &item;
        return;
    }
    if (NewNode) {
        if (parts.Name == NewNode->NodeName) {
            NewNode->IsClosed = true;
            LastNode = NewNode->Parent;
            NewNode = nullptr;
        }
        return;
    }
    if (LastNode) {
        LastNode->IsClosed = true;
        if (LastNode->Parent) {
            LastNode = LastNode->Parent;
        }
    }
}

// Only the last opened item receives content; text that follows a closed child is dropped.
void TLoadXML::DoNodeContent(const QString& AContent)
{
    if (!NewNode) {
        return;
    }
    // A copy, not a share, so that the gathering buffer keeps its capacity.
    NewNode->NodeContent = AContent.contains(u'&') ? UnescapeXmlText(AContent) : QStringView(AContent).toString();
}

TXMLItem& TLoadXML::NewItem()
{
    // Blocks never move, so item pointers stay valid until ClearNodes.
    if (FBlocks.empty() || FBlockUsed == ItemsPerBlock) {
        // Default-initialised: each record sets its own fields, and zeroing
        // the block first would write every one of its pages twice.
        FBlocks.push_back(std::make_unique_for_overwrite<TXMLItem[]>(ItemsPerBlock));
        FBlockUsed = 0;
    }
    return FBlocks.back()[FBlockUsed++];
}

// Every TXMLItem pointer handed out by this loader becomes invalid.
void TLoadXML::ClearNodes()
{
    FBlocks.clear();
    FBlockUsed = 0;
    FNames.clear();
    FTopNode = nullptr;
    FLastTopNode = nullptr;
    NewNode = nullptr;
    LastNode = nullptr;
}

void TLoadXML::CleanUp()
{
    ClearNodes();
    FLex.reset();
    FProcStream.reset();
}
