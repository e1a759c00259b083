/*
 * Builds the line columns and the patient header of the retail input, and carries patient data
 * between the header's edits, the kept PatientInfo and a save. MakeRetailPatientHeader has to come
 * first, since the struct's pointers are null until it fills them; the widgets belong to their Qt
 * parents, and the struct only points at them. showPatient and clearPatient change the edits and
 * the kept patient together, and fill later reads from both. ShowRetailSaveResult then turns the
 * save's outcome into a message and a cursor move.
 */
#include "stockout/RetailInput.h"

#include "common/messages/Messages.h"
#include "common/text/HisPublic.h"
#include "components/GridColumn.h"
#include "documents/DocumentInputFrame.h"
#include "documents/OutDocumentLine.h"
#include "documents/OutDocumentRules.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

QList<WzGridColumn> RetailLineColumns(const QString &amountFormat)
{
    QList<WzGridColumn> columns {
        WithFooter(ReadOnlyColumn(u"WZMC00"_s, u"物资名称"_s, 220), FooterKind::Text, u"合计："_s),
        ReadOnlyColumn(u"WZLBMC"_s, u"类别"_s, 80),
        ReadOnlyColumn(u"GJMC00"_s, u"国别"_s, 50),
        ReadOnlyColumn(u"GG0000"_s, u"规格"_s, 140),
        WzGridColumn {u"WZXH00"_s, u"型号"_s, 80},
        ReadOnlyColumn(u"WZDW00"_s, u"单位"_s, 45),
        NumberColumn(u"CRKSL0"_s, u"数量"_s, 70),
        NumberColumn(u"JCS000"_s, u"库存数"_s, 70),
        NumberColumn(u"CKPFJ0"_s, u"单价"_s, 70),
        WithFooter(NumberColumn(u"C_CKJE"_s, u"金额"_s, 80), FooterKind::Sum),
        ReadOnlyColumn(u"PH0000"_s, u"批号"_s, 90),
        YmdColumn(u"SXRQ00"_s, u"失效日期"_s, 85),
        WzGridColumn {u"BZ0000"_s, u"备注"_s, 160},
    };
    // Positions count from zero: 6 is 数量, opened for typing, and 9 is 金额, which takes the caller's
    // format. A column inserted before either of them shifts these indexes.
    columns[6].readOnly = false;
    columns[9].displayFormat = amountFormat;
    return columns;
}

bool BlankRetailDate(const QString &text)
{
    // The mask's dots stay in the edit's text, so an untouched date reads ".." rather than empty.
    // Once dots, underscores and spaces are removed nothing is left of it, while a started
    // "1980.." leaves "1980" and is not blank.
    QString t = text;
    t.remove(u'.').remove(u'_').remove(u' ');
    return t.isEmpty();
}

RetailPatientHeader MakeRetailPatientHeader(QWidget *window, QVBoxLayout *layout, QObject *filter)
{
    RetailPatientHeader w;
    auto *header = new QWidget(window);
    header->setObjectName(u"PnlHeader"_s);
    auto *grid = new QGridLayout(header);
    grid->setContentsMargins(8, 4, 8, 4);
    grid->setHorizontalSpacing(6);
    // A read-only edit also refuses focus, so Tab passes over it. unlockNames lifts only the
    // read-only flag; that is enough for name, sex and birth date because they are built editable
    // here and keep their focus policy.
    const auto edit = [&](const QString &name, int width, bool readOnly) {
        auto *e = new QLineEdit(header);
        e->setObjectName(name);
        e->setMinimumWidth(width);
        e->setReadOnly(readOnly);
        if (readOnly)
            e->setFocusPolicy(Qt::NoFocus);
        return e;
    };
    const auto label = [&](const QString &text, int row, int column) {
        grid->addWidget(new QLabel(text, header), row, column, Qt::AlignRight | Qt::AlignVCenter);
    };
    w.RbtnMz = new QRadioButton(u"门诊号(&M)"_s, header);
    w.RbtnMz->setObjectName(u"RbtnMz"_s);
    grid->addWidget(w.RbtnMz, 0, 0);
    w.UmEdtZyhghh = edit(u"UmEdtZyhghh"_s, 120, false);
    grid->addWidget(w.UmEdtZyhghh, 0, 1);
    label(u"卡号"_s, 0, 2);
    w.EdtKH = edit(u"EdtKH"_s, 150, false);
    w.EdtKH->installEventFilter(filter);
    grid->addWidget(w.EdtKH, 0, 3);
    w.BitBtn1 = new QToolButton(header);
    w.BitBtn1->setObjectName(u"BitBtn1"_s);
    w.BitBtn1->setText(u"读卡"_s);
    w.BitBtn1->setToolTip(u"读IC卡"_s);
    grid->addWidget(w.BitBtn1, 0, 4);
    label(u"出库单号"_s, 0, 5);
    w.UMEdtRKDH = edit(u"UMEdtRKDH"_s, 110, true);
    w.UMEdtRKDH->setEnabled(false);
    w.UMEdtRKDH->setMaxLength(12);
    grid->addWidget(w.UMEdtRKDH, 0, 6);

    label(u"姓名"_s, 1, 0);
    w.EdtXM = edit(u"EdtXM"_s, 120, false);
    grid->addWidget(w.EdtXM, 1, 1);
    label(u"性别"_s, 1, 2);
    w.EdtXB = edit(u"EdtXB"_s, 50, false);
    grid->addWidget(w.EdtXB, 1, 3);
    label(u"出生日期"_s, 1, 5);
    w.UMEdtCsrq = edit(u"UMEdtCsrq"_s, 100, false);
    // A 0 in the mask permits a digit without requiring one, so the mask lets empty and partial
    // dates through; birthDateLeft is what judges them.
    w.UMEdtCsrq->setInputMask(u"0000.00.00;_"_s);
    w.UMEdtCsrq->installEventFilter(filter);
    grid->addWidget(w.UMEdtCsrq, 1, 6);

    label(u"科别"_s, 2, 0);
    w.EdtKB = edit(u"EdtKB"_s, 120, true);
    grid->addWidget(w.EdtKB, 2, 1);
    label(u"费别"_s, 2, 2);
    w.EdtFB = edit(u"EdtFB"_s, 100, true);
    grid->addWidget(w.EdtFB, 2, 3);
    label(u"帐户"_s, 2, 5);
    w.EdtZHLB = edit(u"EdtZHLB"_s, 80, true);
    grid->addWidget(w.EdtZHLB, 2, 6);
    label(u"可用金额"_s, 2, 7);
    w.EdtKYJE = edit(u"EdtKYJE"_s, 100, true);
    grid->addWidget(w.EdtKYJE, 2, 8);
    // These stay out of the grid layout and are found by object name or index: Edit[0] is "Edit1",
    // Edit[5] is "Edit6".
    for (int i = 0; i < 6; ++i) {
        w.Edit[i] = edit(u"Edit"_s + QString::number(i + 1), 10, false);
        w.Edit[i]->hide();
    }
    // The empty column 9 takes the spare width, so the fields do not spread when the window grows.
    grid->setColumnStretch(9, 1);
    layout->addWidget(header);
    return w;
}

