/*
 * Shows a pop-up list of lookup results under an input field and hands the picked row back to that
 * field. Opening is posted as an event or flushed at once; both end in ShowOrHidePopup(), which
 * shows or hides depending on m_tag. The search field, match direction and query options live in
 * the edit, so a change is written there first and the buttons, columns and query then read it
 * back. Typing reruns the query through RefreshList(). Focus stays in the search line: its key
 * handler forwards movement keys to the grid, and picking or cancelling happens on key release.
 */
#include "components/GridWheelKeys.h"
#include "components/frmdisplayinputBDE.h"

#include "common/db/SqlSession.h"
#include "components/InputEditBDE.h"
#include "components/InputMethodSwitch.h"
#include "components/LookupQuery.h"
#include "components/LookupResultModel.h"
#include "components/LookupRules.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QHBoxLayout>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// A registered type is unique in the process, so event() and flushPendingOpen() can single out the
// posted opening among all other events.
const QEvent::Type kOpenEvent = QEvent::Type(QEvent::registerEventType());
constexpr int kPopupWidth = 400;
// A pop-up that fits its columns measures the values of its first rows, and lets no
// column grow wider than a long name needs.
constexpr int kMeasuredRows = 30;
constexpr int kWidestColumn = 320;
constexpr int kColumnPadding = 12;
constexpr int kPopupHeight = 289;
constexpr int kRowLabels = 13;

// The system flag XT_SRFSLXSCT, read once per run.
std::optional<bool> g_boldFirstColumn;

// The numbers 0 to 12 beside the list, one per visible row, from the top.
class RowLabels : public QWidget
{
public:
    explicit RowLabels(QTableView *grid)
        : m_grid(grid)
    {
        setFixedWidth(16);
    }

protected:
    // Painting starts below the grid's frame and header, so that 0 stands beside the first visible
    // row. The step is the grid's default row height: with 20 pixels a row, label 3 starts 60
    // pixels below label 0. Rows of differing heights would put the labels out of line. All the
    // labels are drawn, however few rows the list holds.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const int top = m_grid->frameWidth() + m_grid->horizontalHeader()->height();
        const int step = m_grid->verticalHeader()->defaultSectionSize();
        for (int i = 0; i < kRowLabels; ++i)
            p.drawText(QRect(0, top + i * step, width(), step), Qt::AlignCenter, QString::number(i));
    }

private:
    QTableView *m_grid;
};

} // namespace

