/*
 * Lays out the labels and category combos of a filter bar, and stores the edited rows of a list as
 * one unit. The combos are only created here; their entries come from the CategoryCombos methods.
 * The save runs the caller's store for the edited rows inside one transaction and clears their
 * edited marks once the commit has gone through.
 */
#include "masterdata/MasterDataWidgets.h"

#include "common/messages/Messages.h"
#include "common/db/SqlHelpers.h"
#include "common/db/UnitDB.h"
#include "components/ExpandComboBox.h"
#include "components/WzDataGrid.h"
#include "masterdata/MaterialCategories.h"
#include "masterdata/MaterialRowModel.h"

#include <QHBoxLayout>
#include <QLabel>

using namespace Qt::StringLiterals;

QLabel *addCaption(QWidget *parent, QHBoxLayout *row, const QString &text)
{
    auto *label = new QLabel(text, parent);
    // Keeps markup characters in a caption literal; Qt's buddy shortcuts also need plain text.
    label->setTextFormat(Qt::PlainText);
    row->addWidget(label);
    return label;
}

QList<QLabel *> addCategoryCombos(QWidget *parent, QHBoxLayout *row, CategoryCombos &combos)
{
    struct Level
    {
        const char16_t *caption;
        const char16_t *name;
        const char16_t *alt;
        // A pointer to member lets one loop set the three combo fields of CategoryCombos.
        TExpandComboBox *CategoryCombos::*combo;
        int width;
    };
    const Level levels[] = {
        {u"类别", u"ECmbLB", u"(&1)", &CategoryCombos::level1, 110},
        {u"二级类别", u"ECmbEJLB", u"(&2)", &CategoryCombos::level2, 130},
        {u"三级类别", u"ECmbSJLB", u"(&3)", &CategoryCombos::level3, 130},
    };
    QList<QLabel *> alts;
    for (const Level &l : levels) {
        addCaption(parent, row, QString::fromUtf16(l.caption));
        auto *combo = new TExpandComboBox(parent);
        combo->setObjectName(QString::fromUtf16(l.name));
        combo->setMinimumWidth(l.width);
        row->addWidget(combo);
        combos.*(l.combo) = combo;
        QLabel *alt = addCaption(parent, row, QString::fromUtf16(l.alt));
        alt->setBuddy(combo);
        alts << alt;
        row->addSpacing(8);
    }
    return alts;
}

bool SaveEditedListRows(MaterialRowModel &rows, WzDataGrid &grid,
                        const std::function<void(SqlSession &db, int row)> &store,
                        const QString &saved)
{
    SqlSession &db = hisDb();
    try {
        Transaction t(db);
        for (int row = 0; row < rows.rowCountOf(); ++row) {
            if (rows.row(row).edited)
                store(db, row);
        }
        t.commit();
    } catch (const DbError &e) {
        ShowErrorDialog(u"错误"_s, u"数据出错,可能是数据重复.*"_s, e.serverTextOrMessage());
        grid.setSelectedGridColumn(0);
        grid.setFocus();
        return false;
    }
    // Marks are cleared only after the commit: if the third row fails, the first two are still
    // marked and go out again on the next try.
    for (int row = 0; row < rows.rowCountOf(); ++row)
        rows.setEdited(row, false);
    ShowInfo(saved);
    return true;
}
