#pragma once

#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QProgressBar;
class QLineEdit;
class QTextEdit;
class TNewButton;
class TfDimmer;

enum TBtnType { bttYesNo, bttOK, bttOKCancel, bttNone, bttMsgOK, bttMsgCancel, bttMsgReplace };

enum TDFindOption {
    frDown, frFindNext, frHideMatchCase, frHideWholeWord, frHideUpDown, frDisableMatchCase, frDisableUpDown,
    frDisableWholeWord, frReplace, frReplaceAll, frShowHelp, frMatchCase, frWholeWord, frPrompt, frRegEx, frUp
};
// A set of TDFindOption, bit n for the option of ordinal n.
using TDFindOptions = quint16;
constexpr TDFindOptions FindOptionBit(TDFindOption Option) { return static_cast<TDFindOptions>(1u << Option); }

// The dialog kinds.
inline constexpr int kDialogKindMessage = 0;
inline constexpr int kDialogKindInput = 1;
inline constexpr int kDialogKindReplace = 2;
inline constexpr int kDialogKindWait = 3;

// The results a dialog gives: the standard modal results and the layer's own.
inline constexpr int mrDlgOK = 1;
inline constexpr int mrDlgCancel = 2;
inline constexpr int mrDlgYes = 6;
inline constexpr int mrDlgNo = 7;
inline constexpr int mrDlgReplace = 10;
inline constexpr int mrDlgSkip = 11;
inline constexpr int mrDlgReplaceAll = 12;

// A control's tag, the number that tells apart controls of one name in the
// keys of wait overlays. Kept as a property of the widget.
int ControlTag(const QWidget* Control);
void SetControlTag(QWidget* Control, int Tag);

// The message and input box shown as a child widget over a dimmer inside the
// window it concerns; never a top-level window.
class TfMsgDialog : public QWidget {
    Q_OBJECT

public:
    explicit TfMsgDialog(QWidget* Parent = nullptr);

    TBtnType BtnType = bttYesNo;
    std::array<int, 4> RetResult{mrDlgReplace, mrDlgSkip, mrDlgReplaceAll, mrDlgCancel};
    bool HaveResult = false;
    int ResultValue = 0;
    QString Token;
    QPointer<TfDimmer> Dimmer;
    // Called with (dialog, Token, result) instead of closing, when set.
    std::function<void(QObject*, const QString&, int)> OnCloseDialog;
    // Told every result given, before the dialog closes; the blocking
    // routines read their answer here, as the dialog may be gone by then.
    std::function<void(int)> OnResult;

    QWidget* pMsgDlg = nullptr;
    QWidget* pEditDlg = nullptr;
    QLabel* lTitle = nullptr;
    QWidget* MsgBody = nullptr;
    QTextEdit* lMsgDlgInfo = nullptr;
    std::array<TNewButton*, 4> bMsgDlgB{};
    QLabel* lEditCaption = nullptr;
    QLineEdit* eEdit = nullptr;
    TNewButton* bYes = nullptr;
    TNewButton* bNo = nullptr;
    QWidget* pReplaceDlg = nullptr;
    QLineEdit* eFind = nullptr;
    QLineEdit* eReplace = nullptr;
    QCheckBox* cbCase = nullptr;
    QCheckBox* cbWholeWords = nullptr;
    QCheckBox* cbPrompt = nullptr;
    QCheckBox* cbReverse = nullptr;
    QCheckBox* cbRegEx = nullptr;
    TNewButton* bReplace = nullptr;
    TNewButton* bReplaceAll = nullptr;
    TNewButton* bRepCancel = nullptr;
    QWidget* pWaitDlg = nullptr;
    QLabel* lWaitCaption = nullptr;
    QProgressBar* PB = nullptr;
    TNewButton* bWaitCancel = nullptr;
    void LoadRepOptions(TDFindOptions Options);

    // Fills the panel of Kind; throws ESqlqrxError for a button style the kind cannot show.
    void FillPanel(int Kind, const QString& Title, const QString& Msg, TBtnType Style, const QString& EditText,
                   const QString& ReplaceText = QString(), TDFindOptions RepOptions = 0);
    void SetMessageText(const QString& Msg);
    void SetTitle(const QString& Title);
    // The designed height of the panel of Kind, as grown for its text.
    int PanelHeight(int Kind) const;
    void ShowPanel(int Kind);
    void FocusFirst(int Kind);
    void SetResult(int Value);
    void CloseDlg();
    bool Closing() const { return FClosing; }

protected:
    bool event(QEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void ApplyButtonStyle(TBtnType Style);

    bool FClosing = false;
    bool FMoving = false;
    QPoint FMoveStart;
};

// The last text confirmed in an input box.
QString LastDialogInput();

int ShowMsgDialog(const QString& Name, QWidget* Parent, QWidget* LockPanel, const QString& Title,
                  const QString& Msg, QPoint Pos, TBtnType BtnType, bool Dim, int Kind, const QString& EditText,
                  const QString& ReplaceText = QString(), TDFindOptions RepOptions = 0);
// The find-and-replace box: 10 replace, 12 replace all, 2 cancel. Unless
// cancelled, the arguments take the confirmed values.
int ReplaceMsg(const QString& Name, QWidget* Parent, QWidget* LockPanel, const QString& Title, QString& FindText,
               QString& ReplaceText, TDFindOptions& Options, bool Dim);
int ShowMsg(const QString& Name, QWidget* Parent, QWidget* LockPanel, const QString& Title, const QString& Msg,
            TBtnType BtnType);
int ShowMsgOK(const QString& Name, QWidget* Parent, QWidget* LockPanel, const QString& Title, const QString& Msg);
void InputMsg(const QString& Name, QWidget* Parent, QWidget* LockPanel, const QString& Title,
              const QString& Caption, const QString& InitialText, QString& Text);
void InputMsgEx(const QString& Name, QWidget* Parent, const std::vector<QWidget*>& Panels, const QString& Title,
                const QString& Caption, const QString& InitialText, QString& Text);
int ShowDimMsg(const QString& Name, QWidget* Parent, QWidget* LockPanel, QWidget* Form);
// A message box that returns at once and answers through OnClose; the
// handler ends it with CloseMsgNonBlocking.
void ShowMsgNonBlocking(const QString& Name, QWidget* Parent, QWidget* LockPanel, const QString& Title,
                        const QString& Msg, std::function<void(QObject*, const QString&, int)> OnClose,
                        TBtnType BtnType, int Kind, const QString& EditText);
void CloseMsgNonBlocking(const QString& Name);
// Shows Form over a dimmed Parent and returns at once; CloseDimMsg ends it.
void ShowBlockMsg(QWidget* Parent, QWidget* LockPanel, QWidget* Form);
// A wait overlay over Control, keyed by its name and tag; CloseDimMsg with no form ends it.
void ShowDimWait(QWidget* Control, QWidget* LockPanel, const QString& Msg);
void RefreshDimMsg(QWidget* Parent, QWidget* LockPanel, QWidget* Form);
void CloseDimMsg(QWidget* Control, QWidget* LockPanel, QWidget* Form);
void CloseDialog(const QString& Name);
bool IsDimMsgShowing(const QString& Name);
void RemoveDialogName(const QString& Name);
bool IsDialogOpen(const QString& Name);