TfrmdisplayinputBDE::TfrmdisplayinputBDE(TInputEditBDE *edit)
    : QWidget(edit, Qt::Popup | Qt::FramelessWindowHint)
    , m_edit(edit)
    , m_model(new LookupResultModel(this))
{
    setWindowTitle(u"辅助输入法提示"_s);
    resize(kPopupWidth, kPopupHeight);

    EditInput = new QLineEdit(this);
    EditInput->setObjectName(u"EditInput"_s);
    QPalette tip = EditInput->palette();
    tip.setColor(QPalette::Base, tip.color(QPalette::ToolTipBase));
    tip.setColor(QPalette::Text, QColor(0, 0, 128));
    EditInput->setPalette(tip);
    StTxtResult = new QLabel(this);
    StTxtResult->setObjectName(u"StTxtResult"_s);
    StTxtResult->setTextFormat(Qt::PlainText); // a name from the database, shown as it is

    ActionInputField = new QAction(this);
    ActionInputField->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    ActionPPFX = new QAction(this);
    ActionPPFX->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    connect(ActionInputField, &QAction::triggered, this, [this] { TlBtnInputFieldClick(); });
    connect(ActionPPFX, &QAction::triggered, this, [this] { TlBtnPPFXClick(); });

    m_fieldMenu = new QMenu(this);
    auto *fieldGroup = new QActionGroup(this);
    auto addField = [&](TSRMValue field) {
        QAction *a = m_fieldMenu->addAction(searchFieldMenuCaption(field));
        a->setCheckable(true);
        a->setData(int(field));
        fieldGroup->addAction(a);
        // The inner lambda copies the field because it outlives this call. It listens to triggered
        // and not toggled, since SyncToolButtons() checks the entries by code and must not start
        // another search.
        connect(a, &QAction::triggered, this, [this, field] { setSearchField(field); });
        return a;
    };
    menubm = addField(svBM);
    menumc = addField(svMC);
    menupym = addField(svPYM);
    menuwbm = addField(svWBM);
    MenuAll = addField(svALL);

    m_modeMenu = new QMenu(this);
    auto *modeGroup = new QActionGroup(this);
    auto addMode = [&](TPPFXValue mode) {
        QAction *a = m_modeMenu->addAction(matchModeMenuCaption(mode));
        a->setCheckable(true);
        a->setData(int(mode));
        modeGroup->addAction(a);
        connect(a, &QAction::triggered, this, [this, mode] { setMatchMode(mode); });
        return a;
    };
    menuxhpp = addMode(pvXHPP);
    menuqhpp = addMode(pvQHPP);
    MenuWqpp = addMode(pvWQPP);

    TlBtnInputField = new QToolButton(this);
    TlBtnInputField->setToolTip(u"切换输入码(CTRL+M)"_s);
    TlBtnInputField->setMenu(m_fieldMenu);
    // The button itself steps to the next choice, and its arrow opens the menu. Without focus of
    // its own it leaves the keyboard in EditInput.
    TlBtnInputField->setPopupMode(QToolButton::MenuButtonPopup);
    TlBtnInputField->setFocusPolicy(Qt::NoFocus);
    connect(TlBtnInputField, &QToolButton::clicked, this, [this] { TlBtnInputFieldClick(); });
    TlBtnPPFX = new QToolButton(this);
    TlBtnPPFX->setToolTip(u"切换匹配方向(CTRL+P)"_s);
    TlBtnPPFX->setMenu(m_modeMenu);
    TlBtnPPFX->setPopupMode(QToolButton::MenuButtonPopup);
    TlBtnPPFX->setFocusPolicy(Qt::NoFocus);
    connect(TlBtnPPFX, &QToolButton::clicked, this, [this] { TlBtnPPFXClick(); });

    DbGridEhInputHint = new QTableView(this);
    DbGridEhInputHint->setObjectName(u"DbGridEhInputHint"_s);
    DbGridEhInputHint->setProperty(GridWheelKeys::kWheelMovesRow, true);
    DbGridEhInputHint->setModel(m_model);
    DbGridEhInputHint->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DbGridEhInputHint->setSelectionBehavior(QAbstractItemView::SelectRows);
    DbGridEhInputHint->setSelectionMode(QAbstractItemView::SingleSelection);
    DbGridEhInputHint->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    DbGridEhInputHint->verticalHeader()->hide();
    // One fixed height for every row; RowLabels spaces its numbers by the same value.
    DbGridEhInputHint->verticalHeader()->setDefaultSectionSize(DbGridEhInputHint->fontMetrics().height() + 4);
    DbGridEhInputHint->setShowGrid(true);
    DbGridEhInputHint->setWordWrap(false);
    // Made without a parent; the layout below gives it one, and with that an owner.
    m_rowLabels = new RowLabels(DbGridEhInputHint);
    m_model->setBoldFont(DbGridEhInputHint->font());

    DBMemo1 = new QPlainTextEdit(this);
    DBMemo1->setReadOnly(true);
    DBMemo1->setMaximumHeight(60);
    DBMemo1->hide();

    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(2);
    top->addWidget(EditInput, 3);
    top->addWidget(StTxtResult, 2);
    top->addWidget(TlBtnInputField);
    top->addWidget(TlBtnPPFX);
    auto *list = new QHBoxLayout;
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    list->addWidget(m_rowLabels);
    list->addWidget(DbGridEhInputHint, 1);
    auto *all = new QVBoxLayout(this);
    all->setContentsMargins(1, 1, 1, 1);
    all->setSpacing(1);
    all->addLayout(top);
    all->addLayout(list, 1);
    all->addWidget(DBMemo1);

    // The filters see keys before the widgets do, so that Enter, Esc and the pick digits can be
    // taken away from the search line and the grid.
    EditInput->installEventFilter(this);
    DbGridEhInputHint->installEventFilter(this);
    connect(EditInput, &QLineEdit::textChanged, this, [this] { EditInputChange(); });
    connect(DbGridEhInputHint, &QAbstractItemView::doubleClicked, this,
            [this] { DbGridEhInputHintDblClick(); });
    // This must come after setModel(), which gives the view a new selection model; a connection to
    // the earlier one would hear nothing.
    connect(DbGridEhInputHint->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { DataSourceDataChange(); });
    // A model reset drops the current row without currentRowChanged, so the name and memo are
    // refreshed from the reset itself.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { DataSourceDataChange(); });
    setFocusProxy(EditInput);
}

