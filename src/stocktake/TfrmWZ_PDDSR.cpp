/*
 * Turns the storeroom's current stock into a new count sheet. The category and class boxes choose
 * which stock the refresh loads into m_lines; the edit state then opens those lines for typing,
 * and saving writes them as a sheet whose id goes to m_sheet for printing. A lookup laid over the
 * name cell fills lines inserted during the count, with m_lookupRow and m_lineBeforeLookup holding
 * its state from opening to leaving. Key handling runs through FormKeyDown for commands and
 * eventFilter for typed characters and focus changes.
 */
#include "stocktake/TfrmWZ_PDDSR.h"

#include "common/db/DbError.h"
#include "common/db/SqlHelpers.h"
#include "common/db/UnitDB.h"
#include "common/messages/Messages.h"
#include "common/session/Session.h"
#include "common/session/WzParams.h"
#include "common/text/AmountRounding.h"
#include "components/GridLayouts.h"
#include "components/InputEditBDE.h"
#include "components/LookupRules.h"
#include "components/PendingEditDelegate.h"
#include "components/GridRoutines.h"
#include "components/StatusText.h"
#include "components/ToolButton.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentFlowWidgets.h"
#include "printing/TfrmPrintGrid.h"
#include "stocktake/CountGridKeys.h"
#include "stocktake/CountLineLookup.h"
#include "stocktake/CountLineModel.h"
#include "stocktake/CountSheets.h"
#include "stocktake/StocktakeWindowParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString kSystem = u"库存物资管理子系统"_s;
// These two captions also hold the button's state: BtnPDKSClick compares the text with kStart to
// choose the direction. Any other text on the button would be taken as a request to end.
const QString kStart = u"盘点开始(&D)"_s;
const QString kEnd = u"盘点结束(&D)"_s;

} // namespace

TfrmWZ_PDDSR::TfrmWZ_PDDSR(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(u"frmWZ_PDDSR"_s);
    setWindowTitle(u"消耗品盘点单生成"_s);

    const StocktakeFrame frame = MakeStocktakeFrame(this);
    using B = StocktakeButton;
    AddStocktakeButtons(frame.toolBar, this,
                        {B::Edit, B::Save, B::Cancel, B::Find, B::Refresh, B::Option, B::Print,
                         B::PrintGrid, B::EmptyPrint, B::Exit, B::Help});
    QWidget *panel = frame.header;
    QHBoxLayout *row = frame.row;
    auto *categoryLabel = new QLabel(u"类别"_s, panel);
    ECmb_LB = new QComboBox(panel);
    ECmb_LB->setObjectName(u"ECmb_LB"_s);
    ECmb_LB->setMinimumWidth(120);
    categoryLabel->setBuddy(ECmb_LB);
    row->addWidget(categoryLabel);
    row->addWidget(ECmb_LB);
    auto *classLabel = new QLabel(u"二级类别"_s, panel);
    ECmb_YJFL = new QComboBox(panel);
    ECmb_YJFL->setObjectName(u"ECmb_YJFL"_s);
    ECmb_YJFL->setMinimumWidth(140);
    classLabel->setBuddy(ECmb_YJFL);
    row->addWidget(classLabel);
    row->addWidget(ECmb_YJFL);
    CheckBox1 = new QCheckBox(u"不打印帐面数为零"_s, panel);
    CheckBox1->setObjectName(u"CheckBox1"_s);
    row->addWidget(CheckBox1);
    LabelRQ = AddPlainText(panel, row, u"盘点日期"_s, u"LabelRQ"_s);
    BtnPDKS = new QPushButton(kStart, panel);
    BtnPDKS->setObjectName(u"BtnPDKS"_s);
    BtnPDKS->setToolTip(u"开始后，科室将无法请领！"_s);
    connect(BtnPDKS, &QPushButton::clicked, this, &TfrmWZ_PDDSR::BtnPDKSClick);
    row->addWidget(BtnPDKS);
    row->addStretch(1);

    m_lines = new CountLineModel(this);
    m_delegate = AddCountGrid(this, frame, CountEntryColumns(true), m_lines, &DBGridEh1);
    // The material lookup lies over the name cell of an inserted line while it is open.
    IEdtWZMC = new TInputEditBDE(this);
    IEdtWZMC->setObjectName(u"IEdtWZMC"_s);
    IEdtWZMC->setDataBaseName(u"HIS_DB"_s);
    IEdtWZMC->setDispWinWidth(600);
    IEdtWZMC->setInputFieldIndex(svPYM);
    IEdtWZMC->hide();
    // Connected after the model and the grid exist, since both handlers end in a refresh that
    // fills them.
    connect(ECmb_LB, &QComboBox::currentIndexChanged, this, [this] { categoryChanged(); });
    connect(ECmb_YJFL, &QComboBox::currentIndexChanged, this, [this] { TBtnRefreshClick(); });
}

