/*
 * Lets a storeroom enter, change and delete its open price adjustments in a single editable grid.
 * Showing the window loads either the adjustment handed over by another window or the one that
 * navigation picks, and m_lines then holds what the grid shows. SetEditState() switches between
 * browsing and editing for the toolbar and the line model together, so handlers change state
 * through it. While editing, typing in the name cell opens a floating batch lookup whose result
 * FillLineFromLookup() writes back into the line. Saving closes pending input, validates the
 * lines, stores them and reloads the stored adjustment.
 */
#include "pricing/TFrmWZ_WZPCTJ.h"

#include "common/db/DbError.h"
#include "common/db/UnitDB.h"
#include "common/messages/Messages.h"
#include "common/session/HandOff.h"
#include "common/session/Session.h"
#include "common/session/WzParams.h"
#include "common/text/AmountRounding.h"
#include "components/GridLayouts.h"
#include "components/GridRoutines.h"
#include "components/InputEditBDE.h"
#include "components/LineGridKeys.h"
#include "components/LookupRules.h"
#include "components/StatusText.h"
#include "components/ToolButton.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentEntry.h"
#include "documents/DocumentFlowWidgets.h"
#include "pricing/PriceAdjustLineModel.h"
#include "pricing/PriceAdjustLookup.h"
#include "pricing/PriceAdjustRules.h"
#include "pricing/PriceAdjustStore.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Reloaded, inserted and looked-up lines put the cursor on this field, and only here does typing
// open the batch lookup, so it must stay one of the fields in inputColumns().
const QString kName = u"WZMC00"_s;

// The new prices take digits and one decimal point only.
class PriceAdjustGridDelegate : public PendingEditDelegate
{
public:
    using PendingEditDelegate::PendingEditDelegate;

protected:
    // The column is recognised by its field name from the header and not by its position, so the
    // restriction follows the two price fields wherever their columns stand.
    void prepareEditor(QWidget *editor, const QModelIndex &index) const override
    {
        auto *edit = qobject_cast<QLineEdit *>(editor);
        if (!edit || !index.isValid())
            return;
        const QString field
            = index.model()->headerData(index.column(), Qt::Horizontal, GridRole::FieldName).toString();
        if (field == u"XBZDJ0"_s || field == u"XCKLSJ"_s)
            acceptDecimalsOnly(edit);
    }
};

// The price format depends on the number of decimals, so the whole list is built again once
// FormShow() knows the setting. The three typed columns (XBZDJ0, XCKLSJ, BZ0000) are also the
// stops that gridEnter() looks for; making another column typed needs a change there too.
QList<WzGridColumn> inputColumns(int decimals)
{
    const QString price = AmountDisplayFormat(decimals);
    auto ro = [](WzGridColumn c) {
        c.readOnly = true;
        return c;
    };
    // The grid's columns are read-only unless made otherwise: the new prices and the
    // remark are typed.
    auto typed = [](WzGridColumn c) {
        c.readOnly = false;
        return c;
    };
    return {ro(ReadOnlyColumn(u"WZMC00"_s, u"物资名称"_s, 140)),
            ro(ReadOnlyColumn(u"GG0000"_s, u"规格"_s, 90)),
            ro(ReadOnlyColumn(u"GGXH00"_s, u"规格+型号"_s, 110)),
            ro(ReadOnlyColumn(u"WZXH00"_s, u"型号"_s, 80)),
            ro(ReadOnlyColumn(u"PH0000"_s, u"批号"_s, 80)),
            ro(ReadOnlyColumn(u"WZSXMC"_s, u"物资类别"_s, 80)),
            ro(ReadOnlyColumn(u"BZDW00"_s, u"单位"_s, 45)),
            ro(NumberColumn(u"BZDJ00"_s, u"采购价|原价"_s, 70, price)),
            typed(NumberColumn(u"XBZDJ0"_s, u"采购价|现价"_s, 70, price)),
            ro(NumberColumn(u"CGJCJ0"_s, u"采购价|差价"_s, 70, price)),
            ro(NumberColumn(u"CKLSJ0"_s, u"零售价|原价"_s, 70, price)),
            typed(NumberColumn(u"XCKLSJ"_s, u"零售价|现价"_s, 70, price)),
            ro(NumberColumn(u"LSJCJ0"_s, u"零售价|差价"_s, 70, price)),
            ro(NumberColumn(u"BZKCSL"_s, u"库存数量"_s, 70)),
            ro(NumberColumn(u"XWZJCL"_s, u"加成率"_s, 70)),
            ro(NumberColumn(u"BZBHSL"_s, u"包装/计量"_s, 70)),
            ro(NumberColumn(u"CGZJE0"_s, u"原总金额|采购"_s, 80)),
            ro(NumberColumn(u"LSZJE0"_s, u"原总金额|零售"_s, 80)),
            ro(NumberColumn(u"XCGZJE"_s, u"现总金额|采购"_s, 80)),
            ro(NumberColumn(u"XLSZJE"_s, u"现总金额|零售"_s, 80)),
            ro(ReadOnlyColumn(u"HGH000"_s, u"货框号"_s, 60)),
            typed(ReadOnlyColumn(u"BZ0000"_s, u"备注"_s, 150)),
            HiddenColumn(ro(ReadOnlyColumn(u"TJLSH0"_s, u"调价单号"_s))),
            HiddenColumn(ro(ReadOnlyColumn(u"KCID00"_s, u"库存ID"_s)))};
}

