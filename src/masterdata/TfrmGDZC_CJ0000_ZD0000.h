#pragma once

#include "components/UnitRootModel.h"
#include "masterdata/VendorDictionary.h"

#include <QList>

class DictionaryGrid;
class DictionaryRowModel;
class QComboBox;
class QLineEdit;
class QToolButton;
class WzDataGrid;

// 供货单位字典表: the vendor dictionary, one vendor at a time in the boxes above a
// read-only list of the valid vendors. The window never writes the table: every
// addition, change and deletion is one call of SP_SB_CJ0000_EDIT00 (CallVendorEdit).
// Its state is the operation flag: "0" browsing, "1" adding, "2" changing, "3" deleting
// (only during the call).
class TfrmGDZC_CJ0000_ZD0000 : public TfrmRootModel
{
    Q_OBJECT
public:
    explicit TfrmGDZC_CJ0000_ZD0000(QWidget *parent = nullptr);

    QSize sizeHint() const override { return {980, 620}; }

    const QString &operationFlag() const { return m_flag; }
    // "0" after a call the procedure accepted, "1" after one it refused.
    const QString &resultFlag() const { return m_result; }
    qint64 currentId() const { return m_id; }
    WzDataGrid *grid() const;
    DictionaryRowModel *rows() const;
    DictionaryGrid *dictionaryGrid() const { return m_grid; }

    QLineEdit *edCJBH00 = nullptr;
    QLineEdit *edCJMC00 = nullptr;
    QComboBox *edGJMC00 = nullptr;
    QLineEdit *edLXRXM0 = nullptr;
    QLineEdit *edLXDH00 = nullptr;
    QLineEdit *edKHYH00 = nullptr;
    QLineEdit *edYHZH00 = nullptr;
    QLineEdit *edLXDZ00 = nullptr;
    QLineEdit *edSZDQMC = nullptr;
    QLineEdit *edPYBM00 = nullptr;
    QLineEdit *edWBBM00 = nullptr;

    QToolButton *btnAdd = nullptr;
    QToolButton *BtnSave = nullptr;
    QToolButton *btnDel = nullptr;
    QToolButton *btnEdit = nullptr;
    QToolButton *SpeedButton5 = nullptr;
    QToolButton *BtnCancel = nullptr;

    void btnAddClick();
    void btnSaveClick();
    void btnDelClick();
    void btnEditClick();
    void BtnCancelClick();
    void exitClick();
    void SaveVendor();
    void ReloadVendors();
    // The current row into the boxes, which become read-only; the flag "0".
    void DataSource1DataChange();
    // The grid gets the focus while an addition or change is in progress.
    void DBGridEh1Enter();

protected:
    void FormShow() override;
    void FormClose() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    QList<QWidget *> boxes() const;
    void setBoxesEditable(bool editable);
    VendorValues boxValues() const;
    void refreshInitials();
    void toRow(int row);
    int rowOfId(qint64 id) const;

    DictionaryGrid *m_grid = nullptr;
    QString m_flag = QStringLiteral("0");
    QString m_result = QStringLiteral("0");
    qint64 m_id = 0;
};
