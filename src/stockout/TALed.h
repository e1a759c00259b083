#pragma once

#include <QColor>
#include <QWidget>

// A signal lamp of the requisition board: a painted square (22 x 22 in the large
// square style) lit in its on-colour while Value is on, in its off-colour otherwise;
// a click on it is reported through clicked(). Tag carries what the board keeps with
// the lamp (a department number); the hint is the tool tip.
class TALed : public QWidget
{
    Q_OBJECT
public:
    enum class LEDStyle { LargeSquare, SmallSquare, LargeRound, SmallRound };

    explicit TALed(QWidget *parent = nullptr);

    bool Value() const { return m_value; }
    void setValue(bool on);
    QColor TrueColor() const { return m_trueColor; }
    void setTrueColor(const QColor &colour);
    QColor FalseColor() const { return m_falseColor; }
    void setFalseColor(const QColor &colour);
    LEDStyle ledStyle() const { return m_style; }
    void setLedStyle(LEDStyle style);
    // Blinking is not used by the board; the lamp keeps the switch and stays steady.
    bool Blink() const { return m_blink; }
    void setBlink(bool on) { m_blink = on; }
    qint64 Tag() const { return m_tag; }
    void setTag(qint64 tag) { m_tag = tag; }
    void setHint(const QString &hint) { setToolTip(hint); }

    // The colour the lamp is painted in now.
    QColor shownColor() const { return m_value ? m_trueColor : m_falseColor; }

    QSize sizeHint() const override;

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_value = false;
    bool m_blink = false;
    bool m_pressed = false;
    QColor m_trueColor = Qt::lightGray;
    QColor m_falseColor = Qt::darkGreen;
    LEDStyle m_style = LEDStyle::LargeSquare;
    qint64 m_tag = 0;
};
