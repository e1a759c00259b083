/*
 * Collects either one search text or the two ends of a range, using two stacked panels. setup must
 * run before the dialog is shown: it stores the starting texts and the type name, and that name
 * selects the panel, the visible editors and the path BtnOkClick takes. OK and Cancel leave their
 * outcome in the low and high texts, where a flag in the low text marks giving up, so a caller has
 * to look at that text as well as at the dialog's result.
 */
#include "components/TFrmLookFor_GridEh.h"

#include "common/text/HisPublic.h"
#include "common/messages/Messages.h"
#include "common/db/ServerClock.h"
#include "components/GridFilter.h"

#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

#include <utility>

using namespace Qt::StringLiterals;

TFrmLookFor_GridEh::TFrmLookFor_GridEh(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(u"FrmLookFor_GridEh"_s);
    setWindowTitle(u"查询条件"_s);
    setFixedSize(309, 179);

    m_panels = new QStackedWidget(this);
    m_panels->setGeometry(0, 0, 309, 120);

    PnlString = new QWidget;
    Lblstring = new QLabel(PnlString);
    Lblstring->setTextFormat(Qt::PlainText); // names a column by its caption
    Lblstring->setGeometry(16, 16, 280, 20);
    EdtString = new QLineEdit(PnlString);
    EdtString->setObjectName(u"EdtString"_s);
    EdtString->setGeometry(16, 48, 270, 24);
    m_panels->addWidget(PnlString);

    PnlNotString = new QWidget;
    LblNotString = new QLabel(PnlNotString);
    LblNotString->setTextFormat(Qt::PlainText);
    LblNotString->setGeometry(16, 12, 280, 20);
    auto *from = new QLabel(u"自:"_s, PnlNotString);
    from->setGeometry(16, 44, 24, 24);
    auto *to = new QLabel(u"止:"_s, PnlNotString);
    to->setGeometry(16, 80, 24, 24);
    EdtNotString1 = new QLineEdit(PnlNotString);
    EdtNotString1->setObjectName(u"EdtNotString1"_s);
    EdtNotString1->setGeometry(44, 44, 240, 24);
    EdtNotString2 = new QLineEdit(PnlNotString);
    EdtNotString2->setObjectName(u"EdtNotString2"_s);
    EdtNotString2->setGeometry(44, 80, 240, 24);
    // The two date pickers occupy the same places as the two line edits; setup shows one pair and
    // hides the other.
    DtPck1 = new QDateEdit(PnlNotString);
    DtPck1->setObjectName(u"DtPck1"_s);
    DtPck2 = new QDateEdit(PnlNotString);
    DtPck2->setObjectName(u"DtPck2"_s);
    for (QDateEdit *picker : {DtPck1, DtPck2}) {
        picker->setCalendarPopup(true);
        picker->setDisplayFormat(u"yyyy年M月d日"_s);
    }
    DtPck1->setGeometry(44, 44, 240, 24);
    DtPck2->setGeometry(44, 80, 240, 24);
    m_panels->addWidget(PnlNotString);

    BtnOK = new QPushButton(u"确定(&Q)"_s, this);
    BtnOK->setObjectName(u"BtnOK"_s);
    BtnOK->setGeometry(64, 136, 80, 27);
    // Neither button is auto-default, which leaves Enter to keyPressEvent instead of letting it
    // click a button.
    BtnOK->setAutoDefault(false);
    BtnCancel = new QPushButton(u"取消(&C)"_s, this);
    BtnCancel->setObjectName(u"BtnCancel"_s);
    BtnCancel->setGeometry(168, 136, 80, 27);
    BtnCancel->setAutoDefault(false);
    connect(BtnOK, &QPushButton::clicked, this, &TFrmLookFor_GridEh::BtnOkClick);
    connect(BtnCancel, &QPushButton::clicked, this, &TFrmLookFor_GridEh::BtnCancelClick);
}

