/*
 * Enters a department's count of its low-value consumables: the current holdings are read into a
 * line model, counted in a grid and saved as the department's open sheet. The window browses until
 * Edit switches m_modifying, the model and the grid's edit triggers together; Cancel switches them
 * back and reloads. Rows can also be inserted, and a lookup laid over the name cell fills them,
 * with m_lookupRow remembering which row it was opened for. Saving first commits the cell being
 * edited, checks the lines, asks before replacing an open sheet, and keeps the new id in m_saved
 * for printing.
 */
#include "stocktake/TfrmWZ_KSPDSR.h"

#include "common/db/DbError.h"
#include "common/db/UnitDB.h"
#include "common/messages/Messages.h"
#include "common/session/Session.h"
#include "common/session/WzParams.h"
#include "common/text/AmountRounding.h"
#include "components/GridLayouts.h"
#include "components/GridRoutines.h"
#include "components/InputEditBDE.h"
#include "components/LookupRules.h"
#include "components/LookupTypes.h"
#include "components/PendingEditDelegate.h"
#include "components/QueryOption.h"
#include "components/StatusText.h"
#include "components/ToolButton.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentFlowWidgets.h"
#include "stocktake/StocktakeWindowParts.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QList<WzGridColumn> entryColumns()
{
    // Takes the column by value and returns it writable. It opens the model, the unit price and
    // the counted quantity; the name stays read-only because eventFilter() turns typing there into
    // a material lookup.
    auto typed = [](WzGridColumn c) {
        c.readOnly = false;
        return c;
    };
    return {WithFooter(ReadOnlyColumn(u"WZSXMC"_s, u"类型"_s, 90), FooterKind::Text, u"合计："_s),
            WithFooter(ReadOnlyColumn(u"WZMC00"_s, u"名称"_s, 160), FooterKind::Count),
            ReadOnlyColumn(u"GG0000"_s, u"规格"_s, 90),
            typed(ReadOnlyColumn(u"WZXH00"_s, u"型号"_s, 70)),
            ReadOnlyColumn(u"JLDW00"_s, u"单位"_s, 40),
            typed(NumberColumn(u"CKPFJ0"_s, u"单价(元)"_s, 70)),
            NumberColumn(u"KCZSL0"_s, u"帐面|数量"_s, 70),
            WithFooter(NumberColumn(u"KCZJE0"_s, u"帐面|金额"_s, 80), FooterKind::Sum),
            typed(NumberColumn(u"SWS000"_s, u"实存|数量"_s, 70)),
            WithFooter(NumberColumn(u"SWJE00"_s, u"实存|金额"_s, 80), FooterKind::Sum),
            NumberColumn(u"YKS000"_s, u"盈亏|数量"_s, 70),
            WithFooter(NumberColumn(u"YKJE00"_s, u"盈亏|金额"_s, 80), FooterKind::Sum),
            ReadOnlyColumn(u"WBSM00"_s, u"五笔码"_s, 60), ReadOnlyColumn(u"PYSM00"_s, u"拼音码"_s, 60)};
}

// The low-value consumables of the dictionary, by code or initials.
TQueryOption lowValueLookupOption()
{
    TQueryOption o;
    o.TableName = u"VW_WZ_WZXX00"_s;
    o.addField(u"WZMC00"_s, u"名称"_s, 150);
    o.addField(u"WZGG00"_s, u"规格"_s, 100);
    o.addField(u"PYSM00"_s, u"拼音编码"_s, 60);
    o.addField(u"WBSM00"_s, u"五笔编码"_s, 60);
    o.addField(u"WZXH00"_s, u"型号"_s, 40);
    // Hidden, but needed: it is the sixth field added, and FillRowFromLookup() reads it as
    // value(5). A field inserted before it would make that method take the wrong value for the id.
    o.addField(u"WZID00"_s, u"WZID00"_s, 0, false);
    o.searchIn(u"WZDMBM"_s, u"WZMC00"_s);
    o.RecordNumber = 30;
    // Limits the lookup to entries whose SFYX00 is 'Y' and whose category name starts with 低值易耗.
    o.FilterStr = u"SFYX00='Y' and WZSXMC like '低值易耗%'"_s;
    return o;
}

} // namespace

