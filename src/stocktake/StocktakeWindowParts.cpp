/*
 * Builds the shared pieces of the stocktake windows: column lists, tool bar, header row, grid,
 * edit mode, sheet lists and the print previews. A window calls MakeStocktakeFrame first, because
 * AddStocktakeGrid and AddCountGrid put their grid into the layout it returns and a navigator on
 * its tool bar. After that the pieces find buttons and the grid by object name and columns by
 * field name, so those strings must stay equal across the functions. The previews and
 * ReadAndRollBack end their own transaction with a rollback, while FillOpenSheets,
 * ServerDateInWords and ReadCountSheetHeader leave that to the caller.
 */
#include "stocktake/StocktakeWindowParts.h"

#include "common/db/DbError.h"
#include "common/db/SqlSession.h"
#include "common/db/UnitDB.h"
#include "common/messages/Messages.h"
#include "common/messages/Presenter.h"
#include "common/session/Session.h"
#include "common/session/WzParams.h"
#include "common/text/AmountRounding.h"
#include "components/GridRoutines.h"
#include "components/LookupRules.h"
#include "components/PendingEditDelegate.h"
#include "components/StatusText.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "documents/DocumentFlowWidgets.h"
#include "printing/BandedLayout.h"
#include "stocktake/CountLineModel.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

using namespace Qt::StringLiterals;

// The field names are the keys ApplySheetColumnRules compares against, so a field renamed here
// must be renamed there too. Every optional column except the code is put in the list; the rules
// hide what the site does not use.
QList<WzGridColumn> SheetLineColumns(bool withCode)
{
    QList<WzGridColumn> c {WithFooter(ReadOnlyColumn(u"WZSXMC"_s, u"类别"_s, 90), FooterKind::Text,
                                      u"合计："_s)};
    if (withCode)
        c << ReadOnlyColumn(u"WZDMBM"_s, u"编码"_s, 80);
    c << WithFooter(ReadOnlyColumn(u"WZMC00"_s, u"名称"_s, 200), FooterKind::Count)
      << ReadOnlyColumn(u"GGXH00"_s, u"规格+型号"_s, 120) << ReadOnlyColumn(u"WZGG00"_s, u"规格"_s, 130)
      << ReadOnlyColumn(u"WZXH00"_s, u"型号"_s, 70) << ReadOnlyColumn(u"PH0000"_s, u"批号"_s, 80);
    // The extra fields are added in full here; ApplyExtFieldColumns, called at the end of the
    // column rules, adjusts them to the parameters.
    c << ExtFieldColumns();
    c << ReadOnlyColumn(u"BZDW00"_s, u"单位"_s, 40) << NumberColumn(u"DJBZ00"_s, u"购进价"_s, 70)
      << NumberColumn(u"DJBZ01"_s, u"零售价"_s, 70)
      << NumberColumn(u"ZMSBZ0"_s, u"帐面|数量"_s, 70)
      << WithFooter(NumberColumn(u"ZMJE00"_s, u"帐面|金额"_s, 80), FooterKind::Sum)
      << NumberColumn(u"SWSBZ0"_s, u"实存|数量"_s, 70)
      << WithFooter(NumberColumn(u"SWJE00"_s, u"实存|金额"_s, 80), FooterKind::Sum)
      << NumberColumn(u"YKSBZ0"_s, u"盈亏|数量"_s, 70)
      << WithFooter(NumberColumn(u"YKJE00"_s, u"盈亏|金额"_s, 80), FooterKind::Sum)
      << ReadOnlyColumn(u"HGH000"_s, u"货柜号"_s, 60) << ReadOnlyColumn(u"BZ0000"_s, u"增减原因"_s, 140)
      << WithFooter(NumberColumn(u"ZMJE01"_s, u"零售|帐面金额"_s, 90), FooterKind::Sum)
      << WithFooter(NumberColumn(u"SWJE01"_s, u"零售|实物金额"_s, 90), FooterKind::Sum)
      << WithFooter(NumberColumn(u"YKJE01"_s, u"零售|盈亏金额"_s, 90), FooterKind::Sum);
    return c;
}

