/*
 * Edits the quota rows of one department at a time, together with that department's money cap.
 * Leaving the department lookup sets m_department, which loads the grid and the cap and is later
 * used to fill picked materials and to store the cap, so a department has to come first. Keys
 * reach FormKeyDown before the grid's own Enter handling, while focus changes arrive through
 * eventFilter. Saving drops untouched blank rows, validates, stores the rows and then the cap.
 * Closing asks a question when saved() finds anything pending in the flag or the row states.
 */
#include "masterdata/TfrmWZ_PZDEWH.h"

#include "common/messages/Messages.h"
#include "common/db/UnitDB.h"
#include "components/GridRoutines.h"
#include "components/InputEditBDE.h"
#include "components/LookupRules.h"
#include "components/ToolButton.h"
#include "components/WzDataGrid.h"
#include "masterdata/DictionaryCellLookup.h"
#include "masterdata/DictionaryGrid.h"
#include "masterdata/QuotaRules.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kName = u"WZMC00"_s;
const QString kQuota = u"PZDE00"_s;

} // namespace

// Builds the window from top to bottom. The grid has to exist before the material lookup, because
// DictionaryCellLookup is handed both m_grid and the editor it places over the name column.
TfrmWZ_PZDEWH::TfrmWZ_PZDEWH(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(u"frmWZ_PZDEWH"_s);
    setWindowTitle(u"科室配置定额维护"_s);

    QVBoxLayout *layout = nullptr;
    QToolBar *bar = MakeTopToolBar(this, layout);
    AddToolButton(bar, u"TBtnSave"_s, u"保存(&S)"_s, this, &TfrmWZ_PZDEWH::TBtnSaveClick);
    AddToolButton(bar, u"TBtnDelete"_s, u"删除(&D)"_s, this, &TfrmWZ_PZDEWH::TBtnDeleteClick);
    AddToolButton(bar, u"TBtnPrint"_s, u"打印(&P)"_s, this, &TfrmWZ_PZDEWH::TBtnPrintClick);
    QToolButton *help = MakeToolButton(bar, u"TBtnHelp"_s, u"帮助(&H)"_s);
    // A widget inside a QToolBar is shown and hidden through the action that addWidget returns, so
    // the visibility is set there and not on the button.
    bar->addWidget(help)->setVisible(false);
    AddToolButton(bar, u"TBtnExit"_s, u"退出(&X)"_s, this, &TfrmWZ_PZDEWH::TBtnExitClick);
    // Without a focus policy a clicked button leaves the focus where it was, so a cell editor may
    // still be open when a handler runs. The save and delete handlers therefore call
    // finishEditing() themselves.
    for (QToolButton *b : bar->findChildren<QToolButton *>()) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumWidth(55);
    }

    auto *panel = new QWidget(this);
    panel->setObjectName(u"Panel1"_s);
    auto *line = new QHBoxLayout(panel);
    line->setContentsMargins(6, 4, 6, 4);
    auto *heading = new QLabel(u"科室配置定额维护"_s, panel);
    // QFont::pixelSize() gives -1 for a font sized in points, so the heading grows in whichever
    // unit is in use: 12 pixels become 16, or 9 points become 12.
    QFont font = heading->font();
    font.setBold(true);
    // The form's font is sized in pixels.
    if (font.pixelSize() > 0)
        font.setPixelSize(font.pixelSize() + 4);
    else
        font.setPointSizeF(font.pointSizeF() + 3);
    heading->setFont(font);
    line->addWidget(heading);
    line->addSpacing(24);
    line->addWidget(new QLabel(u"科室"_s, panel));
    IEdtKS = new TInputEditBDE(panel);
    IEdtKS->setObjectName(u"IEdtKS"_s);
    IEdtKS->setDataBaseName(u"HIS_DB"_s);
    IEdtKS->setQueryOption(quotaDepartmentLookup());
    IEdtKS->setInputFieldIndex(svPYM);
    IEdtKS->setUserOptionsOnEnter(false);
    IEdtKS->setDispWinWidth(360);
    IEdtKS->setMinimumWidth(180);
    line->addWidget(IEdtKS);
    line->addSpacing(16);
    line->addWidget(new QLabel(u"金额上限："_s, panel));
    edt1 = new QLineEdit(panel);
    edt1->setObjectName(u"edt1"_s);
    edt1->setMaximumWidth(140);
    // Digits and points only (edt1KeyPress).
    edt1->setValidator(
        new QRegularExpressionValidator(QRegularExpression(u"[0-9.]*"_s), edt1));
    line->addWidget(edt1);
    line->addStretch(1);
    layout->addWidget(panel);

    m_grid = new DictionaryGrid(this);
    m_grid->setRowKeys(false);
    WzGridColumn unit = EditColumn(u"JLDW00"_s, u"单位"_s, 60);
    unit.readOnly = true;
    WzGridColumn quota = EditColumn(kQuota, u"配置定额"_s, 80);
    quota.alignment = Qt::AlignRight | Qt::AlignVCenter;
    // The hidden fields stay in the row model without being shown. The unit is read-only, while
    // the name column is where materials are looked up.
    m_grid->setColumns({EditColumn(kName, u"名称"_s, 200), EditColumn(u"WZSXMC"_s, u"类别"_s, 100),
                        EditColumn(u"WZGG00"_s, u"规格"_s, 100),
                        EditColumn(u"WZXH00"_s, u"型号"_s, 100), quota, unit,
                        HiddenField(u"KSDM00"_s), HiddenField(u"BMMC00"_s),
                        HiddenField(u"WZID00"_s), HiddenField(u"PZDEID"_s)});
    grid()->setAlternateRowColours(false);
    rows()->setFieldWidth(u"WZGG00"_s, 10);
    rows()->setFieldWidth(u"WZXH00"_s, 10);
    layout->addWidget(grid(), 1);

    IEdtWZMC = new TInputEditBDE(this);
    IEdtWZMC->setObjectName(u"IEdtWZMC"_s);
    IEdtWZMC->setDataBaseName(u"HIS_DB"_s);
    IEdtWZMC->setQueryOption(quotaMaterialLookup());
    IEdtWZMC->setDispWinWidth(480);
    // The lookup reports its choice through this callback, which writes the values into the row
    // that the lookup belonged to.
    m_materialLookup = new DictionaryCellLookup(
        IEdtWZMC, m_grid, [this](int row, const QStringList &values, bool byEnter) {
            FillQuotaRowFromLookup(row, values, byEnter);
        });
    // The condition ties the lookup to a chosen department, since quotaRowFromLookup needs
    // m_department to build the row.
    m_materialLookup->setTrigger(kName, [this] { return !m_department.isEmpty(); }, true);
}

