#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class TRegDetails;

// The about window, shown over the dimmed main window: the product's name
// and version, the maker's notice, the support web site and the logging
// data to copy. It deletes itself when it closes.
class TfStartUp : public QWidget {
    Q_OBJECT

public:
    explicit TfStartUp(QWidget* Parent = nullptr);

    void bCancelClick();
    void bWebSiteClick();
    void bCopyClick();

    // The folder and registry object (not owned; may be nullptr): with it,
    // Copy Logging Data adds the logging data.
    TRegDetails* RegDetails = nullptr;
    // Called once as the window closes.
    std::function<void()> OnClosed;
    // Opens an address in the default browser; replaceable for tests.
    std::function<bool(const QString& Address)> OpenAddress;

    QLabel* lProductName = nullptr;
    QLabel* lVersion = nullptr;
    QLabel* lCopyr = nullptr;
    QLabel* Image1 = nullptr;
    QPushButton* bCancel = nullptr;
    QPushButton* bWebSite = nullptr;
    QPushButton* bCopy = nullptr;

private:
    bool FClosed = false;
};

// The maker's notice for a year: the range starts in 2019 and ends in that
// year, and never before 2020.
QString CopyrightNotice(int Year);

// The support web site the about window and the notes point to.
QString SupportWebSite();
