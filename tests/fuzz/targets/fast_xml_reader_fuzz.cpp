// The fast XML lexer and light element tree of project and snapshot files,
// read in blocks of several sizes so that tokens and characters fall on
// block boundaries.

#include "../fuzz_targets.h"

#include "project/persist/load_xml.h"

void FuzzFastXmlReader(TFuzzBytes Data)
{
    // Chosen from the length, so that the file stays the whole input. Small
    // files show every boundary; large ones are read as the program reads
    // them, as tiny blocks would only make each run slow.
    static constexpr quint32 BlockSizes[] = {2, 3, 5, 16, 64, 1024, TBufferredLex::DefaultBufferSize};
    const quint32 blockSize =
        Data.size() <= 4096 ? BlockSizes[Data.size() % std::size(BlockSizes)] : TBufferredLex::DefaultBufferSize;
    const QString path = WriteFuzzFile(QStringLiteral("file.xml"), Data);

    ExpectOnlyProjectErrors([&] {
        TLoadXML reader;
        reader.LoadFromFile(path, blockSize);
        if (!reader.LoadXML()) {
            return;
        }
        // Walks the tree without recursion: every link agrees with its
        // opposite, and no walk is longer than the file.
        qint64 items = 0;
        for (const TXMLItem* top = reader.TopNode(); top != nullptr; top = top->Next) {
            const TXMLItem* item = top;
            while (item != nullptr) {
                if (++items > qint64(Data.size()) + 1) {
                    throw EFuzzInvariant("the element tree holds a cycle");
                }
                if ((item->Child != nullptr && item->Child->Parent != item)
                    || (item->Next != nullptr && item->Next->Prev != item)) {
                    throw EFuzzInvariant("the element tree's links disagree");
                }
                if (item->Child != nullptr) {
                    item = item->Child;
                    continue;
                }
                while (item != top && item->Next == nullptr) {
                    item = item->Parent;
                }
                item = item == top ? nullptr : item->Next;
            }
        }
    });
}
