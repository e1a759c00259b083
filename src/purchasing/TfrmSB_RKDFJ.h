#pragma once

#include "purchasing/EquipmentDialog.h"
#include "purchasing/EquipmentStockIn.h"

class EquipmentGridEntry;
class EquipmentRowModel;
class QLineEdit;
class QToolButton;
class TInputEditBDE;
class WzDataGrid;

// 入库单附件输入: the accessories of one asset line of an equipment stock-in (the line
// in the hand-off value SbRkDetailId), each with its quantity per unit of the asset.
// They change only while the document is unaudited; a save writes them and the line's
// accessories flag together and closes the dialog.
class TfrmSB_RKDFJ : public EquipmentDialog
{
    Q_OBJECT
public:
    explicit TfrmSB_RKDFJ(QWidget *parent = nullptr);
    ~TfrmSB_RKDFJ() override;

    // The line's asset name, size, model, price and quantity, shown read-only; the
    // quantity is the factor of the accessories' quantities.
    void setLine(const QString &name, const QString &size, const QString &model,
                 const QString &price, const QString &quantity);

    EquipmentEditState editState() const { return m_state; }
    EquipmentRowModel *rows() const { return m_rows; }
    WzDataGrid *grid() const { return DbgEhFJSB; }

    void TBtnAddClick();
    void TBtnDeleteClick();
    void TBtnEditClick();
    void TBtnSaveClick();
    void TBtnCancelClick();
    void TBtnRefreshClick();
    void TBtnExitClick();

protected:
    void FormShow() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;

private:
    void setEditState(EquipmentEditState state);
    // Whether the line's document is unaudited; otherwise the user is told message.
    bool documentOpen(const QString &message);
    bool checkRows();

    QToolButton *TBtnAdd = nullptr;
    QToolButton *TBtnDelete = nullptr;
    QToolButton *TBtnEdit = nullptr;
    QToolButton *TBtnSave = nullptr;
    QToolButton *TBtnCancel = nullptr;
    QToolButton *TBtnRefresh = nullptr;
    QToolButton *TBtnExit = nullptr;
    QLineEdit *EditSBMC = nullptr;
    QLineEdit *EditGG = nullptr;
    QLineEdit *EditXH = nullptr;
    QLineEdit *EditDJ = nullptr;
    QLineEdit *EditSL = nullptr;
    WzDataGrid *DbgEhFJSB = nullptr;
    TInputEditBDE *EditFJMC = nullptr;
    EquipmentRowModel *m_rows = nullptr;
    EquipmentGridEntry *m_entry = nullptr;

    EquipmentEditState m_state = EquipmentEditState::Browse;
    qint64 m_lineId = 0;
    QString m_lineQuantity;
};
