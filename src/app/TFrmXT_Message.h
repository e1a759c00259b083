#pragma once

#include <QDialog>

class QCheckBox;
class QColor;
class QDateEdit;
class QTextEdit;
class TExpandComboBox;

// The notices window ("系统消息提示"): the valid (or expired) notices of the subsystem
// for the login department, by publishing department and publishing date.
class TFrmXT_Message : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmXT_Message(QWidget *parent = nullptr);
    ~TFrmXT_Message() override;

    TExpandComboBox *ComKS() const { return m_comKS; }
    QCheckBox *ckbQYFBRQ() const { return m_ckbQYFBRQ; }
    QDateEdit *StartDate() const { return m_startDate; }
    QDateEdit *EndDate() const { return m_endDate; }
    QCheckBox *cdSfgq() const { return m_cdSfgq; }
    QTextEdit *RichEdit1() const { return m_richEdit1; }
    // Notices in the view after the last loading.
    int shownCount() const { return m_shown; }

    void FormShow();
    // Fills the view by the filters as they stand.
    void LoadNotices();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void applyViewFont();

    TExpandComboBox *m_comKS = nullptr;
    QCheckBox *m_ckbQYFBRQ = nullptr;
    QDateEdit *m_startDate = nullptr;
    QDateEdit *m_endDate = nullptr;
    QCheckBox *m_cdSfgq = nullptr;
    QTextEdit *m_richEdit1 = nullptr;
    bool m_descending = false;
    bool m_loading = false;
    int m_shown = 0;
};

// Colour names of the notices' dictionary row ("clBlack", "clNavy" ...); black for
// a name that is not known.
QColor noticeColour(const QString &name);