void RetailPatientHeader::clearPatient()
{
    // The registration, card and document numbers are left as they are.
    for (QLineEdit *e : {EdtXM, EdtXB, UMEdtCsrq, EdtKB, EdtFB, EdtZHLB, EdtKYJE})
        e->clear();
    patient = PatientInfo {};
}

void RetailPatientHeader::showPatient(const PatientInfo &found)
{
    // setText emits textChanged before it returns, so the flag has to be up around this call for a
    // slot to tell it from typing.
    settingNumber = true;
    UmEdtZyhghh->setText(found.registrationNumber);
    settingNumber = false;
    patient = found;
    EdtXM->setText(found.name);
    EdtXB->setText(found.sex);
    UMEdtCsrq->setText(ShowBirthDate(found.birthDate));
    EdtKB->setText(found.department);
    EdtFB->setText(found.feeCategory);
    EdtZHLB->setText(RetailAccountText());
    RbtnMz->setChecked(true);
    EdtKYJE->setText(found.balance);
}

void RetailPatientHeader::unlockNames()
{
    // Neither showPatient nor clearPatient locks these edits again.
    for (QLineEdit *e : {EdtXM, EdtXB, UMEdtCsrq})
        e->setReadOnly(false);
}

void RetailPatientHeader::clearNumberQuietly()
{
    settingNumber = true;
    UmEdtZyhghh->clear();
    settingNumber = false;
}

bool RetailPatientHeader::birthDateLeft()
{
    // The warning takes the focus from the edit too: that leave is not checked again.
    if (checkingBirthDate)
        return false;
    const QString text = UMEdtCsrq->text();
    if (BlankRetailDate(text) || IsValidOraDate(text.trimmed()))
        return true;
    // The flag covers the warning alone. It is down again before setFocus, so the next time the
    // user leaves the edit the date is checked anew.
    checkingBirthDate = true;
    ShowWarning(BirthDateFormatWarning());
    checkingBirthDate = false;
    UMEdtCsrq->setFocus();
    return false;
}

void RetailPatientHeader::fill(RetailSaveInput &input) const
{
    // Name, sex and birth date come from the edits, so typed text counts even when no patient was
    // found; only the id comes from the kept patient, and after clearPatient it is the default
    // one.
    input.docNumber = UMEdtRKDH->text();
    input.patientId = patient.patientId;
    input.name = EdtXM->text();
    input.sex = EdtXB->text();
    input.birthDate = BlankRetailDate(UMEdtCsrq->text()) ? QString() : UMEdtCsrq->text();
}

bool ShowRetailSaveResult(DocumentInputFrame &frame, const RetailSaveResult &result)
{
    switch (result.outcome) {
    case RetailSaveResult::Outcome::Saved:
        return true;
    case RetailSaveResult::Outcome::ChangedElsewhere:
        ShowWarning(StockOutConfirmedNoModifyMessage());
        return false;
    case RetailSaveResult::Outcome::Refused:
        ShowWarning(result.message);
        return false;
    case RetailSaveResult::Outcome::PricingFailed:
        ShowErrorDialog(RetailPricingErrorCaption(), result.message, result.detail);
        break;
    case RetailSaveResult::Outcome::Failed:
        ShowErrorDialog(u"错误"_s, result.message, result.detail);
        break;
    }
    // Only the two failure outcomes break out of the switch and get here; a refusal or a change
    // made elsewhere returns earlier and leaves the cursor alone.
    frame.toCell(frame.rowOrFirst(), ckFieldName(CkField::WZMC00));
    return false;
}
