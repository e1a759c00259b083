/*
 * Lists products with their two initials fields and lets those be edited directly in the grid.
 * Edits gather in the row model, and saving writes the changed rows one by one through a callback.
 * Both saving and closing first commit an open cell editor, because its text is not in the model
 * until then.
 */
#include "masterdata/TfrmWZ_SMWH.h"

#include "common/messages/Messages.h"
#include "common/db/SqlHelpers.h"
#include "common/db/UnitDB.h"
#include "components/WzDataGrid.h"
#include "masterdata/MasterDataWidgets.h"
#include "masterdata/MaterialGridDelegate.h"
#include "masterdata/MaterialRowModel.h"
#include "masterdata/StoreroomAssignment.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kTitle = u"库存物资首码维护"_s;

// Leaves the column editable, in contrast to the name column built with ReadOnlyColumn.
WzGridColumn initialsColumn(const QString &field, const QString &caption)
{
    WzGridColumn c;
    c.fieldName = field;
    c.caption = caption;
    c.width = 120;
    return c;
}

} // namespace

TfrmWZ_SMWH::TfrmWZ_SMWH(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(u"frmWZ_SMWH"_s);
    setWindowTitle(kTitle);
    m_rows = new MaterialRowModel(this);
    // The name is locked in the model as well as in the grid column, so the rule does not rest on
    // the display alone.
    m_rows->setReadOnlyFields({u"WZMC00"_s});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    QFrame *bar = MakeListEditToolBar(this);
    layout->addWidget(bar);

    auto *heading = new QLabel(kTitle, this);
    heading->setObjectName(u"LblTitle"_s);
    QFont f = heading->font();
    f.setPixelSize(22);
    f.setBold(true);
    heading->setFont(f);
    heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);

    DBGridEh1 = new WzDataGrid(this);
    DBGridEh1->setObjectName(u"DBGridEh1"_s);
    DBGridEh1->setSourceModel(m_rows);
    DBGridEh1->setItemDelegate(new MaterialGridDelegate(DBGridEh1));
    // Typing, a double click or the platform's edit key opens a cell; merely moving onto it does
    // not.
    DBGridEh1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                               | QAbstractItemView::EditKeyPressed);
    DBGridEh1->setColumns({ReadOnlyColumn(u"WZMC00"_s, u"名称"_s, 300),
                           initialsColumn(u"PYSM00"_s, u"拼音首码"_s),
                           initialsColumn(u"WBSM00"_s, u"五笔首码"_s)});
    layout->addWidget(DBGridEh1, 1);
}

TfrmWZ_SMWH::~TfrmWZ_SMWH() = default;

void TfrmWZ_SMWH::FormShow()
{
    TBtnRefreshClick();
}

bool TfrmWZ_SMWH::isSaved() const
{
    return !m_rows->hasEditedRows();
}

void TfrmWZ_SMWH::TBtnRefreshClick()
{
    try {
        m_rows->load(hisDb(), initialsListStatement());
        // Editing is switched on again after each successful load; when the load throws, this line
        // is skipped.
        m_rows->setEditable(true);
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
    }
}

void TfrmWZ_SMWH::TBtnSaveClick()
{
    // Toolbar and keyboard commands can arrive while a cell is being edited. The cast gives null
    // for any other delegate, and nothing is committed then.
    if (auto *delegate = qobject_cast<MaterialGridDelegate *>(DBGridEh1->itemDelegate()))
        delegate->commitPendingEdit();
    SaveEditedListRows(
        *m_rows, *DBGridEh1,
        [this](SqlSession &db, int row) {
            // Each changed row is addressed by its WZDMID, and both initials are written even if
            // only one was edited.
            saveInitials(db, m_rows->value(row, u"WZDMID"_s), m_rows->value(row, u"PYSM00"_s),
                         m_rows->value(row, u"WBSM00"_s));
        },
        u"消耗品首码保存成功！"_s);
}

void TfrmWZ_SMWH::TBtnFindClick()
{
    DBGridEh1->filterByColumn();
}

void TfrmWZ_SMWH::TBtnExitClick()
{
    close();
}

bool TfrmWZ_SMWH::FormCloseQuery()
{
    // Without this, text still in the editor would escape isSaved() and be lost without a
    // question.
    if (auto *delegate = qobject_cast<MaterialGridDelegate *>(DBGridEh1->itemDelegate()))
        delegate->commitPendingEdit();
    return isSaved() || AskYesNo(u"还未保存,您真的要退出吗？"_s, u"询问"_s);
}