TfrmdisplayinputBDE::~TfrmdisplayinputBDE() = default;

// The next opening reads the flag from the database again.
void TfrmdisplayinputBDE::resetRunFlags()
{
    g_boldFirstColumn.reset();
}

int TfrmdisplayinputBDE::rowCount() const
{
    return m_model->rowCount();
}

int TfrmdisplayinputBDE::currentRow() const
{
    const QModelIndex i = DbGridEhInputHint->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void TfrmdisplayinputBDE::setSearchText(const QString &text)
{
    // Blocked signals keep the text from reaching EditInputChange(), so setting it runs no query.
    const QSignalBlocker quiet(EditInput);
    EditInput->setText(text);
}

// Several calls before the event loop runs still open the list once: the first event handled
// clears the flag and the later ones find it false.
void TfrmdisplayinputBDE::postOpen()
{
    m_openPending = true;
    QCoreApplication::postEvent(this, new QEvent(kOpenEvent));
}

// Opens now instead of waiting for the event loop. The posted event is taken out of the queue
// first, and nothing happens when no opening is pending.
void TfrmdisplayinputBDE::flushPendingOpen()
{
    if (!m_openPending)
        return;
    QCoreApplication::removePostedEvents(this, kOpenEvent);
    ShowOrHidePopup();
}

bool TfrmdisplayinputBDE::event(QEvent *e)
{
    if (e->type() == kOpenEvent) {
        if (m_openPending)
            ShowOrHidePopup();
        return true;
    }
    return QWidget::event(e);
}

void TfrmdisplayinputBDE::ShowOrHidePopup()
{
    m_openPending = false;
    // Zero means the pick was accepted or cancelled, so the list closes and the edit is told
    // through postEnter(). Text and results must be in the edit before this branch runs.
    if (m_tag == 0) {
        // hide() calls hideEvent() before it returns; the flag tells that call apart from a hide
        // caused by a click elsewhere.
        m_hidingOurselves = true;
        hide();
        m_hidingOurselves = false;
        m_edit->postEnter();
        return;
    }
    // The user may have moved on before the pop-up got its turn.
    if (!m_edit->hasFocus())
        return;

    const QSize size(m_edit->DispWinWidth() > 0 ? m_edit->DispWinWidth() : kPopupWidth, kPopupHeight);
    const QScreen *screen = m_edit->screen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    // The corner is made relative to the screen and the result is moved back afterwards, as
    // lookupPopupRect() gets only the size of the screen. On a screen that begins at x 1920, an
    // edit at 2000 is passed as 80, and 1920 is added to the answer.
    const QPoint corner = m_edit->mapToGlobal(QPoint(0, m_edit->height())) - area.topLeft();
    setGeometry(lookupPopupRect(corner, m_edit->height(), size, area.size()).translated(area.topLeft()));
    // show() runs FormShow(), which empties the model, so the query has to come after it. The
    // other way round the list would open blank.
    show();
    RefreshList();
    m_tag = 1;
    EditInput->setFocus(Qt::PopupFocusReason);
    // Puts the cursor behind the text with nothing selected, so further typing adds to the search
    // text instead of replacing it.
    EditInput->end(false);
}

void TfrmdisplayinputBDE::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    FormShow();
}

void TfrmdisplayinputBDE::FormShow()
{
    m_inputMethodSwitchedOn = false;
    m_model->clear();
    if (!g_boldFirstColumn) {
        bool bold = false;
        try {
            bold = m_edit->lookupSession()
                       .scalar(u"select substr(value0,1,1) from xt_xtcs00 where name00='XT_SRFSLXSCT'"_s)
                       .toString()
                   == u"Y"_s;
        } catch (const std::exception &) {
            // No flag readable: the list is shown plain.
        }
        // A failed read is kept as false as well, so the query is not repeated at each opening
        // until resetRunFlags() is called.
        g_boldFirstColumn = bold;
    }
    m_boldFirst = *g_boldFirstColumn;
    SyncToolButtons();
    adjustInputMethod();
}