TfrmWZ_PDDSR::~TfrmWZ_PDDSR() = default;

void TfrmWZ_PDDSR::FormShow()
{
    const WzParameters &p = wzParams();
    // Set before categoryChanged loads the first lines.
    m_lines->setAmountDecimals(AmountDecimals(p.WZ_SYDJJEBLSWXS));
    ReadAndRollBack([&] {
        BtnPDKS->setText(IsStocktaking(hisDb(), session().DeptId) ? kEnd : kStart);
        LabelRQ->setText(GetServerDateStr(u"YYYY.MM.DD"_s));
        {
            // Clearing and filling the box changes its index, and each change would reload classes
            // and stock. The signals stay blocked and categoryChanged is called once further down.
            const QSignalBlocker quiet(ECmb_LB);
            ECmb_LB->clear();
            QSqlQuery q = hisDb().select(u"select WZSXMC, WZSXBH from BM_WZSX00 order by WZSXBH"_s);
            while (q.next())
                ECmb_LB->addItem(q.value(0).toString().trimmed(), q.value(1).toString().trimmed());
            // The empty code marks the entry for all categories: no classes are listed for it and
            // the stock is read with an empty prefix.
            ECmb_LB->addItem(u"<全部>"_s, QString());
            ECmb_LB->setCurrentIndex(ECmb_LB->count() - 1);
        }
        // With several open sheets the one with the lowest id is taken; coalesce turns "no open
        // sheet" into 0.
        m_sheet = hisDb()
                      .scalar(u"select coalesce(min(PDID00), 0) from WZ_PD0000"
                              " where PDBZ00 = '0' and PDBMBH = ?"_s,
                              {session().DeptId})
                      .toLongLong();
    });
    ApplyCountEntryColumnRules(*DBGridEh1, wzParams());
    LoadGridLayout(kSystem, this);
    categoryChanged();
    SetEditState(false);
}

void TfrmWZ_PDDSR::categoryChanged()
{
    // Keeps the refill from starting a refresh of its own; the single refresh at the end covers
    // it.
    const QSignalBlocker quiet(ECmb_YJFL);
    ECmb_YJFL->clear();
    // An invalid value means no class is chosen, so the refresh keeps the category code as its
    // prefix.
    ECmb_YJFL->addItem(u"<全部>"_s, QVariant());
    const QString code = ECmb_LB->currentData().toString();
    if (!code.isEmpty()) {
        ReadAndRollBack([&] {
            // Classes belong to a category by the first character of their number: code "3" takes
            // "305" but not "130".
            QSqlQuery q = hisDb().select(u"select YJFLID, YJFLMC from BM_WZYJFL"
                                         " where substr(YJFLBH, 1, 1) = ? order by YJFLID"_s,
                                         {code});
            while (q.next())
                ECmb_YJFL->addItem(q.value(1).toString().trimmed(), q.value(0));
        });
    }
    ECmb_YJFL->setCurrentIndex(0);
    TBtnRefreshClick();
}

void TfrmWZ_PDDSR::TBtnRefreshClick()
{
    // Starts as the category code and is replaced by the class number when a class is chosen.
    // Category "3" alone gives "3", with class "305" it gives "305", and "<全部>" in the category
    // box gives an empty prefix.
    QString prefix = ECmb_LB->currentData().toString();
    QList<CountLine> lines;
    const auto read = [&] {
        const QVariant cls = ECmb_YJFL->currentData();
        if (cls.isValid() && !cls.isNull())
            prefix = hisDb()
                         .scalar(u"select YJFLBH from BM_WZYJFL where YJFLID = ?"_s, {cls})
                         .toString()
                         .trimmed();
        // Only "Y" in upper case, apart from surrounding blanks, turns this on.
        const bool dictionary = wzParams().WZ_PDDSC_SYPMZDML.trimmed() == u"Y"_s;
        lines = ReadStockSnapshot(hisDb(), session().DeptId, prefix, dictionary);
    };
    ReadAndRollBack(read, [&] { m_lines->setLines({lines.begin(), lines.end()}); });
    DBGridEh1->clearFilter();
}

