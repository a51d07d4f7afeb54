#pragma once

#include "ui/controls/control_enums.h"
#include "ui/controls/group_color.h"

#include <QMargins>
#include <QRect>
#include <QString>
#include <QWidget>

#include <memory>

struct TGradPanelCaptionInput {
    QRect Client;
    // The height of the caption as measured in the client rectangle.
    int MeasuredHeight = 0;
    QMargins Padding;
    int CaptionPadding = 3;
    TVerticalAlignment VerticalAlignment = taVerticalCenter;
    // A base border or a bottom line takes 3 more pixels under a bottom caption.
    bool BottomLineRoom = false;
};

// The rectangle a panel draws its caption into, clipped to it.
QRect GradPanelCaptionRect(const TGradPanelCaptionInput& Input);

// The panel most windows are built from: a one- or two-band gradient (a hot
// one while the mouse is over it, when asked), special lines or a frame, a
// two-line base border, group separators and a caption. The padding is the
// widget's contents margins, so that a layout inside keeps it too.
class TGradPanel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(TGroupColor* PanelColor READ PanelColor WRITE SetPanelColor)
    Q_PROPERTY(TGroupColor* PanelHotColor READ PanelHotColor WRITE SetPanelHotColor)
    Q_PROPERTY(bool ShowHot READ ShowHot WRITE SetShowHot)
    Q_PROPERTY(TSpecialBorder* SpecialBorder READ SpecialBorder WRITE SetSpecialBorder)
    Q_PROPERTY(bool DrawBaseBorder READ DrawBaseBorder WRITE SetDrawBaseBorder)
    Q_PROPERTY(bool DrawAsGroup READ DrawAsGroup WRITE SetDrawAsGroup)
    Q_PROPERTY(TGroupShow GroupPosition READ GroupPosition WRITE SetGroupPosition)
    Q_PROPERTY(int CaptionPadding READ CaptionPadding WRITE SetCaptionPadding)
    Q_PROPERTY(bool Hot READ Hot)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool ShowCaption READ ShowCaption WRITE SetShowCaption)
    Q_PROPERTY(Qt::Alignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(TVerticalAlignment VerticalAlignment READ VerticalAlignment WRITE SetVerticalAlignment)
    Q_PROPERTY(QMargins Padding READ Padding WRITE SetPadding)

public:
    explicit TGradPanel(QWidget* Parent = nullptr);
    ~TGradPanel() override;

    TGroupColor* PanelColor() const { return FPanelColor.get(); }
    TGroupColor* PanelHotColor() const { return FPanelHotColor.get(); }
    bool ShowHot() const { return FShowHot; }
    TSpecialBorder* SpecialBorder() const { return FSpecialBorder.get(); }
    bool DrawBaseBorder() const { return FDrawBaseBorder; }
    bool DrawAsGroup() const { return FDrawAsGroup; }
    TGroupShow GroupPosition() const { return FGroupPosition; }
    int CaptionPadding() const { return FCaptionPadding; }
    // The mouse is over the panel (it went in while the panel was enabled).
    bool Hot() const { return FHot; }
    QString Caption() const { return FCaption; }
    bool ShowCaption() const { return FShowCaption; }
    Qt::Alignment Alignment() const { return FAlignment; }
    TVerticalAlignment VerticalAlignment() const { return FVerticalAlignment; }
    QMargins Padding() const { return contentsMargins(); }

    // The group and border writers copy into the panel's own objects.
    void SetPanelColor(const TGroupColor* Value);
    void SetPanelHotColor(const TGroupColor* Value);
    void SetSpecialBorder(const TSpecialBorder* Value);
    void SetDrawBaseBorder(bool Value);
    // Stored only: the next repaint shows them.
    void SetShowHot(bool Value) { FShowHot = Value; }
    void SetDrawAsGroup(bool Value) { FDrawAsGroup = Value; }
    void SetGroupPosition(TGroupShow Value) { FGroupPosition = Value; }
    void SetCaptionPadding(int Value) { FCaptionPadding = Value; }
    void SetCaption(const QString& Value);
    void SetShowCaption(bool Value);
    void SetAlignment(Qt::Alignment Value);
    void SetVerticalAlignment(TVerticalAlignment Value);
    void SetPadding(const QMargins& Value);

protected:
    void paintEvent(QPaintEvent* Event) override;
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;

private:
    void PaintSpecialBorder(QPainter& Painter, const QRect& Client) const;
    void PaintEdgeLine(QPainter& Painter, const QRect& Client, int Row, TSpecialBorderStyle Style,
                       const QColor& Edge, const QColor& Center) const;
    void PaintBaseBorder(QPainter& Painter, const QRect& Client) const;
    void PaintGroupSeparators(QPainter& Painter, const QRect& Client) const;
    void PaintCaption(QPainter& Painter, const QRect& Client) const;

    std::unique_ptr<TGroupColor> FPanelColor;
    std::unique_ptr<TGroupColor> FPanelHotColor;
    std::unique_ptr<TSpecialBorder> FSpecialBorder;
    bool FShowHot = false;
    bool FDrawBaseBorder = false;
    bool FDrawAsGroup = false;
    TGroupShow FGroupPosition = gpRight;
    int FCaptionPadding = 3;
    bool FHot = false;
    bool FMouseInside = false;
    QString FCaption;
    bool FShowCaption = true;
    Qt::Alignment FAlignment = Qt::AlignHCenter;
    TVerticalAlignment FVerticalAlignment = taVerticalCenter;
};
