#pragma once

#include <QDialog>

class QDateEdit;
class QLineEdit;
class QPushButton;
class TExpandComboBox;

// "病区清理自动提取": asks for the new cut-off and the storeroom of an automatic
// requisition extraction. It only collects the values; C_QLDTQExecute does the rest.
class TfrmWZ_TQXZ : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmWZ_TQXZ(QWidget *parent = nullptr);
    ~TfrmWZ_TQXZ() override;

    QLineEdit *EditQSRQ = nullptr; // start: the last cut-off, "YYYY.MM.DD"
    QDateEdit *DateJZRQ = nullptr; // the new cut-off
    TExpandComboBox *ECmb_QLCK = nullptr; // the storeroom asked
    QPushButton *BtnConfirm = nullptr;
    QPushButton *BtnCancel = nullptr;
};

// The main window's action "请领单提取" (C_QLDTQ): the login department's last cut-off
// from WZ_KSLYQK, the dialog, and when the new cut-off lies after the last one the
// extraction (SP_WZ_QLZDCL) in a transaction of its own. Every refusal and error is
// shown to the user.
void C_QLDTQExecute();
