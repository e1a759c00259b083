#include "components/InputEditBDE.h"

#include "common/db/DbError.h"
#include "common/db/UnitDB.h"
#include "common/session/UserOptions.h"
#include "components/LookupQuery.h"
#include "components/LookupRules.h"
#include "components/frmdisplayinputBDE.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>

using namespace Qt::StringLiterals;

namespace {

// The Enter posted after a pick or a cancel, told apart from typed ones.
class PostedEnter : public QKeyEvent
{
public:
    PostedEnter()
        : QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, u"\r"_s)
    {
    }
};

} // namespace

TInputEditBDE::TInputEditBDE(QWidget *parent)
    : QLineEdit(parent)
{
    QFont f(u"宋体"_s);
    f.setPixelSize(14);
    setFont(f);
    m_popup = new TfrmdisplayinputBDE(this);
}

TInputEditBDE::~TInputEditBDE() = default;

void TInputEditBDE::applyUserOptions()
{
    const UserOptions &o = userOptions();
    m_queryOption.RecordNumber = o.WZ_FZSRM_FHJLS;
    m_ppfx = matchModeFromOption(o.WZ_FZSRM_PPFX, m_ppfx);
    m_inputFieldIndex = searchFieldFromOption(o.WZ_FZSRM_CXFS, m_inputFieldIndex);
}

LookupRequest TInputEditBDE::lookupRequest() const
{
    LookupRequest s;
    s.option = m_queryOption;
    s.dbType = m_dataBaseType;
    s.matchMode = m_ppfx;
    s.searchField = m_inputFieldIndex;
    s.orderField = m_orderField;
    s.orderField1 = m_orderField1;
    return s;
}

SqlSession &TInputEditBDE::lookupSession() const
{
    if (m_lookupSession)
        return *m_lookupSession;
    const QString alias = m_dataBaseName.trimmed();
    if (alias.isEmpty() || alias.compare(u"HIS_DB"_s, Qt::CaseInsensitive) == 0)
        return hisDb();
    throw DbError(u"未知的数据库别名: "_s + alias);
}

LookupStatement TInputEditBDE::BuildLookupSQL(const QString &typed) const
{
    return buildLookupStatement(lookupRequest(), typed, false);
}

bool TInputEditBDE::TryUniqueMatch(const QString &typed)
{
    if (m_actAsEdit || !m_enterBh)
        return false;
    try {
        const LookupRows found = runUniqueLookup(lookupSession(), lookupRequest(), typed);
        if (found.rows.size() == 1) {
            const QStringList &row = found.rows.first();
            QStringList trimmed;
            trimmed.reserve(row.size());
            for (const QString &v : row)
                trimmed << v.trimmed();
            m_resultList = trimmed;
            setText(row.value(0));
            m_popupHandled = true;
            return true;
        }
        if (found.rows.isEmpty())
            m_resultList.clear();
    } catch (const std::exception &) {
        // A lookup that cannot run finds nothing; the user just sees no pick.
    }
    return false;
}

bool TInputEditBDE::event(QEvent *e)
{
    if (e->type() == QEvent::KeyPress && !m_actAsEdit) {
        if (dynamic_cast<PostedEnter *>(e)) {
            if (!m_enterPending)
                return true; // already delivered ahead of a newer key
            m_enterPending = false;
        } else if (m_enterPending) {
            deliverPendingEnter();
        }
    }
    return QLineEdit::event(e);
}

void TInputEditBDE::postEnter()
{
    m_enterPending = true;
    QCoreApplication::postEvent(this, new PostedEnter);
}

void TInputEditBDE::deliverPendingEnter()
{
    m_enterPending = false;
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, u"\r"_s);
    QCoreApplication::sendEvent(this, &enter);
}

bool TInputEditBDE::popupBusy() const
{
    return m_popup->openPending() || m_popup->isVisible();
}

bool TInputEditBDE::focusLeaves(const QEvent *event) const
{
    if (event->type() != QEvent::FocusOut)
        return false;
    const Qt::FocusReason reason = static_cast<const QFocusEvent *>(event)->reason();
    return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason
           && !popupBusy();
}

