/*
 * Shows the vendors in a read-only grid and edits the current one in a form of boxes above it.
 * m_flag drives the window: "0" means nothing is pending, any other value is the operation handed
 * to CallVendorEdit, and m_id names the vendor it concerns. DataSource1DataChange is the common
 * way back to rest: it fills the boxes from the current row, locks them and resets buttons and
 * flag. Successful writes are followed by a reload and a move to a suitable row. An event filter
 * notices focus entering the grid while input is pending and asks whether to save.
 */
#include "masterdata/TfrmGDZC_CJ0000_ZD0000.h"

#include "common/messages/Messages.h"
#include "common/messages/Presenter.h"
#include "common/db/UnitDB.h"
#include "components/GridRoutines.h"
#include "components/LookupRules.h"
#include "components/ToolButton.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "masterdata/DictionaryGrid.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kConfirm = u"确认"_s;
const QString kHint = u"提示"_s;

WzGridColumn vendorColumn(const QString &field, const QString &caption, int width)
{
    // Vendors are changed through the boxes, never in the cells.
    WzGridColumn c = EditColumn(field, caption, width);
    c.readOnly = true;
    return c;
}

QList<WzGridColumn> vendorColumns()
{
    WzGridColumn code = WithFooter(vendorColumn(u"CJBH00"_s, u"编码"_s, 43), FooterKind::Text,
                                   u"合计:"_s);
    return {code,
            WithFooter(vendorColumn(u"CJMC00"_s, u"名称"_s, 97), FooterKind::Count),
            vendorColumn(u"GJMC00"_s, u"所在国家"_s, 59),
            vendorColumn(u"SZDQMC"_s, u"所属地区"_s, 67),
            vendorColumn(u"LXRXM0"_s, u"联系人"_s, 50),
            vendorColumn(u"LXDH00"_s, u"联系电话"_s, 69),
            vendorColumn(u"LXDZ00"_s, u"联系地址"_s, 87),
            vendorColumn(u"KHYH00"_s, u"开户银行"_s, 70),
            vendorColumn(u"YHZH00"_s, u"银行账号"_s, 77),
            vendorColumn(u"PYSM00"_s, u"拼音码"_s, 52),
            vendorColumn(u"WBSM00"_s, u"五笔码"_s, 53),
            HiddenField(u"CJID00"_s),
            HiddenField(u"SFYX00"_s)};
}

bool yes(const QString &question)
{
    return presenter().askYesNo(kConfirm, question);
}

} // namespace

TfrmGDZC_CJ0000_ZD0000::TfrmGDZC_CJ0000_ZD0000(QWidget *parent) : TfrmRootModel(parent)
{
    setObjectName(u"frmGDZC_CJ0000_ZD0000"_s);
    setWindowTitle(u"供货单位字典表"_s);
    // Closing destroys the window, so it must live on the heap and no pointer to it may be used
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(980, 620);
    buildLayout();
}

// grid() and rows() both go through m_grid and can be used once buildLayout has created it.
WzDataGrid *TfrmGDZC_CJ0000_ZD0000::grid() const
{
    return m_grid->grid();
}

DictionaryRowModel *TfrmGDZC_CJ0000_ZD0000::rows() const
{
    return m_grid->rows();
}