void TfrmWZ_PDDSR::SetEditState(bool modify)
{
    m_modifying = modify;
    // Choosing another category or class reloads the stock and would replace the quantities typed
    // so far, so both boxes are locked during entry.
    ECmb_LB->setEnabled(!modify);
    ECmb_YJFL->setEnabled(!modify);
    SetCountEntryState(*this, *m_lines, *DBGridEh1, modify);
}

void TfrmWZ_PDDSR::TBtnEditClick()
{
    SetEditState(true);
    FocusCountColumn(*DBGridEh1, *m_lines);
}

void TfrmWZ_PDDSR::TBtnCancelClick()
{
    SetEditState(false);
    // Reading the stock again replaces the typed quantities and the inserted lines.
    TBtnRefreshClick();
}

void TfrmWZ_PDDSR::TBtnSaveClick()
{
    // A cell still being typed is posted first.
    m_delegate->commitPendingEdit();
    // The sheet gets the caption of the category, not its code; for all categories that is "<全部>".
    const QString category = ECmb_LB->currentText().trimmed();
    try {
        // If this throws, m_sheet keeps its former value and the window stays in the edit state,
        // so the entry can be corrected and saved again.
        m_sheet = CreateCountSheet(hisDb(), session().DeptId, session().UserId, category,
                                   LinesWithMaterial(m_lines->countLines()));
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, u"数据出错,可能是数据重复.*"_s, QString::fromUtf8(e.what()));
        DBGridEh1->setSelectedGridColumn(0);
        return;
    }
    SetEditState(false);
    // Printing needs the new m_sheet, so it comes after the save. The window closes whatever the
    // answer is.
    if (AskYesNo(u"盘点单保存成功！是否打印?"_s, u"询问"_s))
        TBtnPrintClick();
    close();
}

void TfrmWZ_PDDSR::TBtnPrintClick()
{
    PreviewStoredCountSheet(hisDb(), m_sheet, CheckBox1->isChecked());
}

void TfrmWZ_PDDSR::TBtnEmptyPrintClick()
{
    PreviewEmptyCountSheet(hisDb());
}

void TfrmWZ_PDDSR::TBtnPrintGridClick()
{
    if (m_lines->lineCount() == 0)
        return;
    QString date;
    QString number;
    // Without a sheet the grid is still printed, with date and number left blank in the heading.
    if (m_sheet != 0) {
        const auto read = [&] {
            ReadCountSheetHeader(hisDb(), m_sheet, &date, &number);
        };
        // A failed read ends the print here rather than giving a heading without its number.
        if (!ReadAndRollBack(read))
            return;
    }
    PrintGrid(DBGridEh1, session().HospitalName + u"库存物资盘点表"_s,
              u"被盘点科室："_s + session().DeptName + QString(17, u' ') + date
                  + u"         NO："_s + number,
              u"主管:_________     仓管：_________     盘点人：_________ "_s);
}

void TfrmWZ_PDDSR::BtnPDKSClick()
{
    const bool start = BtnPDKS->text() == kStart;
    try {
        const StocktakeSwitch outcome = SwitchStocktake(hisDb(), session().DeptId, start);
        // The caption follows the state reported back, not the click. If the stocktake was already
        // running when start was pressed, AlreadyStarted still turns the caption to kEnd. On a
        // database error the caption is left alone.
        const bool on = outcome == StocktakeSwitch::Started || outcome == StocktakeSwitch::AlreadyStarted
                        || outcome == StocktakeSwitch::OpenTotalStocktake;
        BtnPDKS->setText(on ? kEnd : kStart);
        ShowWarning(StocktakeSwitchMessage(outcome));
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
    }
}