TfrmWZ_KSPDSR::TfrmWZ_KSPDSR(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(u"frmWZ_KSPDSR"_s);
    setWindowTitle(u"科室盘点单输入"_s);

    const StocktakeFrame frame = MakeStocktakeFrame(this);
    using B = StocktakeButton;
    AddStocktakeButtons(frame.toolBar, this,
                        {B::Edit, B::Save, B::Cancel, B::Find, B::Refresh, B::Option, B::Print,
                         B::EmptyPrint, B::Exit});
    StPDRQ = AddHeaderText(frame.header, frame.row, u"盘点日期"_s, u"StPDRQ"_s);
    frame.row->addWidget(new QLabel(u"类别"_s, frame.header));
    auto *category = new QLabel(u"低值易耗品"_s, frame.header);
    category->setObjectName(u"StLB"_s);
    frame.row->addWidget(category);
    frame.row->addStretch(1);

    auto *gridArea = new QWidget(this);
    auto *gridLayout = new QVBoxLayout(gridArea);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    DBGridEh1 = new WzDataGrid(gridArea);
    DBGridEh1->setObjectName(u"DBGridEh1"_s);
    m_lines = new DepartmentCountModel(this);
    DBGridEh1->setColumns(entryColumns());
    DBGridEh1->setSourceModel(m_lines);
    m_delegate = new PendingEditDelegate(DBGridEh1);
    DBGridEh1->setItemDelegate(m_delegate);
    DBGridEh1->setAlternateRowColours(true);
    gridLayout->addWidget(DBGridEh1);
    // The material lookup lies over the name cell while it is open.
    IEdtWZMC = new TInputEditBDE(gridArea);
    // The lookup is a child of gridArea but is not added to gridLayout, so it can be placed freely
    // over a cell. Being created after the grid, it also stacks above it.
    IEdtWZMC->setObjectName(u"IEdtWZMC"_s);
    IEdtWZMC->setDataBaseName(u"HIS_DB"_s);
    IEdtWZMC->setDispWinWidth(450);
    IEdtWZMC->setInputFieldIndex(svPYM);
    IEdtWZMC->installEventFilter(this);
    IEdtWZMC->hide();
    frame.layout->addWidget(gridArea, 1);
    AddListNavigator(frame.toolBar, DBGridEh1, [this](int r) {
        // Moves to the row and keeps the current column. Without a current cell the column is -1,
        // which max() turns into 0.
        DBGridEh1->setCurrentIndex(
            DBGridEh1->gridModel()->index(r, std::max(0, DBGridEh1->currentIndex().column())));
    });
    // The grid and the lookup share this window's eventFilter(), which tells them apart by the
    // watched object.
    DBGridEh1->installEventFilter(this);
    connect(m_lines, &DepartmentCountModel::countRefused, this, [](const QString &m) { ShowWarning(m); });
}

TfrmWZ_KSPDSR::~TfrmWZ_KSPDSR() = default;

void TfrmWZ_KSPDSR::FormShow()
{
    // The parameter decides the decimals of the three amount columns, so they are formatted here
    // and not in entryColumns().
    const QString format = AmountDisplayFormat(AmountDecimals(wzParams().WZ_SYDJJEBLSWXS));
    for (int c = 0; c < DBGridEh1->gridColumnCount(); ++c) {
        const QString f = DBGridEh1->columnFieldName(c);
        if (f == u"KCZJE0"_s || f == u"SWJE00"_s || f == u"YKJE00"_s) {
            WzGridColumn column = DBGridEh1->gridColumn(c);
            column.displayFormat = format;
            DBGridEh1->replaceGridColumn(c, column);
        }
    }
    LoadGridLayout(u"库存物资管理子系统"_s, this);
    TBtnRefreshClick();
    SetEditState(false);
}

void TfrmWZ_KSPDSR::TBtnRefreshClick()
{
    try {
        // The date is taken from the database server, so a wrong workstation clock does not show
        // up in the header.
        StPDRQ->setText(hisDb()
                            .scalar(u"select to_char(clock_timestamp(), 'YYYY.MM.DD')"_s)
                            .toString());
        const QList<DepartmentCountLine> lines = ReadDepartmentHoldings(hisDb(), session().DeptId);
        // Nothing was written; the rollback just ends the transaction that the reads opened.
        hisDb().rollback();
        // Replaces the whole model, so counts typed and rows inserted since the last load are
        // lost. If a read throws, this is not reached and the old lines stay.
        m_lines->setLines(std::vector<DepartmentCountLine>(lines.begin(), lines.end()));
    } catch (const DbError &e) {
        hisDb().rollback();
        ShowErrorDialog(u"错误"_s, e);
    }
    DBGridEh1->clearFilter();
}