// Whether the adjustment may still be changed: a confirmed one is refused
// ("该单已确认不能做删除,请刷新记录！"), a database error shown.
bool stillOpen(qint64 id)
{
    // This is an early answer for the user, not a lock: another session can confirm the adjustment
    // after this check and before the write, so the delete still has to handle ChangedElsewhere.
    try {
        if (IsPriceAdjustConfirmed(hisDb(), id)) {
            ShowWarning(u"该单已确认不能做删除,请刷新记录！"_s);
            return false;
        }
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
        return false;
    }
    return true;
}

} // namespace

TFrmWZ_WZPCTJ::TFrmWZ_WZPCTJ(QWidget *parent) : TfrmOperateModel(parent)
{
    // The object name is more than a label: TBtnOptionClick() saves the grid layout under it, and
    // the confirmation window opens this window by it.
    setObjectName(u"frmWZ_WZPCTJ"_s);
    setWindowTitle(u"物资批次调价"_s);
    m_lines = new PriceAdjustLineModel(this);
    connect(m_lines, &PriceAdjustLineModel::refused, this, [](const QString &m) { ShowError(m); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_toolBar = MakeWindowToolBar(this);
    TBtnAdd = AddToolButton(m_toolBar, u"TBtnAdd"_s, u"增加(&A)"_s, this, &TFrmWZ_WZPCTJ::TBtnAddClick);
    TBtnDelete = AddToolButton(m_toolBar, u"TBtnDelete"_s, u"删除(&D)"_s, this,
                               &TFrmWZ_WZPCTJ::TBtnDeleteClick);
    TBtnEdit = AddToolButton(m_toolBar, u"TBtnEdit"_s, u"修改(&E)"_s, this, &TFrmWZ_WZPCTJ::TBtnEditClick);
    TBtnSave = AddToolButton(m_toolBar, u"TBtnSave"_s, u"保存(&S)"_s, this, &TFrmWZ_WZPCTJ::TBtnSaveClick);
    TBtnCancel = AddToolButton(m_toolBar, u"TBtnCancel"_s, u"取消(&C)"_s, this,
                               &TFrmWZ_WZPCTJ::TBtnCancelClick);
    TBtnRefresh = AddToolButton(m_toolBar, u"TBtnRefresh"_s, u"刷新(R)"_s, this,
                                &TFrmWZ_WZPCTJ::TBtnRefreshClick);
    TBtnOption = AddToolButton(m_toolBar, u"TBtnOption"_s, u"选项(&O)"_s, this,
                               &TFrmWZ_WZPCTJ::TBtnOptionClick);
    TBtnPrior = AddToolButton(m_toolBar, u"TBtnPrior"_s, u"上一单(&F)"_s, this,
                              &TFrmWZ_WZPCTJ::TBtnPriorClick);
    TBtnNext = AddToolButton(m_toolBar, u"TBtnNext"_s, u"下一单(&L)"_s, this, &TFrmWZ_WZPCTJ::TBtnNextClick);
    AddToolButton(m_toolBar, u"TBtnExit"_s, u"退出(&X)"_s, this, &TFrmWZ_WZPCTJ::TBtnExitClick);
    // A widget placed in a QToolBar is shown and hidden through the action that addWidget()
    // returns, so setVisible() is called on that action and not on the button.
    m_toolBar->addWidget(MakeToolButton(m_toolBar, u"TBtnHelp"_s, u"帮助(&H)"_s))->setVisible(false);
    layout->addWidget(m_toolBar);

    auto *header = new QWidget(this);
    header->setObjectName(u"Panel1"_s);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(6, 2, 6, 2);
    EdtTJLSH0 = new QLineEdit(header);
    EdtTJLSH0->setObjectName(u"EdtTJLSH0"_s);
    // Only digits are accepted, and an empty box is valid too: EdtTJLSH0Enter() reads it as a
    // request for all open adjustments.
    EdtTJLSH0->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]*"_s), EdtTJLSH0));
    EdtTJLSH0->setMaximumWidth(140);
    EdtTJLSH0->installEventFilter(this);
    auto *label = new QLabel(u"调价单号"_s, header);
    label->setBuddy(EdtTJLSH0);
    row->addWidget(label);
    row->addWidget(EdtTJLSH0);
    row->addStretch(1);
    layout->addWidget(header);

    auto *gridArea = new QWidget(this);
    auto *gridLayout = new QVBoxLayout(gridArea);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    DBGridEh1 = new WzDataGrid(gridArea);
    DBGridEh1->setObjectName(u"DBGridEh1"_s);
    // These columns use the default of two decimals; FormShow() replaces them when the setting has
    // been read.
    DBGridEh1->setColumns(inputColumns(m_decimals));
    DBGridEh1->setSourceModel(m_lines);
    DBGridEh1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                               | QAbstractItemView::EditKeyPressed);
    m_delegate = new PriceAdjustGridDelegate(this);
    DBGridEh1->setItemDelegate(m_delegate);
    gridLayout->addWidget(DBGridEh1);
    // The lookup edit shares the grid's parent but is left out of gridLayout, so it can lie over a
    // cell without taking space. It stays hidden until openLineLookup() brings it up.
    IEdtWZMC = new TInputEditBDE(gridArea);
    IEdtWZMC->setObjectName(u"IEdtWZMC"_s);
    IEdtWZMC->setDataBaseName(u"HIS_DB"_s);
    IEdtWZMC->setDispWinWidth(600);
    IEdtWZMC->setInputFieldIndex(svPYM);
    IEdtWZMC->installEventFilter(this);
    IEdtWZMC->hide();
    layout->addWidget(gridArea, 1);
}

