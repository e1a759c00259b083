#pragma once

#include "components/InputControlRules.h"

#include <QLineEdit>

class QDateEdit;

// A masked edit that takes only the characters of its input kinds (UserMaskType):
// digits, signs, decimal points, letters, or a date typed as year-month-day, which a
// double click lets the user pick from a calendar. An empty set takes everything.
class TUserMaskEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TUserMaskEdit(QWidget *parent = nullptr);
    ~TUserMaskEdit() override;

    TUserMaskType UserMaskType() const { return m_type; }
    // Keeps the set normalizeUserMaskType makes of it and sets the edit mask.
    void setUserMaskType(TUserMaskType type);
    // The edit mask as a mask text of its own ("!0000\-00\-00;1;_" for a date, "" without
    // one); the layouts and tests name masks in that form.
    QString EditMask() const { return userMaskEditMask(m_type); }

    // The hidden date picker that holds the date the calendar opens at.
    QDateEdit *datePicker() const { return m_picker; }

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void calendarClosed();

    TUserMaskType m_type;
    QDateEdit *m_picker;
    bool m_calendarOpen = false;
};
