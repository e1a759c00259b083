#pragma once

#include "components/QueryOption.h"

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

class SqlSession;

// What the input windows of every kind of document share: the keys that open a lookup,
// the picks and drop-down lists of the header, stepping through the entered documents.

// A-Z or a-z: the keys that open the material lookup over its cell.
bool isAsciiLetter(QChar c);

TQueryOption ManufacturerLookupOption();

// The id a lookup's pick carries (its value at position, from 0); empty for no pick.
// A pick needs at least minValues values and a text in the edit.
QString LookupPickValue(const QStringList &values, const QString &text, int minValues,
                        int position);

// Texts shown in a drop-down list and the codes behind them, item by item.
struct ChoiceList
{
    QStringList names;
    QStringList values;
};
// The code and name of each row of a statement that selects the two.
ChoiceList ReadChoices(SqlSession &db, const QString &sql);

// 上一单 / 下一单: the document step rows away from the current one in the storeroom's
// entered documents (oldest first; the first one when the current is not among them);
// nothing past either end.
std::optional<qint64> StepDocument(const QList<qint64> &ids, const QString &currentId, int step);