TFrmWZ_WZPCTJ::~TFrmWZ_WZPCTJ() = default;

// The decimals come first because both the line model and the column formats need them, and the
// saved layout is loaded onto the rebuilt columns, so setColumns() has to precede
// LoadGridLayout().
void TFrmWZ_WZPCTJ::FormShow()
{
    m_decimals = AmountDecimals(wzParams().WZ_SYDJJEBLSWXS);
    m_lines->setDecimals(m_decimals);
    DBGridEh1->setColumns(inputColumns(m_decimals));
    LoadGridLayout(QString::fromUtf16(kGridLayoutSystem), this);
    SetEditState(EditState::Browse);
    // Opened on an adjustment by the confirmation window: the hand-off is taken once.
    const QString handed = handOff().EditDocId.trimmed();
    handOff().EditDocId.clear();
    // A handed id takes the same path as a typed one: with "57" the box shows 57 and its lines are
    // loaded. The return keeps the navigation below from replacing them with another adjustment.
    if (!handed.isEmpty()) {
        EdtTJLSH0->setText(handed);
        EdtTJLSH0Enter();
        return;
    }
    NavigateOpenAdjustments(0);
}

// Switches controls only and leaves the lines alone, so each caller loads or clears them itself.
// The exit button is in neither list and stays usable in every state; returning to Browse leaves
// the last status text standing.
void TFrmWZ_WZPCTJ::SetEditState(EditState state)
{
    m_state = state;
    const bool browse = state == EditState::Browse;
    for (QToolButton *b : {TBtnAdd, TBtnDelete, TBtnEdit, TBtnOption, TBtnRefresh, TBtnPrior, TBtnNext})
        b->setEnabled(browse);
    for (QToolButton *b : {TBtnSave, TBtnCancel})
        b->setEnabled(!browse);
    m_lines->setEditable(!browse);
    if (state == EditState::Add)
        ShowStatusText(u"增加 Ctrl+Del删除一行   Ins 插入一行"_s);
    else if (state == EditState::Modify)
        ShowStatusText(u"修改 Ctrl+Del删除一行   Ins 插入一行"_s);
}

int TFrmWZ_WZPCTJ::currentRow() const
{
    return CurrentGridRow(*DBGridEh1);
}

