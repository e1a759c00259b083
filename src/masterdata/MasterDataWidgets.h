#pragma once

#include <QList>
#include <QString>

class CategoryCombos;
class QHBoxLayout;
class QLabel;
class QWidget;

// Pieces the material windows build their filter bars from.

// The three category combos with their captions "类别", "二级类别", "三级类别" and the
// labels "(&1)", "(&2)", "(&3)" that Alt+1, Alt+2 and Alt+3 focus them by, added to the
// row. The combos are named ECmbLB, ECmbEJLB and ECmbSJLB; the labels are returned.
QList<QLabel *> addCategoryCombos(QWidget *parent, QHBoxLayout *row, CategoryCombos &combos);

// A caption label added to the row.
QLabel *addCaption(QWidget *parent, QHBoxLayout *row, const QString &text);
