#pragma once

#include "stockout/PatientRetail.h"

#include <QList>
#include <QString>

class DocumentInputFrame;
class QLineEdit;
class QRadioButton;
class QToolButton;
class QVBoxLayout;
class QWidget;
struct WzGridColumn;

// The retail input's line columns, the amount in amountFormat.
QList<WzGridColumn> RetailLineColumns(const QString &amountFormat);
// Whether a birth date as typed in its mask is empty.
bool BlankRetailDate(const QString &text);

// The patient part of the retail input under its tool bar: the registration number
// (with 门诊号), the card number and 读卡, the document's number, the patient's name, sex
// and birth date, department, fee category, account and balance; six hidden fields take
// a hand-off. It keeps the patient shown.
struct RetailPatientHeader
{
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

    PatientInfo patient;
    // True while the program itself sets the registration number.
    bool settingNumber = false;
    // True while the warning about a birth date is shown.
    bool checkingBirthDate = false;

    // The patient's fields emptied and no patient kept.
    void clearPatient();
    // A patient found: the fields, the number (set by the program) and 门诊号 checked.
    void showPatient(const PatientInfo &found);
    // Name, sex and birth date may be typed for a patient not found.
    void unlockNames();
    // The registration number emptied by the program, for the patient of a card.
    void clearNumberQuietly();
    // Leaving the birth date: true when it is empty or a date; otherwise the warning and
    // the focus back on it (false). Its own warning taking the focus is not checked.
    bool birthDateLeft();
    // What the patient gives a save: the number shown, the patient, name, sex and birth
    // date (none when empty).
    void fill(RetailSaveInput &input) const;
};

// The outcome of a sale's save: true when saved; otherwise its message is shown and,
// after a failure, the cursor goes to the name of the current line.
bool ShowRetailSaveResult(DocumentInputFrame &frame, const RetailSaveResult &result);

// Built into layout; the window's events of the card number and the birth date come to
// filter.
RetailPatientHeader MakeRetailPatientHeader(QWidget *window, QVBoxLayout *layout, QObject *filter);