void TFrmWZ_WZPCTJ::toCell(int row, const QString &field)
{
    MoveToCell(*DBGridEh1, row, field);
}

// Gives no value for an empty grid and 0 for a line without a readable id, such as one added but
// not yet saved. Callers have to tell the two apart.
std::optional<qint64> TFrmWZ_WZPCTJ::currentAdjustment() const
{
    if (m_lines->lineCount() == 0)
        return std::nullopt;
    // With three lines and a current row of -1 the clamp gives row 0. The empty check above is
    // required, because std::clamp is undefined when the upper bound, here -1, is below the lower
    // one.
    const int row = std::clamp(currentRow(), 0, m_lines->lineCount() - 1);
    bool ok = false;
    const qint64 id = m_lines->line(row).TJLSH0.trimmed().toLongLong(&ok);
    return ok ? id : 0;
}

// Stops at the first line that has no readable id or differs from those before it: ids 12, 12, 15
// give no value at the third line, while 12, 12 give 12. An empty grid gives no value as well.
std::optional<qint64> TFrmWZ_WZPCTJ::singleAdjustment() const
{
    std::optional<qint64> id;
    for (const PriceAdjustLine &l : m_lines->lines()) {
        bool ok = false;
        const qint64 lineId = l.TJLSH0.trimmed().toLongLong(&ok);
        if (!ok || (id && *id != lineId))
            return std::nullopt;
        id = lineId;
    }
    return id;
}

void TFrmWZ_WZPCTJ::loadAdjustment(qint64 id)
{
    m_id = QString::number(id);
    EdtTJLSH0->setText(m_id);
    try {
        // Id 0 stands for no adjustment: it empties the grid without asking the database.
        m_lines->setLines(id == 0 ? std::vector<PriceAdjustLine> {}
                                  : LoadOpenPriceAdjustLines(hisDb(), session().DeptId, id));
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
    }
    if (m_lines->lineCount() > 0)
        toCell(0, kName);
}

void TFrmWZ_WZPCTJ::NavigateOpenAdjustments(int direction)
{
    QList<qint64> open;
    try {
        // The list is read afresh for every move, so adjustments confirmed or deleted elsewhere
        // since the last one are no longer offered.
        open = OpenPriceAdjustments(hisDb(), session().DeptId);
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
        return;
    }
    // The leading :: is needed, since the member of the same name would otherwise hide the free
    // function. The direction is cast straight to PriceAdjustMove, so 0 (reload), 1 (prior) and 2
    // (next), as the buttons pass them, must keep matching that enum.
    const PriceAdjustNavigation n
        = ::NavigateOpenAdjustments(open, currentAdjustment(), PriceAdjustMove(direction));
    // A message ends the move with the grid as it was.
    if (!n.message.isEmpty()) {
        ShowWarning(n.message);
        return;
    }
    if (n.load)
        loadAdjustment(n.id);
}

void TFrmWZ_WZPCTJ::EdtTJLSH0Enter()
{
    const QString typed = EdtTJLSH0->text().trimmed();
    bool ok = false;
    const qint64 id = typed.toLongLong(&ok);
    try {
        // An empty box passes no id and loads the lines of all open adjustments of the storeroom.
        // The grid can then mix several adjustments, which is why modifying insists on
        // singleAdjustment().
        m_lines->setLines(LoadOpenPriceAdjustLines(hisDb(), session().DeptId,
                                                   typed.isEmpty() || !ok ? std::nullopt
                                                                          : std::optional(id)));
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
        return;
    }
    m_id = typed.isEmpty() ? u"0"_s : typed;
    if (m_lines->lineCount() > 0)
        toCell(0, kName);
}

// Adding starts from one blank line without an adjustment id. m_id keeps its former value, which
// does no harm because the save uses the id only when modifying.
void TFrmWZ_WZPCTJ::TBtnAddClick()
{
    SetEditState(EditState::Add);
    m_lines->setLines({PriceAdjustLine {}});
    toCell(0, kName);
}

void TFrmWZ_WZPCTJ::TBtnEditClick()
{
    if (m_lines->lineCount() == 0)
        return;
    const std::optional<qint64> id = singleAdjustment();
    if (!id) {
        ShowWarning(u"请先输入调价单号，只能修改一张调价单！"_s);
        return;
    }
    if (!stillOpen(*id))
        return;
    // The id is taken from the lines and not from the number box. If the box was left empty and
    // just adjustment 31 is open, m_id is "0" up to here and becomes "31", the adjustment the save
    // will replace.
    m_id = QString::number(*id);
    SetEditState(EditState::Modify);
    toCell(std::max(0, currentRow()), kName);
}

