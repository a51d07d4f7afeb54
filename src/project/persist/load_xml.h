#pragma once

#include "sqltext/buffered_lex.h"

#include <QSet>
#include <QString>

#include <memory>
#include <vector>

class TStream;

// One element of the light tree. NodeContent is the unescaped text of an
// element without children; NodeAttr the attribute text of its opening tag.
struct TXMLItem {
    QString NodeName;
    QString NodeContent;
    QString NodeAttr;
    bool IsClosed = false;
    TXMLItem* Parent = nullptr;
    TXMLItem* Child = nullptr;   // first child
    TXMLItem* Prev = nullptr;
    TXMLItem* Next = nullptr;
    TXMLItem* LastChild = nullptr;
};
using PXMLItem = TXMLItem*;

// Builds a light element tree from the tokens of TBufferredLex in XML mode,
// for the fast object reader. It keeps no DOM: each element is one record,
// and the file is read block by block. Malformed input is not reported: a
// closing tag that names another element is ignored, and text beside child
// elements is dropped.
class TLoadXML {
public:
    TLoadXML();
    ~TLoadXML();
    TLoadXML(const TLoadXML&) = delete;
    TLoadXML& operator=(const TLoadXML&) = delete;

    // Opens the file read-only and readies a lexer over it; EStreamError
    // when the file cannot be opened. BlockSize is the lexer's block size.
    void LoadFromFile(const QString& ScriptFilename, quint32 BlockSize = TBufferredLex::DefaultBufferSize);
    // Builds the tree; false when the text cannot be read.
    bool LoadXML();
    // The next token's kind; CurValue takes its text.
    int ProcessToken(QString& CurValue);
    void DoNodeName(const QString& AName, bool IsClosed);
    void DoNodeContent(const QString& AContent);
    // Frees the tree.
    void ClearNodes();
    // Frees the tree, the lexer and the file stream.
    void CleanUp();

    TXMLItem* TopNode() const { return FTopNode; }
    bool Eof() const { return FEOF; }

private:
    struct TTagState;

    void HandleTagEnd(TTagState& State);
    void HandleTagToken(TTagState& State, QStringView Text, TTokenBreak Ending);
    void DoTag(QStringView Text, bool IsClosed);
    void Link(TXMLItem& Item);
    QString SharedName(QStringView Name);
    TXMLItem& NewItem();

    std::unique_ptr<TStream> FProcStream;
    std::unique_ptr<TBufferredLex> FLex;
    bool FEOF = false;
    QString FProcessedScript;   // text gathered since the last tag boundary
    int FToken = 0;
    TXMLItem* NewNode = nullptr;    // opened last and not closed yet
    TXMLItem* LastNode = nullptr;   // receives the next child
    QString CurValue;
    TXMLItem* FTopNode = nullptr;
    TXMLItem* FLastTopNode = nullptr;
    // The records, allocated in large blocks that keep their addresses.
    std::vector<std::unique_ptr<TXMLItem[]>> FBlocks;
    qsizetype FBlockUsed = 0;
    QSet<QString> FNames;           // element names, shared between records
    QString FNameKey;               // look-up buffer for FNames
};
