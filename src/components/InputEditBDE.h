#pragma once

#include "components/LookupSql.h"
#include "components/LookupTypes.h"
#include "components/QueryOption.h"

#include <QLineEdit>
#include <QStringList>

class SqlSession;
class TfrmdisplayinputBDE;

// The dictionary lookup edit. The first letter or digit typed opens the pop-up list
// (TfrmdisplayinputBDE) under the edit with that character in its search box; the
// user types on there and picks a row by keyboard or mouse. The picked row's first
// column becomes the edit's text and all its values go to ResultList, and an Enter
// is posted to the edit so that the owning window takes its usual Enter step.
//
// In code-entry mode (EnterBh) letters and digits stay in the edit and Enter looks
// the typed code up: exactly one row is taken at once, otherwise the pop-up opens.
class QEvent;

class TInputEditBDE : public QLineEdit
{
    Q_OBJECT
public:
    explicit TInputEditBDE(QWidget *parent = nullptr);
    ~TInputEditBDE() override;

    // Database alias of the lookup query: "HIS_DB" (any letter case, or empty) is the
    // data module's main session.
    const QString &DataBaseName() const { return m_dataBaseName; }
    void setDataBaseName(const QString &name) { m_dataBaseName = name; }
    // A session of its own for the lookup, in place of DataBaseName's (a lookup set up
    // from a statement kept in the database reads as the report role); null for none.
    void setLookupSession(SqlSession *session) { m_lookupSession = session; }
    TDBTValue DataBaseType() const { return m_dataBaseType; }
    void setDataBaseType(TDBTValue type) { m_dataBaseType = type; }
    TPPFXValue PPFX() const { return m_ppfx; }
    void setPPFX(TPPFXValue mode) { m_ppfx = mode; }
    TSRMValue InputFieldIndex() const { return m_inputFieldIndex; }
    void setInputFieldIndex(TSRMValue field) { m_inputFieldIndex = field; }
    TQueryOption &QueryOption() { return m_queryOption; }
    const TQueryOption &QueryOption() const { return m_queryOption; }
    void setQueryOption(const TQueryOption &option) { m_queryOption = option; }
    bool EnterBh() const { return m_enterBh; }
    void setEnterBh(bool on) { m_enterBh = on; }
    bool ActAsEdit() const { return m_actAsEdit; }
    void setActAsEdit(bool on) { m_actAsEdit = on; }
    int DispWinWidth() const { return m_dispWinWidth; }
    void setDispWinWidth(int width) { m_dispWinWidth = width; }
    bool DispWinAutoFitColWidth() const { return m_dispWinAutoFitColWidth; }
    void setDispWinAutoFitColWidth(bool on) { m_dispWinAutoFitColWidth = on; }
    const QString &OrderField() const { return m_orderField; }
    void setOrderField(const QString &field) { m_orderField = field; }
    const QString &OrderField1() const { return m_orderField1; }
    void setOrderField1(const QString &field) { m_orderField1 = field; }

    // The values of the row last taken, in the order of the query's select list.
    const QStringList &ResultList() const { return m_resultList; }
    // Forgets the row last taken: a window that reuses one edit for many cells starts
    // each opening without the previous pick.
    void clearResultList() { m_resultList.clear(); }
    // Hidden, its text and its result list cleared, as when a lookup over a cell closes.
    void dismiss()
    {
        hide();
        clear();
        clearResultList();
    }

    // Whether the user's lookup options (row count, match mode, search field) are
    // copied into the edit each time it gets the focus from another control, as the
    // owning windows do in their enter handlers. On by default.
    bool UserOptionsOnEnter() const { return m_userOptionsOnEnter; }
    void setUserOptionsOnEnter(bool on) { m_userOptionsOnEnter = on; }
    // Copies the user's lookup options into the edit.
    void applyUserOptions();

    // Code-entry mode only: looks the typed text up; exactly one row is taken
    // (ResultList trimmed, the text the first value). Errors count as no match.
    bool TryUniqueMatch(const QString &typed);
    // The unique-match statement for a typed text.
    LookupStatement BuildLookupSQL(const QString &typed) const;

    // The settings of the lookup query as they stand.
    LookupRequest lookupRequest() const;
    // The session of DataBaseName; throws DbError for an unknown alias.
    SqlSession &lookupSession() const;

    TfrmdisplayinputBDE *popup() const { return m_popup; }
    // The pop-up is shown or about to open.
    bool popupBusy() const;
    // A focus-out event of the edit that leaves it for another control (by mouse or by
    // the focus moving on): not one that goes to its own pop-up or to another window,
    // nor one while the pop-up is busy.
    bool focusLeaves(const QEvent *event) const;

Q_SIGNALS:
    // The edit got the focus from another control (not back from its pop-up).
    void entered();

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    friend class TfrmdisplayinputBDE;

    // Keys that reach the edit while its pop-up is opening or open belong to the
    // pop-up's search box.
    bool forwardToPopup(QKeyEvent *e);
    // The Enter that ends a pick or a cancel, posted so that the owning window sees
    // the pick first; one still waiting is delivered before any newer key.
    void postEnter();
    void deliverPendingEnter();
    void openPopup();
    void setResultList(const QStringList &values) { m_resultList = values; }

    QString m_dataBaseName;
    SqlSession *m_lookupSession = nullptr;
    TDBTValue m_dataBaseType = dvOracle;
    TPPFXValue m_ppfx = pvXHPP;
    TSRMValue m_inputFieldIndex = svBM;
    TQueryOption m_queryOption;
    bool m_enterBh = false;
    bool m_actAsEdit = false;
    int m_dispWinWidth = 0;
    bool m_dispWinAutoFitColWidth = true;
    QString m_orderField;
    QString m_orderField1;
    QStringList m_resultList;
    bool m_userOptionsOnEnter = true;

    // The key flags: the character of the last key-down, a unique match found by the
    // last Enter, and "the pop-up took care of this key" (set when the pop-up opens or
    // a unique match fills the edit, cleared by the next key-up).
    QChar m_lastTypedChar;
    bool m_uniqueMatchFound = false;
    bool m_popupHandled = false;
    bool m_enterPending = false;

    TfrmdisplayinputBDE *m_popup = nullptr;
};