void TfrmGDZC_CJ0000_ZD0000::buildLayout()
{
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    auto *left = new QVBoxLayout;
    outer->addLayout(left, 1);

    auto *boxPanel = new QWidget(this);
    boxPanel->setObjectName(u"Panel1"_s);
    auto *form = new QGridLayout(boxPanel);
    form->setContentsMargins(4, 4, 4, 4);
    // The member pointer is passed by reference, so the call itself fills it in.
    auto edit = [boxPanel](QLineEdit *&e, const QString &name) {
        e = new QLineEdit(boxPanel);
        e->setObjectName(name);
    };
    edit(edCJBH00, u"edCJBH00"_s);
    edCJBH00->setMaxLength(10);
    edit(edCJMC00, u"edCJMC00"_s);
    edGJMC00 = new QComboBox(boxPanel);
    edGJMC00->setObjectName(u"edGJMC00"_s);
    edGJMC00->setEditable(true);
    edGJMC00->setInsertPolicy(QComboBox::NoInsert);
    edit(edLXRXM0, u"edLXRXM0"_s);
    edit(edLXDH00, u"edLXDH00"_s);
    edit(edKHYH00, u"edKHYH00"_s);
    edit(edYHZH00, u"edYHZH00"_s);
    edit(edLXDZ00, u"edLXDZ00"_s);
    edit(edSZDQMC, u"edSZDQMC"_s);
    edit(edPYBM00, u"edPYBM00"_s);
    edit(edWBBM00, u"edWBBM00"_s);
    struct Place
    {
        const char16_t *label;
        QWidget *box;
        int row;
        int column;
        int span;
    };
    // The pointers are copied into the table, so the boxes must have been created above it.
    const Place places[] = {
        {u"编  码", edCJBH00, 0, 0, 1}, {u"名  称", edCJMC00, 0, 1, 1},
        {u"所在国家", edGJMC00, 0, 2, 1}, {u"联系人", edLXRXM0, 1, 0, 1},
        {u"电  话", edLXDH00, 1, 1, 1}, {u"开户银行", edKHYH00, 1, 2, 1},
        {u"银行账号", edYHZH00, 2, 0, 1}, {u"联系地址", edLXDZ00, 2, 1, 2},
        {u"所属地区", edSZDQMC, 3, 0, 1}, {u"拼音码", edPYBM00, 3, 1, 1},
        {u"五笔码", edWBBM00, 3, 2, 1},
    };
    for (const Place &p : places) {
        auto *label = new QLabel(QString::fromUtf16(p.label), boxPanel);
        label->setBuddy(p.box);
        // A place's column counts pairs of label and box. 联系地址 with column 1 and span 2 has its
        // label in grid column 2 and its box across columns 3 to 5.
        form->addWidget(label, p.row, p.column * 2);
        form->addWidget(p.box, p.row, p.column * 2 + 1, 1, p.span == 1 ? 1 : 3);
    }
    // Columns 1, 3 and 5 hold the boxes; they share the spare width while the labels keep theirs.
    for (int c : {1, 3, 5})
        form->setColumnStretch(c, 1);
    left->addWidget(boxPanel);

    m_grid = new DictionaryGrid(this);
    m_grid->setColumns(vendorColumns());
    grid()->setToolTip(u"双点鼠标，系统显示查询对话框！"_s);
    grid()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    left->addWidget(grid(), 1);

    auto *buttons = new QWidget(this);
    buttons->setObjectName(u"Panel2"_s);
    auto *column = new QVBoxLayout(buttons);
    column->setContentsMargins(4, 4, 4, 4);
    auto button = [buttons, column, this](QToolButton *&b, const QString &name,
                                          const QString &caption,
                                          void (TfrmGDZC_CJ0000_ZD0000::*handler)()) {
        b = MakeToolButton(buttons, name, caption);
        // A click leaves the focus in the box being edited, so pressing a button causes no focus
        // change of its own.
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumSize(80, 36);
        column->addWidget(b);
        connect(b, &QToolButton::clicked, this, handler);
    };
    button(btnAdd, u"btnAdd"_s, u"增加(&A)"_s, &TfrmGDZC_CJ0000_ZD0000::btnAddClick);
    button(BtnSave, u"BtnSave"_s, u"保存(&S)"_s, &TfrmGDZC_CJ0000_ZD0000::btnSaveClick);
    button(btnDel, u"btnDel"_s, u"删除(&D)"_s, &TfrmGDZC_CJ0000_ZD0000::btnDelClick);
    button(btnEdit, u"btnEdit"_s, u"修改(&E)"_s, &TfrmGDZC_CJ0000_ZD0000::btnEditClick);
    button(SpeedButton5, u"SpeedButton5"_s, u"退出(&X)"_s, &TfrmGDZC_CJ0000_ZD0000::exitClick);
    button(BtnCancel, u"BtnCancel"_s, u"取消(&C)"_s, &TfrmGDZC_CJ0000_ZD0000::BtnCancelClick);
    column->addStretch(1);
    outer->addWidget(buttons);
    // Nothing is loaded yet; DataSource1DataChange sets the buttons once there are rows to judge
    // by.
    BtnSave->setEnabled(false);
    btnDel->setEnabled(false);
    btnEdit->setEnabled(false);
    BtnCancel->setEnabled(false);

    connect(grid(), &QAbstractItemView::doubleClicked, this, [this] { grid()->filterByColumn(); });
    // The connection belongs to this selection model. Qt creates a new one when a view gets
    // another model, so the grid's model must be in place before this line.
    connect(grid()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfrmGDZC_CJ0000_ZD0000::DataSource1DataChange);
}

