/*
 * Stateless rules for a lookup edit and its pop-up: which keys and characters count, where the
 * list is placed, how wide its columns are, which code columns are hidden and what colour a row
 * has. Each answer depends on the arguments alone. The content-based width rule hands its result
 * to the proportional one when there is room to spare.
 */
#include "components/LookupRules.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

bool isLetterKey(int key)
{
    return key >= Qt::Key_A && key <= Qt::Key_Z;
}

bool isDigitKey(int key)
{
    return key >= Qt::Key_0 && key <= Qt::Key_9;
}

bool onKeypad(Qt::KeyboardModifiers modifiers)
{
    return modifiers.testFlag(Qt::KeypadModifier);
}

bool isKeypadDigit(int key, Qt::KeyboardModifiers modifiers)
{
    return isDigitKey(key) && onKeypad(modifiers);
}

} // namespace

bool lookupEnterKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool lookupKeyDownPasses(int key, Qt::KeyboardModifiers modifiers)
{
    if (lookupEnterKey(key) || key == Qt::Key_Space || key == Qt::Key_Left || key == Qt::Key_Down
        || key == Qt::Key_Delete || isDigitKey(key) || isLetterKey(key)
        || (key >= Qt::Key_F1 && key <= Qt::Key_F12))
        return true;
    // Keypad digits have already passed above, because Qt gives them the same key codes as the
    // main row. These signs count only with the keypad flag.
    if (onKeypad(modifiers))
        switch (key) {
        case Qt::Key_Asterisk:
        case Qt::Key_Plus:
        case Qt::Key_Comma:
        case Qt::Key_Minus:
        case Qt::Key_Period:
        case Qt::Key_Slash:
            return true;
        default:
            break;
        }
    return false;
}

