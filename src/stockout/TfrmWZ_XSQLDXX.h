#pragma once

#include "components/UnitOperateModel.h"

#include <array>

class QLabel;
class QTimer;
class TALed;

// "请领单信息": the storeroom's lamp board. Thirty lamps in six rows of five, each with a
// department name under it: a lit lamp for every department that has approved
// requisitions waiting for the storeroom, the first 30 by name. It reads them when it
// is made and every 5 seconds while it is the active window. A click on a lit lamp
// opens requisition processing for that department.
class TfrmWZ_XSQLDXX : public TfrmOperateModel
{
    Q_OBJECT
public:
    static constexpr int kPollMs = 5000;

    explicit TfrmWZ_XSQLDXX(QWidget *parent = nullptr);
    ~TfrmWZ_XSQLDXX() override;

    // Slot n, 1 to 30.
    TALed *lamp(int n) const { return m_lamps.at(size_t(n - 1)); }
    QLabel *label(int n) const { return m_labels.at(size_t(n - 1)); }
    QTimer *timer() const { return Timer; }

    // One poll: the slots show the waiting departments; a failed poll says so in the
    // status bar and leaves the board as it was (the next one tries again).
    void TimerTimer();
    // A lamp was clicked: a lit one opens processing for its department.
    void ALClick(TALed *lamp);

protected:
    void FormActivate() override;
    void FormDeactivate() override;
    void FormClose() override;

private:
    void FormCreate();

    QWidget *PNksly = nullptr;
    QTimer *Timer = nullptr;
    std::array<TALed *, 30> m_lamps {};
    std::array<QLabel *, 30> m_labels {};
    bool m_pollFailed = false;
};
