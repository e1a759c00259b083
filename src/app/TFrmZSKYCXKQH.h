#pragma once

#include <QDialog>

struct LoginIniValues;

// The database switch ("正式库与查询库切换"): restarts the program on the live
// database or on the query database that Login.INI names (ZSKSERVERNAME,
// CXKSERVERNAME).
class TFrmZSKYCXKQH : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmZSKYCXKQH(QWidget *parent = nullptr);
    ~TFrmZSKYCXKQH() override;

    // "切换正式库" and "切换查询库".
    void Button1Click();
    void Button2Click();

private:
    void switchTo(bool liveDatabase);
};

// Where a switch goes: the server name, or the warning why it does not go anywhere
// (not configured, or already in use).
struct DbSwitchTarget
{
    QString serverName;
    QString warning;
};
DbSwitchTarget dbSwitchTarget(bool liveDatabase, const LoginIniValues &ini,
                              const QString &currentServer);

// Shows the switch window modally through the presenter.
void ShowDbSwitch();
