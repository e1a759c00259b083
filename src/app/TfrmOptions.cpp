/*
 * Edits the user options held in memory and stores them in the database. The constructor builds
 * the controls, FormShow copies the options into them on each real show, and BtnConfirmClick
 * copies them back, saves the rows for the session's user and closes. List positions serve
 * directly as option values, so the order of entries in the lookup boxes matters. Cancelling
 * leaves the options untouched, because nothing is written before the confirmation.
 */
#include "app/TfrmOptions.h"

#include "common/db/DbError.h"
#include "common/messages/Messages.h"
#include "common/messages/Presenter.h"
#include "common/session/Session.h"
#include "common/session/UserOptions.h"
#include "components/ExpandComboBox.h"
#include "components/InputMethodSwitch.h"
#include "components/UserMaskEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The box arrives without a parent; adding it to the group's layout makes the group its owner. The
// stretch keeps it at the left edge.
QGroupBox *checkGroup(QWidget *parent, const QString &caption, QCheckBox *box)
{
    auto *group = new QGroupBox(caption, parent);
    auto *layout = new QHBoxLayout(group);
    layout->addWidget(box);
    layout->addStretch();
    return group;
}

QCheckBox *checkBox(const QString &name, const QString &caption)
{
    auto *box = new QCheckBox(caption);
    box->setObjectName(name);
    return box;
}

} // namespace

TfrmOptions::TfrmOptions(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(u"frmOptions"_s);
    setWindowTitle(u"选项"_s);
    resize(449, 416);

    auto *pages = new QTabWidget(this);
    auto *page = new QWidget;
    pages->addTab(page, u"用户参数"_s);

    auto *imeGroup = new QGroupBox(u"输入法设置"_s, page);
    m_cmbInputMethod = new QComboBox(imeGroup);
    m_cmbInputMethod->setObjectName(u"CmbInputMethod"_s);
    // FormCreate: the workstation's input methods.
    m_cmbInputMethod->addItems(inputMethodSwitch().inputMethodNames());
    auto *imeLayout = new QHBoxLayout(imeGroup);
    imeLayout->addWidget(new QLabel(u"汉字输入法"_s, imeGroup));
    imeLayout->addWidget(m_cmbInputMethod, 1);

    auto *hintGroup = new QGroupBox(u"辅助输入法设置"_s, page);
    m_cmbInputHint = new TExpandComboBox(hintGroup);
    m_cmbInputHint->setObjectName(u"CmbInputHint"_s);
    // The entry's position is the stored value of WZ_FZSRM_CXFS, 0 to 3. The values set below must
    // stay in the same order as these captions, and a fifth entry would also need the range test
    // in FormShow widened.
    for (int i = 0; i < 4; ++i)
        m_cmbInputHint->addItem(UserOptions::searchFieldCaption(i));
    m_cmbInputHint->setValues({u"svBM"_s, u"svMC"_s, u"svPYM"_s, u"svWBM"_s});
    m_cmbPPFX = new QComboBox(hintGroup);
    m_cmbPPFX->setObjectName(u"CmbPPFX"_s);
    // Here too the position is the stored value, 0 or 1, of WZ_FZSRM_PPFX.
    for (int i = 0; i < 2; ++i)
        m_cmbPPFX->addItem(UserOptions::matchModeCaption(i));
    m_editRecNum = new TUserMaskEdit(hintGroup);
    m_editRecNum->setObjectName(u"EditRecNum"_s);
    m_editRecNum->setUserMaskType(uvInt);
    m_editRecNum->setMaxLength(6);
    // Only a starting text; FormShow replaces it with the user's own count before the window
    // appears.
    m_editRecNum->setText(u"30"_s);
    // The up-down control beside the count: steps of one within 0 to 10000.
    auto *upDown = new QWidget(hintGroup);
    upDown->setObjectName(u"UpDown1"_s);
    auto *arrows = new QVBoxLayout(upDown);
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    for (const Qt::ArrowType arrow : {Qt::UpArrow, Qt::DownArrow}) {
        auto *button = new QToolButton(upDown);
        button->setArrowType(arrow);
        button->setFixedSize(16, 11);
        // Holding the arrow down repeats clicked, so the count keeps moving. The step is captured
        // by value because the loop variable is gone by the time a click arrives.
        button->setAutoRepeat(true);
        const int step = arrow == Qt::UpArrow ? 1 : -1;
        connect(button, &QToolButton::clicked, this, [this, step] { stepRecNum(step); });
        arrows->addWidget(button);
    }
    auto *hintLayout = new QGridLayout(hintGroup);
    hintLayout->addWidget(new QLabel(u"查询方式"_s, hintGroup), 0, 0);
    hintLayout->addWidget(m_cmbInputHint, 0, 1, 1, 2);
    hintLayout->addWidget(new QLabel(u"匹配方向"_s, hintGroup), 1, 0);
    hintLayout->addWidget(m_cmbPPFX, 1, 1, 1, 2);
    hintLayout->addWidget(new QLabel(u"返回记录数"_s, hintGroup), 2, 0);
    hintLayout->addWidget(m_editRecNum, 2, 1);
    hintLayout->addWidget(upDown, 2, 2);
    hintLayout->setColumnStretch(1, 1);

    m_ckBoxSure = checkBox(u"CkBoxSure"_s, u"提示确认"_s);
    m_ckBoxColor = checkBox(u"CkBoxColor"_s, u"显示颜色"_s);
    m_ckBoxQLD = checkBox(u"CkBoxQLD"_s, u"显示请领单"_s);
    m_ckBoxSH = checkBox(u"CkBoxSH"_s, u"提示审核"_s);
    m_ckBoxPrint = checkBox(u"CkBoxPrint"_s, u"直接打印"_s);

    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(imeGroup);
    pageLayout->addWidget(hintGroup);
    pageLayout->addWidget(checkGroup(page, u"单据输入保存是否提示确认"_s, m_ckBoxSure));
    pageLayout->addWidget(checkGroup(page, u"单据是否显示颜色"_s, m_ckBoxColor));
    pageLayout->addWidget(checkGroup(page, u"登陆后是否显示请领单信息"_s, m_ckBoxQLD));
    pageLayout->addWidget(checkGroup(page, u"单据确认是否提示审核"_s, m_ckBoxSH));
    pageLayout->addWidget(checkGroup(page, u"单据确认是否直接打印"_s, m_ckBoxPrint));
    pageLayout->addStretch();

    auto *confirm = new QPushButton(u"确定(&Q)"_s, this);
    confirm->setObjectName(u"BtnConfirm"_s);
    auto *cancel = new QPushButton(u"取消(&C)"_s, this);
    cancel->setObjectName(u"BtnCancel"_s);
    connect(confirm, &QPushButton::clicked, this, &TfrmOptions::BtnConfirmClick);
    connect(cancel, &QPushButton::clicked, this, &TfrmOptions::BtnCancelClick);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(confirm);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    layout->addLayout(buttons);
}

