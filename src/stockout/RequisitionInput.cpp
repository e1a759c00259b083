/*
 * Builds the columns and the heading of the requisition input and carries storeroom and date
 * between widgets and values. The combo's texts and its Values list run in parallel, one code for
 * each text: setStorerooms fills both, chosenStoreroom reads the code and show looks a code up.
 * The storerooms must therefore be set before show can select one.
 */
#include "stockout/RequisitionInput.h"

#include "components/ExpandComboBox.h"
#include "components/InputEditBDE.h"
#include "documents/DocumentFlowWidgets.h"
#include "documents/DocumentQueryLists.h"
#include "documents/DocumentTitle.h"
#include "stockout/RequisitionRules.h"
#include "stockout/RequisitionStore.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

QList<WzGridColumn> RequisitionInputColumns()
{
    QList<WzGridColumn> columns {
        WithFooter(ReadOnlyColumn(u"WZMC00"_s, u"消耗品名称"_s, 220), FooterKind::Text,
                   u"合  计"_s),
        WzGridColumn {u"GGXH00"_s, u"规格+型号"_s, 200},
        WithFooter(ReadOnlyColumn(u"WZGG00"_s, u"规格"_s, 140), FooterKind::Count),
        ReadOnlyColumn(u"WZXH00"_s, u"型号"_s, 80),
        ReadOnlyColumn(u"WZSXMC"_s, u"类别"_s, 80),
        WzGridColumn {u"WZSL00"_s, u"请领数量"_s, 70, true, Qt::AlignRight | Qt::AlignVCenter},
        ReadOnlyColumn(u"WZDW00"_s, u"单位"_s, 50),
        WzGridColumn {u"WZDJ00"_s, u"单价"_s, 70, true, Qt::AlignRight | Qt::AlignVCenter},
    };
    return columns << ExtFieldColumns();
}

RequisitionInputHeader MakeRequisitionInputHeader(QWidget *window, QVBoxLayout *layout)
{
    RequisitionInputHeader w;
    layout->addWidget(MakeDocumentTitle(window, u"科 室 请 领 单"_s));
    auto *header = new QWidget(window);
    header->setObjectName(u"PnlHeader"_s);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(6, 2, 6, 2);
    row->addWidget(new QLabel(u"请领仓库"_s, header));
    w.EcombQLCK = new TExpandComboBox(header);
    w.EcombQLCK->setObjectName(u"EcombQLCK"_s);
    w.EcombQLCK->setMinimumWidth(160);
    row->addWidget(w.EcombQLCK);
    row->addSpacing(20);
    row->addWidget(new QLabel(u"请领日期"_s, header));
    w.DTQLRQ = MakeDatePicker(header, u"DTQLRQ"_s);
    // Display only for the user; the date is set by code through showDate.
    w.DTQLRQ->setEnabled(false);
    row->addWidget(w.DTQLRQ);
    w.EditDATE = new QLineEdit(header);
    w.EditDATE->setObjectName(u"EditDATE"_s);
    w.EditDATE->hide();
    w.EditCKBMBH = new QLineEdit(header);
    w.EditCKBMBH->setObjectName(u"EditCKBMBH"_s);
    // The hidden edits are in no layout; the header widget is their parent and deletes them.
    w.EditCKBMBH->hide();
    // A storeroom lookup that the window keeps but never shows.
    w.IEdtQLCK = new TInputEditBDE(header);
    w.IEdtQLCK->setObjectName(u"IEdtQLCK"_s);
    w.IEdtQLCK->setDataBaseName(u"HIS_DB"_s);
    w.IEdtQLCK->QueryOption().TableName = u"VW_WZ_KCKS00"_s;
    w.IEdtQLCK->hide();
    row->addStretch(1);
    layout->addWidget(header);
    return w;
}

void RequisitionInputHeader::setStorerooms(const QList<ComboEntry> &storerooms)
{
    EcombQLCK->clear();
    // Both lists are emptied and refilled together, because show uses a position in Values as the
    // combo's index.
    EcombQLCK->Values().clear();
    for (const ComboEntry &e : storerooms) {
        EcombQLCK->addItem(e.text);
        EcombQLCK->Values() << e.value;
    }
    // QComboBox selects the first item added to an empty list, so the choice is taken back here.
    EcombQLCK->setCurrentIndex(-1);
}

qint64 RequisitionInputHeader::chosenStoreroom() const
{
    // Blank text counts as no choice even when an entry is current.
    if (EcombQLCK->currentIndex() < 0 || EcombQLCK->currentText().trimmed().isEmpty())
        return 0;
    return EcombQLCK->currentValue().toLongLong();
}

void RequisitionInputHeader::showDate(const QDate &date)
{
    EditDATE->setText(date.toString(u"yyyy.MM.dd"_s));
    DTQLRQ->setDate(date);
}

void RequisitionInputHeader::show(const RequisitionHeader &header)
{
    EditCKBMBH->setText(header.storeroom);
    IEdtQLCK->setText(header.storeroomName);
    // Text that is not a date in this form gives an invalid QDate, whose text is empty.
    showDate(QDate::fromString(header.date, u"yyyyMMdd"_s));
    // A code missing from the list gives index -1, so nothing is chosen and chosenStoreroom
    // returns 0, while EditCKBMBH still holds the stored code.
    EcombQLCK->setCurrentIndex(int(EcombQLCK->Values().indexOf(header.storeroom)));
}
