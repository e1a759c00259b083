#pragma once

#include "components/UnitQueryModel.h"
#include "documents/InDocumentQuerySql.h"

class QButtonGroup;
class QDateEdit;
class QSqlQueryModel;
class QToolButton;
class TExpandComboBox;
class WzDataGrid;

// "库存物资入库明细查询": the journal of stock-in lines received by the login storeroom,
// by confirmation or audit date, with category and supplier filters. Read only; the
// list stays empty until the user refreshes it.
class TfrmWZ_WZRKMX : public TfrmQueryModel
{
    Q_OBJECT
public:
    // Fills the filter combos from the dictionaries; DbError when they cannot be read.
    explicit TfrmWZ_WZRKMX(QWidget *parent = nullptr);
    ~TfrmWZ_WZRKMX() override;

    // The filter as the controls stand.
    StockInJournalFilter currentFilter() const;

    WzDataGrid *grid() const { return m_grid; }

    void TBtnRefreshClick();
    void TBtnLocateClick();
    void BtnSelectClick();
    void BtnPrintClick();
    void BtnExitClick();

private:
    void buildControls();
    void fillSecondLevel();

    QDateEdit *m_startDate = nullptr;
    QDateEdit *m_endDate = nullptr;
    QButtonGroup *m_dateKind = nullptr;
    TExpandComboBox *m_level1 = nullptr;
    TExpandComboBox *m_level2 = nullptr;
    TExpandComboBox *m_supplier = nullptr;
    QToolButton *m_print = nullptr;
    WzDataGrid *m_grid = nullptr;
    QSqlQueryModel *m_lines = nullptr;
};
