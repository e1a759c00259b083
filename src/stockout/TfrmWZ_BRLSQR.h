#pragma once

#include "components/UnitOperateModel.h"
#include "stockout/PatientRetail.h"
#include "documents/OutDocumentSettings.h"

#include <memory>

class QDateEdit;
class QLineEdit;
class QRadioButton;
class QToolButton;
class DocumentFlowPanes;
class WzDataGrid;
struct OutDocument;

// 病人零售确认: one patient's entered retail documents of the storeroom. 确认 charges
// the patient and posts and audits each selected document in one transaction; 作废
// voids a document with its charge order; 修改 hands a document to a new retail window.
class TfrmWZ_BRLSQR : public TfrmOperateModel
{
    Q_OBJECT
public:
    explicit TfrmWZ_BRLSQR(QWidget *parent = nullptr);
    ~TfrmWZ_BRLSQR() override;

    WzDataGrid *documentGrid() const;
    WzDataGrid *lineGrid() const;
    qint64 patientId() const { return m_patient.patientId; }
    QString chargeText() const;

    void BitBtn1Click();
    void TBtnRefreshClick();
    void TBtnConfirmClick();
    void TBtnDeleteClick();
    void TBtnModifyClick();
    void TBtnExitClick();

protected:
    void FormShow() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void clearPatient();
    void ShowPatientInfo(const PatientInfo &patient);
    OutDocument currentDoc() const;
    // The lines and the charge of the current document; unless always, only when it
    // is another one than shown.
    void showCurrent(bool always);
    void makeRowCurrent(int row);

    std::unique_ptr<DocumentFlowPanes> m_panes;
    QLineEdit *EdtKH = nullptr;
    QToolButton *BitBtn1 = nullptr;
    QRadioButton *RbtnMz = nullptr;
    QLineEdit *UmEdtZyhghh = nullptr;
    QLineEdit *EdtXM = nullptr;
    QLineEdit *EdtXB = nullptr;
    QLineEdit *EdtNL = nullptr;
    QLineEdit *EdtKB = nullptr;
    QLineEdit *EdtFB = nullptr;
    QLineEdit *EdtZHLB = nullptr;
    QLineEdit *EdtKYJE = nullptr;
    QLineEdit *EdtFY = nullptr;
    QDateEdit *DtpKSSJ = nullptr;
    QDateEdit *DtpJSSJ = nullptr;

    OutDocumentSettings m_settings;
    PatientInfo m_patient;
    qint64 m_linesOf = -1;
    bool m_settingNumber = false;
};