void TfrmdisplayinputBDE::hideEvent(QHideEvent *e)
{
    QWidget::hideEvent(e);
    if (!m_hidingOurselves)
        FormDeactivate();
}

void TfrmdisplayinputBDE::FormDeactivate()
{
    // A click elsewhere only hides the list: no pick, no Enter. The open flag stays,
    // the next opening sets it anyway.
    m_openPending = false;
}

void TfrmdisplayinputBDE::keyPressEvent(QKeyEvent *e)
{
    // Esc cancels on its key-up (CancelPick), not by closing the window on its key-down.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

// Searching by name (svMC) turns an input method on if none is active. For the other fields it is
// turned off only if this pop-up turned it on, so one the user had running stays as it was.
void TfrmdisplayinputBDE::adjustInputMethod()
{
    InputMethodSwitch &ime = inputMethodSwitch();
    if (m_edit->InputFieldIndex() == svMC) {
        if (ime.hasInputMethods() && !ime.inputMethodActive()) {
            ime.activateFirstInputMethod();
            m_inputMethodSwitchedOn = true;
        }
    } else if (m_inputMethodSwitchedOn && ime.inputMethodActive()) {
        ime.toggleInputMethod(this);
    }
}

LookupStatement TfrmdisplayinputBDE::BuildPopupSQL() const
{
    return buildLookupStatement(m_edit->lookupRequest(), EditInput->text(), true);
}

void TfrmdisplayinputBDE::RefreshList()
{
    adjustInputMethod();
    const LookupRequest request = m_edit->lookupRequest();
    const TQueryOption &o = request.option;
    try {
        // The rows go into the model only after the query has succeeded; an exception leaves
        // before anything on screen is changed.
        LookupRows rows = runPopupLookup(m_edit->lookupSession(), request, EditInput->text());
        const int used = o.usedFieldCount();
        QStringList captions;
        for (int i = 0; i < used; ++i)
            captions << o.fieldCaption(i);
        // The columns are the used fields, then the memo if shown, then the colour. With 3 fields
        // and a memo the colour is column 4, without a memo column 3; -1 means no colour field.
        const int colour
            = o.ColorFieldName.trimmed().isEmpty() ? -1 : used + (o.memoShown() ? 1 : 0);
        m_model->setRows(std::move(rows), captions, colour, m_boldFirst);
    } catch (const std::exception &) {
        // The list keeps what it showed; typing on runs the query again.
        return;
    }
    BuildListColumns();
    if (m_model->rowCount() > 0)
        DbGridEhInputHint->setCurrentIndex(m_model->index(0, 0));
    if (o.ShowAllFields)
        applyShowAllFields();
    // Fitted again because applyShowAllFields() may have hidden or shown columns since
    // BuildListColumns() shared out the width.
    fitColumns();
    // Needed for an empty result too: no row becomes current then, and a memo made visible after
    // the reset would keep its old text.
    DataSourceDataChange();
}

void TfrmdisplayinputBDE::BuildListColumns()
{
    const TQueryOption &o = m_edit->QueryOption();
    const int used = o.usedFieldCount();
    // Columns past the used fields carry the memo and the colour and are hidden here. With 2
    // fields, a memo and a colour, columns 2 and 3 never show in the list.
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const bool listed = c < used;
        DbGridEhInputHint->setColumnHidden(c, !listed || !o.fieldVisible(c));
        if (listed)
            DbGridEhInputHint->setColumnWidth(c, o.fieldWidth(c));
    }
    DBMemo1->setVisible(o.memoShown());
    fitColumns();
}

void TfrmdisplayinputBDE::applyShowAllFields()
{
    const TQueryOption &o = m_edit->QueryOption();
    // An empty answer leaves the column as BuildListColumns() set it. The condition tests whether
    // there is an answer, not its value, so an answer of false shows the column.
    for (int c = 0; c < o.usedFieldCount() && c < m_model->columnCount(); ++c)
        if (const auto hide = showAllFieldsHides(o, c, m_edit->InputFieldIndex()))
            DbGridEhInputHint->setColumnHidden(c, *hide);
}

