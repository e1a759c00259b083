#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class TExpandComboBox;
class TUserMaskEdit;

// The options window ("选项"): the logged-in user's own settings (input method,
// lookup search field, match mode and row count, the document switches). Confirming
// takes them into the running session at once and stores them for the user.
class TfrmOptions : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmOptions(QWidget *parent = nullptr);
    ~TfrmOptions() override;

    QComboBox *CmbInputMethod() const { return m_cmbInputMethod; }
    TExpandComboBox *CmbInputHint() const { return m_cmbInputHint; }
    QComboBox *CmbPPFX() const { return m_cmbPPFX; }
    TUserMaskEdit *EditRecNum() const { return m_editRecNum; }
    QCheckBox *CkBoxSure() const { return m_ckBoxSure; }
    QCheckBox *CkBoxColor() const { return m_ckBoxColor; }
    QCheckBox *CkBoxQLD() const { return m_ckBoxQLD; }
    QCheckBox *CkBoxSH() const { return m_ckBoxSH; }
    QCheckBox *CkBoxPrint() const { return m_ckBoxPrint; }

    void FormShow();
    void BtnConfirmClick();
    void BtnCancelClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void stepRecNum(int step);

    QComboBox *m_cmbInputMethod = nullptr;
    TExpandComboBox *m_cmbInputHint = nullptr;
    QComboBox *m_cmbPPFX = nullptr;
    TUserMaskEdit *m_editRecNum = nullptr;
    QCheckBox *m_ckBoxSure = nullptr;
    QCheckBox *m_ckBoxColor = nullptr;
    QCheckBox *m_ckBoxQLD = nullptr;
    QCheckBox *m_ckBoxSH = nullptr;
    QCheckBox *m_ckBoxPrint = nullptr;
};

// Shows the options window modally through the presenter and frees it.
void ShowOptions();
