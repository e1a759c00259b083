/*
 * Shows a board of lamps, one for each department with waiting requisitions that finds a slot, and
 * opens the processing window for the lamp clicked. The constructor builds the slots once;
 * TimerTimer asks the database, fills them from the front and hides the rest. A lamp carries its
 * department's id as tag and its lit state as value, which is what ALClick goes by. Polling runs
 * while the window is active and stops when it is deactivated or closed.
 */
#include "stockout/TfrmWZ_XSQLDXX.h"

#include "common/db/DbError.h"
#include "common/session/HandOff.h"
#include "common/session/Session.h"
#include "common/db/UnitDB.h"
#include "components/ChildForms.h"
#include "components/StatusText.h"
#include "stockout/RequisitionBoard.h"
#include "stockout/TALed.h"

#include <QGridLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kColumns = 5;
// Every slot keeps its place on the panel whether or not the slots beside it are shown.
constexpr int kSlotWidth = 160;
const QColor kOlive(128, 128, 0);

} // namespace

TfrmWZ_XSQLDXX::TfrmWZ_XSQLDXX(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(u"frmWZ_XSQLDXX"_s);
    setWindowTitle(u"请领单信息"_s);

    PNksly = new QWidget(this);
    PNksly->setObjectName(u"PNksly"_s);
    auto *grid = new QGridLayout(PNksly);
    grid->setContentsMargins(24, 24, 24, 24);
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(18);
    QFont labelFont = font();
    labelFont.setFamilies({u"宋体"_s, u"SimSun"_s, u"Noto Sans CJK SC"_s});
    labelFont.setPixelSize(16);
    // Slots count from 1, as in the object names AL1 and LB1, while the arrays are indexed from 0.
    for (int n = 1; n <= kBoardSlots; ++n) {
        auto *slot = new QWidget(PNksly);
        slot->setFixedWidth(kSlotWidth);
        auto *box = new QVBoxLayout(slot);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(4);
        auto *lamp = new TALed(slot);
        lamp->setObjectName(u"AL%1"_s.arg(n));
        lamp->setLedStyle(TALed::LEDStyle::LargeSquare);
        lamp->setTrueColor(Qt::lightGray); // silver, until a department lights it
        lamp->setFalseColor(Qt::darkGreen);
        lamp->setBlink(false);
        lamp->setHint(u"单击审核处理"_s);
        // The pointer is captured by value, so each connection keeps the lamp of its own pass
        // through the loop.
        connect(lamp, &TALed::clicked, this, [this, lamp] { ALClick(lamp); });
        auto *label = new QLabel(slot);
        label->setObjectName(u"LB%1"_s.arg(n));
        label->setTextFormat(Qt::PlainText); // the department's name as stored
        label->setFont(labelFont);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true); // a long department name takes a second line
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, kOlive);
        label->setPalette(palette);
        box->addWidget(lamp, 0, Qt::AlignHCenter);
        box->addWidget(label, 0, Qt::AlignHCenter);
        // Slot 7 goes to row 6 / 5 = 1 and column 6 % 5 = 1, the second place of the second row.
        grid->addWidget(slot, (n - 1) / kColumns, (n - 1) % kColumns, Qt::AlignTop);
        m_lamps[size_t(n - 1)] = lamp;
        m_labels[size_t(n - 1)] = label;
    }
    // A hidden slot takes no room in the layout, so the minimum width keeps its column open.
    for (int column = 0; column < kColumns; ++column)
        grid->setColumnMinimumWidth(column, kSlotWidth);
    // Column 5 lies behind the last slot column, 4, and takes up the spare width, which keeps the
    // slots together on the left.
    grid->setColumnStretch(kColumns, 1);
    grid->setRowStretch(kBoardSlots / kColumns, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PNksly, 1);

    Timer = new QTimer(this);
    Timer->setObjectName(u"Timer"_s);
    connect(Timer, &QTimer::timeout, this, &TfrmWZ_XSQLDXX::TimerTimer);
    // Comes last, because it sets the timer's interval and its first poll writes to the lamps and
    // labels.
    FormCreate();
}

TfrmWZ_XSQLDXX::~TfrmWZ_XSQLDXX() = default;

void TfrmWZ_XSQLDXX::FormCreate()
{
    // The timer runs only while the board is the active window (FormActivate).
    Timer->setInterval(kPollMs);
    TimerTimer();
}

void TfrmWZ_XSQLDXX::FormActivate()
{
    TfrmOperateModel::FormActivate();
    Timer->start();
    // Polls at once, so the user does not look at old lamps for a full interval after coming back.
    TimerTimer();
}

void TfrmWZ_XSQLDXX::FormDeactivate()
{
    Timer->stop();
}

void TfrmWZ_XSQLDXX::FormClose()
{
    Timer->stop();
    TfrmOperateModel::FormClose();
}

void TfrmWZ_XSQLDXX::TimerTimer()
{
    QList<WaitingDepartment> departments;
    try {
        departments = PollWaitingDepartments(hisDb(), session().DeptId);
    } catch (const DbError &e) {
        // After a failed poll the lamps keep their last state and the running timer tries again.
        // The flag remembers that the status text is this window's own error.
        m_pollFailed = true;
        ShowStatusText(BoardPollFailedMessage(e.message()));
        return;
    }
    // The status text is cleared only after such an error; clearing it at each poll would wipe
    // other messages.
    if (m_pollFailed) {
        m_pollFailed = false;
        ShowStatusText({});
    }
    for (int n = 1; n <= kBoardSlots; ++n) {
        TALed *lamp = m_lamps[size_t(n - 1)];
        QLabel *label = m_labels[size_t(n - 1)];
        QWidget *slot = lamp->parentWidget();
        // With 3 departments, slots 1 to 3 are lit and the others hidden. Departments beyond
        // kBoardSlots get no lamp.
        if (n <= departments.size()) {
            const WaitingDepartment &d = departments[n - 1];
            label->setText(d.name);
            lamp->setTag(d.id);
            lamp->setValue(true);
            lamp->setTrueColor(Qt::yellow);
            slot->setVisible(true);
        } else {
            slot->setVisible(false);
            // The tag keeps the previous department's id, so the value has to go false for ALClick
            // to ignore the lamp.
            lamp->setValue(false);
        }
    }
}

void TfrmWZ_XSQLDXX::ALClick(TALed *lamp)
{
    if (!lamp || !lamp->Value())
        return;
    // The department is handed over before the window opens, so that it is in place when the
    // window starts to read.
    handOff().ReqDeptFilter = QString::number(lamp->Tag());
    OpenChildForm(u"frmWZ_QLDCL"_s);
}