// FormKeyDown casts each of these except the country box to QLineEdit without a check. A box of
// another type added here needs its own case there.
QList<QWidget *> TfrmGDZC_CJ0000_ZD0000::boxes() const
{
    // The order Enter moves in.
    return {edCJBH00, edCJMC00, edGJMC00, edLXRXM0, edLXDH00, edKHYH00,
            edYHZH00, edLXDZ00, edSZDQMC, edPYBM00, edWBBM00};
}

void TfrmGDZC_CJ0000_ZD0000::setBoxesEditable(bool editable)
{
    for (QWidget *w : boxes()) {
        // A read-only line edit still lets its text be selected and copied. The combo box has no
        // such state and is disabled instead.
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->setReadOnly(!editable);
        else
            w->setEnabled(editable);
        // Locked boxes take the button colour as background, so the state can be seen.
        QPalette palette = w->palette();
        palette.setColor(QPalette::Base, editable ? QColor(Qt::white)
                                                  : palette.color(QPalette::Button));
        w->setPalette(palette);
    }
}

void TfrmGDZC_CJ0000_ZD0000::FormShow()
{
    m_flag = u"0"_s;
    edGJMC00->clear();
    try {
        edGJMC00->addItems(vendorCountries(hisDb()));
    } catch (const DbError &e) {
        // Without the countries the window still opens; the box accepts typed text.
        ShowErrorDialog(u"错误"_s, e);
    }
    edGJMC00->setCurrentText(u"中国"_s);
    ReloadVendors();
    toRow(0);
}

void TfrmGDZC_CJ0000_ZD0000::FormClose()
{
    grid()->clearFilter();
}

void TfrmGDZC_CJ0000_ZD0000::ReloadVendors()
{
    // A filter left on could hide the row that toRow goes to after the reload.
    grid()->clearFilter();
    try {
        rows()->load(hisDb(), vendorListStatement());
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
    }
}

void TfrmGDZC_CJ0000_ZD0000::toRow(int row)
{
    if (row >= 0 && row < rows()->rowCountOf())
        m_grid->toPosition(row, m_grid->firstShownPosition());
    // Called directly because currentRowChanged stays silent when the current row remains the same
    // or the list is empty, and the boxes must be refreshed then too. A row out of range, such as
    // -1 from rowOfId, moves nothing.
    DataSource1DataChange();
}

int TfrmGDZC_CJ0000_ZD0000::rowOfId(qint64 id) const
{
    for (int r = 0; r < rows()->rowCountOf(); ++r) {
        if (rows()->value(r, u"CJID00"_s).toLongLong() == id)
            return r;
    }
    return -1;
}

// Also runs whenever the current row changes, so pending input does not outlast a move to another
// row.
void TfrmGDZC_CJ0000_ZD0000::DataSource1DataChange()
{
    const bool any = rows()->rowCountOf() > 0;
    btnEdit->setEnabled(any);
    btnDel->setEnabled(any);
    btnAdd->setEnabled(true);
    BtnSave->setEnabled(false);
    BtnCancel->setEnabled(false);
    const int row = m_grid->currentRow();
    const auto value = [this, row](const char16_t *field) {
        return rows()->value(row, QString::fromUtf16(field)).trimmed();
    };
    // 0 stands for no vendor.
    m_id = row >= 0 ? value(u"CJID00").toLongLong() : 0;
    edCJBH00->setText(value(u"CJBH00"));
    edCJMC00->setText(value(u"CJMC00"));
    edGJMC00->setCurrentText(value(u"GJMC00"));
    edLXRXM0->setText(value(u"LXRXM0"));
    edLXDH00->setText(value(u"LXDH00"));
    edYHZH00->setText(value(u"YHZH00"));
    edKHYH00->setText(value(u"KHYH00"));
    edLXDZ00->setText(value(u"LXDZ00"));
    edSZDQMC->setText(value(u"SZDQMC"));
    edPYBM00->setText(value(u"PYSM00"));
    edWBBM00->setText(value(u"WBSM00"));
    setBoxesEditable(false);
    m_flag = u"0"_s;
}

