#pragma once

#include "components/InputControlRules.h"

#include <QLineEdit>

// The edit of the print-template parameter inputs: a text, numeric, float or money
// value with a precision, shown with leading zeros (numeric) or without trailing
// decimal zeros (float, money), optionally switching between a code while editing and
// a name after leaving. The dictionary settings are held for the parameter dialog.
class TVXAdvEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TVXAdvEdit(QWidget *parent = nullptr);

    TAdvEditType EditType = etString;
    int Precision = 0;

    QString Bm;
    QString Mc;
    bool AutoBmMc = false;
    bool AutoSaveBm = false;
    QString TableName;
    QString TableField;
    QString TableBmField;
    bool AutoSaveToDb = false;
    bool ClearXsZero = true;
    int FixLength = 3;
    bool EnterToTab = false;
    bool ZeroToEmpty = true;

    // The value as a number (0 for an empty or non-numeric text).
    double FloatValue() const;
    void setFloatValue(double value);

protected:
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;

private:
    bool isDecimal() const { return EditType == etFloat || EditType == etMoney; }
};
