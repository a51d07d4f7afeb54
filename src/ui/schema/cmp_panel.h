#pragma once

#include <QWidget>

#include <functional>

class QMouseEvent;
class QPainter;

// A plain sub-panel of the text compare panel (the notice bar, the centre
// bar, the overview strip): its background colour, then what its owner
// paints over it.
class TCmpPanel : public QWidget {
    Q_OBJECT

public:
    explicit TCmpPanel(QWidget* Parent = nullptr);

    QColor Color() const { return FColor; }
    void SetColor(const QColor& Value);
    QString Caption() const { return FCaption; }
    void SetCaption(const QString& Value);

    // Runs at the end of every paint, after the background and caption.
    std::function<void(QPainter&)> fOnPaint;
    std::function<void(QMouseEvent*)> OnMouseDown;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;

private:
    QColor FColor;
    QString FCaption;
};
