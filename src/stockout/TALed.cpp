/*
 * Paints a small lamp and turns a left press and release on it into one clicked signal. The
 * setters store a value and ask for a repaint, and painting reads state, colour and shape afresh,
 * so no drawn image has to be kept in step.
 */
#include "stockout/TALed.h"

#include <QMouseEvent>
#include <QPainter>

TALed::TALed(QWidget *parent) : QWidget(parent)
{
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
}

void TALed::setValue(bool on)
{
    if (m_value == on)
        return;
    m_value = on;
    update();
}

void TALed::setTrueColor(const QColor &colour)
{
    m_trueColor = colour;
    update();
}

void TALed::setFalseColor(const QColor &colour)
{
    m_falseColor = colour;
    update();
}

void TALed::setLedStyle(LEDStyle style)
{
    m_style = style;
    // The size depends on the style, so the fixed size must be set again: 22 x 22 for both large
    // styles, 14 x 14 otherwise.
    setFixedSize(sizeHint());
    update();
}

QSize TALed::sizeHint() const
{
    const bool large = m_style == LEDStyle::LargeSquare || m_style == LEDStyle::LargeRound;
    return large ? QSize(22, 22) : QSize(14, 14);
}

void TALed::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    const QColor face = shownColor();
    // A lit lamp glows from its middle; an unlit one is flat and dark.
    QRadialGradient glow(box.center(), box.width() * 0.7);
    glow.setColorAt(0.0, m_value ? face.lighter(170) : face);
    glow.setColorAt(1.0, m_value ? face : face.darker(130));
    p.setBrush(glow);
    p.setPen(QPen(QColor(64, 64, 64), 1));
    if (m_style == LEDStyle::LargeRound || m_style == LEDStyle::SmallRound)
        p.drawEllipse(box);
    else
        p.drawRect(box);
}

void TALed::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
    QWidget::mousePressEvent(event);
}

void TALed::mouseReleaseEvent(QMouseEvent *event)
{
    // Dragging off the lamp before letting go cancels the click.
    const bool click = m_pressed && event->button() == Qt::LeftButton
        && rect().contains(event->position().toPoint());
    m_pressed = false;
    QWidget::mouseReleaseEvent(event);
    // Emitted last, so that a slot finds the press already cleared.
    if (click)
        Q_EMIT clicked();
}
