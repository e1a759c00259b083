/*
 * Runs the automatic requisition extraction for the login department, with a small dialog for its
 * two choices. C_QLDTQExecute reads the department's last cut-off first and shows the dialog only
 * when there is one to start from. The dialog itself checks nothing: its buttons just accept or
 * reject, and its widgets are public so that the function can fill them before the modal run and
 * read them afterwards. The new cut-off is then checked against the old one before the extraction
 * runs.
 */
#include "stockout/TfrmWZ_TQXZ.h"

#include "common/db/DbError.h"
#include "common/messages/Messages.h"
#include "common/messages/Presenter.h"
#include "common/db/ServerClock.h"
#include "common/session/Session.h"
#include "common/db/UnitDB.h"
#include "components/ExpandComboBox.h"
#include "components/UnitRootModel.h"
#include "documents/DocumentFlowWidgets.h"
#include "stockout/RequisitionExtraction.h"

#include <QApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

TfrmWZ_TQXZ::TfrmWZ_TQXZ(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"frmWZ_TQXZ"_s);
    setWindowTitle(u"病区清理自动提取"_s);
    ApplyFormFont(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(u"日期"_s, this), 0, 0);
    EditQSRQ = new QLineEdit(this);
    EditQSRQ->setObjectName(u"EditQSRQ"_s);
    EditQSRQ->setReadOnly(true);
    grid->addWidget(EditQSRQ, 0, 1);
    grid->addWidget(new QLabel(u"--"_s, this), 0, 2);
    DateJZRQ = MakeDatePicker(this, u"DateJZRQ"_s);
    grid->addWidget(DateJZRQ, 0, 3);
    grid->addWidget(new QLabel(u"请领仓库"_s, this), 1, 0);
    ECmb_QLCK = new TExpandComboBox(this);
    ECmb_QLCK->setObjectName(u"ECmb_QLCK"_s);
    grid->addWidget(ECmb_QLCK, 1, 1, 1, 3);

    BtnConfirm = new QPushButton(u"确定(&Q)"_s, this);
    BtnConfirm->setObjectName(u"BtnConfirm"_s);
    BtnConfirm->setDefault(true);
    connect(BtnConfirm, &QPushButton::clicked, this, &QDialog::accept);
    BtnCancel = new QPushButton(u"取消(&C)"_s, this);
    BtnCancel->setObjectName(u"BtnCancel"_s);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtnConfirm);
    buttons->addWidget(BtnCancel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(12);
    layout->addLayout(grid);
    layout->addLayout(buttons);
}

TfrmWZ_TQXZ::~TfrmWZ_TQXZ() = default;

void C_QLDTQExecute()
{
    const SessionValues &s = session();
    // One handler covers the reads, the dialog run and the extraction, so a database error at any
    // step ends the action with a single error box.
    try {
        SqlSession &db = hisDb();
        const ExtractionStart start = ReadExtractionStart(db, s.DeptId);
        if (start.state == ExtractionStart::State::NoDepartment) {
            ShowInfo(NoExtractionDepartmentMessage());
            return;
        }
        if (start.state == ExtractionStart::State::NoDate) {
            ShowInfo(NoExtractionDateMessage());
            return;
        }
        // The dialog lives on the stack, so it and its child widgets go away on every way out,
        // while its values stay readable after it has closed.
        TfrmWZ_TQXZ dialog(QApplication::activeWindow());
        dialog.EditQSRQ->setText(ShownExtractionDate(start.date));
        dialog.DateJZRQ->setDate(ServerClock::now().date());
        // Texts and values are kept in two lists. Each entry must go into both in the same pass,
        // or later positions would no longer match.
        for (const ComboEntry &e : ExtractionStorerooms(db)) {
            dialog.ECmb_QLCK->addItem(e.text);
            dialog.ECmb_QLCK->Values() << e.value;
        }
        // An index of -1 means nothing is selected, the only valid choice when no storeroom was
        // found.
        dialog.ECmb_QLCK->setCurrentIndex(dialog.ECmb_QLCK->count() > 0 ? 0 : -1);
        if (presenter().execModal(&dialog) != QDialog::Accepted)
            return;
        // The picked day becomes eight digits, so 5 March 2024 is passed on as 20240305.
        const QString cutOff = dialog.DateJZRQ->date().toString(u"yyyyMMdd"_s);
        if (!CutOffAfterStart(start.date, cutOff)) {
            ShowInfo(CutOffNotAfterStartMessage());
            return;
        }
        RunExtraction(db, s.DeptId, dialog.ECmb_QLCK->currentValue().toLongLong(), s.UserId,
                      cutOff);
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
    }
}