void TfrmWZ_PDDSR::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    TfrmOperateModel::FormKeyDown(sender, key, shift);
    if (key == 0)
        return;
    // Keys from the lookup end here even when it does not use them, so the grid's Enter, Insert
    // and edge rules never act on them.
    if (sender == IEdtWZMC) {
        if (CellLookupKeyDown(IEdtWZMC, DBGridEh1, key, [this](bool byEnter) { lookupLeft(byEnter); }))
            key = 0;
        return;
    }
    if (CountGridEnterKey(sender, *DBGridEh1, *m_delegate, key))
        return;
    if (m_modifying && sender == DBGridEh1 && key == Qt::Key_Insert && shift == Qt::NoModifier) {
        // A negative row, as when no cell is current, is raised to 0, so a line can be inserted
        // into an empty grid too. The cursor goes to the name cell, where typing opens the lookup.
        MoveToCell(*DBGridEh1, m_lines->insertLine(std::max(0, CurrentGridRow(*DBGridEh1))),
                   u"WZMC00"_s);
        key = 0;
        return;
    }
    CountGridEdgeKey(this, sender, *DBGridEh1, m_delegate, key, shift);
}

// The window watches every event of the program (its key preview); these are the grid's
// characters and the lookup's focus.
bool TfrmWZ_PDDSR::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true stops the character before the grid handles it itself.
    if (watched == DBGridEh1 && event->type() == QEvent::KeyPress) {
        // Characters typed into the grid itself (not into a cell's editor).
        if (const auto typed = TypedCharacter(static_cast<QKeyEvent *>(event)))
            if (DBGridEh1KeyPress(*typed))
                return true;
    }
    // Covers leaving by mouse or focus change. A focus loss that focusLeaves does not count as
    // leaving keeps the lookup open.
    if (watched == IEdtWZMC && event->type() == QEvent::FocusOut && IEdtWZMC->isVisible()
        && IEdtWZMC->focusLeaves(event))
        lookupLeft(false);
    return TfrmOperateModel::eventFilter(watched, event);
}

bool TfrmWZ_PDDSR::DBGridEh1KeyPress(QChar key)
{
    const int row = CurrentGridRow(*DBGridEh1);
    // The lookup opens only on a line whose name is still blank, so a line that has a material
    // cannot be given another one this way. False lets the key go on to the grid.
    if (!m_modifying || row < 0 || row >= m_lines->lineCount()
        || DBGridEh1->columnFieldName(DBGridEh1->selectedGridColumn()) != u"WZMC00"_s
        || !m_lines->line(row).WZMC00.trimmed().isEmpty())
        return false;
    // A blank, a digit or an ASCII letter opens the lookup with that character as its first text.
    // Others, such as "-", are swallowed without opening it.
    if (key == u' ' || key.isDigit() || (key.unicode() < 128 && key.isLetter()))
        BeginNameLookupEdit(QString(key));
    return true;
}

void TfrmWZ_PDDSR::BeginNameLookupEdit(const QString &text)
{
    // The chosen category's materials; all of them for "<全部>".
    const QString category = ECmb_LB->currentData().toString().isEmpty()
                                 ? QString()
                                 : ECmb_LB->currentText().trimmed();
    // A row of 0 or more marks the lookup as open. The copy of the line is taken before opening,
    // so that lookupLeft can start from it.
    m_lookupRow = CurrentGridRow(*DBGridEh1);
    m_lineBeforeLookup = m_lines->line(m_lookupRow);
    OpenNameLookup(IEdtWZMC, CountMaterialLookup(category, wzParams().ExtFieldCaptions),
                   *DBGridEh1, text);
}

void TfrmWZ_PDDSR::lookupLeft(bool byEnter)
{
    // Dismissing the lookup can take its focus away and bring eventFilter back here. The flag and
    // the row reset to -1 let each opening be finished only once.
    if (m_leavingLookup || m_lookupRow < 0)
        return;
    m_leavingLookup = true;
    const int row = m_lookupRow;
    m_lookupRow = -1;
    CountLine line = m_lineBeforeLookup;
    // Blank text counts as no pick even if the lookup still holds a result, because the fill is
    // then not tried.
    const bool picked = !IEdtWZMC->text().trimmed().isEmpty()
                        && FillCountLineFromLookup(line, IEdtWZMC->ResultList(),
                                                   wzParams().ExtFieldCaptions);
    // Without a pick the line stays as it was before the lookup opened.
    m_lines->setLine(row, line);
    IEdtWZMC->dismiss();
    // Enter moves on to the quantity even without a pick; otherwise an unpicked leave only returns
    // the focus to the grid.
    if (picked || byEnter)
        MoveToCell(*DBGridEh1, row, u"SWS000"_s);
    else
        DBGridEh1->setFocus();
    m_leavingLookup = false;
}