// Works on a grid that already has its columns, walking them by position and deciding by field
// name; a field that matches no rule keeps its settings.
void ApplySheetColumnRules(WzDataGrid &grid, const WzParameters &params)
{
    // The two layouts exclude each other: with "9" GGXH00 shows and WZGG00 and WZXH00 hide, with
    // any other value the reverse. Both parameters are trimmed, so padding does not defeat the
    // comparison.
    const bool joined = params.WZ_YYGXH.trimmed() == u"9"_s;
    const bool retail = params.WZ_SFXSJCL.trimmed() == u"Y"_s;
    const QString format = AmountDisplayFormat(AmountDecimals(params.WZ_SYDJJEBLSWXS));
    for (int p = 0; p < grid.gridColumnCount(); ++p) {
        const QString field = grid.columnFieldName(p);
        if (field == u"GGXH00"_s)
            grid.setGridColumnVisible(p, joined);
        else if (field == u"WZGG00"_s || field == u"WZXH00"_s)
            grid.setGridColumnVisible(p, !joined);
        else if (field == u"DJBZ01"_s || field == u"ZMJE01"_s || field == u"SWJE01"_s
                 || field == u"YKJE01"_s)
            grid.setGridColumnVisible(p, retail);
        // A separate if, not part of the chain above: it sets the format of the purchase price and
        // the amounts derived from it, while the retail columns only get their visibility from
        // here.
        if (field == u"DJBZ00"_s || field == u"ZMJE00"_s || field == u"SWJE00"_s
            || field == u"YKJE00"_s) {
            // The column is changed as a local copy, so the new format takes effect only through
            // replaceGridColumn.
            WzGridColumn c = grid.gridColumn(p);
            c.displayFormat = format;
            grid.replaceGridColumn(p, c);
        }
    }
    ApplyExtFieldColumns(grid, params);
}

// Uses the database clock, so the printed date does not depend on the workstation's. to_char pads
// month and day to two digits, as in 2024年03月05日. The select leaves a transaction open for the
// caller to end.
QString ServerDateInWords(SqlSession &db)
{
    return db.scalar(u"select to_char(clock_timestamp(), 'YYYY') || '年' ||"
                     " to_char(clock_timestamp(), 'MM') || '月' ||"
                     " to_char(clock_timestamp(), 'DD') || '日'"_s)
        .toString();
}

// Loads the layout first, then the rows, then the header texts. Whatever fails on the way, the
// user gets the same general message; the text of a layout error is not shown.
void PreviewProfitLoss(SqlSession &db, qint64 sheetId, ProfitLossForm form, bool hideZero,
                       const ProfitLossTexts &texts)
{
    try {
        const WzParameters &p = wzParams();
        BandedReport report;
        QString error;
        // A layout that cannot be loaded is turned into an exception so that it takes the same
        // path as the other failures: rollback, then the message box.
        if (!report.load(LayoutFilePath(ProfitLossLayout(form)), &error))
            throw std::runtime_error(error.toStdString());
        report.setDataset(u"Query1"_s,
                          ProfitLossRows(db, sheetId, form, hideZero, p.WZ_SYDJJEBLSWXS));
        report.setMemoText(u"QRLabYY"_s, texts.hospital);
        report.setMemoText(u"QRLabKS"_s, texts.department);
        report.setMemoText(u"QRLabDH"_s, texts.sheetNumber);
        // The Site3 form has its own header: a category and the date in words, but no total,
        // remark, maker or signatures.
        if (form == ProfitLossForm::Site3) {
            report.setMemoText(u"QRLabLB"_s, texts.category);
            const QString d = texts.sheetDate; // "YYYY.MM.DD"
            // The offsets skip the dots: "2024.03.05" gives 2024 at 0, 03 at 5 and 05 at 8.
            // ReadCountSheetHeader cuts a date without separators, so its offsets differ.
            report.setMemoText(u"QRLabRQ"_s, d.mid(0, 4) + u"年"_s + d.mid(5, 2) + u"月"_s
                                                 + d.mid(8, 2) + u"日"_s);
        } else {
            report.setMemoText(u"QRLabRQ"_s, u"盘点日期："_s + texts.sheetDate);
            report.setMemoText(u"QRLabYKJE"_s, texts.total);
            report.setMemoText(u"QRLabBZ"_s, texts.remark);
            report.setMemoText(u"QRLabUSER"_s, texts.maker);
            report.setMemoText(u"QRLabDATE"_s, texts.today);
            // An empty signature is not written at all, which keeps the text the layout was
            // designed with instead of blanking it.
            if (!texts.firstSignature.isEmpty())
                report.setMemoText(u"QRLabSP"_s, texts.firstSignature);
            if (!texts.secondSignature.isEmpty())
                report.setMemoText(u"QRLabFH"_s, texts.secondSignature);
            // For forms other than Site4 the book columns are headed 期初 at a "9" site and 帐面
            // elsewhere; on Site4 the memo is left as the layout has it.
            if (form != ProfitLossForm::Site4 && p.WZ_YYGXH.trimmed() == u"9"_s)
                report.setMemoText(u"QRLabZM"_s, u"期初"_s);
            else if (form != ProfitLossForm::Site4)
                report.setMemoText(u"QRLabZM"_s, u"帐面"_s);
        }
        // The rows are already in the report, so the transaction ends before the preview opens and
        // is not held while the user reads it.
        db.rollback();
        report.preview();
    } catch (const std::exception &) {
        db.rollback();
        presenter().messageBox(u"警告"_s, u"打印出现故障!请稍后重试!"_s, Presenter::Icon::Error);
    }
}