void TFrmLookFor_GridEh::setup(const QString &low, const QString &high, const QString &fieldName,
                               const QString &caption, const QString &typeName)
{
    m_low = low;
    m_high = high;
    m_fieldName = fieldName;
    m_typeName = typeName;
    LblNotString->setText(u"请输入您要查找的  "_s + caption + u"  范围:"_s);
    Lblstring->setText(u"输入在\""_s + caption + u"\"字段中查找的关键字符:"_s);

    // Only "string" takes the single-text panel; every other type name gets the range panel, with
    // pickers for "date" and line edits for the rest.
    if (typeName == u"string"_s) {
        m_panels->setCurrentWidget(PnlString);
        EdtString->setText(low.trimmed());
        EdtString->setFocus();
        return;
    }
    m_panels->setCurrentWidget(PnlNotString);
    const bool dates = typeName == u"date"_s;
    EdtNotString1->setVisible(!dates);
    EdtNotString2->setVisible(!dates);
    DtPck1->setVisible(dates);
    DtPck2->setVisible(dates);
    if (dates) {
        const QDate first = filterBoundDate(low);
        const QDate second = filterBoundDate(high);
        // Both ends must be given and valid. If one fails, neither is used and the default range
        // applies.
        if (!low.isEmpty() && !high.isEmpty() && first.isValid() && second.isValid()) {
            DtPck1->setDate(first);
            DtPck2->setDate(second);
        } else {
            // The default range is the last 30 days by the server's clock: on 31 March it runs
            // from 1 March to 31 March.
            const QDate today = ServerClock::now().date();
            DtPck1->setDate(today.addDays(-30));
            DtPck2->setDate(today);
        }
        DtPck1->setFocus();
    } else {
        EdtNotString1->setText(low);
        EdtNotString2->setText(high);
        EdtNotString1->setFocus();
    }
}

void TFrmLookFor_GridEh::BtnOkClick()
{
    // A text search sets the low text only and skips the range check; the high text keeps what
    // setup stored.
    if (m_typeName == u"string"_s) {
        m_low = EdtString->text();
        if (m_low.isEmpty())
            m_low = QString::fromUtf16(kGiveUpFlag);
        accept();
        return;
    }
    if (m_typeName == u"date"_s) {
        QDate first = DtPck1->date();
        QDate second = DtPck2->date();
        // Dates picked in reverse are put in order: 20 May to 3 May becomes 3 May to 20 May.
        if (second < first)
            std::swap(first, second);
        m_low = DateToYMD(true, first);
        m_high = DateToYMD(true, second);
    } else {
        m_low = EdtNotString1->text();
        m_high = EdtNotString2->text();
    }
    // One empty end is enough to give up the whole range. The dialog still closes as accepted, so
    // the flag is what tells the caller.
    if (m_low.isEmpty() || m_high.isEmpty()) {
        m_low = QString::fromUtf16(kGiveUpFlag);
        accept();
        return;
    }
    const FilterBounds bounds = checkFilterBounds(m_typeName, m_fieldName, m_low, m_high);
    if (!bounds.ok) {
        // The dialog stays open for correction. (Hiding it under the message would end
        // its modal run.)
        ShowWarning(bounds.message);
        EdtNotString1->setFocus();
        return;
    }
    // The texts returned by the check replace the typed ones, so the caller gets the low and high
    // that passed.
    m_low = bounds.low;
    m_high = bounds.high;
    accept();
}

void TFrmLookFor_GridEh::BtnCancelClick()
{
    m_low = QString::fromUtf16(kGiveUpFlag);
    reject();
}

// Enter in the search text confirms at once; elsewhere it moves the focus on, so a range can be
// filled in from end to end by keyboard. Other keys keep QDialog's handling, such as Esc closing
// the dialog.
void TFrmLookFor_GridEh::keyPressEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        QDialog::keyPressEvent(event);
        return;
    }
    if (focusWidget() == EdtString)
        BtnOkClick();
    else
        focusNextChild();
}
