#include "documents/OutDocumentInputWidgets.h"

#include "components/ExpandComboBox.h"
#include "components/InputEditBDE.h"
#include "components/WzDataGrid.h"
#include "documents/DocumentFlowWidgets.h"
#include "documents/OutDocumentGridDelegate.h"
#include "documents/OutDocumentLineModel.h"
#include "documents/OutDocumentRules.h"

#include <QAbstractItemView>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

OutDocumentInputWidgets MakeOutDocumentInputWidgets(QWidget *window, QVBoxLayout *layout,
                                                    const OutDocumentHeaderCaptions &captions,
                                                    const QList<WzGridColumn> &columns,
                                                    OutDocumentLineModel *lines)
{
    OutDocumentInputWidgets w;
    auto *header = new QWidget(window);
    header->setObjectName(u"PnlHeader"_s);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(6, 2, 6, 2);
    row->setSpacing(4);
    const auto label = [&](const QString &text) {
        auto *l = new QLabel(text, header);
        row->addWidget(l);
        return l;
    };
    label(captions.type);
    w.ECmbRKLX = new TExpandComboBox(header);
    w.ECmbRKLX->setObjectName(u"ECmbRKLX"_s);
    w.ECmbRKLX->setMinimumWidth(100);
    row->addWidget(w.ECmbRKLX);
    label(u"(&1)"_s)->setBuddy(w.ECmbRKLX);
    row->addSpacing(8);
    label(captions.receiver);
    w.IEdtSHF = new TInputEditBDE(header);
    w.IEdtSHF->setObjectName(u"IEdtSHF"_s);
    w.IEdtSHF->setDataBaseName(u"HIS_DB"_s);
    w.IEdtSHF->setDispWinWidth(420);
    w.IEdtSHF->setMinimumWidth(200);
    w.IEdtSHF->setMaximumWidth(320);
    w.IEdtSHF->installEventFilter(window);
    row->addWidget(w.IEdtSHF);
    w.EditSHFMC = new QLineEdit(header);
    w.EditSHFMC->setObjectName(u"EditSHFMC"_s);
    w.EditSHFMC->setReadOnly(true);
    w.EditSHFMC->setMinimumWidth(200);
    w.EditSHFMC->setMaximumWidth(320);
    row->addWidget(w.EditSHFMC);
    w.IEdtSHBMBH = new QLineEdit(header);
    w.IEdtSHBMBH->setObjectName(u"IEdtSHBMBH"_s);
    w.IEdtSHBMBH->hide();
    row->addSpacing(8);
    w.LblLYR = label(captions.recipient);
    w.ECmbLYR = new TExpandComboBox(header);
    w.ECmbLYR->setObjectName(u"ECmbLYR"_s);
    w.ECmbLYR->setMinimumWidth(110);
    row->addWidget(w.ECmbLYR);
    w.IEdtLYR = new TInputEditBDE(header);
    w.IEdtLYR->setObjectName(u"IEdtLYR"_s);
    w.IEdtLYR->setDataBaseName(u"HIS_DB"_s);
    w.IEdtLYR->setDispWinWidth(380);
    w.IEdtLYR->setMinimumWidth(110);
    w.IEdtLYR->setQueryOption(RecipientLookupOption());
    w.IEdtLYR->installEventFilter(window);
    row->addWidget(w.IEdtLYR);
    row->addSpacing(8);
    label(u"开单日期"_s);
    w.EditDATE = new QLineEdit(header);
    w.EditDATE->setObjectName(u"EditDATE"_s);
    w.EditDATE->setEnabled(false);
    w.EditDATE->setMaximumWidth(w.EditDATE->fontMetrics().horizontalAdvance(u"0000.00.00"_s) + 16);
    row->addWidget(w.EditDATE);
    w.LblRKDate = label(captions.date);
    w.RKDate = MakeDatePicker(header, u"RKDate"_s);
    row->addWidget(w.RKDate);
    w.LblRKDate->hide();
    w.RKDate->hide();
    w.LblRKDH = label(captions.number);
    w.UMEdtRKDH = new QLineEdit(header);
    w.UMEdtRKDH->setObjectName(u"UMEdtRKDH"_s);
    w.UMEdtRKDH->setReadOnly(true);
    w.UMEdtRKDH->setFocusPolicy(Qt::NoFocus);
    w.UMEdtRKDH->setMinimumWidth(w.UMEdtRKDH->fontMetrics().horizontalAdvance(u"000000000000"_s) + 16);
    w.UMEdtRKDH->setMaximumWidth(w.UMEdtRKDH->minimumWidth() + 20);
    row->addWidget(w.UMEdtRKDH);
    row->addSpacing(8);
    label(u"库存:"_s);
    w.LabKC = new QLabel(header);
    w.LabKC->setObjectName(u"LabKC"_s);
    w.LabKC->setMinimumWidth(60);
    row->addWidget(w.LabKC);
    row->addStretch(1);
    layout->addWidget(header);

    w.gridArea = new QWidget(window);
    w.gridArea->setObjectName(u"PnlGrid"_s);
    auto *gridLayout = new QVBoxLayout(w.gridArea);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    w.DBGridEh1 = new WzDataGrid(w.gridArea);
    w.DBGridEh1->setObjectName(u"DBGridEh1"_s);
    w.DBGridEh1->setColumns(columns);
    w.DBGridEh1->setSourceModel(lines);
    w.DBGridEh1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                                 | QAbstractItemView::EditKeyPressed);
    w.delegate = new OutDocumentGridDelegate(lines, window);
    w.DBGridEh1->setItemDelegate(w.delegate);
    gridLayout->addWidget(w.DBGridEh1);
    layout->addWidget(w.gridArea, 1);
    return w;
}
