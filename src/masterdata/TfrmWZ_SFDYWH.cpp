/*
 * Links listed materials to charge items through a lookup laid over one column of an otherwise
 * read-only grid. Category choices narrow the list, and an event hook turns a typed character into
 * openLookup and a loss of focus into lookupLeft. The pick goes into the row remembered in
 * m_lookupRow, where it waits as an edited row until it is saved. Saving and closing first take in
 * a lookup that is still open, so its pick is not missed.
 */
#include "masterdata/TfrmWZ_SFDYWH.h"

#include "common/text/AmountRounding.h"
#include "common/messages/Messages.h"
#include "common/session/Session.h"
#include "common/db/SqlHelpers.h"
#include "common/db/UnitDB.h"
#include "common/session/WzParams.h"
#include "components/ExpandComboBox.h"
#include "components/GridRoutines.h"
#include "components/InputEditBDE.h"
#include "components/LookupRules.h"
#include "components/WzDataGrid.h"
#include "components/WzGridModel.h"
#include "masterdata/ChargeLinks.h"
#include "masterdata/MasterDataWidgets.h"
#include "masterdata/MaterialEditorRules.h"
#include "masterdata/MaterialRowModel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kChargeField = u"XMMC00"_s;

// Hands the events of the objects it watches to a function of the window.
class EventHook : public QObject
{
public:
    // The parent owns the hook, so it lives as long as the window whose members the function uses.
    EventHook(QObject *parent, std::function<bool(QObject *, QEvent *)> hook)
        : QObject(parent), m_hook(std::move(hook))
    {
    }

protected:
    // Returning true swallows the event; false lets the watched widget handle it as usual.
    bool eventFilter(QObject *watched, QEvent *event) override { return m_hook(watched, event); }

private:
    std::function<bool(QObject *, QEvent *)> m_hook;
};

QList<WzGridColumn> linkColumns()
{
    // Both price columns share this format, so they show the number of decimals set by the
    // parameter.
    const QString format = AmountDisplayFormat(AmountDecimals(wzParams().WZ_SYDJJEBLSWXS));
    // Only the charge item is chosen here; the other columns show the material.
    return {WithFooter(ReadOnlyColumn(u"WZDMBM"_s, u"编码"_s, 100), FooterKind::Text, u"合计"_s),
            WithFooter(ReadOnlyColumn(u"WZMC00"_s, u"名称"_s, 200), FooterKind::Count),
            ReadOnlyColumn(u"WZGG00"_s, u"规格"_s, 130),
            ReadOnlyColumn(u"WZXH00"_s, u"型号"_s, 80),
            ReadOnlyColumn(u"BZDW00"_s, u"包装单位"_s, 60),
            NumberColumn(u"BZBHSL"_s, u"转换率"_s, 56),
            ReadOnlyColumn(u"JLDW00"_s, u"计量单位"_s, 60),
            NumberColumn(u"RKDJ00"_s, u"入库单价"_s, 76, format),
            ReadOnlyColumn(kChargeField, u"对应收费项目"_s, 220),
            NumberColumn(u"SFJE00"_s, u"零售价"_s, 70, format)};
}

} // namespace

