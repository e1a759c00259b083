#pragma once

#include "components/UnitOperateModel.h"

class QDateEdit;
class WzDataGrid;

// What the correction and modification windows share: a spaced heading over the date
// range of their document list, the list above and the lines of a document below, the
// dates set to today and the lines' size and extra columns by the parameters when the
// window opens, and the keys Alt+1 and Alt+2 (and, where the window wants them, those of
// the lines grid).
class DocumentDatesFrame : public TfrmOperateModel
{
    Q_OBJECT
public:
    ~DocumentDatesFrame() override;

    WzDataGrid *documentGrid() const { return m_list; }
    WzDataGrid *lineGrid() const { return m_lines; }
    QDateEdit *startDate() const { return m_start; }
    QDateEdit *endDate() const { return m_end; }

    void TBtnExitClick();

protected:
    DocumentDatesFrame(const QString &name, const QString &caption, QWidget *parent);

    // The heading and the date range; with outDocumentNames the pickers are named as in
    // the out-document windows (StartDate, EndDate) instead of DateStart and DateEnd.
    QWidget *makeDatesHeader(const QString &heading, const QString &dateCaption,
                             bool outDocumentNames);
    // The keys of the lines grid too (CorrectionWindowKeys), not only Alt+1 and Alt+2.
    void setLineGridKeys(bool on) { m_lineGridKeys = on; }

    void FormShow() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;

    WzDataGrid *m_list = nullptr;
    WzDataGrid *m_lines = nullptr;
    QDateEdit *m_start = nullptr;
    QDateEdit *m_end = nullptr;

private:
    bool m_lineGridKeys = false;
};
