/*
 * Builds the header bar of the zoom dialogs. It has a button row that AddButton appends to, then
 * the size label, a stretch and the font-size slider. FontSizeOf maps the slider's positions to
 * point sizes.
 */
#include "ui/data/zoom_header.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QToolButton>

namespace {

constexpr int ZoomHeaderFontOffset = 4;
constexpr int ZoomHeaderDefaultFont = 9;
constexpr int ZoomHeaderSliderWidth = 120;

} // namespace

TZoomHeader::TZoomHeader(QWidget* Parent) : TGradPanel(Parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    // Buttons go into this inner row, so any button a dialog adds later with AddButton lands after
    // Hex Display and still before the size label.
    FButtons = new QHBoxLayout;
    FButtons->setSpacing(4);
    layout->addLayout(FButtons);
    bClose = AddButton(tr("Close"), tr("Close Zoom Window"), false);
    bWordWrap = AddButton(tr("Word Wrap"), QString(), true);
    bHex = AddButton(tr("Hex Display"), QString(), true);
    layout->addSpacing(12);
    lSize = new QLabel(this);
    lSize->setObjectName(QStringLiteral("lSize"));
    layout->addWidget(lSize);
    layout->addStretch(1);
    TB = new QSlider(Qt::Horizontal, this);
    TB->setObjectName(QStringLiteral("TB"));
    TB->setRange(1, 9);
    // Position 5 maps through FontSizeOf to 9, the same size used for a position out of range.
    TB->setValue(5);
    TB->setPageStep(1);
    TB->setFixedWidth(ZoomHeaderSliderWidth);
    TB->setToolTip(tr("Font Size"));
    layout->addWidget(TB);
}

QToolButton* TZoomHeader::AddButton(const QString& Caption, const QString& Hint, bool Checkable)
{
    auto* button = new QToolButton(this);
    button->setText(Caption);
    button->setToolTip(Hint);
    button->setCheckable(Checkable);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    FButtons->addWidget(button);
    return button;
}

int TZoomHeader::FontSizeOf(int Position)
{
    // Positions 1 to 9 give sizes 5 to 13. Anything else, such as 0 or 10, falls back to 9.
    return Position >= 1 && Position <= 9 ? Position + ZoomHeaderFontOffset : ZoomHeaderDefaultFont;
}
