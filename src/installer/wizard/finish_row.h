#pragma once

#include <QString>
#include <QWidget>

class QLabel;

// One status row of the wizard's finish page: an image saying how the step
// went and the step's text. Hidden until its step starts.
class TFinishRow : public QWidget {
    Q_OBJECT

public:
    enum TKind { InProgress = 1, Done = 2, Failed = 3, Warned = 4 };

    explicit TFinishRow(QWidget* Parent = nullptr);

    // Shows the row with Kind's image and Text, painted at once.
    void SetState(TKind Kind, const QString& Text);
    void Clear();

    TKind Kind() const { return FKind; }
    QString Text() const;

private:
    QLabel* FImage;
    QLabel* FText;
    TKind FKind = InProgress;
};