TfrmWZ_SFDYWH::TfrmWZ_SFDYWH(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(u"frmWZ_SFDYWH"_s);
    setWindowTitle(u"收费对应项目维护"_s);
    m_rows = new MaterialRowModel(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    QFrame *bar = MakeListEditToolBar(this);
    layout->addWidget(bar);

    auto *filter = new QWidget(this);
    auto *row = new QHBoxLayout(filter);
    row->setContentsMargins(6, 2, 6, 2);
    addCategoryCombos(filter, row, m_combos);
    row->addSpacing(12);
    QLabel *note = addCaption(filter, row,
                              u"注意：科室消耗以计量单位统计，对应时还应注意包装单位和计量单位的转换"_s);
    note->setStyleSheet(u"color: #C00000;"_s);
    row->addStretch(1);
    layout->addWidget(filter);

    DBGridEh1 = new WzDataGrid(this);
    DBGridEh1->setObjectName(u"DBGridEh1"_s);
    DBGridEh1->setSourceModel(m_rows);
    // The grid never opens an editor of its own; IEdtSFXM is the only way to change a cell.
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->setColumns(linkColumns());
    layout->addWidget(DBGridEh1, 1);

    IEdtSFXM = new TInputEditBDE(this);
    IEdtSFXM->setObjectName(u"IEdtSFXM"_s);
    IEdtSFXM->setDataBaseName(u"HIS_DB"_s);
    IEdtSFXM->setQueryOption(ChargeLinkLookup());
    IEdtSFXM->setDispWinWidth(560);
    IEdtSFXM->hide();

    auto *hook = new EventHook(this, [this](QObject *watched, QEvent *event) {
        if (watched == DBGridEh1 && event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            const QString text = key->text();
            // A key opens the lookup only if it yields exactly one accepted character, without
            // Ctrl or Alt, on a row of the charge column. An arrow key yields no text and so still
            // moves the cursor.
            if (text.size() != 1 || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
                || !opensCellLookup(text.at(0)) || currentField() != kChargeField
                || currentRow() < 0)
                return false;
            // A space opens the lookup empty, while any other accepted character becomes the start
            // of the search text.
            openLookup(text == u" "_s ? QString() : text);
            return true;
        }
        if (watched == IEdtSFXM && event->type() == QEvent::FocusOut
            && IEdtSFXM->focusLeaves(event) && IEdtSFXM->isVisible())
            lookupLeft(false);
        return false;
    });
    DBGridEh1->installEventFilter(hook);
    IEdtSFXM->installEventFilter(hook);

    // Runs one step of the category levels with errors shown in a dialog, so that no exception
    // leaves a signal handler.
    auto cascade = [this](void (CategoryCombos::*step)(SqlSession &)) {
        try {
            (m_combos.*step)(hisDb());
        } catch (const DbError &e) {
            ShowErrorDialog(u"错误"_s, e);
        }
    };
    // Choosing a category fills the next level; a level-3 choice shows its materials.
    connect(m_combos.level1, &QComboBox::currentIndexChanged, this,
            [cascade] { cascade(&CategoryCombos::level1Changed); });
    connect(m_combos.level2, &QComboBox::currentIndexChanged, this,
            [cascade] { cascade(&CategoryCombos::level2Changed); });
    connect(m_combos.level3, &QComboBox::currentIndexChanged, this,
            &TfrmWZ_SFDYWH::TBtnRefreshClick);
}

TfrmWZ_SFDYWH::~TfrmWZ_SFDYWH() = default;

// The combos are filled before the list is read, because the list statement takes its category
// code from them. The list is read even if filling them failed.
void TfrmWZ_SFDYWH::FormShow()
{
    try {
        m_combos.load(hisDb(), std::nullopt);
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
    }
    TBtnRefreshClick();
}

// Picks are the only edits this window makes to the rows, so the edited rows of the model are the
// whole unsaved state.
bool TfrmWZ_SFDYWH::isSaved() const
{
    return !m_rows->hasEditedRows();
}

// Translates the grid's row into the model's row, as sorting or filtering can make them differ; -1
// means that no cell is current.
int TfrmWZ_SFDYWH::currentRow() const
{
    const QModelIndex index = DBGridEh1->currentIndex();
    return index.isValid() ? DBGridEh1->gridModel()->sourceRow(index.row()) : -1;
}

// Upper case makes the result comparable with kChargeField, whatever case the column name has.
QString TfrmWZ_SFDYWH::currentField() const
{
    return DBGridEh1->columnFieldName(DBGridEh1->selectedGridColumn()).toUpper();
}

void TfrmWZ_SFDYWH::TBtnRefreshClick()
{
    try {
        SqlSession &db = hisDb();
        // Only the value "Y" limits the list to the department of the session; with any other
        // value no store is passed.
        const std::optional<qint64> store = wzParams().WZ_SFKFGL == u"Y"_s
            ? std::optional<qint64>(session().DeptId)
            : std::nullopt;
        m_rows->load(db, chargeLinkListStatement(m_combos.code(db), store));
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, e);
    }
    DBGridEh1->clearFilter();
}