// Works on the adjustment of the current line, even when the grid shows several, and removes that
// adjustment with all its lines. Unlike modifying, it does not ask for a single one to be shown.
void TFrmWZ_WZPCTJ::TBtnDeleteClick()
{
    if (m_lines->lineCount() == 0)
        return;
    const std::optional<qint64> id = currentAdjustment();
    if (!id || *id == 0)
        return;
    if (!stillOpen(*id))
        return;
    if (!AskYesNo(u"是否删除记录？"_s, u"信息提示"_s))
        return;
    QString error;
    switch (DeletePriceAdjustment(hisDb(), *id, session().DeptId, &error)) {
    case PriceAdjustDeleteOutcome::Deleted:
        break;
    case PriceAdjustDeleteOutcome::ChangedElsewhere:
        ShowWarning(PriceAdjustChangedMessage());
        break;
    case PriceAdjustDeleteOutcome::Failed:
        ShowErrorDialog(u"错误！"_s, error, error);
        break;
    }
    // All three outcomes come here, so a refused or failed delete also ends with a fresh view.
    // Clearing first makes currentAdjustment() empty, so navigation does not start from the id
    // that was just deleted.
    m_lines->clear();
    NavigateOpenAdjustments(0);
}

// Input still held in an editor is not yet in the model, so the cell editor is committed and an
// open lookup is closed before the lines are read. Doing it later would validate and store old
// values.
void TFrmWZ_WZPCTJ::TBtnSaveClick()
{
    if (!editing() || m_lines->lineCount() == 0)
        return;
    DBGridEh1->setFocus();
    m_delegate->commitPendingEdit();
    if (IEdtWZMC->isVisible())
        FillLineFromLookup(false);
    // A copy is taken once, so the lines that were validated are exactly the lines that are
    // stored.
    const std::vector<PriceAdjustLine> lines = m_lines->lines();
    if (const std::optional<PriceAdjustFault> fault = ValidatePriceAdjustLines(lines)) {
        toCell(fault->row, fault->field);
        ShowWarning(fault->message);
        return;
    }
    PriceAdjustSaveInput input;
    input.modify = m_state == EditState::Modify;
    input.id = m_id;
    input.store = session().DeptId;
    input.user = session().UserId;
    input.perStoreroomNumbers = wzParams().WZ_DJHSFACKFL;
    input.lines = lines;
    const PriceAdjustSaveResult result = SavePriceAdjustment(DocumentDataModule(), input);
    // A refusal and a database error are treated alike: the window stays in its edit state with
    // the typed lines, so the user loses nothing and can save again or cancel.
    if (result.outcome != PriceAdjustSaveResult::Outcome::Saved) {
        ShowErrorDialog(u"保存错误！"_s, result.errorText, result.errorText);
        return;
    }
    // The adjustment is read back from the database, which gives new lines their id; without it
    // they could be neither modified nor deleted from this grid.
    SetEditState(EditState::Browse);
    loadAdjustment(result.id.toLongLong());
}

void TFrmWZ_WZPCTJ::TBtnCancelClick()
{
    // The lookup has to be closed before the lines are cleared, because FillLineFromLookup() reads
    // and writes the row it remembered, and that row would be gone.
    if (IEdtWZMC->isVisible())
        FillLineFromLookup(false);
    SetEditState(EditState::Browse);
    m_lines->clear();
    NavigateOpenAdjustments(0);
}

void TFrmWZ_WZPCTJ::TBtnRefreshClick()
{
    NavigateOpenAdjustments(0);
}

void TFrmWZ_WZPCTJ::TBtnPriorClick()
{
    NavigateOpenAdjustments(1);
}

void TFrmWZ_WZPCTJ::TBtnNextClick()
{
    NavigateOpenAdjustments(2);
}

void TFrmWZ_WZPCTJ::TBtnOptionClick()
{
    DBGridEh1->chooseColumns(objectName());
    SaveGridLayout(*DBGridEh1, QString::fromUtf16(kGridLayoutSystem), objectName());
}

void TFrmWZ_WZPCTJ::TBtnExitClick()
{
    close();
}

void TFrmWZ_WZPCTJ::openLineLookup(const QString &text)
{
    // The row is remembered when the lookup opens, so the result goes to the line it was asked for
    // even if the grid's current row changes meanwhile.
    m_lookupRow = currentRow();
    OpenNameLookup(IEdtWZMC, PriceAdjustBatchLookupOption(session().DeptId), *DBGridEh1, text);
}

