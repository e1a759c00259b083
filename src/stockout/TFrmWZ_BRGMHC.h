#pragma once

#include "components/UnitRootModel.h"
#include "stockout/PatientRetail.h"
#include "documents/OutDocumentSettings.h"
#include "documents/OutDocumentStore.h"

class QLineEdit;
class QRadioButton;
class QToolBar;
class QToolButton;
class OutDocumentGridDelegate;
class OutDocumentLineModel;
class TInputEditBDE;
class WzDataGrid;

// 库存物资耗材零售: sells consumables of the login storeroom to one outpatient, found by
// registration number, IC card or magnetic card. A sale is saved as an entered
// stock-out to 物资零售科 with the patient's charge order; it is charged and posted by
// the retail confirmation (TfrmWZ_BRLSQR). Several may be open at once, each with its
// own patient and document. The rules live in PatientRetail.
class TFrmWZ_BRGMHC : public TfrmRootModel
{
    Q_OBJECT
public:
    explicit TFrmWZ_BRGMHC(QWidget *parent = nullptr);
    ~TFrmWZ_BRGMHC() override;

    StockOutEditState editState() const { return m_editState; }
    QString currentDocument() const { return m_docId; }
    qint64 patientId() const { return m_patient.patientId; }
    OutDocumentLineModel *lineModel() const { return m_lines; }
    WzDataGrid *grid() const { return DBGridEh1; }
    // "ADD" or "MODIFY"; the confirmation window sets "MODIFY" before a hand-off.
    void setEditModeText(const QString &mode) { m_modeText = mode; }
    // The hand-off fields: the confirmation window fills them, then refreshes.
    QLineEdit *handOffField(int n) const;
    // The patient as the confirmation window shows it, for a hand-off.
    void showHandedPatient(const PatientInfo &patient);

    void RbtnMzClick();
    void BitBtn1Click();
    void TBtnAddClick();
    void TBtnEditClick();
    void TBtnDeleteClick();
    void TBtnSaveClick();
    void TBtnSplashClick();
    void TBtnExitClick();
    bool ValidateDocument();

protected:
    void FormShow() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    void SetEditMode(StockOutEditState state);
    bool editing() const { return m_editState != StockOutEditState::Browse; }
    void clearPatient();
    void closeLines();
    void ShowPatientInfo(const PatientInfo &patient);
    void lookupFailed(const QString &message, const QString &detail);
    void lookupPatientById(qint64 id);
    void EdtKHKeyPress(int key);
    bool birthDateLeft();
    void numberEdited();

    bool DBGridEh1KeyPress(QChar key);
    void gridEnter();
    void lineEnd();
    void openLineLookup(const QString &text);
    void IEdtWZMCExit(bool byEnter);
    void toCell(int row, CkField field);
    int currentRow() const;
    CkField currentField() const;

    QToolBar *m_toolBar = nullptr;
    QToolButton *TBtnAdd = nullptr;
    QToolButton *TBtnEdit = nullptr;
    QToolButton *TBtnDelete = nullptr;
    QToolButton *TBtnSave = nullptr;

    QRadioButton *RbtnMz = nullptr;
    QLineEdit *UmEdtZyhghh = nullptr;
    QLineEdit *EdtKH = nullptr;
    QToolButton *BitBtn1 = nullptr;
    QLineEdit *EdtXM = nullptr;
    QLineEdit *EdtXB = nullptr;
    QLineEdit *UMEdtCsrq = nullptr;
    QLineEdit *EdtKB = nullptr;
    QLineEdit *EdtFB = nullptr;
    QLineEdit *EdtZHLB = nullptr;
    QLineEdit *EdtKYJE = nullptr;
    QLineEdit *UMEdtRKDH = nullptr;
    QLineEdit *Edit[6] = {};

    WzDataGrid *DBGridEh1 = nullptr;
    OutDocumentLineModel *m_lines = nullptr;
    OutDocumentGridDelegate *m_delegate = nullptr;
    TInputEditBDE *IEdtWZMC = nullptr;

    OutDocumentSettings m_settings;
    StockOutEditState m_editState = StockOutEditState::Browse;
    PatientInfo m_patient;
    QString m_docId;
    QString m_modeText;
    bool m_settingNumber = false;
    bool m_checkingBirthDate = false;
    int m_lookupRow = -1;
    OutDocumentLine m_lineBeforeLookup;
    bool m_leavingLookup = false;
};
