#pragma once

#include "ui/controls/tab_view.h"

#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QPrinter;
class QProgressBar;
class QPushButton;
class QSlider;
class TLoadingBar;
class QToolButton;
class QWebEngineLoadingInfo;
class QWebEngineProfile;
class QWebEngineView;
class TReportPage;
class TSystemSettings;

// The browser's zoom factor of a position of the zoom bar (1 to 9, 5 is
// 100 %): the browser's zoom levels -4, -2, -1, -0.5, 0, 0.5, 1, 2 and 4,
// each level a step of 20 %; any other position is 100 %.
double ReportZoomFactor(int Position);

// The page shown instead of a report file that is missing, or that could
// not be loaded (with the error); the file name and error are encoded.
QString ReportNotFoundPage(const QString& FileName);
QString ReportLoadFailedPage(const QString& FileName, const QString& Error);

// The report tab: a finished report file in an embedded browser that may
// only show the files of the report's own folder, with Back (from a data
// compare detail page to its index), Refresh, zoom, Print, Save as PDF,
// the file's folder and Auto Delete, which removes the report file as the
// tab closes. The browser is made when the tab is first selected.
class TfPrint : public QWidget, public TTabView, public TTabWindow {
    Q_OBJECT

public:
    static constexpr int NoteMs = 10000;
    static constexpr int ZoomStart = 5;

    explicit TfPrint(QWidget* Parent = nullptr);
    ~TfPrint() override;

    // The settings whose report folder the PDF dialog starts in (not owned).
    void SetSettings(TSystemSettings* Settings) { FSettings = Settings; }

    // TTabView
    void SetTabContext(int TabID, TProjectListItem* Item) override;
    void Pending(TProjectListItem* Item) override { CurPMItem = Item; }
    // Takes the item whose report file to show and its Auto Delete choice.
    void Load(TProjectListItem* AProjectItem, const TTabViewLoad& How = {}) override;
    QString ViewCaption() const override;
    // TTabWindow: releases the file, deletes it when Auto Delete asks for
    // it, and drops the browser; the tab may always close.
    bool TabCloseQuery() override;

    // WM_TAB_SELECTED: the browser on first use, then the report again.
    void PMSelected();
    // Makes the browser once; false when it could not be made.
    bool SetupChrome();
    // Loads the item's report file, or a page saying why it cannot.
    void ShowReport();
    // Shows Text as the page.
    void DisplayString(const QString& Value);

    void aPrintPrintExecute();
    void bPDFClick();
    // Saves the page, every section expanded, as the PDF file FileName.
    void SavePdf(const QString& FileName);
    void aRefreshPrintExecute();
    void bBackClick();
    void TBChange(int Position);
    void lFileNameClick();
    void bAutoDeleteClick(bool Checked);

    TProjectListItem* ProjectItem() const { return CurPMItem; }
    QWebEngineView* Browser() const { return HV; }
    TReportPage* Page() const { return FPage; }
    QPushButton* BackButton() const { return bBack; }
    QPushButton* AutoDeleteButton() const { return bAutoDelete; }
    QSlider* ZoomBar() const { return TB; }
    QLabel* FileLabel() const { return lFileName; }
    QProgressBar* ProgressBar() const { return PB; }

    // Shows a note on the window; replaceable for tests.
    std::function<void(const QString& Text, int Milliseconds)> ShowNoteSink;
    // Sets up the printer to print to; false cancels. The print dialog
    // unless replaced.
    std::function<bool(QPrinter& Printer)> AskPrinter;
    // The PDF file to save to, the dialog starting in StartFolder; empty
    // cancels. The save dialog unless replaced.
    std::function<QString(const QString& StartFolder)> AskPdfFileName;
    // Shows the folder of File; the desktop's file manager unless replaced.
    std::function<void(const QString& File)> OpenFolder;

signals:
    // A page finished loading (Ok false when it failed).
    void PageLoaded(bool Ok);
    // The printer was given the page (Ok false when printing failed).
    void Printed(bool Ok);
    // The PDF file was written, or failed to be.
    void PdfSaved(const QString& FileName, bool Ok);

protected:
    bool event(QEvent* Event) override;
    // The file label's click.
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void BuildTopPanel();
    void ConfigureBrowser();
    void LoadingChanged(const QWebEngineLoadingInfo& Info);
    // Runs "ProcessAll(1)" in the page, which expands every collapsible
    // section of the templates, then Next (also when the page has no such
    // function).
    void ExpandAllThen(std::function<void()> Next);
    void WaitForPrinter();
    void PrintFinished(bool Ok);
    void PdfFinished(const QString& FileName, bool Ok);
    // Loads "about:blank" and waits for it, so that the report file is no
    // longer open.
    void ReleaseReportFile();
    // Deletes the report file when Auto Delete asks for it and no
    // command-line run is in progress, and tells the windows.
    void AutoDeleteReportFile();
    void CloseRequested();
    void ShowNoteText(const QString& Text);

    TSystemSettings* FSettings = nullptr;
    TProjectListItem* CurPMItem = nullptr;
    int FTabID = 0;
    bool FDestroying = false;
    bool FSetupFailed = false;
    QWebEngineProfile* FProfile = nullptr;
    QWebEngineView* HV = nullptr;
    TReportPage* FPage = nullptr;
    std::unique_ptr<QPrinter> FPrinter;
    QWidget* PM = nullptr;
    QPushButton* bRefresh = nullptr;
    QToolButton* bPrint = nullptr;
    QPushButton* bAutoDelete = nullptr;
    QPushButton* bBack = nullptr;
    QLabel* lFileName = nullptr;
    QSlider* TB = nullptr;
    QProgressBar* PB = nullptr;
    TLoadingBar* FLoadingBar = nullptr;
    QLabel* lLoading = nullptr;
};
