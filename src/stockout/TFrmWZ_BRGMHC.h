#pragma once

#include "components/UnitRootModel.h"
#include "documents/DocumentInputFrame.h"
#include "documents/OutDocumentLineModel.h"
#include "documents/OutDocumentSettings.h"
#include "documents/OutDocumentStore.h"
#include "stockout/PatientRetail.h"
#include "stockout/RetailInput.h"

class QLineEdit;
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

    StockOutEditState editState() const { return m_frame->stateAs<StockOutEditState>(); }
    QString currentDocument() const { return m_frame->docId; }
    qint64 patientId() const { return m_h.patient.patientId; }
    OutDocumentLineModel *lineModel() const { return m_lines; }
    WzDataGrid *grid() const { return DBGridEh1; }
    // "ADD" or "MODIFY"; the confirmation window sets "MODIFY" before a hand-off.
    void setEditModeText(const QString &mode) { m_modeText = mode; }
    // The hand-off fields: the confirmation window fills them, then refreshes.
    QLineEdit *handOffField(int n) const { return n >= 1 && n <= 6 ? m_h.Edit[n - 1] : nullptr; }
    // The patient as the confirmation window shows it, for a hand-off.
    void showHandedPatient(const PatientInfo &patient) { m_h.showPatient(patient); }

    void RbtnMzClick();
    void BitBtn1Click();
    void TBtnAddClick();
    void TBtnEditClick();
    void TBtnDeleteClick();
    void TBtnSaveClick();
    void TBtnSplashClick();
    void TBtnExitClick() { close(); }
    bool ValidateDocument();

protected:
    void FormShow() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    void SetEditMode(StockOutEditState state);
    bool editing() const { return m_frame->editing(); }
    void closeLines() { m_lines->setLines({}); }
    void lookupFailed(const QString &message, const QString &detail);
    void lookupPatientById(qint64 id);
    void EdtKHKeyPress(int key);
    void numberEdited();

    bool DBGridEh1KeyPress(QChar key);
    void gridEnter();
    void lineEnd();
    void openLineLookup(const QString &text);
    void IEdtWZMCExit(int row, bool byEnter);
    void toCell(int row, CkField field) { m_frame->toCell(row, ckFieldName(field)); }
    CkField currentField() const;

    DocumentInputFrame *m_frame = nullptr;
    RetailPatientHeader m_h;

    WzDataGrid *DBGridEh1 = nullptr;
    OutDocumentLineModel *m_lines = nullptr;
    TInputEditBDE *IEdtWZMC = nullptr;

    OutDocumentSettings m_settings;
    QString m_modeText;
};
