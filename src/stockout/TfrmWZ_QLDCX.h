#pragma once

#include "components/UnitQueryModel.h"

#include <memory>

class QDateEdit;
class RequisitionPanes;
class TExpandComboBox;
class WzDataGrid;

// "科室请领单查询": the requisitions the login department asks for or supplies, by
// requisition date and state, with the lines of the current one. Read only.
class TfrmWZ_QLDCX : public TfrmQueryModel
{
    Q_OBJECT
public:
    explicit TfrmWZ_QLDCX(QWidget *parent = nullptr);
    ~TfrmWZ_QLDCX() override;

    WzDataGrid *requisitionGrid() const;
    WzDataGrid *lineGrid() const;
    // The grid 选项 configures: the lines until the requisitions are clicked.
    WzDataGrid *lastGridClicked() const;

    void TBtnLocateClick();
    void BtnRefreshClick();
    void BtnSelectClick();
    void BtnExitClick();

protected:
    void FormShow() override;
    void FormClose() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();

    std::unique_ptr<RequisitionPanes> m_panes;
    QDateEdit *StartDate = nullptr;
    QDateEdit *EndDate = nullptr;
    TExpandComboBox *EcombZT = nullptr;
    // "0" the lines, "1" the requisitions.
    QString m_lastGrid = QStringLiteral("0");
};