void TfrmdisplayinputBDE::fitColumns()
{
    const TQueryOption &o = m_edit->QueryOption();
    const int used = std::min(o.usedFieldCount(), m_model->columnCount());
    QList<int> widths;
    // A hidden column counts as 0 and a visible one as at least 1, so a visible column with no
    // width set is not taken for a hidden one.
    for (int c = 0; c < used; ++c)
        widths << (DbGridEhInputHint->isColumnHidden(c) ? 0 : std::max(1, o.fieldWidth(c)));
    if (m_edit->DispWinAutoFitColWidth()) {
        // Without widths of the user's own, a column shows its caption and the values of
        // the first rows whole, so that two batch numbers never both read "202504…".
        const QFontMetrics header(DbGridEhInputHint->horizontalHeader()->font());
        const QFontMetrics cells(DbGridEhInputHint->font());
        const int rows = std::min(m_model->rowCount(), kMeasuredRows);
        QList<int> needed;
        for (int c = 0; c < used; ++c) {
            int w = header.horizontalAdvance(o.fieldCaption(c)) + kColumnPadding;
            for (int r = 0; r < rows; ++r)
                w = std::max(w, cells.horizontalAdvance(m_model->rowValues(r).value(c))
                                    + kColumnPadding);
            needed << w;
        }
        widths = fitContentColumnWidths(widths, needed, DbGridEhInputHint->viewport()->width(),
                                        kWidestColumn);
    }
    for (int c = 0; c < used; ++c)
        if (!DbGridEhInputHint->isColumnHidden(c))
            DbGridEhInputHint->setColumnWidth(c, widths.at(c));
}

void TfrmdisplayinputBDE::SyncToolButtons()
{
    const TSRMValue field = m_edit->InputFieldIndex();
    const TPPFXValue mode = m_edit->PPFX();
    TlBtnInputField->setText(searchFieldButtonCaption(field));
    TlBtnPPFX->setText(matchModeButtonCaption(mode));
    for (QAction *a : m_fieldMenu->actions())
        a->setChecked(a->data().toInt() == int(field));
    for (QAction *a : m_modeMenu->actions())
        a->setChecked(a->data().toInt() == int(mode));
    BuildListColumns();
}

void TfrmdisplayinputBDE::setSearchField(int field)
{
    // The edit must hold the new field first, because the buttons and the query both read it from
    // there.
    m_edit->setInputFieldIndex(TSRMValue(field));
    SyncToolButtons();
    RefreshList();
}

void TfrmdisplayinputBDE::setMatchMode(int mode)
{
    m_edit->setPPFX(TPPFXValue(mode));
    SyncToolButtons();
    RefreshList();
}

void TfrmdisplayinputBDE::TlBtnInputFieldClick()
{
    setSearchField(nextSearchField(m_edit->InputFieldIndex()));
}

void TfrmdisplayinputBDE::TlBtnPPFXClick()
{
    setMatchMode(nextMatchMode(m_edit->PPFX()));
}

void TfrmdisplayinputBDE::EditInputChange()
{
    // A blank ends the search text: Space takes the row, it does not search.
    if (!EditInput->text().contains(u' '))
        RefreshList();
}

// The modifiers must be exactly Ctrl, so Ctrl+Shift+M is not taken. Callers treat true as a key
// already dealt with.
bool TfrmdisplayinputBDE::toolShortcut(int key, Qt::KeyboardModifiers modifiers)
{
    if (modifiers != Qt::ControlModifier)
        return false;
    if (key == Qt::Key_M) {
        ActionInputField->trigger();
        return true;
    }
    if (key == Qt::Key_P) {
        ActionPPFX->trigger();
        return true;
    }
    return false;
}

bool TfrmdisplayinputBDE::EditInputKeyDown(QKeyEvent *e)
{
    const int key = e->key();
    // Keypad keys carry a modifier of their own, which would fail the exact comparison in
    // toolShortcut().
    if (toolShortcut(key, e->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier)))
        return true;
    switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Up:
    case Qt::Key_Down: {
        // The grid gets a copy and moves its current row while the focus stays in the search line.
        // The copy passes through eventFilter() as well, which lets these keys through to the
        // grid.
        QKeyEvent copy(e->type(), key, e->modifiers(), e->text(), e->isAutoRepeat(), e->count());
        QCoreApplication::sendEvent(DbGridEhInputHint, &copy);
        return true;
    }
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Swallowed here because they act on release. If the list closed on the press, the release
        // would go to whichever widget had the focus next.
        return true;
    default:
        break;
    }
    // A pick digit is kept out of the search text; its release picks the row.
    return lookupRowPickDigit(key, e->modifiers()) >= 0;
}