// Follows the same course as PreviewProfitLoss, including the single message for every failure.
// Both PreviewStoredCountSheet and PreviewEmptyCountSheet end here.
void PreviewCountSheet(SqlSession &db, qint64 sheetId, bool skipZeroBook, bool fullSignature,
                       const CountSheetTexts &texts)
{
    try {
        BandedReport report;
        QString error;
        if (!report.load(LayoutFilePath(u"TfrmWZ_PDDDY"_s), &error))
            throw std::runtime_error(error.toStdString());
        ReportDataset rows = CountSheetRows(db, sheetId, skipZeroBook);
        // Needs the loaded layout and changes the rows in place, so it has to stand after load and
        // before setDataset.
        WrapCountSheetNames(rows, report.layout());
        report.setDataset(u"Query1"_s, rows);
        report.setMemoText(u"QRLabYY"_s, texts.hospital);
        report.setMemoText(u"QRLabKS"_s, texts.department);
        report.setMemoText(u"QRLabRQ"_s, texts.date);
        report.setMemoText(u"QRLabDH"_s, texts.number);
        ApplySignatureRow(report, fullSignature);
        // Ends the read before the preview takes over the screen, as in PreviewProfitLoss.
        db.rollback();
        report.preview();
    } catch (const std::exception &) {
        db.rollback();
        presenter().messageBox(u"警告"_s, u"打印出现故障!请稍后重试!"_s, Presenter::Icon::Error);
    }
}

