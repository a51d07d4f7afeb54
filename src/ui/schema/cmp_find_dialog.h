#pragma once

#include <QDialog>

class QLineEdit;
class QRadioButton;

// The compare panel's find window: a text and a direction. It stays open
// beside the panel; each "Find Next" asks the panel to search.
class TCmpFindDialog : public QDialog {
    Q_OBJECT

public:
    explicit TCmpFindDialog(QWidget* Parent = nullptr);

    QString FindText() const;
    void SetFindText(const QString& Value);
    // True: search towards the end of the text.
    bool Down() const;

signals:
    void OnFind();

private:
    QLineEdit* FEdit;
    QRadioButton* FDown;
};
