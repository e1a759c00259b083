#pragma once

#include <QDateEdit>

// The date picker of the print-template parameter inputs: a date typed as
// year-month-day, and a drop-down calendar whose weeks run from Monday ("一") to
// Sunday ("日").
class TVXAdvDatePicker : public QDateEdit
{
    Q_OBJECT
public:
    explicit TVXAdvDatePicker(QWidget *parent = nullptr);
};