bool TfrmdisplayinputBDE::EditInputKeyUp(QKeyEvent *e)
{
    if (e->isAutoRepeat())
        return true;
    const int key = e->key();
    const bool ctrl = e->modifiers().testFlag(Qt::ControlModifier);
    // The press of Space has already put a blank into the search line, which EditInputChange()
    // ignores; the release takes the row. Ctrl+Space is left alone, and nothing is accepted once
    // the list is hidden.
    if ((lookupEnterKey(key) || (key == Qt::Key_Space && !ctrl)) && isVisible()) {
        AcceptRow();
        return true;
    }
    if (key == Qt::Key_Escape) {
        CancelPick();
        return true;
    }
    const int digit = lookupRowPickDigit(key, e->modifiers());
    if (digit >= 0) {
        pickLabelledRow(digit);
        return true;
    }
    return false;
}

void TfrmdisplayinputBDE::DbGridEhInputHintKeyUp(QKeyEvent *e)
{
    EditInputKeyUp(e);
    e->accept();
}

void TfrmdisplayinputBDE::DbGridEhInputHintDblClick()
{
    AcceptRow();
}

void TfrmdisplayinputBDE::DataSourceDataChange()
{
    const int row = currentRow();
    StTxtResult->setText(row >= 0 ? m_model->value(row, 0) : QString());
    const TQueryOption &o = m_edit->QueryOption();
    // Asks whether the memo would show with the pop-up, not whether it is on screen now, so it is
    // also filled while the pop-up itself is hidden.
    if (DBMemo1->isVisibleTo(this))
        DBMemo1->setPlainText(row >= 0 ? m_model->value(row, o.usedFieldCount()) : QString());
}

// The labels number the rows from the top of the visible part of the list, so the
// row is found from the list's scroll position (not from the last clicked row).
void TfrmdisplayinputBDE::pickLabelledRow(int digit)
{
    if (digit >= m_model->rowCount())
        return;
    // With row 5 at the top, label 3 means row 8. rowAt() gives -1 when no row lies there, which
    // counts as row 0. The sum is checked again, as a scrolled list can end before the label.
    const int row = std::max(0, DbGridEhInputHint->rowAt(0)) + digit;
    if (row >= m_model->rowCount())
        return;
    DbGridEhInputHint->setCurrentIndex(m_model->index(row, 0));
    AcceptRow();
}

void TfrmdisplayinputBDE::AcceptRow()
{
    const int row = currentRow();
    // With no current row the result list becomes empty and the edit's text is cleared.
    const QStringList values = row >= 0 ? m_model->rowValues(row) : QStringList();
    m_edit->setResultList(values);
    m_edit->setText(values.value(0));
    m_edit->end(false);
    m_tag = 0;
    ShowOrHidePopup();
    InputMethodSwitch &ime = inputMethodSwitch();
    if (m_inputMethodSwitchedOn && ime.inputMethodActive())
        ime.toggleInputMethod(this);
    m_edit->setFocus(Qt::PopupFocusReason);
}

void TfrmdisplayinputBDE::CancelPick()
{
    // Puts back the first value of the last pick; without one the edit's text stays. Closing takes
    // the same path as a pick, so postEnter() is called after a cancel too.
    if (!m_edit->ResultList().isEmpty())
        m_edit->setText(m_edit->ResultList().first());
    m_tag = 0;
    ShowOrHidePopup();
    m_edit->setFocus(Qt::PopupFocusReason);
}

bool TfrmdisplayinputBDE::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease)
        return QWidget::eventFilter(watched, e);
    auto *ke = static_cast<QKeyEvent *>(e);
    if (watched == EditInput)
        return e->type() == QEvent::KeyPress ? EditInputKeyDown(ke) : EditInputKeyUp(ke);
    if (watched == DbGridEhInputHint) {
        if (e->type() == QEvent::KeyRelease) {
            DbGridEhInputHintKeyUp(ke);
            return true;
        }
        if (toolShortcut(ke->key(), ke->modifiers()))
            return true;
        // Esc and Enter are withheld from the grid on the press; the release does the work through
        // EditInputKeyUp(), as in the search line.
        return ke->key() == Qt::Key_Escape || lookupEnterKey(ke->key());
    }
    return QWidget::eventFilter(watched, e);
}
