/*
 * Lets the user pick the pages to print and turns the choice into a PageRange. AskPageRange runs
 * the dialog modally and, on accept, calls chosenRange, which leaves the limits to clampPageRange
 * and the reading of typed text to pageRangeFromText.
 */
#include "printing/TPageRangeDialog.h"

#include "common/messages/Presenter.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TPageRangeDialog::TPageRangeDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FrmPageRange"_s);
    setWindowTitle(u"指定打印页码范围"_s);
    auto *layout = new QVBoxLayout(this);
    auto *group = new QGroupBox(u"页码范围"_s, this);
    auto *g = new QVBoxLayout(group);
    RbAll = new QRadioButton(u"全部(&A)"_s, group);
    RbCurrent = new QRadioButton(u"当前页(&E)"_s, group);
    // The three radio buttons exclude each other because they share group as parent; the nested
    // row layout does not change that.
    RbRange = new QRadioButton(u"页码范围(&G):"_s, group);
    EdtRange = new QLineEdit(group);
    EdtRange->setObjectName(u"EdtRange"_s);
    // Limits typing to digits and hyphens but not to a sensible form: "5-" or "--" gets through to
    // pageRangeFromText.
    EdtRange->setValidator(
        new QRegularExpressionValidator(QRegularExpression(u"[0-9-]*"_s), EdtRange));
    RbAll->setChecked(true);
    auto *rangeRow = new QHBoxLayout;
    rangeRow->addWidget(RbRange);
    rangeRow->addWidget(EdtRange);
    g->addWidget(RbAll);
    g->addWidget(RbCurrent);
    g->addLayout(rangeRow);
    g->addWidget(new QLabel(u"请键入页码或用\"-\"分隔的页码范围 \n例如：1或5-12"_s, group));
    layout->addWidget(group);
    // Typing a range selects its option, as the text would otherwise be ignored. textEdited fires
    // for user input, not for setText().
    connect(EdtRange, &QLineEdit::textEdited, this, [this] { RbRange->setChecked(true); });

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *print = buttons->addButton(u"打印(&P)"_s, QDialogButtonBox::AcceptRole);
    print->setObjectName(u"BtnPrint"_s);
    print->setDefault(true);
    buttons->addButton(u"取消(&C)"_s, QDialogButtonBox::RejectRole)
        ->setObjectName(u"BtnCancel"_s);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Must come after the last widget is added, since the size hint is taken at this moment.
    setFixedSize(sizeHint());
}

PageRange TPageRangeDialog::chosenRange(int current, int count) const
{
    // The current page is a range of one page; with no other option checked the range is 1 to
    // count.
    if (RbCurrent->isChecked())
        return clampPageRange(current, current, count);
    if (RbRange->isChecked())
        return pageRangeFromText(EdtRange->text(), count);
    return clampPageRange(1, count, count);
}

bool AskPageRange(QWidget *parent, int current, int count, PageRange *range)
{
    TPageRangeDialog dialog(parent);
    // On cancel *range keeps what the caller had in it.
    if (presenter().execModal(&dialog) != QDialog::Accepted)
        return false;
    *range = dialog.chosenRange(current, count);
    return true;
}
