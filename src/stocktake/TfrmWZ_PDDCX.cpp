/*
 * Lets the user look up the department's stocktake sheets by a date range, view their lines and
 * print them in several forms. A refresh fills the sheet box for the range, with the sheet ids as
 * item data, and then PDMXRefresh() loads lines and header fields of the chosen sheet; choosing
 * another sheet or clicking the check box runs the same method. The prints take the sheet from
 * chosenSheet(), and several reuse the header fields shown, so these must belong to the chosen
 * sheet. The check box also decides whether lines with zero book and counted quantity appear in
 * the profit and loss and summary prints.
 */
#include "stocktake/TfrmWZ_PDDCX.h"

#include "common/db/DbError.h"
#include "common/db/UnitDB.h"
#include "common/messages/Messages.h"
#include "common/messages/Presenter.h"
#include "common/session/Session.h"
#include "common/session/WzParams.h"
#include "common/text/TextRoutines.h"
#include "components/GridLayouts.h"
#include "components/ToolButton.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentFlowWidgets.h"
#include "documents/DocumentLists.h"
#include "documents/ReportRunner.h"
#include "printing/BandedLayout.h"
#include "printing/TemplatePrint.h"
#include "printing/TfrmPrintGrid.h"
#include "stocktake/StocktakePrints.h"
#include "stocktake/StocktakeWindowParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <tuple>

using namespace Qt::StringLiterals;

TfrmWZ_PDDCX::TfrmWZ_PDDCX(QWidget *parent) : TfrmRootModel(parent)
{
    setObjectName(u"frmWZ_PDDCX"_s);
    setWindowTitle(u"消耗品盘点查询"_s);
    // Closing destroys the window, so a pointer kept to it is invalid afterwards.
    setAttribute(Qt::WA_DeleteOnClose);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    QToolBar *toolBar = MakeWindowToolBar(this);
    AddToolButton(toolBar, u"TBtnFind"_s, u"查找(&L)"_s, this, &TfrmWZ_PDDCX::TBtnFindClick);
    AddToolButton(toolBar, u"TBtnRefresh"_s, u"刷新(&R)"_s, this, &TfrmWZ_PDDCX::TBtnRefreshClick);
    AddToolButton(toolBar, u"TBtnOption"_s, u"选项(&O)"_s, this, &TfrmWZ_PDDCX::TBtnOptionClick);
    QToolButton *print = AddToolButton(toolBar, u"TBtnPrint"_s, u"打印(&P)"_s, this,
                                       &TfrmWZ_PDDCX::PrintPDDEx);
    auto *menu = new QMenu(print);
    menu->setObjectName(u"PopupMenuPrint"_s);
    menu->addAction(u"盘点损益表"_s, this, &TfrmWZ_PDDCX::PrintProfitLoss);
    menu->addAction(u"盘点汇总表"_s, this, &TfrmWZ_PDDCX::PrintSummary);
    menu->addAction(u"盘点盘盈表"_s, this, &TfrmWZ_PDDCX::PrintGains);
    menu->addAction(u"盘点盘亏表"_s, this, &TfrmWZ_PDDCX::PrintLosses);
    print->setMenu(menu);
    // The button itself runs PrintPDDEx(); its arrow opens the menu with the four tables.
    print->setPopupMode(QToolButton::MenuButtonPopup);
    AddToolButton(toolBar, u"TBtnPrintGrid"_s, u"打印(&T)"_s, this, &TfrmWZ_PDDCX::TBtnPrintGridClick);
    AddToolButton(toolBar, u"TBtnExit"_s, u"退出(&X)"_s, this, &TfrmWZ_PDDCX::TBtnExitClick);
    toolBar->addWidget(MakeToolButton(toolBar, u"TBtnHelp"_s, u"帮助(&H)"_s));
    layout->addWidget(toolBar);

    auto *panel = new QWidget(this);
    panel->setObjectName(u"Panel1"_s);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(6, 2, 6, 2);
    // The digit after & in the caption becomes the label's shortcut, and the buddy makes it jump
    // to the date field.
    auto addDate = [&](const QString &name, const QString &caption) {
        auto *d = new QDateEdit(QDate::currentDate(), panel);
        d->setObjectName(name);
        d->setDisplayFormat(u"yyyy.MM.dd"_s);
        d->setCalendarPopup(true);
        auto *l = new QLabel(caption, panel);
        l->setBuddy(d);
        row->addWidget(l);
        row->addWidget(d);
        return d;
    };
    DTPStart = addDate(u"DTPStart"_s, u"日期(&1)"_s);
    DTPEnd = addDate(u"DTPEnd"_s, u"至(&2)"_s);
    auto *sheetLabel = new QLabel(u"盘点单号(&3)"_s, panel);
    CmbPDLX = new QComboBox(panel);
    CmbPDLX->setObjectName(u"CmbPDLX"_s);
    CmbPDLX->setMinimumWidth(160);
    sheetLabel->setBuddy(CmbPDLX);
    row->addWidget(sheetLabel);
    row->addWidget(CmbPDLX);
    // These fields display the header of the chosen sheet and are read back as texts by
    // previewProfitLoss().
    auto addField = [&](const QString &name, const QString &caption, int width) {
        auto *e = new QLineEdit(panel);
        e->setObjectName(name);
        e->setReadOnly(true);
        e->setMinimumWidth(width);
        row->addWidget(new QLabel(caption, panel));
        row->addWidget(e);
        return e;
    };
    EdtRQ = addField(u"EdtRQ"_s, u"盘点日期"_s, 80);
    EdtLB = addField(u"EdtLB"_s, u"类别"_s, 80);
    EdtYKJE = addField(u"EdtYKJE"_s, u"盈亏金额"_s, 80);
    EdtBZ = addField(u"EdtBZ"_s, u"备注"_s, 120);
    CheckBox1 = new QCheckBox(u"显示帐面和实物都为零"_s, panel);
    CheckBox1->setObjectName(u"CheckBox1"_s);
    CheckBox1->setChecked(true);
    row->addWidget(CheckBox1);
    row->addStretch(1);
    layout->addWidget(panel);

    DBGridEh1 = new WzDataGrid(this);
    DBGridEh1->setObjectName(u"DBGridEh1"_s);
    m_lines = new QSqlQueryModel(this);
    QList<WzGridColumn> columns = SheetLineColumns(true);
    // Relies on the category being the first column that SheetLineColumns() returns; the caption
    // and footer text are changed by position.
    columns[0].caption = u"类型"_s;
    columns[0].footerText = u"合   计"_s;
    DBGridEh1->setColumns(columns);
    DBGridEh1->setSourceModel(m_lines);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(DBGridEh1, 1);
    AddListNavigator(toolBar, DBGridEh1, [this](int r) {
        DBGridEh1->setCurrentIndex(
            DBGridEh1->gridModel()->index(r, std::max(0, DBGridEh1->currentIndex().column())));
    });
    // currentIndexChanged also fires for changes made by code, hence the blocker in
    // TBtnRefreshClick(). clicked fires for the user's clicks but not for setChecked().
    connect(CmbPDLX, &QComboBox::currentIndexChanged, this, [this] { PDMXRefresh(); });
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { PDMXRefresh(); });
}

