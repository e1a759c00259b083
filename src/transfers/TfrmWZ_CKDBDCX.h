#pragma once

#include "documents/DocumentListFrame.h"
#include "documents/OutDocumentLists.h"
#include "documents/OutDocumentSettings.h"

class QCheckBox;
class QSqlQueryModel;

// "调拨出库查询": line by line, the storeroom's transfers out confirmed in a date range
// (whatever they became since), narrowed by category; prints the current row's
// document and the list. Read only.
class TfrmWZ_CKDBDCX : public DocumentListFrame
{
    Q_OBJECT
public:
    explicit TfrmWZ_CKDBDCX(QWidget *parent = nullptr);
    ~TfrmWZ_CKDBDCX() override;

    QSqlQueryModel *lineModel() const { return m_wholeLines; }
    StockOutQueryFilter currentFilter() const;

    void BtnRefreshClick() override;
    void BtnPrintClick();
    void ToolButton1Click();
    // Distinct document numbers of the rows shown, into the number column's footer.
    void TJCKDHGS();

protected:
    void FormShow() override;

private:
    QCheckBox *ChkCxbz = nullptr;
    QCheckBox *ChkXS0 = nullptr;
    OutDocumentSettings m_settings;
};