bool lookupCharAccepted(QChar c)
{
    // Plain ASCII ranges, so accented or other non-Latin letters are refused, as is "_".
    const char16_t u = c.unicode();
    return u == u'\r' || u == u' ' || u == u'%' || u == u'.' || (u >= u'0' && u <= u'9')
           || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

bool lookupKeyUpOpens(int key, Qt::KeyboardModifiers modifiers, QChar lastChar, bool enterBh,
                      bool uniqueFound)
{
    // The last character decides first, whichever key was released; a null character matches
    // nothing here and leaves the decision to the key.
    const char16_t c = lastChar.unicode();
    if (c == u'%' || c == u'.' || (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z')
        || (c >= u'A' && c <= u'Z'))
        return true;
    if (isDigitKey(key) || isLetterKey(key) || isKeypadDigit(key, modifiers) || key == Qt::Key_Space)
        return true;
    return lookupEnterKey(key) && enterBh && !uniqueFound;
}

bool lookupKeyUpKeepsCode(int key, Qt::KeyboardModifiers modifiers)
{
    return isDigitKey(key) || isLetterKey(key)
           || (key == Qt::Key_Period && onKeypad(modifiers));
}

bool lookupModifierHeld(int key, Qt::KeyboardModifiers modifiers)
{
    // A modifier key's own flag is removed: Shift alone gives false, while Shift pressed with Ctrl
    // held still gives true. The mask drops other flags, such as the keypad's.
    Qt::KeyboardModifiers held = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (key == Qt::Key_Shift)
        held &= ~Qt::KeyboardModifiers(Qt::ShiftModifier);
    else if (key == Qt::Key_Control)
        held &= ~Qt::KeyboardModifiers(Qt::ControlModifier);
    else if (key == Qt::Key_Alt)
        held &= ~Qt::KeyboardModifiers(Qt::AltModifier);
    return held != Qt::NoModifier;
}

int lookupRowPickDigit(int key, Qt::KeyboardModifiers modifiers)
{
    // Only Ctrl is tested, so further modifiers do not matter: Ctrl+3 gives 3 and Ctrl+0 gives 0,
    // which is why "no pick" is -1.
    if (!modifiers.testFlag(Qt::ControlModifier) || !isDigitKey(key))
        return -1;
    return key - Qt::Key_0;
}

QRect lookupPopupRect(QPoint editBottomLeft, int editHeight, QSize popupSize, QSize screenSize)
{
    const int x = editBottomLeft.x();
    const int y = editBottomLeft.y();
    // On a screen 1000 wide, a pop-up of 300 opens at 99 for x = 100, but at 700 for x = 800.
    int left = x + popupSize.width() < screenSize.width() ? x - 1
                                                           : screenSize.width() - popupSize.width();
    if (left < 0)
        left = 1;
    // y is the edit's bottom edge, so opening upwards must also clear the edit's height: y 900,
    // edit 20, pop-up 200 on a screen 1000 high gives 678.
    const int top = y + popupSize.height() < screenSize.height()
                        ? y - 2
                        : y - editHeight - popupSize.height() - 2;
    return {QPoint(left, top), popupSize};
}

QList<int> fitColumnWidths(const QList<int> &widths, int available)
{
    qint64 total = 0;
    for (int w : widths)
        total += std::max(0, w);
    if (total <= 0 || available <= 0)
        return widths;
    QList<int> out;
    out.reserve(widths.size());
    int given = 0;
    int last = -1;
    for (int i = 0; i < widths.size(); ++i) {
        const int w = std::max(0, widths.at(i));
        // Multiplied in 64 bits before dividing, which rounds down, so the sum never exceeds the
        // available width. Widths 1, 1, 1 in 100 give 33 each, and the last becomes 34.
        const int fitted = int(qint64(w) * available / total);
        out << fitted;
        given += fitted;
        if (w > 0)
            last = i;
    }
    // The pixels lost to rounding go to the last shown column, so the row is filled.
    if (last >= 0)
        out[last] += available - given;
    return out;
}

QList<int> fitContentColumnWidths(const QList<int> &designed, const QList<int> &needed,
                                  int available, int cap)
{
    QList<int> widths;
    int total = 0;
    for (qsizetype i = 0; i < designed.size(); ++i) {
        const int d = std::max(0, designed.at(i));
        // A designed width of 0 stays 0 whatever the content needs. The cap limits growth only:
        // designed 80, needed 200, cap 150 gives 150, but designed 180 stays 180.
        const int w = d == 0 ? 0 : std::max(d, std::min(needed.value(i), cap));
        widths << w;
        total += w;
    }
    return total < available ? fitColumnWidths(widths, available) : widths;
}

std::optional<bool> showAllFieldsHides(const TQueryOption &option, int column, TSRMValue field)
{
    const QString name = option.fieldBareName(column).trimmed().toUpper();
    if (name.isEmpty())
        return std::nullopt;
    const QString code = option.InputFieldBM.trimmed().toUpper();
    const QString pym = option.InputFieldPYM.trimmed().toUpper();
    const QString wbm = option.InputFieldWBM.trimmed().toUpper();
    if (name != code && name != pym && name != wbm)
        return std::nullopt;
    QString searched;
    switch (field) {
    case svBM: searched = code; break;
    case svMC: searched = option.InputFieldMC.trimmed().toUpper(); break;
    case svPYM: searched = pym; break;
    case svWBM: searched = wbm; break;
    // The searched name stays empty, so each code column reaching the comparison below is reported
    // as hidden.
    case svALL: break;
    }
    return name != searched;
}

std::optional<QColor> lookupRowColour(const QString &value)
{
    const QString v = value.trimmed();
    if (v.isEmpty() || v == u"0"_s)
        return std::nullopt;
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    if (!ok || n < 0)
        return std::nullopt;
    // The lowest byte is red, then green, then blue: 255 is red and 65280 is green. Higher bits
    // are ignored.
    return QColor(int(n & 0xff), int((n >> 8) & 0xff), int((n >> 16) & 0xff));
}