TfrmWZ_PDDCX::~TfrmWZ_PDDCX() = default;

qint64 TfrmWZ_PDDCX::chosenSheet() const
{
    // 0 stands for no choice; the print methods for gains and losses test for it.
    return CmbPDLX->currentIndex() >= 0 ? CmbPDLX->currentData().toLongLong() : 0;
}

void TfrmWZ_PDDCX::FormShow()
{
    // The range goes back to today whenever this runs, before the first query uses it.
    DTPStart->setDate(QDate::currentDate());
    DTPEnd->setDate(QDate::currentDate());
    ApplySheetColumnRules(*DBGridEh1, wzParams());
    LoadGridLayout(u"库存物资管理子系统"_s, this);
    TBtnRefreshClick();
}

void TfrmWZ_PDDCX::TBtnRefreshClick()
{
    DBGridEh1->setFocus();
    // Fixed-width year, month and day make text order the same as date order, so the strings can
    // be compared here and in the query. If the user enters the later day first, the two are
    // swapped: a start ending in 0305 and an end ending in 0212 become 0212 to 0305. Both ends are
    // included.
    QString start = DTPStart->date().toString(u"yyyyMMdd"_s);
    QString end = DTPEnd->date().toString(u"yyyyMMdd"_s);
    if (end < start)
        std::swap(start, end);
    {
        // clear(), the first addItem() and setCurrentIndex() can each change the index, and each
        // change would query the lines. The signals stay blocked to the end of this scope, and one
        // explicit PDMXRefresh() follows.
        const QSignalBlocker quiet(CmbPDLX);
        CmbPDLX->clear();
        try {
            QSqlQuery q = hisDb().select(u"select PDDH00, PDID00 from VW_WZ_PD0000 where PDBMBH = ?"
                                         " and QRRQ00 >= ? and QRRQ00 <= ? order by PDID00"_s,
                                         {session().DeptId, start, end});
            while (q.next())
                CmbPDLX->addItem(q.value(0).toString().trimmed(), q.value(1).toLongLong());
            hisDb().rollback();
        } catch (const DbError &e) {
            hisDb().rollback();
            ShowErrorDialog(u"错误"_s, e);
        }
        // Chooses the sheet with the lowest id in the range, or none when the list is empty.
        CmbPDLX->setCurrentIndex(CmbPDLX->count() > 0 ? 0 : -1);
    }
    PDMXRefresh();
    DBGridEh1->clearFilter();
}