// Its field names differ from those of SheetLineColumns for similar headings (GG0000 against
// WZGG00, SWS000 against SWSBZ0), so the two lists and their rule functions cannot be exchanged.
QList<WzGridColumn> CountEntryColumns(bool detailsTyped)
{
    // Takes a column by value and returns it with readOnly set from the flag: typed(c) opens it
    // for typing, typed(c, false) locks it. This is how a column made by ReadOnlyColumn can still
    // be typed into.
    auto typed = [](WzGridColumn c, bool on = true) {
        c.readOnly = !on;
        return c;
    };
    QList<WzGridColumn> c {
        WithFooter(ReadOnlyColumn(u"WZSXMC"_s, u"类别"_s, 90), FooterKind::Text, u"合   计"_s),
        WithFooter(ReadOnlyColumn(u"WZMC00"_s, u"名称"_s, 200), FooterKind::Count),
        ReadOnlyColumn(u"GGXH00"_s, u"规格+型号"_s, 120), ReadOnlyColumn(u"GG0000"_s, u"规格"_s, 130),
        ReadOnlyColumn(u"WZXH00"_s, u"型号"_s, 70), typed(ReadOnlyColumn(u"PH0000"_s, u"批号"_s, 80), detailsTyped)};
    // The extra fields follow the batch number: both can be typed only with detailsTyped, whereas
    // SWS000 and BZ0000 can be typed in either case.
    for (const WzGridColumn &e : ExtFieldColumns())
        c << typed(e, detailsTyped);
    c << ReadOnlyColumn(u"BZDW00"_s, u"单位"_s, 40) << NumberColumn(u"PFJBZ0"_s, u"购进价"_s, 70)
      << NumberColumn(u"LSJBZ0"_s, u"零售价"_s, 70) << NumberColumn(u"KCSL00"_s, u"帐面|数量"_s, 80, u"0.####"_s)
      << WithFooter(NumberColumn(u"KCZJE0"_s, u"帐面|金额"_s, 80), FooterKind::Sum)
      << typed(NumberColumn(u"SWS000"_s, u"实物|数量"_s, 70))
      << WithFooter(NumberColumn(u"SWJE00"_s, u"实物|金额"_s, 80), FooterKind::Sum)
      << NumberColumn(u"YKS000"_s, u"盈亏|数量"_s, 70)
      << WithFooter(NumberColumn(u"YKJE00"_s, u"盈亏|金额"_s, 80), FooterKind::Sum)
      << ReadOnlyColumn(u"WBSM00"_s, u"五笔码"_s, 90) << ReadOnlyColumn(u"PYSM00"_s, u"拼音码"_s, 90)
      << typed(ReadOnlyColumn(u"BZ0000"_s, u"增减原因"_s, 140))
      << WithFooter(NumberColumn(u"LSZJE0"_s, u"零售|帐面金额"_s, 90), FooterKind::Sum)
      << WithFooter(NumberColumn(u"SWJE01"_s, u"零售|实际金额"_s, 90), FooterKind::Sum)
      << WithFooter(NumberColumn(u"YKJE01"_s, u"零售|盈亏金额"_s, 90), FooterKind::Sum);
    return c;
}


// The counterpart of ApplySheetColumnRules for the columns of CountEntryColumns; the choice
// between joined and separate size columns is left to ApplySizeColumns.
void ApplyCountEntryColumnRules(WzDataGrid &grid, const WzParameters &params)
{
    const QString format = AmountDisplayFormat(AmountDecimals(params.WZ_SYDJJEBLSWXS));
    const bool retail = params.WZ_SFXSJCL.trimmed() == u"Y"_s;
    for (int c = 0; c < grid.gridColumnCount(); ++c) {
        const QString field = grid.columnFieldName(c);
        // Purchase price and purchase amounts get the system's decimals; the column has to be put
        // back, since only a copy is edited.
        if (field == u"PFJBZ0"_s || field == u"KCZJE0"_s || field == u"SWJE00"_s
            || field == u"YKJE00"_s) {
            WzGridColumn column = grid.gridColumn(c);
            column.displayFormat = format;
            grid.replaceGridColumn(c, column);
        }
        if (field == u"LSJBZ0"_s || field == u"LSZJE0"_s || field == u"SWJE01"_s
            || field == u"YKJE01"_s)
            grid.setGridColumnVisible(c, retail);
    }
    ApplySizeColumns(grid, params);
    ApplyExtFieldColumns(grid, params);
}

// Without a matching row it returns false and leaves both outputs untouched. The transaction stays
// open, so the caller rolls back whether or not a sheet was found.
bool ReadCountSheetHeader(SqlSession &db, qint64 sheetId, QString *date, QString *number)
{
    QSqlQuery q = db.select(u"select PDDH00, PDRQ00 from VW_WZ_PD0000 where PDID00 = ?"_s, {sheetId});
    if (!q.next())
        return false;
    *number = q.value(0).toString().trimmed();
    // The stored date is cut as eight digits: "20240305" gives 2024 at 0, 03 at 4 and 05 at 6.
    const QString d = q.value(1).toString();
    *date = d.mid(0, 4) + u"年"_s + d.mid(4, 2) + u"月"_s + d.mid(6, 2) + u"日"_s;
    return true;
}

