#pragma once

#include "components/UnitOperateModel.h"
#include "purchasing/EquipmentStockIn.h"

class EquipmentGridEntry;
class EquipmentRowModel;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QToolButton;
class TExpandComboBox;
class TInputEditBDE;
class WzDataGrid;

// 入库单输入 of equipment: the window in which an equipment storeroom receives assets
// (SB_RCK000 / SB_RCKMX0), one document at a time, filled by hand or from an open
// equipment purchase order (TfrmSB_CGDDY), each asset line with its accessories
// (TfrmSB_RKDFJ). It shows the user's own unaudited documents; a document audited or
// voided elsewhere can no longer be changed or deleted. The stock-in window's 资产录入
// opens it by its form name. The rules live in EquipmentStockIn; the grid's keys in
// EquipmentGridEntry.
class TfrmSB_RKDSR : public TfrmOperateModel
{
    Q_OBJECT
public:
    explicit TfrmSB_RKDSR(QWidget *parent = nullptr);
    ~TfrmSB_RKDSR() override;

    EquipmentEditState editState() const { return m_state; }
    EquipmentRowModel *lines() const { return m_lines; }
    WzDataGrid *grid() const { return DBgEhZSB; }
    EquipmentGridEntry *entry() const { return m_entry; }
    QString statusText(int panel) const;

    void TBtnLoolupClick();
    void TBtnAddClick();
    void TBtnDeleteClick();
    void TBtnEditClick();
    void TBtnRefreshClick();
    void TBtnSaveClick();
    void TBtnCancelClick();
    void TBtnAnnexClick();
    void TBtnSYDClick();
    void TBtnXYDClick();
    void TBtnExitClick();

protected:
    void FormShow() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;

private:
    void buildLayout();
    void setEditState(EquipmentEditState state);
    void clearHeader();
    void showHeader(const EquipmentHeader &header);
    void stepDocument(int step);
    // The staff id of a person edit: its pick, or the id loaded with the document;
    // nothing when the edit is empty.
    QString personId(const TInputEditBDE *edit, const QString &heldId) const;
    bool lookupAssetPicked(int row);
    bool lookupVendorPicked(int row);
    bool headerComplete();
    // The current document as a number; 0 when there is none.
    qint64 documentId() const;

    // Tool bar
    QToolButton *TBtnLoolup = nullptr;
    QToolButton *TBtnAdd = nullptr;
    QToolButton *TBtnDelete = nullptr;
    QToolButton *TBtnEdit = nullptr;
    QToolButton *TBtnRefresh = nullptr;
    QToolButton *TBtnSave = nullptr;
    QToolButton *TBtnPrint = nullptr;
    QToolButton *TBtnCancel = nullptr;
    QToolButton *TBtnAnnex = nullptr;
    QToolButton *TBtnSYD = nullptr;
    QToolButton *TBtnXYD = nullptr;
    QToolButton *TBtnExit = nullptr;

    // Header
    QDateTimeEdit *DtpDJRQ = nullptr;
    TInputEditBDE *EditCGR = nullptr;
    TInputEditBDE *EditYSR = nullptr;
    TExpandComboBox *CmbCKMC = nullptr;
    TExpandComboBox *CmbRKLX = nullptr;
    TInputEditBDE *EditBGR = nullptr;
    QLineEdit *EditRKDH = nullptr;
    QLineEdit *EditDJZT = nullptr;

    // Lines
    WzDataGrid *DBgEhZSB = nullptr;
    TInputEditBDE *EditZCMC = nullptr;
    TInputEditBDE *EditGHS = nullptr;
    EquipmentRowModel *m_lines = nullptr;
    EquipmentGridEntry *m_entry = nullptr;
    QLabel *m_panels[2] = {nullptr, nullptr};

    EquipmentEditState m_state = EquipmentEditState::Browse;
    // Set by 增加 until the document is shown again: a save inserts the header.
    bool m_newHeader = false;
    // The persons of the document loaded last.
    QString m_heldBuyer;
    QString m_heldReceiver;
    QString m_heldKeeper;
};