void TfrmWZ_PDDCX::PDMXRefresh()
{
    if (CmbPDLX->currentText().isEmpty())
        return;
    const qint64 sheet = chosenSheet();
    QString sql = u"select * from VW_WZ_PDMX00 where PDID00 = ?"_s;
    // With the box unchecked, a line is left out when both quantities are zero. Book 0 and count 3
    // stays, and so does book 3 and count 0; 0 and 0 goes.
    if (!CheckBox1->isChecked())
        sql += u" and (ZMS000 <> 0 or SWS000 <> 0)"_s;
    sql += u" order by PDID00, WZDMBM"_s;
    try {
        ReadLinesModel(*m_lines, DocumentListQuery {sql, {sheet}});
        // The header is read in the same pass as the lines, so that the fields and the grid
        // describe the same sheet.
        QSqlQuery q = hisDb().select(u"select QRRQ00, WZSXMC, YKJE00, BZ0000 from WZ_PD0000"
                                     " where PDID00 = ?"_s,
                                     {sheet});
        if (q.next()) {
            EdtRQ->setText(FormatDate8(q.value(0).toString()));
            EdtLB->setText(q.value(1).toString().trimmed());
            EdtYKJE->setText(q.value(2).toString().trimmed());
            EdtBZ->setText(q.value(3).toString().trimmed());
        }
        hisDb().rollback();
    } catch (const DbError &e) {
        hisDb().rollback();
        ShowErrorDialog(u"错误"_s, e);
    }
}

// Shared by the three profit and loss prints; form is a ProfitLossForm passed as int. The texts
// come from the fields on the screen, and the database supplies just the date and, for the default
// form, the signatures.
void TfrmWZ_PDDCX::previewProfitLoss(int form)
{
    ProfitLossTexts t;
    try {
        t.hospital = session().HospitalName;
        t.maker = session().UserName;
        t.department = session().DeptName;
        t.sheetDate = EdtRQ->text();
        t.sheetNumber = CmbPDLX->currentText().trimmed();
        t.category = EdtLB->text();
        t.total = EdtYKJE->text();
        t.remark = EdtBZ->text();
        t.today = ServerDateInWords(hisDb());
        // The other forms leave both signature texts empty.
        if (ProfitLossForm(form) == ProfitLossForm::Default)
            std::tie(t.firstSignature, t.secondSignature)
                = QueryProfitLossSignatures(wzParams().WZ_YYGXH);
        hisDb().rollback();
    } catch (const DbError &e) {
        hisDb().rollback();
        ShowErrorDialog(u"错误"_s, e);
        // If collecting the texts fails, no preview opens with half of them missing.
        return;
    }
    // The inverted check box matches the grid, where the zero lines are likewise dropped when it
    // is unchecked.
    PreviewProfitLoss(hisDb(), chosenSheet(), ProfitLossForm(form), !CheckBox1->isChecked(), t);
}

void TfrmWZ_PDDCX::PrintProfitLoss()
{
    // An empty list ends this silently, whereas the gains and losses prints show a message.
    if (CmbPDLX->count() == 0)
        return;
    // The site parameter selects the form here; the gains and losses prints name theirs directly.
    previewProfitLoss(int(ProfitLossFormOfSite(wzParams().WZ_YYGXH)));
}

void TfrmWZ_PDDCX::PrintGains()
{
    if (chosenSheet() == 0) {
        presenter().messageBox(u"警告"_s, u"打印出现故障!请稍后重试!"_s, Presenter::Icon::Error);
        return;
    }
    previewProfitLoss(int(ProfitLossForm::Gains));
}