void PreviewStoredCountSheet(SqlSession &db, qint64 sheetId, bool skipZeroBook)
{
    // 0 must stop here, because PreviewCountSheet takes it as the request for the empty count
    // sheet.
    if (sheetId == 0)
        return;
    CountSheetTexts t;
    try {
        // The header is read in a transaction of its own, closed before PreviewCountSheet starts
        // reading the lines. A sheet that no longer exists ends the call without a message.
        const bool found = ReadCountSheetHeader(db, sheetId, &t.date, &t.number);
        db.rollback();
        if (!found)
            return;
    } catch (const DbError &e) {
        db.rollback();
        ShowErrorDialog(u"错误"_s, e);
        return;
    }
    // Hospital and department come from the login session, not from the sheet.
    t.hospital = session().HospitalName;
    t.department = session().DeptName;
    PreviewCountSheet(db, sheetId, skipZeroBook, wzParams().WZ_PDDDYSFZJYZD.trimmed() == u"Y"_s, t);
}

// Only the date needs the database here; the number stays empty. The last call passes sheet 0,
// keeps lines of zero book quantity and asks for the full signature row.
void PreviewEmptyCountSheet(SqlSession &db)
{
    CountSheetTexts t;
    try {
        t.date = ServerDateInWords(db);
        db.rollback();
    } catch (const DbError &e) {
        db.rollback();
        ShowErrorDialog(u"错误"_s, e);
        return;
    }
    t.hospital = session().HospitalName;
    t.department = session().DeptName;
    PreviewCountSheet(db, 0, false, true, t);
}

// findChild searches the whole tree below the window, and a button the window does not have is
// skipped, so windows with different button sets can share this.
void EnableEditButtons(QWidget &window, bool modify)
{
    for (const QString &name : {u"TBtnEdit"_s, u"TBtnExit"_s, u"TBtnRefresh"_s})
        if (auto *b = window.findChild<QToolButton *>(name))
            b->setEnabled(!modify);
    for (const QString &name : {u"TBtnSave"_s, u"TBtnCancel"_s})
        if (auto *b = window.findChild<QToolButton *>(name))
            b->setEnabled(modify);
}

// Editing is switched in two places that must agree: the model decides whether lines accept
// changes, the grid's triggers whether an editor opens at all.
void SetCountEntryState(QWidget &window, CountLineModel &lines, WzDataGrid &grid, bool modify)
{
    EnableEditButtons(window, modify);
    lines.setEditable(modify);
    // AllEditTriggers includes the change of the current cell, so an editor opens just by moving
    // onto a cell that can be edited; CountEditDelegate exists because of this.
    grid.setEditTriggers(modify ? QAbstractItemView::AllEditTriggers
                                : QAbstractItemView::NoEditTriggers);
    ShowStatusText(modify ? u"修改       可修改实存数量"_s : u"浏览"_s);
}

// Without a current cell its row is -1, which becomes row 0; otherwise the row is kept. With no
// lines the grid only gets the focus.
void FocusCountColumn(WzDataGrid &grid, const CountLineModel &lines)
{
    grid.setFocus();
    if (lines.lineCount() > 0)
        grid.setCurrentIndex(grid.gridModel()->index(
            std::max(0, grid.currentIndex().row()),
            grid.logicalColumn(FindGridColumn(grid, u"SWS000"_s))));
}

// The id travels as item data behind the trimmed number. The list is cleared before the query, so
// a DbError leaves it empty; ending the transaction is up to the caller.
void FillOpenSheets(SqlSession &db, qint64 storeroom, QComboBox &list)
{
    // Neither the refill nor the choice of the first entry sends a change signal, so the caller
    // has to load the chosen sheet itself.
    const QSignalBlocker quiet(&list);
    list.clear();
    // A sheet whose PDLX00 is null counts as type '0' and is listed too.
    QSqlQuery q = db.select(u"select PDID00, PDDH00 from VW_WZ_PD0000"
                            " where PDBZ00 = '0' and PDBMBH = ? and coalesce(PDLX00, '0') = '0'"
                            " order by PDID00"_s,
                            {storeroom});
    while (q.next())
        list.addItem(q.value(1).toString().trimmed(), q.value(0).toLongLong());
    // Index -1 leaves nothing chosen when the storeroom has no open sheet.
    list.setCurrentIndex(list.count() > 0 ? 0 : -1);
}

