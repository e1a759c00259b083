/*
 * Lets the user try a skin and keep it. ShowSkinSetup runs the dialog modally; its constructor
 * fills the list through SkinNames and selects the stored skin before it connects the signals.
 * From then on a change in the list goes straight to ApplySkin, while OK writes the selected name
 * to the user's option rows and Cancel writes nothing.
 */
#include "app/TfrmSetSkin.h"

#include "common/db/DbError.h"
#include "common/messages/Messages.h"
#include "common/messages/Presenter.h"
#include "common/session/Session.h"
#include "common/session/UserOptions.h"
#include "common/widgets/HisPublicWidgets.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kNoSkin = u"无"_s;

} // namespace

QStringList SkinNames(const QString &folder)
{
    QStringList names
        = QDir(folder).entryList({u"*.skn"_s}, QDir::Files | QDir::Readable, QDir::Name);
    // The pattern also fits a bare ".skn", so a name that starts with a dot is dropped.
    names.removeIf([](const QString &n) { return !n.contains(u'.') || n.startsWith(u'.'); });
    // Put in front after the sort, so "无" is row 0, the row the constructor falls back to.
    names.prepend(kNoSkin);
    return names;
}

TfrmSetSkin::TfrmSetSkin(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(u"frmSetSkin"_s);
    setWindowTitle(u"皮肤设置"_s);

    m_comboBox1 = new QComboBox(this);
    m_comboBox1->setObjectName(u"ComboBox1"_s);
    m_comboBox1->setMinimumWidth(200);
    auto *ok = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), u"确定"_s, this);
    ok->setObjectName(u"BitBtn2"_s);
    auto *cancel
        = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), u"取消"_s, this);
    cancel->setObjectName(u"BitBtn1"_s);

    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(u"选择皮肤"_s, this));
    row->addWidget(m_comboBox1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);

    // FormCreate: the skins of the folder, the user's stored one chosen.
    m_comboBox1->addItems(SkinNames(session().ProgramDir + u"skins/"_s));
    const int current = m_comboBox1->findText(StoredUserSkin());
    // findText gives -1 when the stored skin is no longer among the files; row 0 is then selected.
    m_comboBox1->setCurrentIndex(current >= 0 ? current : 0);

    // Connected after the stored skin is selected, so that opening the window does not apply a
    // skin.
    connect(m_comboBox1, &QComboBox::currentIndexChanged, this, &TfrmSetSkin::ComboBox1Change);
    connect(ok, &QPushButton::clicked, this, &TfrmSetSkin::BitBtn2Click);
    connect(cancel, &QPushButton::clicked, this, &TfrmSetSkin::BitBtn1Click);
}

TfrmSetSkin::~TfrmSetSkin() = default;

void TfrmSetSkin::ComboBox1Change()
{
    ApplySkin(m_comboBox1->currentText());
}

void TfrmSetSkin::BitBtn2Click()
{
    // A database error is shown but does not keep the window open: accept() runs either way.
    try {
        SaveUserOptionRows(session().UserId, {{u"SYSTEMSKIN"_s,
                                               m_comboBox1->currentText().trimmed(),
                                               u"系统皮肤"_s}});
    } catch (const DbError &e) {
        ShowErrorDialog(u"出错"_s, e.serverTextOrMessage(), {});
    }
    accept();
}

void TfrmSetSkin::BitBtn1Click()
{
    // A skin tried in the list stays for this session; the stored one is unchanged.
    reject();
}

void ShowSkinSetup()
{
    // The form lives on the stack, so it must not get WA_DeleteOnClose.
    TfrmSetSkin form(QApplication::activeWindow());
    presenter().execModal(&form);
}
