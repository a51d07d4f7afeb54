#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

enum class TRememberMode { rmBeta, rmSchemaScript, rmDataScript, rmFirstSchema };

// A notice with a "Do not show again" box. It stores nothing itself: the
// caller presets cbNoShow from a warning flag, shows the dialog, writes the
// box back to the flag whatever the answer and goes on only on Accepted.
class TfRemberDlg : public QDialog {
    Q_OBJECT

public:
    explicit TfRemberDlg(QWidget* Parent = nullptr);

    // Fills title, text and buttons for Mode; IsSwitch picks the wording for
    // a schema script that changes the SOURCE.
    void Load(TRememberMode Mode, bool IsSwitch);

    QLabel* lTitle;
    QLabel* iLogo;
    QPlainTextEdit* mInfo;
    QCheckBox* cbNoShow;
    QPushButton* bOK;
    QPushButton* bCancel;

private:
    void RemoveLogo();
};