// The sender may be the grid or any widget inside it, which covers the cell editor. Once the key
// is accepted it is taken even when there is no next line to go to.
bool CountGridEnterKey(QObject *sender, WzDataGrid &grid, PendingEditDelegate &delegate, int &key)
{
    auto *widget = qobject_cast<QWidget *>(sender);
    if (!widget || (widget != &grid && !grid.isAncestorOf(widget)) || !lookupEnterKey(key))
        return false;
    // The typed value is committed first, while the current index still points at the cell it
    // belongs to; the move to the next line comes after.
    delegate.commitPendingEdit();
    grid.setFocus();
    const QModelIndex current = grid.currentIndex();
    // With 5 lines, row 3 moves on to row 4, but row 4 stays where it is because 4 + 1 is not
    // below 5.
    if (current.isValid() && current.row() + 1 < grid.gridModel()->rowCount())
        grid.setCurrentIndex(grid.gridModel()->index(current.row() + 1, current.column()));
    key = 0;
    return true;
}

// Lets AddPlainText create the caption and the label and only adds the frame, so both kinds share
// naming, text format and width.
QLabel *AddHeaderText(QWidget *parent, QHBoxLayout *row, const QString &caption,
                      const QString &name, int minimumWidth)
{
    QLabel *label = AddPlainText(parent, row, caption, name, minimumWidth);
    label->setFrameShape(QFrame::StyledPanel);
    return label;
}

QLabel *AddPlainText(QWidget *parent, QHBoxLayout *row, const QString &caption,
                     const QString &name, int minimumWidth)
{
    row->addWidget(new QLabel(caption, parent));
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    // QLabel by default guesses whether a text is rich text; a name containing tags would then be
    // rendered as markup instead of shown as it is.
    label->setTextFormat(Qt::PlainText); // a category's name from the database among them
    label->setMinimumWidth(minimumWidth);
    row->addWidget(label);
    return label;
}

// The order of addWidget calls fixes the order on screen: tool bar, header, and below them
// whatever the window adds next. The frame holds plain pointers to widgets that Qt's parent tree
// under the window owns.
StocktakeFrame MakeStocktakeFrame(QWidget *window)
{
    StocktakeFrame f;
    f.layout = new QVBoxLayout(window);
    f.layout->setContentsMargins(0, 0, 0, 0);
    f.layout->setSpacing(2);
    f.toolBar = MakeWindowToolBar(window);
    f.layout->addWidget(f.toolBar);
    f.header = new QWidget(window);
    f.header->setObjectName(u"Panel1"_s);
    f.row = new QHBoxLayout(f.header);
    f.row->setContentsMargins(6, 2, 6, 2);
    f.layout->addWidget(f.header);
    return f;
}

QComboBox *AddSheetList(QWidget *parent, QHBoxLayout *row, int minimumWidth)
{
    auto *label = new QLabel(u"盘点单号"_s, parent);
    auto *list = new QComboBox(parent);
    list->setObjectName(u"ECmb_PDDH"_s);
    list->setMinimumWidth(minimumWidth);
    label->setBuddy(list);
    row->addWidget(label);
    row->addWidget(list);
    return list;
}

// Fills the list from sheets already read, with ids and first choice as in FillOpenSheets; here
// too the signals are blocked, so the caller loads the first sheet.
void ShowSheets(QComboBox &list, const QList<QPair<qint64, QString>> &sheets)
{
    const QSignalBlocker quiet(&list);
    list.clear();
    for (const auto &s : sheets)
        list.addItem(s.second, s.first);
    list.setCurrentIndex(list.count() > 0 ? 0 : -1);
}

