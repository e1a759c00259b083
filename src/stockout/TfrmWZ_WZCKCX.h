#pragma once

#include "documents/DocumentListFrame.h"
#include "documents/OutDocumentLists.h"
#include "documents/OutDocumentSettings.h"

class QCheckBox;
class PagedQueryModel;
class QToolButton;
class TExpandComboBox;

// "消耗品出库查询": line by line, the storeroom's out-documents confirmed in a date range
// (whatever they became since), narrowed by category and type; prints the list, the
// current row's document and the return approval. Read only.
class TfrmWZ_WZCKCX : public DocumentListFrame
{
    Q_OBJECT
public:
    explicit TfrmWZ_WZCKCX(QWidget *parent = nullptr);
    ~TfrmWZ_WZCKCX() override;

    PagedQueryModel *lineModel() const { return m_pagedLines; }
    // The filter as the controls stand (the category prefix read from the dictionaries).
    StockOutQueryFilter currentFilter() const;

    void BtnRefreshClick() override;
    void BtnSPDYClick();
    void BtnPrintClick();
    void ToolButton1Click();
    // Distinct document numbers of the rows shown, into the number column's footer
    // (once every line of the list is read).
    void TJCKDHGS();

protected:
    void FormShow() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;

private:
    void DS_WZKCXXDataChange();

    TExpandComboBox *ECmbRKLX = nullptr;
    QCheckBox *ChkCxbz = nullptr;
    QCheckBox *ChkXS0 = nullptr;
    QToolButton *BtnSPDY = nullptr;
    OutDocumentSettings m_settings;
};