void TfrmWZ_KSPDSR::SetEditState(bool modify)
{
    // The one place that switches between browsing and modifying. The key handlers test
    // m_modifying, while the model and the grid's triggers each decide about cell editing, so all
    // of them must change together.
    m_modifying = modify;
    EnableEditButtons(*this, modify);
    m_lines->setEditable(modify);
    DBGridEh1->setEditTriggers(modify ? QAbstractItemView::AllEditTriggers
                                      : QAbstractItemView::NoEditTriggers);
    ShowStatusText(modify ? u"修改       可修改实存数量与备注"_s : u"浏览"_s);
}

void TfrmWZ_KSPDSR::TBtnEditClick()
{
    SetEditState(true);
    DBGridEh1->setFocus();
    // Starts at the counted quantity of the current row, or of row 0 when there is no current
    // cell. An empty grid has no cell to go to.
    if (m_lines->lineCount() > 0)
        MoveToCell(*DBGridEh1, std::max(0, DBGridEh1->currentIndex().row()), u"SWS000"_s);
}

void TfrmWZ_KSPDSR::TBtnCancelClick()
{
    SetEditState(false);
    // The reload is what throws the typed counts away; leaving the edit state alone would keep
    // them in the model.
    TBtnRefreshClick();
}

void TfrmWZ_KSPDSR::TBtnSaveClick()
{
    // A value still in an open cell editor is not in the model yet. Without this step countLines()
    // would miss the last number typed.
    m_delegate->commitPendingEdit();
    const QList<DepartmentCountLine> lines = m_lines->countLines();
    // An empty text means that the rows are acceptable; otherwise it is the reason shown, and the
    // user stays in the edit state to correct them.
    const QString refusal = DepartmentRowsMessage(lines);
    if (!refusal.isEmpty()) {
        ShowWarning(refusal);
        return;
    }
    const qint64 department = session().DeptId;
    try {
        // The question comes before the save takes any lock.
        bool replace = false;
        if (OpenDepartmentSheet(hisDb(), department) != 0) {
            // Ends the read before the question, so that no transaction stays open while the
            // dialog waits for an answer.
            hisDb().rollback();
            if (!AskYesNo(u"还有未确认盘单，是否将其删除后重新生成?"_s, u"询问"_s)) {
                TBtnCancelClick();
                return;
            }
            replace = true;
        }
        hisDb().rollback();
        qint64 id = 0;
        // With replace false, a sheet that appeared after the check above is reported as
        // OpenSheetExists instead of being overwritten. A yes to the second question repeats the
        // save with replace true.
        if (SaveDepartmentSheet(hisDb(), department, session().UserId, lines, replace, &id)
            == DepartmentSave::OpenSheetExists) {
            // Another workstation saved one meanwhile: ask about that one.
            if (!AskYesNo(u"还有未确认盘单，是否将其删除后重新生成?"_s, u"询问"_s)) {
                TBtnCancelClick();
                return;
            }
            SaveDepartmentSheet(hisDb(), department, session().UserId, lines, true, &id);
        }
        // Reached only when no save threw, so a failed attempt leaves the id of the previous sheet
        // for printing.
        m_saved = id;
    } catch (const DbError &e) {
        hisDb().rollback();
        ShowErrorDialog(u"错误"_s, u"数据出错,可能是数据重复.*"_s, e.fullText());
        DBGridEh1->setSelectedGridColumn(0);
        return;
    }
    ShowInfo(u"盘点单保存成功！"_s);
}

void TfrmWZ_KSPDSR::TBtnPrintClick()
{
    // Prints the sheet stored last in this window, not the counts on the screen; later edits show
    // up after another save.
    PreviewStoredCountSheet(hisDb(), m_saved, false);
}

void TfrmWZ_KSPDSR::TBtnEmptyPrintClick()
{
    PreviewEmptyCountSheet(hisDb());
}