void AddWindowButton(QToolBar *bar, QWidget *window, StocktakeButton button)
{
    using B = StocktakeButton;
    // The grid is looked up at each click rather than now, so the buttons can be made before
    // AddStocktakeGrid creates it; a click without a grid does nothing.
    const auto grid = [window] { return window->findChild<WzDataGrid *>(u"DBGridEh1"_s); };
    QToolButton *b = nullptr;
    if (button == B::Find) {
        b = MakeToolButton(bar, u"TBtnFind"_s, u"查找(&L)"_s);
        QObject::connect(b, &QToolButton::clicked, window, [grid] {
            if (WzDataGrid *g = grid())
                g->filterByColumn();
        });
    } else if (button == B::Option) {
        b = MakeToolButton(bar, u"TBtnOption"_s, u"选项(&O)"_s);
        // The window's object name is passed to the column chooser, so it has to be set by the
        // time of the click.
        QObject::connect(b, &QToolButton::clicked, window, [window, grid] {
            if (WzDataGrid *g = grid())
                g->chooseColumns(window->objectName());
        });
    } else if (button == B::Exit) {
        b = MakeToolButton(bar, u"TBtnExit"_s, u"退出(&X)"_s);
        QObject::connect(b, &QToolButton::clicked, window, &QWidget::close);
    } else if (button == B::Help) {
        // On a tool bar it is the action returned by addWidget that controls visibility, so the
        // action is hidden, not the button.
        bar->addWidget(MakeToolButton(bar, u"TBtnHelp"_s, u"帮助(&H)"_s))->setVisible(false);
        return;
    }
    // A button kind not handled above leaves b null, and nothing is added.
    if (b)
        bar->addWidget(b);
}

// The object name set here is the one AddWindowButton searches for. The stretch of 1 gives the
// grid the height that tool bar and header do not need.
WzDataGrid *AddStocktakeGrid(QWidget *window, const StocktakeFrame &frame,
                             const QList<WzGridColumn> &columns, QAbstractItemModel *model,
                             bool alternateColours)
{
    auto *grid = new WzDataGrid(window);
    grid->setObjectName(u"DBGridEh1"_s);
    grid->setColumns(columns);
    grid->setSourceModel(model);
    grid->setAlternateRowColours(alternateColours);
    frame.layout->addWidget(grid, 1);
    // The navigator supplies only a row; the current column is kept, or column 0 is used when
    // there is no current cell and its column is -1.
    AddListNavigator(frame.toolBar, grid, [grid](int r) {
        grid->setCurrentIndex(grid->gridModel()->index(r, std::max(0, grid->currentIndex().column())));
    });
    return grid;
}

namespace {

// The count cells' editor opens as the current cell moves onto it, showing what the line
// holds (0 on a line nobody has counted yet). Only what was typed into it is a count:
// leaving the cell, or saving, with the editor as it opened changes nothing.
class CountEditDelegate : public PendingEditDelegate
{
public:
    using PendingEditDelegate::PendingEditDelegate;

    // isModified turns true through the user's typing and is reset by setText, so it tells a typed
    // value from the one the editor opened with. Typing the same figure again therefore counts as
    // input. Editors other than QLineEdit go straight to the base class.
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override
    {
        if (auto *edit = qobject_cast<QLineEdit *>(editor); edit && !edit->isModified())
            return;
        PendingEditDelegate::setModelData(editor, model, index);
    }
};

} // namespace

// Returns the delegate because CountGridEnterKey needs it to commit a pending edit, and hands the
// grid back through the last parameter, which must not be null.
PendingEditDelegate *AddCountGrid(QWidget *window, const StocktakeFrame &frame,
                                  const QList<WzGridColumn> &columns, CountLineModel *lines,
                                  WzDataGrid **grid)
{
    *grid = AddStocktakeGrid(window, frame, columns, lines);
    // setItemDelegate does not take ownership, so the grid is made the delegate's parent to have
    // it deleted along with it.
    auto *delegate = new CountEditDelegate(*grid);
    (*grid)->setItemDelegate(delegate);
    QObject::connect(lines, &CountLineModel::countRefused, window,
                     [](const QString &m) { ShowWarning(m); });
    return delegate;
}

// Delete without Ctrl is not taken: the function returns false and the key keeps its value for the
// ordinary handling.
bool TakeLineKeys(int &key, Qt::KeyboardModifiers shift)
{
    if (key == Qt::Key_Insert || (key == Qt::Key_Delete && (shift & Qt::ControlModifier))) {
        key = 0;
        return true;
    }
    return false;
}

// then runs after the rollback but still inside the try block, so a DbError from it is also
// reported and makes the result false. A transaction that then opens and completes without error
// is not ended here.
bool ReadAndRollBack(const std::function<void()> &read, const std::function<void()> &then)
{
    try {
        read();
        hisDb().rollback();
        if (then)
            then();
    } catch (const DbError &e) {
        hisDb().rollback();
        ShowErrorDialog(u"错误"_s, e);
        return false;
    }
    return true;
}
