/*
 * A line edit whose text changes form with the focus. Entering and leaving reformat numeric and
 * decimal text by EditType; with AutoBmMc set, Bm or Mc is put in last and so overrides that
 * formatting. Printable characters are checked against EditType before the base class inserts
 * them.
 */
#include "components/VXAdvEdit.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>

using namespace Qt::StringLiterals;

TVXAdvEdit::TVXAdvEdit(QWidget *parent)
    : QLineEdit(parent)
{
}

double TVXAdvEdit::FloatValue() const
{
    return text().trimmed().toDouble();
}

// A numeric edit cuts the fraction off (3.9 gives "3"); at Precision 2 a float or money edit shows
// 2.5 as "2.50".
void TVXAdvEdit::setFloatValue(double value)
{
    if (EditType == etNumeric)
        setText(QString::number(qint64(value)));
    else
        setText(QString::number(value, 'f', isDecimal() ? Precision : 6));
}

void TVXAdvEdit::focusInEvent(QFocusEvent *e)
{
    QLineEdit::focusInEvent(e);
    if (EditType == etNumeric && FixLength >= 1)
        setText(vxFixLengthText(text(), FixLength));
    if (isDecimal() && ClearXsZero && Precision > 0)
        setText(vxClearTrailingZeros(text()));
    if (AutoBmMc)
        setText(Bm);
}

void TVXAdvEdit::focusOutEvent(QFocusEvent *e)
{
    QLineEdit::focusOutEvent(e);
    if (EditType == etNumeric && FixLength >= 1)
        setText(vxFixLengthText(text(), FixLength));
    if (isDecimal() && ClearXsZero && Precision > 0)
        setText(vxLeaveFloatText(text(), Precision, ZeroToEmpty));
    if (AutoBmMc)
        setText(Mc);
}

void TVXAdvEdit::keyPressEvent(QKeyEvent *e)
{
    const QString typed = e->text();
    if (!typed.isEmpty() && typed.at(0).isPrint()
        && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        && !vxCharAccepted(EditType, typed.at(0))) {
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void TVXAdvEdit::keyReleaseEvent(QKeyEvent *e)
{
    QLineEdit::keyReleaseEvent(e);
    // Acting on the release and skipping auto-repeat makes a held Enter move on by one field.
    if (EnterToTab && !e->isAutoRepeat() && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(this, &tab);
    }
}