// Remembers the row before the editor appears, because the current cell may have changed by the
// time the pick arrives. The old result list is emptied so that leaving without a choice cannot
// apply an earlier pick to this row.
void TfrmWZ_SFDYWH::openLookup(const QString &text)
{
    m_lookupRow = currentRow();
    IEdtSFXM->clearResultList();
    IEdtSFXM->clear();
    IEdtSFXM->applyUserOptions();
    ShowEditorOverCell(IEdtSFXM, *DBGridEh1, text);
    IEdtSFXM->raise();
}

void TfrmWZ_SFDYWH::lookupLeft(bool byEnter)
{
    // Hiding a focused widget makes Qt move the focus, which can bring the event hook back here in
    // the middle of dismiss(). The flag ends that second call at once.
    if (m_leavingLookup)
        return;
    m_leavingLookup = true;
    const QList<QPair<QString, QString>> picked = chargeLinkPick(IEdtSFXM->ResultList());
    if (!picked.isEmpty())
        m_rows->applyPick(m_lookupRow, picked);
    IEdtSFXM->dismiss();
    m_leavingLookup = false;
    if (!byEnter)
        return;
    DBGridEh1->setFocus();
    // The way back from the model row to the shown row. A row hidden by a filter has no place in
    // the grid, and the cursor then stays where it is.
    const int shown = DBGridEh1->gridModel()->rowOfSourceRow(m_lookupRow);
    const int position = FindGridColumn(*DBGridEh1, kChargeField);
    if (shown >= 0 && position >= 0)
        DBGridEh1->setCurrentIndex(
            DBGridEh1->gridModel()->index(shown, DBGridEh1->logicalColumn(position)));
}

// Handles Enter and Escape in the lookup only, and not while its popup is busy, so that keys meant
// for the popup are left to it.
void TfrmWZ_SFDYWH::FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift)
{
    TfrmOperateModel::FormKeyDown(sender, key, shift);
    if (key == 0 || sender != IEdtSFXM || IEdtSFXM->popupBusy())
        return;
    if (lookupEnterKey(key)) {
        lookupLeft(true);
    } else if (key == Qt::Key_Escape) {
        // With the result list emptied, lookupLeft finds no pick: Escape closes the lookup, leaves
        // the row unchanged and returns the focus to the grid.
        IEdtSFXM->clearResultList();
        lookupLeft(true);
        key = 0;
    }
}

void TfrmWZ_SFDYWH::TBtnSaveClick()
{
    // Leaving the lookup first puts its pick into the row, so that it is among the edited rows
    // saved below.
    if (IEdtSFXM->isVisible())
        lookupLeft(false);
    // On a refusal the links typed stay in the grid for another try.
    SaveEditedListRows(
        *m_rows, *DBGridEh1,
        [this](SqlSession &db, int row) {
            // SFXMID is not a grid column; the stored link comes from the row model, not from the
            // displayed item name.
            saveChargeLink(db, m_rows->value(row, u"WZID00"_s), m_rows->value(row, u"SFXMID"_s));
        },
        u"收费对应保存成功！"_s);
}

void TfrmWZ_SFDYWH::TBtnFindClick()
{
    DBGridEh1->filterByColumn();
}

void TfrmWZ_SFDYWH::TBtnExitClick()
{
    close();
}

bool TfrmWZ_SFDYWH::FormCloseQuery()
{
    // Done before isSaved() is asked, so a pick still in the open lookup counts as unsaved.
    if (IEdtSFXM->isVisible())
        lookupLeft(false);
    return isSaved() || AskYesNo(u"还未保存,您真的要退出吗？"_s, u"询问"_s);
}
