/*
 * Translates between the text rows of XT_YHCS00 and the single UserOptions object of the process.
 * applyRow takes in one row at a time, userOptionRows turns the fields back into rows, and
 * SaveUserOptionRows stores such rows for one user without touching the shared object. Both
 * directions use the same caption lists, in which a caption's position is the number kept in the
 * field.
 */
#include "common/session/UserOptions.h"

#include "common/db/UnitDB.h"

#include <array>

using namespace Qt::StringLiterals;

namespace {

UserOptions g_options;

// The order and wording are part of the stored data: moving a caption changes what a number means,
// and rewording one makes rows saved with the old text unrecognisable to applyRow.
const std::array<QString, 2> &matchModes()
{
    static const std::array<QString, 2> captions = {u"向后模糊匹配"_s, u"前后模糊匹配"_s};
    return captions;
}

const std::array<QString, 4> &searchFields()
{
    static const std::array<QString, 4> captions = {u"编码"_s, u"名称"_s, u"拼音首码"_s,
                                                    u"五笔首码"_s};
    return captions;
}

// The match is exact. In searchFields "名称" gives 1, while an unlisted text gives -1, which
// applyRow takes as a sign to keep the current value.
template<std::size_t N>
int indexOf(const std::array<QString, N> &captions, const QString &text)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (captions[i] == text)
            return int(i);
    }
    return -1;
}

} // namespace

bool UserOptions::applyRow(const QString &name, const QString &value)
{
    const QString key = name.trimmed();
    const QString v = value.trimmed();
    // Any other text, including "y" and an empty value, switches a Boolean option off rather than
    // leaving it alone.
    const bool yes = v == u"Y"_s;
    if (key == u"WZ_HZSRM"_s) {
        WZ_HZSRM = v;
    } else if (key == u"WZ_DJYS"_s) {
        WZ_DJYS = yes;
    } else if (key == u"WZ_SFTSQR"_s) {
        WZ_SFTSQR = yes;
    } else if (key == u"WZ_FZSRM_FHJLS"_s) {
        // toInt returns 0 for text that is no number, so without this flag an empty value would
        // set the row count to 0.
        bool ok = false;
        const int n = v.toInt(&ok);
        if (ok)
            WZ_FZSRM_FHJLS = n;
    } else if (key == u"WZ_FZSRM_PPFX"_s) {
        const int i = indexOf(matchModes(), v);
        if (i >= 0)
            WZ_FZSRM_PPFX = short(i);
    } else if (key == u"WZ_FZSRM_CXFS"_s) {
        const int i = indexOf(searchFields(), v);
        if (i >= 0)
            WZ_FZSRM_CXFS = short(i);
    } else if (key == u"WZ_SFTSSH"_s) {
        WZ_SFTSSH = yes;
    } else if (key == u"WZ_DLHXXQLD"_s) {
        WZ_DLHXXQLD = yes;
    } else if (key == u"WZ_DJQRSFZJDY"_s) {
        WZ_DJQRSFZJDY = yes;
    } else {
        return false;
    }
    return true;
}

QString UserOptions::matchModeCaption(int mode)
{
    // The bounds are tested before indexing: mode 1 gives "前后模糊匹配", while -1 or 2 gives an empty
    // string.
    return mode >= 0 && mode < int(matchModes().size()) ? matchModes()[std::size_t(mode)]
                                                        : QString();
}

QString UserOptions::searchFieldCaption(int field)
{
    return field >= 0 && field < int(searchFields().size()) ? searchFields()[std::size_t(field)]
                                                            : QString();
}

// Each name here must also be known to applyRow, or the option would be saved but ignored at the
// next loading.
QList<UserOptionRow> userOptionRows(const UserOptions &o, const QString &rowCountText)
{
    const auto yn = [](bool on) { return on ? u"Y"_s : u"N"_s; };
    return {
        {u"WZ_HZSRM"_s, o.WZ_HZSRM, u"汉字输入法"_s},
        {u"WZ_FZSRM_CXFS"_s, UserOptions::searchFieldCaption(o.WZ_FZSRM_CXFS),
         u"辅助输入法--查询方式"_s},
        {u"WZ_FZSRM_PPFX"_s, UserOptions::matchModeCaption(o.WZ_FZSRM_PPFX),
         u"辅助输入法--匹配方向"_s},
        {u"WZ_FZSRM_FHJLS"_s, rowCountText, u"辅助输入法--返回记录数"_s},
        {u"WZ_DJYS"_s, yn(o.WZ_DJYS), u"单据是否显示颜色"_s},
        {u"WZ_SFTSQR"_s, yn(o.WZ_SFTSQR), u"单据保存是否提示确认"_s},
        {u"WZ_SFTSSH"_s, yn(o.WZ_SFTSSH), u"单据确认是否提示审核"_s},
        {u"WZ_DLHXXQLD"_s, yn(o.WZ_DLHXXQLD), u"登陆后是否显示请领单信息"_s},
        {u"WZ_DJQRSFZJDY"_s, yn(o.WZ_DJQRSFZJDY), u"单据确认是否直接打印"_s},
    };
}

void SaveUserOptionRows(qint64 userId, const QList<UserOptionRow> &rows)
{
    SqlSession &db = hisDb();
    // An exception in the loop skips the commit, so a user never ends up with some options
    // replaced and others not.
    Transaction tx(db);
    for (const UserOptionRow &row : rows) {
        // Deleting first works whether the user has no row, one or several of that name; options
        // missing from the list keep their rows.
        db.exec(u"delete from XT_YHCS00 where YGBH00 = ? and NAME00 = ?"_s, {userId, row.name});
        db.exec(u"insert into XT_YHCS00 (YGBH00, NAME00, VALUE0, BZ0000) values (?, ?, ?, ?)"_s,
                {userId, row.name, row.value, row.note});
    }
    tx.commit();
}

UserOptions &userOptions()
{
    return g_options;
}

void resetUserOptions()
{
    // Assigning in place restores the defaults while references obtained from userOptions() stay
    // valid.
    g_options = UserOptions{};
}
