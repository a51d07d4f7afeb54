#pragma once

#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;

// A darkened copy of what a control showed, laid over that control as a
// child overlay: the backdrop of dimmed dialogs and the wait overlay of
// windows that wait for a worker. While shown it can lock a panel (disable
// its direct children) and gives exactly those children back when it closes.
class TfDimmer : public QWidget {
    Q_OBJECT

public:
    explicit TfDimmer(QWidget* Owner = nullptr);
    ~TfDimmer() override;

    int MaxAlphaLevel = 150;
    bool AnimateStart = true;
    bool MakeDlgCenter = false;
    bool Moved = false;

    QWidget* OriginalBackground() const { return FOriginalBackground; }
    QWidget* OrgDlgForm() const { return FOrgDlgForm; }
    QString WaitMsg() const { return FWaitMsg; }
    QWidget* WaitPanel() const { return FWaitPanel; }
    QLabel* WaitLabel() const { return FWaitLabel; }
    // The darkened frame now on screen.
    const QImage& DimFrame() const { return FDim; }

    void ShowWait(QWidget* Background, bool Centered, QWidget* LockPanel, bool WithWait, const QString& Msg);
    void UpdateWaitMsg(const QString& Msg);
    void ShowDlg2(QWidget* Background, QWidget* DialogFrm);
    void ShowDlg2(QWidget* Background, QWidget* DialogFrm, QWidget* LockPanel);
    void CloseWithAni();
    // Unlocks the panel and ends the dimmer; it is deleted later.
    void CloseDimmer();
    bool Closing() const { return FClosing; }

    void CopyBackground();
    void DrawBackground(bool OverrideAnimate);
    void DoLockPanel(bool Unlock);
    void DrawWaitMsg(const QString& Msg);

    // Called with the alpha of every frame drawn; lets the tests see the fade.
    void SetOnFrame(std::function<void(int)> Value) { FOnFrame = std::move(Value); }

protected:
    bool event(QEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    void AttachTo(QWidget* Background);
    void DrawFrame(int Alpha);
    void RedrawAfterResize();

    QPointer<QWidget> FOriginalBackground;
    QPointer<QWidget> FOrgDlgForm;
    QPointer<QWidget> FLockPanel;
    QList<QPointer<QWidget>> FLockedChildren;
    QImage FBackGround;
    QImage FDim;
    QWidget* FWaitPanel = nullptr;
    QLabel* FWaitLabel = nullptr;
    QString FWaitMsg;
    bool FReady = false;
    bool FClosing = false;
    std::function<void(int)> FOnFrame;
};

// Darkens every pixel of Image towards black at Alpha (0-255):
// each channel c becomes ((256 - Alpha) * c) div 256.
void DarkenImage(QImage& Image, int Alpha);