void TfrmGDZC_CJ0000_ZD0000::btnAddClick()
{
    if (m_flag != u"0"_s && !edCJBH00->text().trimmed().isEmpty()
        && yes(u"您所操作的是否要保存？"_s))
        btnSaveClick();
    BtnSave->setEnabled(true);
    BtnCancel->setEnabled(true);
    btnAdd->setEnabled(false);
    btnEdit->setEnabled(false);
    btnDel->setEnabled(false);
    m_id = 0;
    for (QWidget *w : boxes()) {
        // The cast gives null for the combo box, whose text is cleared after the loop.
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->clear();
    }
    edGJMC00->setCurrentText(QString());
    setBoxesEditable(true);
    m_flag = QString::fromUtf16(kVendorAdd);
    // The code is a proposal: the box is already open for typing and can be overwritten.
    edCJBH00->setText(proposeVendorCode(hisDb()));
    edCJBH00->setFocus();
}

void TfrmGDZC_CJ0000_ZD0000::btnEditClick()
{
    setBoxesEditable(true);
    BtnSave->setEnabled(true);
    BtnCancel->setEnabled(true);
    btnAdd->setEnabled(false);
    btnDel->setEnabled(false);
    btnEdit->setEnabled(false);
    // m_id stays as the current row set it, so the save changes the vendor shown.
    m_flag = QString::fromUtf16(kVendorChange);
    edCJBH00->setFocus();
}

// The texts are passed on as typed, without trimming. The id is 0 for a vendor being added.
VendorValues TfrmGDZC_CJ0000_ZD0000::boxValues() const
{
    VendorValues v;
    v.id = m_id;
    v.code = edCJBH00->text();
    v.name = edCJMC00->text();
    v.country = edGJMC00->currentText();
    v.contact = edLXRXM0->text();
    v.phone = edLXDH00->text();
    v.address = edLXDZ00->text();
    v.account = edYHZH00->text();
    v.bank = edKHYH00->text();
    v.region = edSZDQMC->text();
    v.py = edPYBM00->text();
    v.wb = edWBBM00->text();
    return v;
}

// Serves add, change and delete alike, with m_flag telling CallVendorEdit which one is meant. The
// outcome is left in m_result: "0" for success, "1" for a failure that has already been shown.
void TfrmGDZC_CJ0000_ZD0000::SaveVendor()
{
    m_result = u"0"_s;
    VendorValues values = boxValues();
    VendorResult result;
    try {
        result = CallVendorEdit(hisDb(), values, m_flag);
    } catch (const DbError &e) {
        // An exception becomes a result, so that both kinds of failure are reported in one place
        // below.
        result = {e.message(), e.databaseText()};
    }
    // The initials are taken from values again after the call, so the boxes show what it holds by
    // then.
    edPYBM00->setText(values.py);
    edWBBM00->setText(values.wb);
    if (!result.ok()) {
        m_result = u"1"_s;
        ShowErrorDialog(u"操作失败"_s, result.userMessage, result.systemMessage);
    }
}

void TfrmGDZC_CJ0000_ZD0000::btnSaveClick()
{
    // Blanks alone do not count as a code. Leaving here keeps m_flag, so the user can complete the
    // entry and save again.
    if (edCJBH00->text().trimmed().isEmpty()) {
        presenter().messageBox(kHint, u"编码内容不能为空,系统操作非法!"_s, Presenter::Icon::None);
        edCJBH00->setFocus();
        return;
    }
    if (edCJMC00->text().trimmed().isEmpty()) {
        presenter().messageBox(kHint, u"名称内容不能为空,系统操作非法!"_s, Presenter::Icon::None);
        edCJMC00->setFocus();
        return;
    }
    // Both are noted beforehand: m_flag is reset below, and the reload can change the current row,
    // upon which DataSource1DataChange overwrites m_id.
    const bool adding = m_flag == QString::fromUtf16(kVendorAdd);
    const qint64 remembered = m_id;
    SaveVendor();
    // After a failure the boxes stay open with their input and the flag is kept, ready for another
    // attempt.
    if (m_result != u"0"_s)
        return;
    m_flag = u"0"_s;
    ReloadVendors();
    // The id of a new vendor is not known here, so an add goes to the last row: with 12 rows after
    // the reload, to index 11. A change returns to the vendor by its id, wherever it is listed
    // now.
    toRow(adding ? rows()->rowCountOf() - 1 : rowOfId(remembered));
}

