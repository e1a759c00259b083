/*
 * Builds the header row of the loss input and carries its values between a stored loss, the window
 * and a save. MakeLossInputHeader sets the widget pointers, which the member functions use without
 * a check, so it has to run first. The picked codes are kept beside the widgets: storeroomLeft and
 * lossDeptLeft take them from the lookups' result lists, and fill passes on the last ones taken.
 * ShowLossSaveResult turns the outcome of the save into a message and a cursor position.
 */
#include "losses/LossInput.h"

#include "common/messages/Messages.h"
#include "components/InputEditBDE.h"
#include "documents/DocumentEntry.h"
#include "documents/DocumentFlow.h"
#include "documents/DocumentInputFrame.h"
#include "documents/DocumentStatus.h"
#include "documents/DocumentTitle.h"
#include "losses/LossRules.h"
#include "losses/LossStore.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The struct returned owns no widgets. The header panel belongs to the window and the fields to
// the panel, so the pointers are good only as long as the window lives.
LossInputHeader MakeLossInputHeader(QWidget *window, QVBoxLayout *layout)
{
    LossInputHeader w;
    layout->addWidget(MakeDocumentTitle(window, LossTitleText()));

    auto *header = new QWidget(window);
    header->setObjectName(u"PnlHeader"_s);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(6, 2, 6, 2);
    row->setSpacing(4);
    // Adds the label to the row at once, so the order of the calls is the order on screen. The
    // field must exist beforehand to be the buddy, yet be added to the row afterwards to stand to
    // the right of its label.
    const auto label = [&](const QString &text, QWidget *buddy = nullptr) {
        auto *l = new QLabel(text, header);
        if (buddy)
            l->setBuddy(buddy);
        row->addWidget(l);
        return l;
    };
    const auto lookup = [&](const QString &name, const TQueryOption &option) {
        auto *edit = new TInputEditBDE(header);
        edit->setObjectName(name);
        edit->setDataBaseName(u"HIS_DB"_s);
        edit->setDispWinWidth(360);
        edit->setMinimumWidth(160);
        edit->setMaximumWidth(260);
        edit->setQueryOption(option);
        edit->setInputFieldIndex(svPYM);
        return edit;
    };
    w.IedtBMMC = lookup(u"IedtBMMC"_s, LossStoreroomLookupOption());
    label(u"仓库名称"_s, w.IedtBMMC);
    row->addWidget(w.IedtBMMC);
    row->addSpacing(8);
    w.IedtBSKS = lookup(u"IedtBSKS"_s, LossDepartmentLookupOption());
    w.LblBSKS = label(u"报损科室"_s, w.IedtBSKS);
    row->addWidget(w.IedtBSKS);
    row->addSpacing(8);
    w.EditDATE = new QLineEdit(header);
    w.EditDATE->setObjectName(u"EditDATE"_s);
    w.EditDATE->setReadOnly(true);
    // A read-only line edit can still take the focus; this makes Tab and mouse clicks pass it by.
    w.EditDATE->setFocusPolicy(Qt::NoFocus);
    w.EditDATE->setMaximumWidth(w.EditDATE->fontMetrics().horizontalAdvance(u"00000000"_s) + 16);
    label(u"日期"_s, w.EditDATE);
    row->addWidget(w.EditDATE);
    row->addSpacing(8);
    w.UMEdtCKDH = new QLineEdit(header);
    w.UMEdtCKDH->setObjectName(u"UMEdtCKDH"_s);
    w.UMEdtCKDH->setReadOnly(true);
    w.UMEdtCKDH->setFocusPolicy(Qt::NoFocus);
    w.UMEdtCKDH->setMinimumWidth(w.UMEdtCKDH->fontMetrics().horizontalAdvance(u"000000000000"_s) + 16);
    w.UMEdtCKDH->setMaximumWidth(w.UMEdtCKDH->minimumWidth() + 20);
    w.LblCKDH = label(u"报损单号"_s, w.UMEdtCKDH);
    row->addWidget(w.UMEdtCKDH);
    // Number and label stay hidden until show() displays a stored loss; clearForNew hides them
    // again.
    w.LblCKDH->hide();
    w.UMEdtCKDH->hide();
    w.EditBZ = new QLineEdit(header);
    w.EditBZ->setObjectName(u"EditBZ"_s);
    // The limit holds for setText too, which cuts a longer remark to 30 characters.
    w.EditBZ->setMaxLength(30);
    // The field is a child of the panel but not in its layout, so if visible it would lie over the
    // panel's top left corner. Hidden, it still carries the remark from show() to fill().
    w.EditBZ->hide();
    row->addStretch(1);
    layout->addWidget(header);

    return w;
}

