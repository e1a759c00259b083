#pragma once

#include "components/GridColumn.h"
#include "components/UnitOperateModel.h"
#include "stocktake/StocktakePrints.h"
#include "stocktake/StocktakeWindowParts.h"

class QLineEdit;
class QSqlQueryModel;
class WzDataGrid;

// What the sheet audit windows share: the tool bar 确认, 查找, 刷新, 选项, 打印, 退出, a
// header row that ends in the remark, the stored lines of the sheet shown below it
// (read-only), the P&L table of that sheet behind 打印 and offered after 确认, and the
// keys Ins and Ctrl+Del taken in the grid. The window finds its sheet and confirms it.
class StocktakeAuditFrame : public TfrmOperateModel
{
    Q_OBJECT
public:
    ~StocktakeAuditFrame() override;

    WzDataGrid *grid() const { return DBGridEh1; }
    QLineEdit *remarkEdit() const { return m_remark; }

    virtual void TBtnConfirmClick() = 0;
    virtual void TBtnRefreshClick() = 0;
    // The P&L table of the sheet shown; nothing without one.
    void TBtnPrintClick();

protected:
    StocktakeAuditFrame(const QString &name, const QString &caption, QWidget *parent);

    // The tool bar (with a hidden 帮助(&H) when withHelp) over the header row, empty for
    // the window to fill.
    StocktakeFrame makeAuditFrame(bool withHelp);
    // 备注 (its edit named remarkName) at the end of the header row, the lines below.
    void addRemarkAndLines(const StocktakeFrame &frame, const QString &remarkName,
                           const QList<WzGridColumn> &columns, bool alternateColours = true);
    // No sheet shown: its id, date, number and category emptied.
    void forgetSheet();
    // The stored lines of the sheet shown (none without one) in the order given, the
    // grid's filter off. Throws DbError.
    void readLines(const QString &orderBy);
    // After a confirmation: offers the P&L table of the sheet, then empties the remark.
    void offerProfitLoss();

    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;

    WzDataGrid *DBGridEh1 = nullptr;
    QSqlQueryModel *m_lines = nullptr;
    QLineEdit *m_remark = nullptr;
    qint64 m_sheet = 0;
    QString m_sheetDate; // "YYYY.MM.DD"
    QString m_sheetNumber;
    QString m_category; // what the P&L table names as the sheet's category
    // The P&L table in the site's form; otherwise in the default one.
    bool m_siteProfitLossForm = true;

private:
    void printProfitLoss();
};