void TfrmGDZC_CJ0000_ZD0000::btnDelClick()
{
    if (!yes(u"确定要删除吗?"_s))
        return;
    m_flag = QString::fromUtf16(kVendorDelete);
    // The boxes and m_id hold the current row, so boxValues describes the vendor to delete. A
    // failure is shown inside; the list is read again either way.
    SaveVendor();
    ReloadVendors();
    m_flag = u"0"_s;
    toRow(0);
}

void TfrmGDZC_CJ0000_ZD0000::BtnCancelClick()
{
    m_flag = u"0"_s;
    // Id and row are noted before the reload can change them. When the id is not found, as for an
    // add with m_id 0, the former row index is used, and toRow ignores it if the list has become
    // shorter.
    const qint64 remembered = m_id;
    const int row = m_grid->currentRow();
    ReloadVendors();
    const int again = rowOfId(remembered);
    toRow(again >= 0 ? again : row);
}

void TfrmGDZC_CJ0000_ZD0000::exitClick()
{
    close();
}

// Runs when the grid receives the focus. With nothing pending it does nothing, so ordinary
// browsing is not interrupted.
void TfrmGDZC_CJ0000_ZD0000::DBGridEh1Enter()
{
    if (m_flag == u"0"_s)
        return;
    if (yes(u"您所操作的尚未保存,是否要先保存后再继续？"_s)) {
        // The focus leaves the grid before the save, so a failed one leaves the user at the boxes
        // with the input.
        edCJBH00->setFocus();
        btnSaveClick();
        return;
    }
    m_flag = u"0"_s;
    // What was typed is given up: the boxes show the current row again.
    DataSource1DataChange();
}

void TfrmGDZC_CJ0000_ZD0000::refreshInitials()
{
    try {
        QString py;
        QString wb;
        // The boxes are written after the call, so an error leaves their present texts alone.
        vendorInitials(hisDb(), edCJMC00->text().trimmed(), &py, &wb);
        edPYBM00->setText(py);
        edWBBM00->setText(wb);
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
    }
}

void TfrmGDZC_CJ0000_ZD0000::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    TfrmRootModel::FormKeyDown(sender, key, shift);
    // The base class goes first and may have used the key up, which a key of 0 shows.
    if (key == 0 || !lookupEnterKey(key))
        return;
    const QList<QWidget *> order = boxes();
    qsizetype at = -1;
    for (qsizetype i = 0; i < order.size(); ++i) {
        // The key may come from a part of a box, such as the line edit inside the country box, so
        // this tests for containment rather than equality.
        if (KeyFromWithin(sender, order[i]))
            at = i;
    }
    // Enter outside the boxes, for example in the grid, is not handled here.
    if (at < 0)
        return;
    key = 0;
    if (order[at] == edCJMC00) {
        const QString name = edCJMC00->text().trimmed();
        const QString shown = rows()->value(m_grid->currentRow(), u"CJMC00"_s).trimmed();
        // Initials are fetched again only for a name that differs from the current row's, so
        // passing an unchanged name with Enter keeps codes corrected by hand.
        if (!name.isEmpty() && name != shown)
            refreshInitials();
        // The country box is disabled while the form is locked and could not take the focus.
        if (edGJMC00->isEnabled())
            edGJMC00->setFocus();
        return;
    }
    const QString text = order[at] == edGJMC00 ? edGJMC00->currentText()
                                               : static_cast<QLineEdit *>(order[at])->text();
    // An empty box holds the cursor. The step wraps around: from the last of the eleven boxes,
    // index 10, it goes to (10 + 1) % 11 = 0, the code box.
    if (!text.trimmed().isEmpty())
        order[(at + 1) % order.size()]->setFocus();
}

bool TfrmGDZC_CJ0000_ZD0000::eventFilter(QObject *watched, QEvent *event)
{
    // The window previews the whole program's events: only the grid's focus counts.
    if (m_grid && watched == m_grid->grid() && event->type() == QEvent::FocusIn) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Focus that returns from a closing popup or with the window's activation is not the user
        // entering the grid. Without this test, coming back from another window would raise the
        // question again.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            DBGridEh1Enter();
    }
    // The event is passed on in any case; asking the question does not consume it.
    return TfrmRootModel::eventFilter(watched, event);
}
