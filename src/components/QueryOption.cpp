/*
 * Stores a lookup's columns as a flat string list, four entries each, and reads them back by
 * column and part. The field getters go through entry, so a column outside the list reads as empty
 * text, width 0 or not visible.
 */
#include "components/QueryOption.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QString entry(const QStringList &list, int column, int part)
{
    // Column 2, part 1 is index 9; widening before the multiplication keeps a large column from
    // overflowing int.
    const qsizetype i = qsizetype(column) * 4 + part;
    return column >= 0 && i < list.size() ? list.at(i) : QString();
}

} // namespace

void TQueryOption::addField(const QString &name, const QString &caption, int width, bool visible)
{
    FieldList << name << caption << QString::number(width) << (visible ? u"是"_s : u"否"_s);
    ++FieldNumber;
}

void TQueryOption::searchIn(const QString &code, const QString &name)
{
    InputFieldBM = code;
    InputFieldMC = name;
    InputFieldPYM = u"PYSM00"_s;
    InputFieldWBM = u"WBSM00"_s;
}

QString TQueryOption::fieldName(int i) const
{
    return entry(FieldList, i, 0);
}

QString TQueryOption::fieldCaption(int i) const
{
    return entry(FieldList, i, 1);
}

int TQueryOption::fieldWidth(int i) const
{
    return entry(FieldList, i, 2).trimmed().toInt();
}

bool TQueryOption::fieldVisible(int i) const
{
    return entry(FieldList, i, 3) == u"是"_s;
}

QString TQueryOption::fieldBareName(int i) const
{
    const QString name = fieldName(i);
    const qsizetype dot = name.indexOf(u'.');
    return dot < 0 ? name : name.mid(dot + 1);
}

int TQueryOption::usedFieldCount() const
{
    // FieldNumber can be set apart from the list: 5 with 12 entries gives 3, a negative one 0.
    return std::clamp(FieldNumber, 0, int(FieldList.size() / 4));
}

bool TQueryOption::memoShown() const
{
    return DisplayMemo && !MemoFieldName.trimmed().isEmpty();
}
