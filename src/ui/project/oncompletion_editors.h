#pragma once

#include <QComboBox>
#include <QString>
#include <QWidget>

#include <functional>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

// The editors of the on-completion page, one panel per kind of action; the
// page shows one at a time in its drop-down panel, fills it from an action
// and writes it back when the drop-down closes.

// A combo that tells before it opens its list, so the list can be rebuilt.
class TOnCompDropCombo : public QComboBox {
    Q_OBJECT

public:
    using QComboBox::QComboBox;
    std::function<void()> OnDropDown;
    void showPopup() override;
};

// The list of file-name placeholders; a click inserts one at the caret of
// the name box it serves.
QListWidget* MakeOnCompPlaceholderList(QLineEdit* NameBox, QWidget* Parent);

// The error handling of an action: "Not Set", "Continue if possible", "Stop".
QComboBox* MakeOnCompErrorCombo(QWidget* Parent);

// A file, report or log name: the name box and its placeholders, the
// report part, and the error handling.
class TOnCompFilePanel : public QWidget {
    Q_OBJECT

public:
    explicit TOnCompFilePanel(QWidget* Parent = nullptr);

    QLineEdit* eFileName = nullptr;
    QListWidget* lbRandom = nullptr;
    QWidget* pReport = nullptr;
    QLabel* lReport = nullptr;
    QComboBox* cbReport = nullptr;
    QCheckBox* cbHideTab = nullptr;
    QLabel* lThreshold = nullptr;
    QSpinBox* seThreshold = nullptr;
    QComboBox* cbOnError = nullptr;
    QFrame* lLine = nullptr;
};

// An e-mail: addresses (one box for To, CC and BCC), subject, body, when
// to send, and the attachments.
class TOnCompEmailPanel : public QWidget {
    Q_OBJECT

public:
    explicit TOnCompEmailPanel(QWidget* Parent = nullptr);

    QComboBox* cbTo = nullptr;
    QLineEdit* eAddress = nullptr;
    QLineEdit* eSubject = nullptr;
    QPlainTextEdit* mBody = nullptr;
    QComboBox* cbSendState = nullptr;
    QCheckBox* cbEmailOnDiff = nullptr;
    QListWidget* lbAttachments = nullptr;
    TOnCompDropCombo* cbAddAttach = nullptr;
    QPushButton* bAddAttach = nullptr;
    QPushButton* bRemove = nullptr;
};

// The project to run next, and the error handling.
class TOnCompProjectPanel : public QWidget {
    Q_OBJECT

public:
    explicit TOnCompProjectPanel(QWidget* Parent = nullptr);

    QComboBox* cbProject = nullptr;
    QComboBox* cbNextError = nullptr;
    QSpinBox* seNextThreshold = nullptr;
};

// A bulk export: the folder and its placeholders, the format and the rows.
class TOnCompBulkPanel : public QWidget {
    Q_OBJECT

public:
    explicit TOnCompBulkPanel(QWidget* Parent = nullptr);

    QLineEdit* eFolder = nullptr;
    QListWidget* lbBulkRandom = nullptr;
    QCheckBox* cbSideBySide = nullptr;
    QCheckBox* cbSaveHTML = nullptr;
    QComboBox* cbBulkStyle = nullptr;
};

// A script of the user's own: its text, where and how it runs.
class TOnCompExecPanel : public QWidget {
    Q_OBJECT

public:
    explicit TOnCompExecPanel(QWidget* Parent = nullptr);

    QPlainTextEdit* mScript = nullptr;
    QCheckBox* cbExecOnSrc = nullptr;
    QComboBox* cbHashState = nullptr;
    QLineEdit* eWait = nullptr;
    QCheckBox* cbExecAlways = nullptr;
};