void TfrmWZ_PDDCX::PrintLosses()
{
    if (chosenSheet() == 0) {
        presenter().messageBox(u"警告"_s, u"打印出现故障!请稍后重试!"_s, Presenter::Icon::Error);
        return;
    }
    previewProfitLoss(int(ProfitLossForm::Losses));
}

void TfrmWZ_PDDCX::PrintSummary()
{
    if (CmbPDLX->count() == 0)
        return;
    const qint64 sheet = chosenSheet();
    try {
        // The routine prepares the summary for this sheet, and run.runId is the key by which
        // SummaryRows() fetches the rows of this run.
        const ReportRun run = RunReportRoutine(hisDb(), u"SP_WZ_PDHZDY"_s, {sheet});
        if (!ReportRunShown(run))
            return;
        BandedReport report;
        QString error;
        // A layout that can't be loaded is thrown, so that it ends in the same rollback and
        // message as the other failures caught below.
        if (!report.load(LayoutFilePath(u"TfrmWZ_PDHZDY"_s), &error))
            throw std::runtime_error(error.toStdString());
        report.setDataset(u"Query1"_s, SummaryRows(hisDb(), run.runId, !CheckBox1->isChecked()));
        QString date;
        QString number;
        ReadCountSheetHeader(hisDb(), sheet, &date, &number);
        report.setMemoText(u"QRLabYY"_s, session().HospitalName);
        report.setMemoText(u"QRLabKS"_s, session().DeptName);
        report.setMemoText(u"QRLabRQ"_s, date);
        report.setMemoText(u"QRLabDH"_s, number);
        report.setMemoText(u"QRLabUSER"_s, session().UserName);
        report.setMemoText(u"QRLabDATE"_s, ServerDateInWords(hisDb()));
        // Rows, header and server date have been read by now, so the transaction ends before the
        // preview opens.
        hisDb().rollback();
        report.preview();
    } catch (const std::exception &) {
        hisDb().rollback();
        presenter().messageBox(u"警告"_s, u"打印出现故障!请稍后重试!"_s, Presenter::Icon::Error);
    }
}

void TfrmWZ_PDDCX::PrintPDDEx()
{
    // An entry of N, with or without surrounding blanks, turns this print off. Any other text goes
    // on to PrintByTemplate() unchanged.
    const QString entry = wzParams().CustomFormatFlags[6];
    if (entry.trimmed() == u"N"_s)
        return;
    const qint64 sheet = chosenSheet();
    // Hospital and user are selected as extra columns, so the header row carries them next to the
    // sheet's own fields. The casts give the bare placeholders a type, and the values must keep
    // the order hospital, user, sheet. The line query has no zero filter, so the check box does
    // not affect this print.
    PrintByTemplate({u"select ?::text as YYMC00, ?::text as CXR000, A.* from VW_WZ_PD0000 A"
                     " where A.PDID00 = ?"_s,
                     {session().HospitalName, session().UserName, sheet}},
                    {u"select * from VW_WZ_PDMX00 where PDID00 = ? order by PDID00, WZDMBM"_s, {sheet}},
                    u"0"_s, entry);
}

void TfrmWZ_PDDCX::TBtnPrintGridClick()
{
    if (CmbPDLX->count() == 0)
        return;
    // Prints the grid itself under a title made of the hospital name; the sheet number and date go
    // into the second text. The creation date is the workstation's, while the report prints use
    // the server's.
    PrintGrid(DBGridEh1, session().HospitalName + u"盘点"_s,
              u"盘点单号："_s + CmbPDLX->currentText() + u"   盘点日期："_s + EdtRQ->text(),
              u"   制表人:"_s + session().UserName + u"      制表时间:"_s
                  + QDate::currentDate().toString(u"yyyy-MM-dd"_s));
}

void TfrmWZ_PDDCX::TBtnFindClick()
{
    // The filter set here lasts until TBtnRefreshClick() clears it; choosing another sheet does
    // not call clearFilter().
    DBGridEh1->filterByColumn();
}

void TfrmWZ_PDDCX::TBtnOptionClick()
{
    // The window's object name tells chooseColumns() which window the choice belongs to, so it
    // should stay stable.
    DBGridEh1->chooseColumns(objectName());
}

void TfrmWZ_PDDCX::TBtnExitClick()
{
    close();
}
