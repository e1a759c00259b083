/*
 * Holds the date range, the two grid pointers and the key handling that its derived windows share.
 * The derived window calls makeDatesHeader to create the pickers and assigns the grids itself.
 * Both must be done before FormShow, which uses the pickers and m_lines without a null test.
 */
#include "documents/DocumentDatesFrame.h"

#include "common/db/ServerClock.h"
#include "common/session/WzParams.h"
#include "components/WzDataGrid.h"
#include "documents/DocumentFlowWidgets.h"

#include <QDateEdit>

using namespace Qt::StringLiterals;

DocumentDatesFrame::DocumentDatesFrame(const QString &name, const QString &caption,
                                       QWidget *parent)
    : TfrmOperateModel(parent)
{
    setObjectName(name);
    setWindowTitle(caption);
}

DocumentDatesFrame::~DocumentDatesFrame() = default;

QWidget *DocumentDatesFrame::makeDatesHeader(const QString &heading, const QString &dateCaption,
                                             bool outDocumentNames)
{
    // The pickers come back through the last two arguments, so they can be renamed only after this
    // call.
    QWidget *header = MakeHeadingDateRow(this, heading, dateCaption, m_start, m_end);
    if (outDocumentNames) {
        m_start->setObjectName(u"StartDate"_s);
        m_end->setObjectName(u"EndDate"_s);
    }
    return header;
}

void DocumentDatesFrame::FormShow()
{
    const WzParameters &params = wzParams();
    ShowServerDay(m_start, m_end);
    ApplySizeColumns(*m_lines, params);
    ApplyExtFieldColumns(*m_lines, params);
}

void DocumentDatesFrame::TBtnExitClick()
{
    close();
}

void DocumentDatesFrame::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    // The base class goes first and may change key, which is passed by reference. A key it has set
    // to 0 is not offered to the lines grid.
    TfrmOperateModel::FormKeyDown(sender, key, shift);
    if (!m_lineGridKeys)
        FocusDateRangeKey(key, shift, m_start, m_end);
    else if (key)
        CorrectionWindowKeys(this, *m_lines, sender, key, shift, m_start, m_end);
}