void TfrmWZ_KSPDSR::openLookup(const QString &text)
{
    // Remembered now because the grid's current cell may have changed by the time a material is
    // picked.
    m_lookupRow = DBGridEh1->currentIndex().row();
    OpenNameLookup(IEdtWZMC, lowValueLookupOption(), *DBGridEh1, text);
}

void TfrmWZ_KSPDSR::FillRowFromLookup(bool byEnter)
{
    if (m_lookupRow < 0)
        return;
    const int row = m_lookupRow;
    // Cleared before the lookup is dismissed and the focus moves: a FocusOut raised by those steps
    // comes back here through eventFilter() and must return at the check above instead of filling
    // the row twice.
    m_lookupRow = -1;
    DepartmentCountLine line = m_lines->line(row);
    // Index 5 is the hidden WZID00 of lowValueLookupOption(). If nothing was picked the text is
    // empty and converts to 0, and the line is then written back unchanged.
    const qint64 wzid = IEdtWZMC->ResultList().value(5).trimmed().toLongLong();
    if (!IEdtWZMC->text().trimmed().isEmpty() && wzid != 0) {
        ReadAndRollBack([&] { FillDepartmentRow(hisDb(), wzid, line); });
    }
    m_lines->setLine(row, line);
    IEdtWZMC->dismiss();
    DBGridEh1->setFocus();
    // Enter goes on to the counted quantity; leaving the lookup in another way stays on the name.
    MoveToCell(*DBGridEh1, row, byEnter ? u"SWS000"_s : u"WZMC00"_s);
}

void TfrmWZ_KSPDSR::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    // The base class sees the key first. A key of 0 means that it has been used up, both here and
    // for the caller.
    TfrmOperateModel::FormKeyDown(sender, key, shift);
    if (key == 0)
        return;
    // While the lookup has the key, the grid shortcuts below must not act on it.
    if (sender == IEdtWZMC) {
        if (CellLookupKeyDown(IEdtWZMC, DBGridEh1, key,
                              [this](bool byEnter) { FillRowFromLookup(byEnter); }))
            key = 0;
        return;
    }
    // Ctrl+Delete is swallowed in both states, so it goes no further than this handler.
    if (key == Qt::Key_Delete && (shift & Qt::ControlModifier)) {
        key = 0;
        return;
    }
    // The new row goes below the current one: with row 3 current it becomes row 4, and without a
    // current cell -1 + 1 gives row 0. While browsing, the key is used up without effect.
    if (key == Qt::Key_Insert) {
        // A blank row that only the material lookup fills.
        if (m_modifying)
            MoveToCell(*DBGridEh1, m_lines->insertLine(std::max(0, DBGridEh1->currentIndex().row() + 1)),
                       u"WZMC00"_s);
        key = 0;
        return;
    }
    if (m_modifying)
        CountGridEnterKey(sender, *DBGridEh1, *m_delegate, key);
}

bool TfrmWZ_KSPDSR::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBGridEh1 && event->type() == QEvent::KeyPress && m_modifying
        && DBGridEh1->currentIndex().isValid()
        && DBGridEh1->columnFieldName(DBGridEh1->selectedGridColumn()) == u"WZMC00"_s) {
        // Keys that type no character, such as the arrows, fall through to the normal handling.
        if (const auto typed = TypedCharacter(static_cast<QKeyEvent *>(event))) {
            // A space, digit or Latin letter opens the lookup with that character as its first
            // input. Other characters are swallowed by the return below: a Chinese character, for
            // example, has no Latin-1 value, so toLatin1() gives 0 and no range matches.
            if (*typed == u' ' || typed->isDigit() || (typed->toLatin1() >= 'a' && typed->toLatin1() <= 'z')
                || (typed->toLatin1() >= 'A' && typed->toLatin1() <= 'Z'))
                openLookup(QString(*typed));
            return true;
        }
    }
    // Leaving the lookup counts as finishing it without Enter. The visibility test skips focus
    // events that arrive when it is already hidden.
    if (watched == IEdtWZMC && event->type() == QEvent::FocusOut && IEdtWZMC->isVisible()
        && IEdtWZMC->focusLeaves(event))
        FillRowFromLookup(false);
    return TfrmOperateModel::eventFilter(watched, event);
}
