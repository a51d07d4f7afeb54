#pragma once

#include <QString>

class QWidget;

// What the wizard window asks of the desktop: folder choices, questions and
// notes to the user, starting the installed program, opening web addresses
// and moving the window. The tests put a recording shell behind it.
class TWizardShell {
public:
    virtual ~TWizardShell() = default;

    // The folder the user chose, starting at Start; empty when cancelled.
    virtual QString ChooseFolder(QWidget* Parent, const QString& Title, const QString& Start) = 0;
    // True on OK.
    virtual bool Confirm(QWidget* Parent, const QString& Text) = 0;
    virtual void Inform(QWidget* Parent, const QString& Text) = 0;
    virtual bool StartProgram(const QString& Filename) = 0;
    virtual bool OpenAddress(const QString& Address) = 0;
    // Lets the window manager move Window with the mouse.
    virtual bool StartWindowMove(QWidget* Window) = 0;
};

// The shell of the running program: Qt's dialogs, a detached process, the
// default browser and the window system's move.
class TDesktopWizardShell : public TWizardShell {
public:
    QString ChooseFolder(QWidget* Parent, const QString& Title, const QString& Start) override;
    bool Confirm(QWidget* Parent, const QString& Text) override;
    void Inform(QWidget* Parent, const QString& Text) override;
    bool StartProgram(const QString& Filename) override;
    bool OpenAddress(const QString& Address) override;
    bool StartWindowMove(QWidget* Window) override;
};
