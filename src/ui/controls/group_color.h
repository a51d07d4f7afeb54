#pragma once

#include "ui/controls/control_enums.h"

#include <QColor>
#include <QObject>

// The colour set of one vertical gradient of one or two bands plus the
// frame colour of its control. Controls own their groups and connect
// Changed to their repaint; a writer fires Changed only when the value
// really changes. An invalid QColor stands for "no colour".
class TGroupColor : public QObject {
    Q_OBJECT
    Q_PROPERTY(QColor StartColor READ StartColor WRITE SetStartColor NOTIFY Changed)
    Q_PROPERTY(QColor MidColorTo READ MidColorTo WRITE SetMidColorTo NOTIFY Changed)
    Q_PROPERTY(QColor MidColorFrom READ MidColorFrom WRITE SetMidColorFrom NOTIFY Changed)
    Q_PROPERTY(QColor EndColor READ EndColor WRITE SetEndColor NOTIFY Changed)
    Q_PROPERTY(int MidPosition READ MidPosition WRITE SetMidPosition NOTIFY Changed)
    Q_PROPERTY(QColor Border READ Border WRITE SetBorder NOTIFY Changed)

public:
    explicit TGroupColor(QObject* Parent = nullptr);

    QColor StartColor() const { return FStartColor; }
    QColor MidColorTo() const { return FMidColorTo; }
    QColor MidColorFrom() const { return FMidColorFrom; }
    QColor EndColor() const { return FEndColor; }
    // Where the bands meet, in percent of the height; 0 is a single band.
    int MidPosition() const { return FMidPosition; }
    QColor Border() const { return FBorder; }

    void SetStartColor(const QColor& Value);
    void SetMidColorTo(const QColor& Value);
    void SetMidColorFrom(const QColor& Value);
    void SetEndColor(const QColor& Value);
    void SetMidPosition(int Value);
    void SetBorder(const QColor& Value);

    // Copies the six values of another group through the writers; any other
    // source (none included) changes nothing.
    void Assign(const QObject* Source);
    // The four gradient colours darker (lighter) by 25; border and middle
    // position stay.
    void GoDark();
    void GoLight();

signals:
    // Stands for the owner's change hook: once per value that changed.
    void Changed();

private:
    void SetColorField(QColor& Field, const QColor& Value);

    QColor FStartColor{0, 0, 0};
    QColor FMidColorTo{0, 0, 0};
    QColor FMidColorFrom{0, 0, 0};
    QColor FEndColor{0, 0, 0};
    int FMidPosition = 0;
    QColor FBorder{0, 0, 0};
};

// Extra lines of a gradient panel: a top and a bottom line, each plain or a
// gradient from the edges to the centre, side lines, or a full frame.
class TSpecialBorder : public QObject {
    Q_OBJECT
    Q_PROPERTY(TSpecialBorderStyle TopLine READ TopLine WRITE SetTopLine NOTIFY Changed)
    Q_PROPERTY(TSpecialBorderStyle BottomLine READ BottomLine WRITE SetBottomLine NOTIFY Changed)
    Q_PROPERTY(QColor TopEdgeColor READ TopEdgeColor WRITE SetTopEdgeColor NOTIFY Changed)
    Q_PROPERTY(QColor TopCenterColor READ TopCenterColor WRITE SetTopCenterColor NOTIFY Changed)
    Q_PROPERTY(QColor BottomEdgeColor READ BottomEdgeColor WRITE SetBottomEdgeColor NOTIFY Changed)
    Q_PROPERTY(QColor BottomCenterColor READ BottomCenterColor WRITE SetBottomCenterColor NOTIFY Changed)
    Q_PROPERTY(bool All READ All WRITE SetAll NOTIFY Changed)
    Q_PROPERTY(QColor AllColor READ AllColor WRITE SetAllColor NOTIFY Changed)
    Q_PROPERTY(bool ShowSides READ ShowSides WRITE SetShowSides NOTIFY Changed)
    Q_PROPERTY(QColor SidesColor READ SidesColor WRITE SetSidesColor NOTIFY Changed)

public:
    explicit TSpecialBorder(QObject* Parent = nullptr);

    TSpecialBorderStyle TopLine() const { return FTopLine; }
    TSpecialBorderStyle BottomLine() const { return FBottomLine; }
    QColor TopEdgeColor() const { return FTopEdgeColor; }
    QColor TopCenterColor() const { return FTopCenterColor; }
    QColor BottomEdgeColor() const { return FBottomEdgeColor; }
    QColor BottomCenterColor() const { return FBottomCenterColor; }
    bool All() const { return FAll; }
    QColor AllColor() const { return FAllColor; }
    bool ShowSides() const { return FShowSides; }
    QColor SidesColor() const { return FSidesColor; }

    void SetTopLine(TSpecialBorderStyle Value);
    void SetBottomLine(TSpecialBorderStyle Value);
    void SetTopEdgeColor(const QColor& Value);
    void SetTopCenterColor(const QColor& Value);
    void SetBottomEdgeColor(const QColor& Value);
    void SetBottomCenterColor(const QColor& Value);
    void SetAll(bool Value);
    void SetAllColor(const QColor& Value);
    void SetShowSides(bool Value);
    void SetSidesColor(const QColor& Value);

    // Copies the ten values of another special border through the writers;
    // any other source changes nothing.
    void Assign(const QObject* Source);

signals:
    void Changed();

private:
    template <typename T>
    void SetField(T& Field, const T& Value);

    TSpecialBorderStyle FTopLine = sbsNormal;
    TSpecialBorderStyle FBottomLine = sbsNormal;
    QColor FTopEdgeColor{0, 0, 0};
    QColor FTopCenterColor{0, 0, 0};
    QColor FBottomEdgeColor{0, 0, 0};
    QColor FBottomCenterColor{0, 0, 0};
    bool FAll = false;
    QColor FAllColor{0, 0, 0};
    bool FShowSides = false;
    QColor FSidesColor{0, 0, 0};
};
