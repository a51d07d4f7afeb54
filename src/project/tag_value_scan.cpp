/*
 * Finds one element in project text without an XML parser, one character at a time. GetTagValue
 * drives the loop over the text and collects either a tag name or a value into a small state. At
 * each ">" it asks TagValueScanTagEnd whether to stop. ReadTagScanText supplies the decoded text
 * that is scanned.
 */
#include "project/tag_value_scan.h"

#include <QFile>
#include <QStringDecoder>

#include <stdexcept>

namespace {

// What the scan has seen of the tag it is in.
struct TTagValueScanState {
    // Text holds the current tag name or the value gathered so far. InsideWanted records whether
    // the last opening tag was the wanted element.
    QString Text;
    bool TagStarted = false;
    bool ClosingTag = false;
    bool InsideWanted = false;
    bool Found = false;
};

bool TagValueScanNameIs(const QString& Text, const QString& ElementName)
{
    return Text.compare(ElementName, Qt::CaseInsensitive) == 0;
}

// A ">": true when the scan stops here.
bool TagValueScanTagEnd(TTagValueScanState& State, const QString& ElementName, QString& Value, bool PresenceOnly)
{
    // Once the value is found, the first ">" that follows ends the scan.
    if (State.Found) {
        return true;
    }
    if (PresenceOnly && State.TagStarted && !State.ClosingTag && TagValueScanNameIs(State.Text, ElementName)) {
        Value = ElementName;
        State.Found = true;
        // The next tag stays for the caller's next scan.
        return true;
    }
    if (State.ClosingTag) {
        if (State.InsideWanted) {
            Value = State.Text;
            State.Found = true;
            return true;
        }
        State.Text.clear();
        State.TagStarted = false;
        State.ClosingTag = false;
        return false;
    }
    // Every opening tag resets InsideWanted. So "<a><b>x</b></a>", scanned for a, finds nothing:
    // "<b>" clears it before "</b>" closes.
    State.InsideWanted = TagValueScanNameIs(State.Text, ElementName);
    State.Text.clear();
    return false;
}

} // namespace

bool GetTagValue(const QString& ElementName, const QString& Text, QString& Value, int& Position, bool PresenceOnly)
{
    Value.clear();
    TTagValueScanState state;
    int at = qMax(0, Position);
    for (; at < Text.size(); ++at) {
        const QChar c = Text.at(at);
        if (IsTagScanLineBreak(c)) {
            continue;
        }
        if (c == u'<') {
            // A closing tag while inside the wanted element ends the value, so "<n>v</n>" gives
            // "v".
            if (state.InsideWanted && at + 1 < Text.size() && Text.at(at + 1) == u'/') {
                Value = state.Text;
                state.Found = true;
            } else {
                state.Text.clear();
            }
            state.TagStarted = true;
        } else if (c == u'/' && at > 0 && Text.at(at - 1) == u'<') {
            state.ClosingTag = true;
        } else if (c == u'>') {
            if (TagValueScanTagEnd(state, ElementName, Value, PresenceOnly)) {
                break;
            }
        } else if (!state.Found) {
            // A "/" inside a value (a path) is text like any other.
            state.Text.append(c);
        }
    }
    // A stop at index 9 gives 10. Running off the end gives Text.size(), and empty text gives 0.
    Position = qMin(at, static_cast<int>(Text.size()) - 1) + 1;
    return state.Found;
}

QString TagScanMissingFileMessage()
{
    return QStringLiteral("Cannot locate the import file");
}

QString TagScanTooShortMessage()
{
    return QStringLiteral(
        "The project file does not appear to be valid or is corrupt. The length of the file is less than expected");
}

QString ReadTagScanText(const QString& FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error(file.errorString().toStdString());
    }
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        throw std::runtime_error(file.errorString().toStdString());
    }
    // Text without a byte order mark is read as UTF-8.
    QStringDecoder decoder(QStringConverter::encodingForData(data).value_or(QStringConverter::Utf8));
    return decoder.decode(data);
}
