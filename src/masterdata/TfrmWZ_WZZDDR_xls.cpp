/*
 * Takes an Excel sheet through a staging area in the database into the product dictionary. Import
 * reads the file, stores its rows under m_owner and reloads the grid from there; the grid edits
 * the model's copy, and saving writes the edits back to staging, validates all rows and then
 * creates the materials. Each database write runs in its own transaction, committed only once the
 * step has gone through. Closing the window empties the owner's staging rows.
 */
#include "masterdata/TfrmWZ_WZZDDR_xls.h"

#include "common/messages/Messages.h"
#include "common/messages/Presenter.h"
#include "common/session/Session.h"
#include "common/db/SqlHelpers.h"
#include "common/db/UnitDB.h"
#include "components/GridRoutines.h"
#include "components/ToolButton.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "masterdata/ImportStagingModel.h"
#include "masterdata/MasterDataWidgets.h"
#include "masterdata/MaterialGridDelegate.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QList<WzGridColumn> stagingColumns()
{
    // Design widths in the order of the columns.
    static const int widths[kImportFieldCount] = {64, 64, 200, 140, 110, 64, 64, 70, 70, 50};
    QList<WzGridColumn> columns;
    for (const ImportColumn &c : importColumns()) {
        WzGridColumn column;
        column.fieldName = c.field;
        column.caption = c.caption;
        // The number of columns built so far is the index of the current one: 0 gives 64 for the
        // first column, 2 gives 200 for the third.
        column.width = widths[columns.size()];
        if (c.number())
            column.alignment = Qt::AlignRight | Qt::AlignVCenter;
        columns << column;
    }
    // Indexing by the enum works only while the ImportField values run in the same order as
    // importColumns().
    columns[int(ImportField::WZMC00)].footerKind = FooterKind::Count;
    return columns;
}

} // namespace

TfrmWZ_WZZDDR_xls::TfrmWZ_WZZDDR_xls(QWidget *parent)
    : TfrmOperateModel(parent), m_owner(sessionImportOwner())
{
    setObjectName(u"frmWZ_WZZDDR_xls"_s);
    setWindowTitle(u"消耗品品名字典导入"_s);
    m_rows = new ImportStagingModel(this);
    m_rows->setEditable(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    QFrame *bar = MakeToolBarFrame(this);
    auto button = [&](const QString &name, const QString &caption,
                      void (TfrmWZ_WZZDDR_xls::*handler)()) {
        connect(AddToolBarButton(bar, name, caption), &QToolButton::clicked, this, handler);
    };
    button(u"TBtnImport"_s, u"导入(&I)"_s, &TfrmWZ_WZZDDR_xls::TBtnImportClick);
    button(u"TBtnSave"_s, u"保存(&S)"_s, &TfrmWZ_WZZDDR_xls::TBtnSaveClick);
    button(u"TBtnClear"_s, u"清空(&C)"_s, &TfrmWZ_WZZDDR_xls::TBtnClearClick);
    button(u"TBtnFind"_s, u"查找(&L)"_s, &TfrmWZ_WZZDDR_xls::TBtnFindClick);
    button(u"TBtnRefresh"_s, u"刷新(&R)"_s, &TfrmWZ_WZZDDR_xls::TBtnRefreshClick);
    button(u"TBtnExit"_s, u"退出(&X)"_s, &TfrmWZ_WZZDDR_xls::TBtnExitClick);
    layout->addWidget(bar);

    auto *pathBar = new QWidget(this);
    auto *row = new QHBoxLayout(pathBar);
    row->setContentsMargins(6, 4, 6, 2);
    addCaption(pathBar, row, u"路径："_s);
    LblPath = addCaption(pathBar, row, QString());
    LblPath->setObjectName(u"LblPath"_s);
    LblPath->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addStretch(1);
    layout->addWidget(pathBar);
    auto *hint = new QLabel(u"提示：导入保存之前，物品的二级类别编号要维护正确！"_s, this);
    hint->setObjectName(u"LblHint"_s);
    hint->setContentsMargins(6, 0, 6, 4);
    hint->setStyleSheet(u"color: #C00000;"_s);
    layout->addWidget(hint);

    DBGridEh1 = new WzDataGrid(this);
    DBGridEh1->setObjectName(u"DBGridEh1"_s);
    DBGridEh1->setSourceModel(m_rows);
    m_delegate = new MaterialGridDelegate(DBGridEh1);
    DBGridEh1->setItemDelegate(m_delegate);
    DBGridEh1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                               | QAbstractItemView::EditKeyPressed);
    DBGridEh1->setColumns(stagingColumns());
    layout->addWidget(DBGridEh1, 1);

    // The model only signals that it refused an edit; showing the message is left to the window.
    connect(m_rows, &ImportStagingModel::editRefused, this,
            [](const QString &message) { ShowWarning(message); });
}

TfrmWZ_WZZDDR_xls::~TfrmWZ_WZZDDR_xls() = default;

QString TfrmWZ_WZZDDR_xls::pathText() const
{
    return LblPath->text();
}

