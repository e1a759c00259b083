/*
 * A line edit that puts typed characters through userMaskChar before QLineEdit sees them, and
 * offers a calendar for dates. The kinds in m_type choose the input mask, the key filter and
 * whether a double click opens the calendar. The picker is a child laid over the edit; an event
 * filter on its popup notices when the calendar hides, and the picker's date is then written back
 * as text.
 */
#include "components/UserMaskEdit.h"

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDateEdit>
#include <QKeyEvent>
#include <QMouseEvent>

using namespace Qt::StringLiterals;

namespace {

// Keys whose text is not a typed character: they move, delete or leave.
bool isControlKey(int key)
{
    switch (key) {
    case Qt::Key_Delete:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return true;
    default:
        return false;
    }
}

} // namespace

TUserMaskEdit::TUserMaskEdit(QWidget *parent)
    : QLineEdit(parent)
    , m_picker(new QDateEdit(this))
{
    m_picker->setCalendarPopup(true);
    m_picker->setDisplayFormat(u"yyyy-MM-dd"_s);
    m_picker->setDate(QDate::currentDate());
    m_picker->hide();
    // calendarWidget() is null unless the calendar popup is switched on, so this has to follow
    // setCalendarPopup.
    m_picker->calendarWidget()->window()->installEventFilter(this);
}

TUserMaskEdit::~TUserMaskEdit() = default;

void TUserMaskEdit::setUserMaskType(TUserMaskType type)
{
    m_type = normalizeUserMaskType(m_type, type);
    // Qt's notation of the date mask: four, two and two required digits.
    setInputMask(m_type.testFlag(uvDate) ? u"9999-99-99;_"_s : QString());
}

void TUserMaskEdit::keyPressEvent(QKeyEvent *e)
{
    const QString text = e->text();
    const int key = e->key();
    // Backspace goes on even when its event has no text, so that userMaskChar decides about it as
    // well.
    if (m_type == TUserMaskType() || isControlKey(key)
        || (text.isEmpty() && key != Qt::Key_Backspace)) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    // With Ctrl or Alt the key types a control character (the clipboard keys among
    // them), which no input kind takes.
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        e->accept();
        return;
    }
    const QChar typed = key == Qt::Key_Backspace ? QChar(u'\b') : text.at(0);
    const std::optional<QChar> taken = userMaskChar(m_type, typed, int(this->text().size()), maxLength());
    if (!taken) {
        e->accept();
        return;
    }
    if (*taken == typed) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    // QLineEdit inserts the text of the event it is given, so a replaced character needs an event
    // of its own. The accepted state is copied back because the toolkit looks at the original
    // event.
    QKeyEvent converted(e->type(), key, e->modifiers(), QString(*taken), e->isAutoRepeat(), e->count());
    QLineEdit::keyPressEvent(&converted);
    e->setAccepted(converted.isAccepted());
}

void TUserMaskEdit::mouseDoubleClickEvent(QMouseEvent *e)
{
    QLineEdit::mouseDoubleClickEvent(e);
    if (!m_type.testFlag(uvDate))
        return;
    // An empty or half-filled mask does not parse; the picker then keeps the date it had, today's
    // at first.
    const QDate typed = QDate::fromString(text(), u"yyyy-MM-dd"_s);
    if (typed.isValid())
        m_picker->setDate(typed);
    m_picker->setGeometry(rect());
    m_picker->show();
    m_picker->raise();
    setFrame(false);
    m_calendarOpen = true;
    // A click on the picker's drop-down button opens its calendar.
    const QPointF at(m_picker->width() - 10, m_picker->height() / 2.0);
    const QPointF global = m_picker->mapToGlobal(at);
    // Posted events wait until this double click has been handled, and postEvent takes ownership
    // of them.
    QCoreApplication::postEvent(m_picker, new QMouseEvent(QEvent::MouseButtonPress, at, global,
                                                          Qt::LeftButton, Qt::LeftButton,
                                                          Qt::NoModifier));
    QCoreApplication::postEvent(m_picker, new QMouseEvent(QEvent::MouseButtonRelease, at, global,
                                                          Qt::LeftButton, Qt::NoButton,
                                                          Qt::NoModifier));
}

bool TUserMaskEdit::eventFilter(QObject *watched, QEvent *e)
{
    // The flag limits this to a calendar opened by a double click, and calendarClosed clears it,
    // so a repeated hide does not write the text again.
    if (e->type() == QEvent::Hide && m_calendarOpen && watched == m_picker->calendarWidget()->window())
        calendarClosed();
    return QLineEdit::eventFilter(watched, e);
}

void TUserMaskEdit::calendarClosed()
{
    m_calendarOpen = false;
    setText(m_picker->date().toString(u"yyyy-MM-dd"_s));
    setFrame(true);
    m_picker->hide();
    setFocus(Qt::OtherFocusReason);
}
