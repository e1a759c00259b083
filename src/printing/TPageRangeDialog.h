#pragma once

#include "printing/PrintRange.h"

#include <QDialog>

class QLineEdit;
class QRadioButton;

// "指定打印页码范围": all pages, the current page or a typed range such as "5-12".
class TPageRangeDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TPageRangeDialog(QWidget *parent = nullptr);

    QRadioButton *RbAll;
    QRadioButton *RbCurrent;
    QRadioButton *RbRange;
    QLineEdit *EdtRange;

    // The pages chosen, for a preview on page current of count.
    PageRange chosenRange(int current, int count) const;
};

// Asks the range modally; false when the user cancelled.
bool AskPageRange(QWidget *parent, int current, int count, PageRange *range);