WzDataGrid *TfrmWZ_PZDEWH::grid() const
{
    return m_grid->grid();
}

DictionaryRowModel *TfrmWZ_PZDEWH::rows() const
{
    return m_grid->rows();
}

// toLongLong() gives 0 for an empty department, so callers that store something test m_department
// first.
qint64 TfrmWZ_PZDEWH::departmentNumber() const
{
    return m_department.toLongLong();
}

// Combines the flag with the real state of the rows. The blank row appended after loading is
// Inserted but does not count, so a freshly loaded list is still saved; the same row with a quota
// typed into it makes the result false.
bool TfrmWZ_PZDEWH::saved() const
{
    if (!m_saved || rows()->pendingDeletions() > 0)
        return false;
    for (int row = 0; row < rows()->rowCountOf(); ++row) {
        const auto state = rows()->row(row).state;
        if (state == DictionaryRowModel::RowState::Modified
            || (state == DictionaryRowModel::RowState::Inserted && !isBlankQuotaRow(*rows(), row)))
            return false;
    }
    return true;
}

void TfrmWZ_PZDEWH::FormShow()
{
    m_saved = true;
    rows()->setEditable(true);
}

// currentRow() can be negative when no row is current; row 0 is used then.
void TfrmWZ_PZDEWH::toFirstColumn()
{
    m_grid->toPosition(std::max(0, m_grid->currentRow()), m_grid->firstShownPosition());
}

