/*
 * Builds a read-only window from the session values, the program's own version constants and one
 * database query. The constructor lays the values out from a table of lines, and names each value
 * label so that valueLabel can find it again. The program and database versions have a second, red
 * label beside them that stays empty while the version found equals the expected one. ShowAbout
 * makes a new box for each call, so the values are those of the moment of opening.
 */
#include "app/TfrmAbout.h"

#include "common/messages/Presenter.h"
#include "common/session/Session.h"
#include "common/db/SqlHelpers.h"
#include "common/platform/VersionCheck.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// "〖" + value + "〗", or nothing when the value is the expected one.
QString differing(const QString &value, const QString &expected)
{
    // Only value is trimmed for the comparison: with "2.1" expected, "2.1 " gives an empty text
    // and "2.2" gives "〖2.2〗".
    return value.trimmed() == expected ? QString() : u"〖"_s + value + u"〗"_s;
}

} // namespace

QString AboutDatabaseVersion()
{
    // The query fills the red label next to RequiredDbVersion, so an empty answer or "-1" shows
    // there in brackets as soon as it differs from the required version.
    return QueryFirstValue(u"SELECT DBBB00 FROM XT_DBMS00 LIMIT 1"_s, {}, QString());
}

TfrmAbout::TfrmAbout(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(u"frmAbout"_s);
    setWindowTitle(u"关于..."_s);
    // ShowAbout keeps the box on the stack, so Qt must not delete it when it closes.
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(634, 265);

    const SessionValues &s = session();
    const QString dbVersion = AboutDatabaseVersion();
    struct Line
    {
        QString caption;
        QString name;
        QString value;
        QString secondName;
        QString secondValue;
    };
    // One row per entry: caption, object name and text of the value, then name and text of the red
    // label. An empty second name means that the row has none.
    const Line lines[] = {
        {u"系 统名称："_s, u"lblSystem"_s, u"库存物资管理子系统"_s, {}, {}},
        {u"软 件 版本："_s, u"lblVerSJXTBB"_s, u"【"_s + AppVersion + u"】"_s, u"lblVer"_s,
         differing(s.RequiredAppVersion, AppVersion)},
        {u"医 院 编号："_s, u"lbHID"_s, s.DeptHospitalId, {}, {}},
        {u"医 院 名称："_s, u"lbHName"_s, s.HospitalName, {}, {}},
        {u"服务器名称："_s, u"lbServerName"_s, s.DbHostName, {}, {}},
        {u"数据库实例："_s, u"lbInstance"_s, s.DbInstanceName, {}, {}},
        {u"数据库版本："_s, u"lblSJDBBB"_s, u"【"_s + RequiredDbVersion + u"】"_s, u"lblDBVer"_s,
         differing(dbVersion, RequiredDbVersion)},
        {u"编 译 时间："_s, u"lblCompileTime"_s, u"2012-06-04 17:45:00"_s, {}, {}},
        {u"测试人编号："_s, u"lblCXRBH0"_s, u"9"_s, {}, {}},
    };
    auto *group = new QGroupBox(this);
    auto *grid = new QGridLayout(group);
    int row = 0;
    for (const Line &l : lines) {
        grid->addWidget(new QLabel(l.caption, group), row, 0);
        auto *value = new QLabel(l.value, group);
        value->setObjectName(l.name);
        // Plain text keeps names from the session or the database from being read as markup.
        value->setTextFormat(Qt::PlainText);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(value, row, 1);
        // The test is on the name, not the text: "lblVer" and "lblDBVer" exist even when the
        // versions agree, and then hold an empty text.
        if (!l.secondName.isEmpty()) {
            auto *second = new QLabel(l.secondValue, group);
            second->setObjectName(l.secondName);
            second->setTextFormat(Qt::PlainText);
            QPalette pal = second->palette();
            pal.setColor(QPalette::WindowText, Qt::red);
            second->setPalette(pal);
            grid->addWidget(second, row, 2);
        }
        ++row;
    }
    grid->setColumnStretch(2, 1);

    auto *picture = new QLabel(this);
    picture->setObjectName(u"ProgramIcon"_s);
    picture->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(64, 64));
    picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    m_label12 = new QLabel(this);
    m_label12->setObjectName(u"Label12"_s);
    // With any other flag the notice stays empty, but the label still takes the free width and
    // holds the button at the right edge.
    if (s.TestBuildFlag == u"Y"_s)
        m_label12->setText(u"测试版本，仅供测试！"_s);
    else if (s.TestBuildFlag == u"Z"_s)
        m_label12->setText(u"非受控版本，尽快更新！"_s);
    QPalette pal = m_label12->palette();
    pal.setColor(QPalette::WindowText, Qt::red);
    m_label12->setPalette(pal);

    auto *ok = new QPushButton(u"确定"_s, this);
    ok->setObjectName(u"OKButton"_s);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto *body = new QHBoxLayout;
    body->addWidget(picture);
    body->addWidget(group, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_label12, 1);
    bottom->addWidget(ok);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addLayout(bottom);
}

TfrmAbout::~TfrmAbout() = default;

QLabel *TfrmAbout::valueLabel(const QString &name) const
{
    // The value labels are children of the group box, not of the dialog; findChild searches the
    // whole tree below the dialog and gives nullptr for an unknown name.
    return findChild<QLabel *>(name);
}

void ShowAbout()
{
    TfrmAbout box(QApplication::activeWindow());
    presenter().execModal(&box);
}