// Enter, loss of focus, saving and cancelling all end a lookup here. Each opened lookup is taken
// over once: m_lookupRow is reset to -1 at the start, and later calls return at once until another
// lookup opens.
void TFrmWZ_WZPCTJ::FillLineFromLookup(bool byEnter)
{
    if (m_leavingLookup || m_lookupRow < 0)
        return;
    // Dismissing the edit and moving the focus below can raise a focus event that leads back into
    // this method; the flag makes that inner call return.
    m_leavingLookup = true;
    const int row = m_lookupRow;
    m_lookupRow = -1;
    PriceAdjustLine line = m_lines->line(row);
    // With an empty text the result list is not consulted at all. In that case, or when no batch
    // can be filled in, the line keeps its former values and only its name is trimmed.
    if (IEdtWZMC->text().trimmed().isEmpty() || !FillAdjustLineFromBatch(line, IEdtWZMC->ResultList()))
        line.WZMC00 = line.WZMC00.trimmed();
    m_lines->setLine(row, line);
    IEdtWZMC->dismiss();
    toCell(row, kName);
    DBGridEh1->setFocus();
    Q_UNUSED(byEnter);
    m_leavingLookup = false;
}

// Moves to the next visible typed column and skips the calculated ones. In the default order Enter
// goes from XBZDJ0 (8) to XCKLSJ (11), then to BZ0000 (21), and from there to a new line below. A
// typed column that the user has hidden is passed over.
void TFrmWZ_WZPCTJ::gridEnter()
{
    const int row = std::max(0, currentRow());
    for (int next = DBGridEh1->selectedGridColumn() + 1; next < DBGridEh1->gridColumnCount(); ++next) {
        const QString field = DBGridEh1->columnFieldName(next);
        if (!DBGridEh1->isGridColumnVisible(next)
            || !(field == u"XBZDJ0"_s || field == u"XCKLSJ"_s || field == u"BZ0000"_s))
            continue;
        DBGridEh1->setSelectedGridColumn(next);
        return;
    }
    toCell(m_lines->insertLine(row + 1), kName);
}

// A key set to 0 counts as handled, so every branch that uses a key clears it, and nothing more is
// done once the base class has taken it. The number box comes before the editing check because it
// must also work while browsing.
void TFrmWZ_WZPCTJ::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    TfrmOperateModel::FormKeyDown(sender, key, shift);
    if (key == 0)
        return;
    if (sender == EdtTJLSH0 && lookupEnterKey(key)) {
        EdtTJLSH0Enter();
        key = 0;
        return;
    }
    if (!editing())
        return;
    if (sender == IEdtWZMC) {
        if (CellLookupKeyDown(IEdtWZMC, DBGridEh1, key, [this](bool byEnter) { FillLineFromLookup(byEnter); }))
            key = 0;
        // Returns even when the lookup did not use the key, so the grid's line keys, such as
        // inserting or deleting a line, do not act while the user is typing in the lookup.
        return;
    }
    LineGridKeyDown(sender, *DBGridEh1, *m_lines, *m_delegate, key, shift, kName, [this] { gridEnter(); });
}

bool TFrmWZ_WZPCTJ::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBGridEh1 && event->type() == QEvent::KeyPress && editing()) {
        // The typed character becomes the first text of the lookup: pressing "a" opens it with
        // "a". Returning true keeps the key from the grid, whose AnyKeyPressed trigger could
        // otherwise start an ordinary editor on the name cell; other characters, such as
        // punctuation, are swallowed without opening anything.
        if (const auto typed = TypedCharacter(static_cast<QKeyEvent *>(event))) {
            const QString field = DBGridEh1->columnFieldName(DBGridEh1->selectedGridColumn());
            if (field == kName && m_lines->lineCount() > 0) {
                if (*typed == u' ' || typed->isDigit() || isAsciiLetter(*typed))
                    openLineLookup(QString(*typed));
                return true;
            }
        }
    }
    // Leaving the lookup counts as finishing it, but only when focusLeaves() agrees, so focus
    // changes it does not count leave the lookup open.
    if (event->type() == QEvent::FocusOut && watched == IEdtWZMC && IEdtWZMC->isVisible()
        && IEdtWZMC->focusLeaves(event))
        FillLineFromLookup(false);
    return TfrmOperateModel::eventFilter(watched, event);
}
