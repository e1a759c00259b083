/*
 * Lets the user move captions between a hidden and a shown list and reads the result from the
 * shown one. Both lists start empty, so the caller fills them before running the dialog. The
 * buttons and double clicks share two static functions that hand the item objects themselves from
 * one list to the other. Cancelling does not undo the moves, so the lists are meaningful only
 * after the dialog was accepted.
 */
#include "components/ColumnChooserDialog.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QFont songti(int pointSize)
{
    QFont f(u"宋体"_s);
    f.setPointSize(pointSize);
    return f;
}

} // namespace

ColumnChooserDialog::ColumnChooserDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(u"设置选项"_s);
    setFixedSize(420, 320);

    auto makeList = [this](const QString &name, int left) {
        auto *list = new QListWidget(this);
        list->setObjectName(name);
        list->setGeometry(left, 32, 130, 185);
        list->setFont(songti(12));
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        return list;
    };
    m_hidden = makeList(u"lstHidden"_s, 24);
    m_shown = makeList(u"lstShown"_s, 256);

    auto makeLabel = [this](const QString &text, int left) {
        auto *label = new QLabel(text, this);
        label->setFont(songti(11));
        label->move(left, 14);
        label->adjustSize();
    };
    makeLabel(u"待选字段："_s, 24);
    makeLabel(u"选中字段："_s, 256);

    auto makeMove = [this](const QString &text, const QString &name, int top, auto action) {
        auto *button = new QPushButton(text, this);
        button->setObjectName(name);
        // Wide enough for its whole caption, centred between the two lists.
        button->setFont(songti(9));
        // The lists leave a gap from x = 154 to 256, whose middle is 205. A button of 64 starts at
        // 173, and one of 80 at 165.
        const int width = std::max(64, button->sizeHint().width());
        button->setGeometry(205 - width / 2, top, width, 27);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, action);
    };
    makeMove(u">(&1)"_s, u"btnRight"_s, 40, [this] { moveSelected(m_hidden, m_shown); });
    makeMove(u">>(&2)"_s, u"btnAllRight"_s, 88, [this] { moveAll(m_hidden, m_shown); });
    makeMove(u"<(&3)"_s, u"btnLeft"_s, 136, [this] { moveSelected(m_shown, m_hidden); });
    makeMove(u"<<(&4)"_s, u"btnAllLeft"_s, 184, [this] { moveAll(m_shown, m_hidden); });
    connect(m_hidden, &QListWidget::itemDoubleClicked, this,
            [this] { moveSelected(m_hidden, m_shown); });
    connect(m_shown, &QListWidget::itemDoubleClicked, this,
            [this] { moveSelected(m_shown, m_hidden); });

    auto *ok = new QPushButton(u"确定(&Q)"_s, this);
    ok->setObjectName(u"btnOK"_s);
    ok->setGeometry(170, 240, 80, 27);
    ok->setFont(songti(9));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *cancel = new QPushButton(u"取消(&C)"_s, this);
    cancel->setObjectName(u"btnCancel"_s);
    cancel->setGeometry(300, 240, 80, 27);
    cancel->setFont(songti(9));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Follows the order of the list, which is the order of arrival for moved items. Captions are the
// only identity returned, so columns with equal captions cannot be told apart.
QStringList ColumnChooserDialog::shownCaptions() const
{
    QStringList captions;
    for (int i = 0; i < m_shown->count(); ++i)
        captions << m_shown->item(i)->text();
    return captions;
}

void ColumnChooserDialog::moveSelected(QListWidget *from, QListWidget *to)
{
    if (from->count() == 0)
        return;
    QList<int> rows;
    for (const QListWidgetItem *item : from->selectedItems())
        rows << from->row(item);
    if (rows.isEmpty()) {
        // No selection and no current row leaves both lists as they are.
        if (from->currentRow() < 0)
            return;
        // takeItem gives up the list's ownership and addItem passes it to the other list, so the
        // item is neither copied nor deleted.
        to->addItem(from->takeItem(from->currentRow()));
        // NoUpdate moves the current row without selecting it; otherwise the next click on a move
        // button would find a selection the user never made.
        from->setCurrentRow(from->count() > 0 ? 0 : -1, QItemSelectionModel::NoUpdate);
        to->setCurrentRow(0, QItemSelectionModel::NoUpdate);
        return;
    }
    // selectedItems() promises no order, while the loop below needs ascending rows.
    std::sort(rows.begin(), rows.end());
    // Taken from the last so that the rows still to take keep their numbers; added in
    // list order.
    QList<QListWidgetItem *> taken;
    // With rows 1 and 3, row 3 is taken first and row 1 second, and prepending restores the order
    // 1, 3. Taking row 1 first would shift the other item to row 2.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it)
        taken.prepend(from->takeItem(*it));
    for (QListWidgetItem *item : std::as_const(taken)) {
        item->setSelected(false);
        to->addItem(item);
    }
    from->clearSelection();
    // The current row becomes the one above the first item taken: after moving rows 2 and 4 it is
    // row 1, and after moving row 0 it stays 0.
    if (from->count() > 0)
        from->setCurrentRow(qMax(0, rows.first() - 1), QItemSelectionModel::NoUpdate);
    to->clearSelection();
    to->setCurrentRow(0, QItemSelectionModel::NoUpdate);
}

void ColumnChooserDialog::moveAll(QListWidget *from, QListWidget *to)
{
    // Taking row 0 each time keeps the order and appends behind what the target already holds. The
    // lists must be two different ones, since the loop ends only when the source is empty.
    while (from->count() > 0)
        to->addItem(from->takeItem(0));
    from->clearSelection();
    to->clearSelection();
    if (to->count() > 0)
        to->setCurrentRow(0, QItemSelectionModel::NoUpdate);
}
