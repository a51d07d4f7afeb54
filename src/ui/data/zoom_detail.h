#pragma once

#include "ui/controls/dlg_event.h"

#include <QString>
#include <QWidget>

#include <functional>

class QCheckBox;
class QLineEdit;
class QTimer;
class QToolButton;
class TSQLEditor;
class TZoomHeader;

// One column value at full size in a SQL editor, as text or as hexadecimal
// codes, with word wrap, a find bar, a font-size slider and saving to a
// file. The caller sets the value and flags, assigns OnSubsResult, calls
// SetData and shows the form over its dimmed host; Close and Escape report
// through OnSubsResult. Closing deletes the form.
class TfZoomDetail : public QWidget {
    Q_OBJECT

public:
    explicit TfZoomDetail(QWidget* Parent = nullptr);
    ~TfZoomDetail() override;

    const QString& Source() const { return fSource; }
    // Stores the value and empties the editor; SetData shows it.
    void SetSource(const QString& Value);
    bool GoWrap() const { return fGoWrap; }
    void SetGoWrap(bool Value) { fGoWrap = Value; }
    bool GoWrapWord() const { return fGoWrapWord; }
    void SetGoWrapWord(bool Value) { fGoWrapWord = Value; }
    bool GoHex() const { return fGoHex; }
    void SetGoHex(bool Value) { fGoHex = Value; }
    TDlgEvent OnSubsResult;
    // Asked for the file name a save writes; empty cancels. A file dialog
    // titled "Save Text" unless replaced.
    std::function<QString()> AskSaveFileName;
    // Told when a save failed.
    std::function<void(const QString& FileName)> OnSaveFailed;

    virtual void SetData();
    // The hexadecimal rendering of the value into SourceHex, as many codes
    // per line as the editor's width allows.
    void GenSourceAsHex();
    const QString& SourceHex() const { return fSourceHex; }
    // Saves the value itself (not its rendering) to a file.
    void SaveLeft();
    // Searches the find box's text forwards or backwards.
    void DoFind(bool Forwards);
    void ShowFindBar(bool Show);
    bool FindBarVisible() const;

    TSQLEditor* Editor() const { return FEditor; }
    TZoomHeader* Header() const { return FHeader; }
    QLineEdit* FindBox() const { return eFind; }
    QCheckBox* CaseSensitiveBox() const { return cbCase; }
    QCheckBox* WholeWordsBox() const { return cbWholeWords; }
    QToolButton* FindButton() const { return bFind; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;

private:
    void CreateFindBar();
    // The form's key preview; true when the key was one of the form's.
    bool HandleKey(const QKeyEvent* Event);
    bool IsFormKey(const QKeyEvent* Event) const;
    void ReportResult();
    void CloseClicked();
    void SyncButtons();
    void SetFontSize(int Position);
    void NotFound();
    // Characters per line of the hexadecimal rendering.
    int HexCharsPerLine() const;

    QString fSource;
    QString fSourceHex;
    bool fGoWrap = false;
    bool fGoWrapWord = false;
    bool fGoHex = false;
    bool fSizeChanging = false;
    bool fInit = true;
    bool Fwds = true;

    TZoomHeader* FHeader = nullptr;
    QToolButton* bFind = nullptr;
    TSQLEditor* FEditor = nullptr;
    QWidget* FindBar = nullptr;
    QLineEdit* eFind = nullptr;
    QCheckBox* cbCase = nullptr;
    QCheckBox* cbWholeWords = nullptr;
    QTimer* SrchTimer = nullptr;
};