bool TInputEditBDE::forwardToPopup(QKeyEvent *e)
{
    if (!popupBusy())
        return false;
    m_popup->flushPendingOpen();
    if (!m_popup->isVisible())
        return false;
    QWidget *target = m_popup->focusWidget() ? m_popup->focusWidget() : m_popup->EditInput;
    QKeyEvent copy(e->type(), e->key(), e->modifiers(), e->text(), e->isAutoRepeat(), e->count());
    QCoreApplication::sendEvent(target, &copy);
    e->accept();
    return true;
}

void TInputEditBDE::keyPressEvent(QKeyEvent *e)
{
    if (m_actAsEdit) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    if (forwardToPopup(e))
        return;

    const int key = e->key();
    const Qt::KeyboardModifiers mods = e->modifiers();
    m_uniqueMatchFound = false;
    if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
        m_resultList.clear();
        clear();
    }
    const bool passes = lookupKeyDownPasses(key, mods);
    if (passes && lookupEnterKey(key) && m_enterBh && !m_popupHandled) {
        const QString typed = text().trimmed();
        m_uniqueMatchFound = !typed.isEmpty() && TryUniqueMatch(typed);
        if (!m_uniqueMatchFound) {
            // The key-up opens the pop-up with the typed code instead.
            m_lastTypedChar = u'\r';
            e->accept();
            return;
        }
    }

    // The character the key types, if any; only a few are taken.
    const QString typedText = e->text();
    m_lastTypedChar = typedText.isEmpty() ? QChar() : typedText.at(0);
    if (mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        // Its character is a control character, which the edit never takes (no
        // clipboard keys either); the key itself goes on to the window when it passes.
        e->setAccepted(!passes);
        return;
    }
    if (!typedText.isEmpty() && lookupCharAccepted(typedText.at(0))) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    if (passes) {
        QKeyEvent bare(e->type(), key, mods, QString(), e->isAutoRepeat(), e->count());
        QLineEdit::keyPressEvent(&bare);
        e->setAccepted(bare.isAccepted());
        return;
    }
    // Tab and Esc belong to the window; every other key is dropped.
    e->setAccepted(!(key == Qt::Key_Escape || key == Qt::Key_Tab || key == Qt::Key_Backtab));
}

void TInputEditBDE::keyReleaseEvent(QKeyEvent *e)
{
    if (m_actAsEdit) {
        QLineEdit::keyReleaseEvent(e);
        return;
    }
    // A held key repeats its key-downs only; its one key-up comes when it is let go.
    if (e->isAutoRepeat()) {
        e->accept();
        return;
    }
    if (forwardToPopup(e))
        return;

    const int key = e->key();
    const Qt::KeyboardModifiers mods = e->modifiers();
    m_popupHandled = false;
    if (lookupModifierHeld(key, mods)) {
        e->accept();
        return;
    }
    if (m_enterBh && lookupKeyUpKeepsCode(key, mods)) {
        e->accept();
        return;
    }
    if (lookupKeyUpOpens(key, mods, m_lastTypedChar, m_enterBh, m_uniqueMatchFound))
        openPopup();
    m_lastTypedChar = QChar();
    QLineEdit::keyReleaseEvent(e);
}

void TInputEditBDE::openPopup()
{
    const QString typed = text().trimmed();
    if (typed.isEmpty())
        m_resultList.clear();
    m_popup->setSearchText(typed);
    clear();
    m_popup->setTag(1);
    m_popup->postOpen();
    m_popupHandled = true;
}

void TInputEditBDE::focusInEvent(QFocusEvent *e)
{
    QLineEdit::focusInEvent(e);
    if (m_actAsEdit)
        return;
    // Coming back from the pop-up (or from another application) is not entering the
    // edit: a search field switched in the pop-up lasts until the user leaves.
    if (e->reason() == Qt::PopupFocusReason || e->reason() == Qt::ActiveWindowFocusReason)
        return;
    if (m_userOptionsOnEnter)
        applyUserOptions();
    Q_EMIT entered();
}

void TInputEditBDE::focusOutEvent(QFocusEvent *e)
{
    QLineEdit::focusOutEvent(e);
    // A code typed in code-entry mode is resolved also when the user leaves by mouse or
    // Tab. An empty edit is left empty, as Enter leaves it.
    if (!m_actAsEdit && !m_popupHandled && !text().trimmed().isEmpty())
        TryUniqueMatch(text().trimmed());
}