void TfrmWZ_WZZDDR_xls::FormShow()
{
    // Rows still staged for this owner appear at once. The owner must be set by now, since the
    // load uses it.
    TBtnRefreshClick();
}

void TfrmWZ_WZZDDR_xls::TBtnRefreshClick()
{
    try {
        m_rows->setRows(loadStagingRows(hisDb(), m_owner));
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
    }
    DBGridEh1->clearFilter();
}

void TfrmWZ_WZZDDR_xls::TBtnImportClick()
{
    const QString path
        = presenter().openFileName(u"打开"_s, importFolder(), u"Doc files (*.xls *.xlsx)"_s);
    // A cancelled dialog ends here, with the path label and the staged rows unchanged.
    if (path.isEmpty())
        return;
    LblPath->setText(QDir::toNativeSeparators(path));
    // The sheet is read before anything staged goes: a file that cannot be read
    // leaves the staged rows as they were.
    QString error;
    const QList<ImportRow> sheetRows = readImportSheet(path, &error);
    if (!error.isEmpty()) {
        ShowWarning(error);
        return;
    }
    SqlSession &db = hisDb();
    try {
        Transaction t(db);
        // If this throws, commit() is skipped and the handler returns before the reload, so the
        // grid keeps showing what it had.
        stageImportRows(db, m_owner, sheetRows);
        t.commit();
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, u"数据出错,无法导入临时表.*"_s, e.serverTextOrMessage());
        return;
    }
    // The grid is filled from the database, not from sheetRows, so it shows the rows as they were
    // staged.
    TBtnRefreshClick();
    ShowInfo(u"导入临时表成功,请再进行保存操作!!"_s);
}

void TfrmWZ_WZZDDR_xls::focusCell(int row, ImportField field)
{
    // Callers pass a row of the model; the grid may show it at another position or, under a
    // filter, not at all. In that case, or if the column isn't found, only the focus moves to the
    // grid.
    const int shown = DBGridEh1->gridModel()->rowOfSourceRow(row);
    const int position = FindGridColumn(*DBGridEh1, importColumn(field).field);
    DBGridEh1->setFocus();
    if (shown < 0 || position < 0)
        return;
    DBGridEh1->setCurrentIndex(
        DBGridEh1->gridModel()->index(shown, DBGridEh1->logicalColumn(position)));
}

void TfrmWZ_WZZDDR_xls::TBtnSaveClick()
{
    // Text still in an open cell editor has to reach the model first, or editedRows() would miss
    // it.
    m_delegate->commitPendingEdit();
    if (m_rows->lineCount() == 0)
        return;
    // Every staged row is checked and saved, also those a filter hides.
    DBGridEh1->clearFilter();
    SqlSession &db = hisDb();
    try {
        // The corrections get a transaction of their own, ahead of validation. When a row is then
        // rejected, they are already stored and the user goes on from there.
        Transaction t(db);
        for (const ImportRow &row : m_rows->editedRows())
            updateStagingRow(db, m_owner, row);
        t.commit();
        // Comes after the commit, so that a failed update leaves the rows marked as edited and the
        // next save writes them again.
        m_rows->markSaved();
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, u"数据修改出错.*"_s, e.serverTextOrMessage());
        // The exception doesn't say which row failed, so the cursor goes to the first one.
        focusCell(0, ImportField::YJFLBH);
        return;
    }
    const QList<ImportRow> rows = m_rows->rows();
    try {
        // Validation stops the save at the failure it reports: the message is shown, the cursor is
        // put on the offending cell and no material is written.
        if (const auto failure = ValidateImportRows(db, rows)) {
            ShowWarning(failure->message);
            focusCell(failure->row, failure->field);
            return;
        }
        Transaction t(db);
        // All rows share this transaction, so an error in one of them keeps the others from being
        // stored too.
        saveImportRows(db, m_owner, rows, session().DeptId);
        t.commit();
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, u"数据修改出错.*"_s, e.serverTextOrMessage());
        focusCell(0, ImportField::YJFLBH);
        return;
    }
    ShowInfo(u"导入保存成功！"_s);
    TBtnRefreshClick();
}

void TfrmWZ_WZZDDR_xls::clearStaging()
{
    SqlSession &db = hisDb();
    try {
        Transaction t(db);
        clearStagingRows(db, m_owner);
        t.commit();
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, u"数据出错,无法清楚.*"_s, e.serverTextOrMessage());
    }
}

void TfrmWZ_WZZDDR_xls::TBtnClearClick()
{
    clearStaging();
    // Reloading also after a failed clear makes the grid show what is really still staged.
    TBtnRefreshClick();
}

void TfrmWZ_WZZDDR_xls::TBtnFindClick()
{
    DBGridEh1->filterByColumn();
}

void TfrmWZ_WZZDDR_xls::TBtnExitClick()
{
    close();
}

void TfrmWZ_WZZDDR_xls::FormClose()
{
    // Ends an open cell edit before the rows behind it are deleted; the base class closes last.
    m_delegate->commitPendingEdit();
    clearStaging();
    TfrmOperateModel::FormClose();
}