void LossInputHeader::show(const LossHeader &header)
{
    UMEdtCKDH->setText(header.RCKDH0);
    EditDATE->setText(header.KDRQ00);
    EditBZ->setText(header.BZ0000);
    IedtBMMC->setText(header.FHBMMC);
    IedtBSKS->setText(header.SHBMMC);
    // Setting the storeroom's text does not change this code, and a save takes the code from here,
    // so the two are set together.
    storeroomCode = header.FHBMBH;
    LblCKDH->show();
    UMEdtCKDH->show();
}

// Leaves the lookups, the picked codes and the visibility of the number as they are; clearForNew
// goes further.
void LossInputHeader::clearDocument()
{
    UMEdtCKDH->clear();
    EditDATE->clear();
    EditBZ->clear();
}

void LossInputHeader::clearForNew(bool chooseStoreroom)
{
    LblCKDH->hide();
    UMEdtCKDH->clear();
    UMEdtCKDH->hide();
    EditBZ->clear();
    EditDATE->clear();
    IedtBSKS->clear();
    // lossDeptLeft reads this list, so the old pick is removed along with the text.
    IedtBSKS->clearResultList();
    lossDeptId.clear();
    lossDeptName.clear();
    // When the storeroom is not chosen anew, its text, result list and code all stay and go on
    // matching each other.
    if (chooseStoreroom) {
        IedtBMMC->clear();
        IedtBMMC->clearResultList();
        storeroomCode.clear();
    }
}

void LossInputHeader::storeroomLeft()
{
    const QString id = LookupPickValue(IedtBMMC->ResultList(), IedtBMMC->text(), 4, 3);
    // Leaving the field without a recognised pick keeps the code taken before.
    if (!id.isEmpty())
        storeroomCode = id;
}

void LossInputHeader::lossDeptLeft()
{
    // Emptying the field is how the user takes the department back, so it is handled before the
    // result list is looked at.
    if (IedtBSKS->text().trimmed().isEmpty()) {
        lossDeptId.clear();
        lossDeptName.clear();
        return;
    }
    const QStringList values = IedtBSKS->ResultList();
    const QString id = LookupPickValue(values, IedtBSKS->text(), 4, 3);
    // Text without a recognised pick changes neither id nor name, so the two remain a pair from
    // the same pick.
    if (id.isEmpty())
        return;
    lossDeptId = id;
    // value(0) gives an empty string, not a failed assertion, if the list has no entries.
    lossDeptName = values.value(0).trimmed();
}

void LossInputHeader::fill(LossDocumentInput &input) const
{
    input.storeroomCode = storeroomCode;
    input.storeroomName = IedtBMMC->text();
    input.lossDeptId = lossDeptId;
    input.lossDeptName = lossDeptName;
    input.remark = EditBZ->text();
}

bool ShowLossSaveResult(DocumentInputFrame &frame, const LossSaveResult &result)
{
    const QString name = lossFieldName(LossField::WZMC00);
    switch (result.outcome) {
    case LossSaveResult::Outcome::Saved:
        return true;
    // No line is at fault here, so the cursor stays where it is.
    case LossSaveResult::Outcome::ChangedElsewhere:
        ShowWarning(DocumentChangedMessage());
        return false;
    // The save names the faulty line in result.row, so the cursor can go to its name cell.
    case LossSaveResult::Outcome::MissingMaterial:
        ShowErrorDialog(u"错误"_s, MissingMaterialMessage(), result.errorText);
        frame.toCell(result.row, name);
        return false;
    // This outcome is not tied to a line, so the row comes from the frame.
    case LossSaveResult::Outcome::Failed:
        ShowErrorDialog(u"错误"_s, SaveFailedMessage(), result.errorText);
        frame.toCell(frame.rowOrFirst(), name);
        return false;
    }
    return false;
}