void TfrmWZ_PZDEWH::IEdtKSExit()
{
    // An emptied text field counts as no choice, even if the lookup still holds an earlier result
    // list.
    const QString picked = IEdtKS->text().trimmed().isEmpty()
        ? QString()
        : quotaDepartmentFromLookup(IEdtKS->ResultList());
    // Leaving the lookup again on the same department keeps what was typed meanwhile.
    if (picked.isEmpty() || (picked == m_department && rows()->hasPendingChanges()))
        return;
    // Must be set before the load, because departmentNumber() reads it for both the list and the
    // cap.
    m_department = picked;
    try {
        SqlSession &db = hisDb();
        rows()->load(db, quotaListStatement(departmentNumber()));
        m_grid->appendRow({});
        const auto cap = readQuotaCap(db, departmentNumber());
        // A department without a cap empties the field, so the previous department's amount is not
        // left standing and saved for the new one.
        edt1->setText(cap.value_or(QString()));
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
    }
    toFirstColumn();
}

// Writes the picked material into the row, if the values yield one. Confirming with Enter also
// moves on to the quota column and clears the saved flag; leaving in another way moves nothing and
// relies on the row states that saved() inspects.
void TfrmWZ_PZDEWH::FillQuotaRowFromLookup(int row, const QStringList &values, bool byEnter)
{
    if (const auto picked = quotaRowFromLookup(values, m_department)) {
        for (auto it = picked->cbegin(); it != picked->cend(); ++it)
            rows()->setValue(row, it.key(), it.value());
    }
    if (byEnter) {
        m_grid->toField(row, kQuota);
        m_saved = false;
    }
}

bool TfrmWZ_PZDEWH::ValidateQuotaRows()
{
    // The leading :: is needed because the member function has the same name and hides the free
    // function, which does the actual checking over the shown rows.
    const auto failure = ::ValidateQuotaRows(*rows(), m_grid->shownRows());
    if (!failure)
        return true;
    m_grid->showFailure(*failure);
    return false;
}

// Stores quotas first and the cap second, each with its own error path. A failure clears m_saved
// and returns to the first column, so closing will still ask.
void TfrmWZ_PZDEWH::TBtnSaveClick()
{
    // Text in an open cell editor has to reach the row model before the rows are tested for
    // blankness and validated.
    m_grid->finishEditing();
    m_grid->toPosition(m_grid->currentRow(), m_grid->nextPosition(m_grid->firstShownPosition(), false));
    // The blank rows the window appended go unless something was typed into them.
    for (int row = rows()->rowCountOf() - 1; row >= 0; --row) {
        if (isBlankQuotaRow(*rows(), row))
            rows()->removeRowAt(row);
    }
    if (!ValidateQuotaRows())
        return;
    SqlSession &db = hisDb();
    if (!SaveDictionaryRowsOrShow(db, *rows(), quotaStatements())) {
        m_saved = false;
        toFirstColumn();
        return;
    }
    // An empty cap field writes nothing, which leaves a stored cap as it is; clearing the field is
    // not a way to remove it.
    const QString cap = edt1->text().trimmed();
    if (!cap.isEmpty() && !m_department.isEmpty()) {
        try {
            saveQuotaCap(db, departmentNumber(), cap);
            ShowMsg(u"配置定额设置成功！"_s, ~0u);
        } catch (const DbError &e) {
            ShowDictionaryError(u"配置金额上限时出错*"_s, e);
            m_saved = false;
            toFirstColumn();
            return;
        }
    }
    m_saved = true;
}

