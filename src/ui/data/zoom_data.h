#pragma once

#include "ui/controls/dlg_event.h"

#include <QString>
#include <QWidget>

#include <functional>

class QAction;
class QMenu;
class QToolButton;
class TSQLEditor;
class TZarvoCmpPanel;
class TZoomHeader;

// The source and the target value of one column side by side in the text
// compare panel, their differences marked. Values given as hexadecimal
// literals show as those literals or as the text they stand for; other
// values as text or as hexadecimal codes. Caret moves in one editor are
// replayed in the other. Close and Escape report through OnSubsResult;
// closing deletes the form.
class TfZoomData : public QWidget {
    Q_OBJECT

public:
    explicit TfZoomData(QWidget* Parent = nullptr);
    ~TfZoomData() override;

    const QString& Source() const { return fSource; }
    // Stores the value and empties its side; SetData shows it.
    void SetSource(const QString& Value);
    const QString& Target() const { return fTarget; }
    void SetTarget(const QString& Value);
    bool SrcIsUTF() const { return FSrcIsUTF; }
    void SetSrcIsUTF(bool Value) { FSrcIsUTF = Value; }
    bool TgtIsUTF() const { return FTgtIsUTF; }
    void SetTgtIsUTF(bool Value) { FTgtIsUTF = Value; }
    // Set by the caller while it sizes the dialog: no new rendering then. A
    // resize renders again only where the width matters: hexadecimal codes
    // cut into lines.
    bool LockResize() const { return FLockResize; }
    void SetLockResize(bool Value) { FLockResize = Value; }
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
    // The hexadecimal renderings of the values into SourceHex / TargetHex.
    void GenSourceAsHex();
    void GenTargetAsHex();
    // The text a hexadecimal literal value stands for, into SourceHex /
    // TargetHex.
    void GenSourceAsStr();
    void GenTargetAsStr();
    const QString& SourceHex() const { return fSourceHex; }
    const QString& TargetHex() const { return fTargetHex; }
    void SaveLeft();
    void SaveRight();
    // Moves the left editor to the line of the first difference shown.
    void NextDiff();

    TZarvoCmpPanel* ComparePanel() const { return FPanel; }
    TZoomHeader* Header() const { return FHeader; }
    QToolButton* NextDiffButton() const { return bNextDiff; }
    QMenu* ActionsMenu() const { return FActionsMenu; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;

private:
    void CreateActionsMenu();
    QAction* AddMenuToggle(const QString& Caption, bool Checked, std::function<void(bool)> Apply);
    void ShowSpecialChars(bool Show);
    int HexCharsPerLine() const;
    // Renders again when the editors' new width changes the rendering.
    void PanelResized();
    bool HandleKey(const QKeyEvent* Event);
    static bool IsFormKey(const QKeyEvent* Event);
    // Replays a caret or scroll key of one editor in the other.
    void ReplayKey(TSQLEditor* Source, const QKeyEvent* Event);
    void WrapButtonClicked();
    void SyncButtons();
    void SetFontSize(int Position);
    void SaveValue(const QString& Value);
    void ReportResult();
    void CloseClicked();

    QString fSource;
    QString fTarget;
    QString fSourceHex;
    QString fTargetHex;
    bool fGoWrap = false;
    bool fGoWrapWord = false;
    bool fGoHex = false;
    bool FSrcIsUTF = false;
    bool FTgtIsUTF = false;
    bool FLockResize = false;
    bool FClosing = false;
    bool FInCmd = false;
    bool fSizeChanging = false;
    bool FResizePending = false;
    // The characters per line the shown rendering was made for.
    int FRenderedPerLine = 0;

    TZoomHeader* FHeader = nullptr;
    QToolButton* bNextDiff = nullptr;
    QToolButton* bActions = nullptr;
    QMenu* FActionsMenu = nullptr;
    TZarvoCmpPanel* FPanel = nullptr;
};
