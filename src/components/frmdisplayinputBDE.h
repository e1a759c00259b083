#pragma once

#include "components/LookupSql.h"

#include <QPointer>
#include <QWidget>

class LookupResultModel;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QTableView;
class QToolButton;
class TInputEditBDE;

// The pop-up list of a lookup edit ("辅助输入法提示"): a search box, the first value of
// the current row, buttons for the search field (Ctrl+M) and the match mode (Ctrl+P),
// the list numbered 0 to 12 and an optional memo. The query runs again at every change
// of the search text. A borderless pop-up: a click elsewhere hides it.
class TfrmdisplayinputBDE : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmdisplayinputBDE(TInputEditBDE *edit);
    ~TfrmdisplayinputBDE() override;

    QLineEdit *EditInput = nullptr;
    QLabel *StTxtResult = nullptr;
    QToolButton *TlBtnInputField = nullptr;
    QToolButton *TlBtnPPFX = nullptr;
    QTableView *DbGridEhInputHint = nullptr;
    QPlainTextEdit *DBMemo1 = nullptr;
    QAction *ActionInputField = nullptr;
    QAction *ActionPPFX = nullptr;
    QAction *menubm = nullptr;
    QAction *menumc = nullptr;
    QAction *menupym = nullptr;
    QAction *menuwbm = nullptr;
    QAction *MenuAll = nullptr;
    QAction *menuxhpp = nullptr;
    QAction *menuqhpp = nullptr;
    QAction *MenuWqpp = nullptr;

    // The open flag: 1 from the moment the edit decides to open the pop-up until a
    // pick or a cancel.
    int Tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    LookupResultModel *model() const { return m_model; }
    // Rows of the list.
    int rowCount() const;
    int currentRow() const;
    // Whether the first list column is bold (system flag XT_SRFSLXSCT).
    bool firstColumnBold() const { return m_boldFirst; }

    // Puts the search text into the search box without running the query.
    void setSearchText(const QString &text);
    // Posts the open message; the pop-up opens when the event loop gets to it, or at
    // once when a key reaches the edit before that.
    void postOpen();
    bool openPending() const { return m_openPending; }
    void flushPendingOpen();

    void ShowOrHidePopup();
    void RefreshList();
    LookupStatement BuildPopupSQL() const;
    void AcceptRow();
    void CancelPick();
    void BuildListColumns();
    void SyncToolButtons();

    // Forgets the once-per-run system flag, so that the next showing reads it again.
    static void resetRunFlags();

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    void FormShow();
    void FormDeactivate();
    void EditInputChange();
    // Ctrl+M and Ctrl+P, from the search box or the list: the tool buttons' actions.
    // Returns whether the key was one of them.
    bool toolShortcut(int key, Qt::KeyboardModifiers modifiers);
    bool EditInputKeyDown(QKeyEvent *e);
    bool EditInputKeyUp(QKeyEvent *e);
    void DbGridEhInputHintKeyUp(QKeyEvent *e);
    void DbGridEhInputHintDblClick();
    void DataSourceDataChange();
    void TlBtnInputFieldClick();
    void TlBtnPPFXClick();
    void setSearchField(int field);
    void setMatchMode(int mode);
    void applyShowAllFields();
    void fitColumns();
    void adjustInputMethod();
    // Ctrl+digit: the row labelled with the digit, taken at once.
    void pickLabelledRow(int digit);

    TInputEditBDE *m_edit;
    LookupResultModel *m_model;
    QWidget *m_rowLabels = nullptr;
    QMenu *m_fieldMenu = nullptr;
    QMenu *m_modeMenu = nullptr;
    int m_tag = 0;
    bool m_openPending = false;
    bool m_hidingOurselves = false;
    bool m_inputMethodSwitchedOn = false;
    bool m_boldFirst = false;
};
