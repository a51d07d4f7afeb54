#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

class TSQLEditor;

// Column-name completion in a filter editor: "." and Ctrl+Space open
// QScintilla's list with the names FilterCompletionCandidates offers at the
// caret; Tab or Enter puts the chosen name in place of the typed part.
class TFilterCompleter : public QObject {
    Q_OBJECT

public:
    using TNamesOf = std::function<QStringList()>;

    TFilterCompleter(TSQLEditor* Editor, TNamesOf Names);

    // Opens the list at the caret; false when there is nothing to offer.
    bool ShowCompletion();
    // Puts Text in place of the characters typed since the list opened.
    void Complete(const QString& Text);
    // The offers of the list last opened.
    const QStringList& Offers() const { return FOffers; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    TSQLEditor* FEditor;
    TNamesOf FNames;
    QStringList FOffers;
    // The editor position (in its own units) where the replaced text starts.
    long FStartPos = 0;
};
