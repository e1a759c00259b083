#pragma once

#include <QDialog>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QWidget;

// The filter's dialog "查询条件": a text to search for in a text column, or the two ends
// of a range of numbers or dates. It hands back the low and high texts; the low text
// "giveupFlag" means the user gave up.
class TFrmLookFor_GridEh : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmLookFor_GridEh(QWidget *parent = nullptr);

    // The starting texts, the field, the column's caption and the filter's type name
    // ("string", "int", "float", "date", ...).
    void setup(const QString &low, const QString &high, const QString &fieldName,
               const QString &caption, const QString &typeName);
    const QString &low() const { return m_low; }
    const QString &high() const { return m_high; }

    void BtnOkClick();
    void BtnCancelClick();

    QWidget *PnlString;
    QLabel *Lblstring;
    QLineEdit *EdtString;
    QWidget *PnlNotString;
    QLabel *LblNotString;
    QLineEdit *EdtNotString1;
    QLineEdit *EdtNotString2;
    QDateEdit *DtPck1;
    QDateEdit *DtPck2;
    QPushButton *BtnOK;
    QPushButton *BtnCancel;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QStackedWidget *m_panels;
    QString m_low;
    QString m_high;
    QString m_fieldName;
    QString m_typeName;
};
