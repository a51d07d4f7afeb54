#pragma once

#include "ui/controls/grad_panel.h"

class QHBoxLayout;
class QLabel;
class QSlider;
class QToolButton;

// The header bar of the value zoom dialogs: Close, Word Wrap, Hex Display,
// the buttons a dialog adds, the size label and the font-size slider.
class TZoomHeader : public TGradPanel {
    Q_OBJECT

public:
    explicit TZoomHeader(QWidget* Parent = nullptr);

    QToolButton* AddButton(const QString& Caption, const QString& Hint, bool Checkable);
    // The editors' font size for a slider position.
    static int FontSizeOf(int Position);

    QToolButton* bClose = nullptr;
    QToolButton* bWordWrap = nullptr;
    QToolButton* bHex = nullptr;
    QLabel* lSize = nullptr;
    // 1 to 9; the font size is the position + 4.
    QSlider* TB = nullptr;

private:
    QHBoxLayout* FButtons = nullptr;
};
