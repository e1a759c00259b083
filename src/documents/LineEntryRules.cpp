/*
 * Interprets the line cap setting, builds the message texts around it, and prepares lookups for
 * the four extra material fields. AddExtFieldColumns must run first, because ShowExtFieldColumns
 * only rewrites entries already in FieldList.
 */
#include "documents/LineEntryRules.h"

using namespace Qt::StringLiterals;

RequisitionLineCap ParseRequisitionLineCap(const QString &parameter)
{
    const QString text = parameter.trimmed();
    RequisitionLineCap cap;
    if (text == u"N"_s)
        return cap;
    bool numeric = false;
    const int most = text.toInt(&numeric);
    // Blank text ends up here as well, since toInt fails on it, so an empty setting is an error
    // and not "no cap".
    if (!numeric) {
        cap.valid = false;
        return cap;
    }
    cap.most = most;
    return cap;
}

QString RequisitionLineCapQuestion(int lineCount, int most)
{
    // With a cap of 10 the question starts at 9 lines.
    if (lineCount >= most - 1)
        return u"单据最多只能输入"_s + QString::number(most) + u"条，是否保存？"_s;
    return {};
}

QString LineCapSettingMessage()
{
    return u"系统参数WZ_CRKDSR_XZJLS设置有误！"_s;
}

QString LineCapExceededMessage(int most)
{
    return u"一张单据最多允许输入"_s + QString::number(most) + u"条物资!"_s;
}

QString NotSavedQuestion()
{
    return u"还未保存,您真的要退出吗？"_s;
}

bool ExtFieldInUse(const QString &caption)
{
    return caption.trimmed() != u"N"_s;
}

void AddExtFieldColumns(TQueryOption &option)
{
    for (int k = 1; k <= 4; ++k)
        option.addField(u"XZZD0%1"_s.arg(k), u"XZZD0%1"_s.arg(k), 0, false);
}

void ShowExtFieldColumns(TQueryOption &option, int firstColumn,
                         const std::array<QString, 4> &captions)
{
    // A skipped slot still keeps its place: with firstColumn 7, slot 2 begins at entry 36 whether
    // or not slots 0 and 1 are in use.
    for (int k = 0; k < 4; ++k) {
        if (!ExtFieldInUse(captions[size_t(k)]))
            continue;
        // Four entries per column: field, caption, width, shown.
        const int at = (firstColumn + k) * 4;
        if (at + 3 >= option.FieldList.size())
            continue;
        option.FieldList[at + 1] = captions[size_t(k)].trimmed();
        option.FieldList[at + 2] = u"40"_s;
        option.FieldList[at + 3] = u"是"_s;
    }
}
