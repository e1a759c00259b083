/*
 * Stores and restores each user's column layout of a grid in table XT_ZDYLXS. SaveGridLayout
 * replaces a grid's rows with one per column; LoadGridLayout reads a window's rows together, lets
 * applyStoredLayout merge them into each grid's present columns and hands the result back to the
 * grid. Both sides find the rows by user, department, system, window and grid name, so renaming a
 * window or grid cuts it off from its stored layout.
 */
#include "components/GridLayouts.h"

#include "common/session/Session.h"
#include "common/db/UnitDB.h"
#include "components/GridRoutines.h"
#include "components/WzDataGrid.h"

#include <QMap>
#include <QSqlQuery>

#include <algorithm>

using namespace Qt::StringLiterals;

// Moves run from the lowest position up, so slots already filled stay put. From A, B, C with C
// stored at 0 and A at 1, the first move gives C, A, B and the second changes nothing.
void applyStoredLayout(QList<GridColumnState> &columns, QList<StoredGridColumn> rows)
{
    std::stable_sort(rows.begin(), rows.end(),
                     [](const StoredGridColumn &a, const StoredGridColumn &b) {
                         return a.position < b.position;
                     });
    for (const StoredGridColumn &row : std::as_const(rows)) {
        // The grid may have fewer columns now than when the layout was saved.
        if (row.position < 0 || row.position >= columns.size())
            continue;
        if (!row.fieldName.trimmed().isEmpty()) {
            // A column the grid no longer has must not move or resize another one.
            const int found = FindGridColumn(columns, row.fieldName.trimmed());
            if (found < 0)
                continue;
            columns.move(found, row.position);
            if (row.width > 0)
                columns[row.position].width = row.width;
        }
        // A row without a field name moves nothing and only sets the visibility of the column
        // standing at its position by now.
        columns[row.position].visible = row.visible;
    }
}

namespace {

// The placeholders follow the order of the values in layoutKey.
const QString kKeyWhere = u" where YGBH00 = ? and BMBH00 = ? and DLXTMC = ? and CTMC00 = ?"_s;

QVariantList layoutKey(const QString &systemName, const QString &windowName)
{
    return {session().UserId, session().DeptId, systemName.trimmed(), windowName.trimmed()};
}

} // namespace

void SaveGridLayout(const WzDataGrid &grid, const QString &systemName, const QString &windowName)
{
    SqlSession &db = hisDb();
    QVariantList key = layoutKey(systemName, windowName);
    key << grid.objectName().trimmed();
    // The delete and the inserts share one transaction, committed after the last insert.
    Transaction work(db);
    db.exec(u"delete from XT_ZDYLXS"_s + kKeyWhere + u" and DBGRIN = ?"_s, key);
    const QList<GridColumnState> columns = grid.columnStates();
    for (int position = 0; position < columns.size(); ++position) {
        const GridColumnState &c = columns[position];
        // Starts with the five key values; the rest must follow the column list of the insert.
        QVariantList values = key;
        values << position << (c.visible ? u"Y"_s : u"N"_s) << c.fieldName << c.caption << c.width;
        db.exec(u"insert into XT_ZDYLXS (YGBH00, BMBH00, DLXTMC, CTMC00, DBGRIN, LS0000, SFXS00,"
                " FLDNME, CPTNNE, WIDTH00) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                values);
    }
    work.commit();
}

void LoadGridLayout(const QString &systemName, QWidget *window)
{
    if (!window)
        return;
    // The window's stored rows of all its grids in one statement, by grid name.
    QMap<QString, QList<StoredGridColumn>> layouts;
    QSqlQuery q = hisDb().select(u"select DBGRIN, LS0000, SFXS00, FLDNME, CPTNNE, WIDTH00"
                                 " from XT_ZDYLXS"_s
                                     + kKeyWhere + u" order by DBGRIN, LS0000"_s,
                                 layoutKey(systemName, window->objectName()));
    // Only "N" hides a column; an empty flag leaves it visible.
    while (q.next()) {
        layouts[q.value(0).toString()]
            << StoredGridColumn {q.value(1).toInt(), q.value(2).toString().trimmed() != u"N"_s,
                                 q.value(3).toString(), q.value(4).toString(), q.value(5).toInt()};
    }

    for (auto it = layouts.cbegin(); it != layouts.cend(); ++it) {
        // Only grids take a layout; another component of the same name is left alone.
        for (WzDataGrid *grid : window->findChildren<WzDataGrid *>(it.key())) {
            // Starting from the grid's present state lets columns without a stored row keep their
            // width and visibility.
            QList<GridColumnState> columns = grid->columnStates();
            applyStoredLayout(columns, it.value());
            grid->applyColumnStates(columns);
        }
    }
}