// Takes the current row out of the model and stores this at once through the same routine as the
// save button, which receives the whole row model. If storing fails, the pending deletion keeps
// saved() false.
void TfrmWZ_PZDEWH::TBtnDeleteClick()
{
    if (!AskYesNo(u"是否确定删除此条记录?"_s, u"询问"_s))
        return;
    m_grid->finishEditing();
    const int row = m_grid->currentRow();
    if (row < 0) {
        ShowDictionaryError(QString::fromUtf16(kSaveFailed), DbError(u"没有可删除的记录！"_s));
        return;
    }
    rows()->removeRowAt(row);
    if (!SaveDictionaryRowsOrShow(hisDb(), *rows(), quotaStatements())) {
        toFirstColumn();
        return;
    }
    m_saved = true;
    ShowMsg(u"配置定额删除成功！"_s, ~0u);
}

void TfrmWZ_PZDEWH::TBtnExitClick()
{
    close();
}

bool TfrmWZ_PZDEWH::FormCloseQuery()
{
    // Closing the editor first lets a value still being typed count as an unsaved change.
    m_grid->finishEditing();
    return saved() || AskYesNo(QString::fromUtf16(kUnsavedQuestion), u"询问"_s);
}

// Enter walks through a row in working order: from the name straight to the quota, and from the
// quota to the name of a new row. From other columns it goes to the next position, if there is
// one.
void TfrmWZ_PZDEWH::DBGridEh1KeyDown(int &key, Qt::KeyboardModifiers)
{
    const int row = m_grid->takeEnter(key);
    if (row < 0)
        return;
    const QString field = m_grid->currentField();
    if (field == kName) {
        m_grid->toField(row, kQuota);
    } else if (field == kQuota) {
        m_grid->appendRow({}, kName);
    } else {
        const int next = m_grid->nextPosition(m_grid->currentPosition(), false);
        if (next >= 0)
            m_grid->toPosition(row, next);
    }
}

// The order of the tests decides who gets a key: the base form, the material lookup, the
// department lookup, Tab navigation and last the grid's Enter. A key set to 0 has been used up and
// goes no further.
void TfrmWZ_PZDEWH::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    TfrmOperateModel::FormKeyDown(sender, key, shift);
    if (key == 0)
        return;
    if (m_materialLookup->keyDown(sender, key)) {
        key = 0;
        return;
    }
    if (sender == IEdtKS && lookupEnterKey(key) && !IEdtKS->popupBusy()) {
        // A picked department: on to the list (leaving the lookup reads it).
        if (!quotaDepartmentFromLookup(IEdtKS->ResultList()).isEmpty()) {
            grid()->setFocus();
            // Comes after setFocus(), because the focus change loads the new list and the cursor
            // has to be placed in that one.
            toFirstColumn();
        }
        return;
    }
    if (sender == IEdtWZMC)
        return;
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        // Qt reports Shift+Tab as Key_Backtab, so Shift is added to make the backward direction
        // plain to the navigation routine.
        GridTabNavigate(this, *grid(), key,
                        key == Qt::Key_Backtab ? shift | Qt::ShiftModifier : shift);
        return;
    }
    if (KeyFromWithin(sender, grid()) && (key == Qt::Key_Return || key == Qt::Key_Enter))
        DBGridEh1KeyDown(key, shift);
}

// IEdtKS is tested for null because events can arrive before the constructor has created it. The
// event is passed on to the base class in either case, so the lookup still handles its own focus
// loss.
bool TfrmWZ_PZDEWH::eventFilter(QObject *watched, QEvent *event)
{
    // The window previews the whole program's events: only the lookup's focus counts.
    if (IEdtKS && watched == IEdtKS && event->type() == QEvent::FocusOut
        && IEdtKS->focusLeaves(event))
        IEdtKSExit();
    return TfrmOperateModel::eventFilter(watched, event);
}