TfrmOptions::~TfrmOptions() = default;

void TfrmOptions::showEvent(QShowEvent *event)
{
    // A window restored by the window system also gets a show event. Reloading then would throw
    // away changes not yet confirmed.
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

void TfrmOptions::FormShow()
{
    const UserOptions &o = userOptions();
    // findText gives -1 when this workstation does not have the saved input method, and the box
    // then shows no selection.
    m_cmbInputMethod->setCurrentIndex(m_cmbInputMethod->findText(o.WZ_HZSRM));
    // A stored value outside the list shows as no selection. A stored 7, for example, becomes
    // index -1, and BtnConfirmClick then skips the field, so the 7 survives until the user picks
    // an entry.
    m_cmbInputHint->setCurrentIndex(o.WZ_FZSRM_CXFS >= 0 && o.WZ_FZSRM_CXFS < 4 ? o.WZ_FZSRM_CXFS
                                                                              : -1);
    m_cmbPPFX->setCurrentIndex(o.WZ_FZSRM_PPFX >= 0 && o.WZ_FZSRM_PPFX < 2 ? o.WZ_FZSRM_PPFX : -1);
    m_editRecNum->setText(QString::number(o.WZ_FZSRM_FHJLS));
    m_ckBoxColor->setChecked(o.WZ_DJYS);
    m_ckBoxSure->setChecked(o.WZ_SFTSQR);
    m_ckBoxSH->setChecked(o.WZ_SFTSSH);
    m_ckBoxQLD->setChecked(o.WZ_DLHXXQLD);
    m_ckBoxPrint->setChecked(o.WZ_DJQRSFZJDY);
}

// Takes the settings over in a fixed order: check the count, change the options in memory, save,
// close. Only a bad count stops it before anything has changed.
void TfrmOptions::BtnConfirmClick()
{
    // The count is checked before anything is taken: an empty one changes nothing.
    bool ok = false;
    const QString rowCountText = m_editRecNum->text().trimmed();
    const int rowCount = rowCountText.toInt(&ok);
    if (!ok) {
        ShowError(u"返回记录数必须是整数！"_s);
        m_editRecNum->setFocus();
        return;
    }

    UserOptions &o = userOptions();
    o.WZ_HZSRM = m_cmbInputMethod->currentText();
    // An index of -1 means nothing was chosen, and the previous option is kept instead of being
    // overwritten with -1.
    if (m_cmbInputHint->currentIndex() >= 0)
        o.WZ_FZSRM_CXFS = short(m_cmbInputHint->currentIndex());
    if (m_cmbPPFX->currentIndex() >= 0)
        o.WZ_FZSRM_PPFX = short(m_cmbPPFX->currentIndex());
    o.WZ_FZSRM_FHJLS = rowCount;
    o.WZ_DJYS = m_ckBoxColor->isChecked();
    o.WZ_SFTSQR = m_ckBoxSure->isChecked();
    o.WZ_SFTSSH = m_ckBoxSH->isChecked();
    o.WZ_DLHXXQLD = m_ckBoxQLD->isChecked();
    o.WZ_DJQRSFZJDY = m_ckBoxPrint->isChecked();

    try {
        // The rows receive the count as typed, while the session holds the number: an entry of 030
        // acts as 30 but is handed on as 030.
        SaveUserOptionRows(session().UserId, userOptionRows(o, rowCountText));
    } catch (const DbError &e) {
        // The new values act for this session; the user learns they were not kept.
        ShowErrorDialog(u"提示"_s, u"用户参数保存失败！"_s, e.serverTextOrMessage());
        // Returning without accept() keeps the window open, so the user can confirm again and
        // retry the save.
        return;
    }
    accept();
}

// Text that is not a number counts as 0, so on an empty box Up gives 1 and Down gives 0. At 10000
// Up changes nothing, and a typed 20000 drops to 10000 on the first click of either arrow.
void TfrmOptions::stepRecNum(int step)
{
    const int value = std::clamp(m_editRecNum->text().toInt() + step, 0, 10000);
    m_editRecNum->setText(QString::number(value));
}

void TfrmOptions::BtnCancelClick()
{
    reject();
}

void ShowOptions()
{
    // The form lives on the stack although it may have a parent; it is destroyed at the end of
    // this function and removes itself from the parent, so it is not deleted twice. Without an
    // active window it simply has no parent.
    TfrmOptions form(QApplication::activeWindow());
    presenter().execModal(&form);
}
