/*
 * Turns name and value texts into typed fields of one process-wide options object; two caption
 * tables translate between the texts and the small indexes stored for them, in both directions.
 */
#include "common/UserOptions.h"

#include <array>

using namespace Qt::StringLiterals;

namespace {

UserOptions g_options;

// A caption's position is the number kept in WZ_FZSRM_PPFX, so changing the order changes what a
// stored index means.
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

// Returns false just for a name it does not know. A known name with an unusable number or caption
// still returns true and leaves its field as it was. Flags are on for exactly "Y" after trimming;
// "y" or an empty text turns them off.
bool UserOptions::applyRow(const QString &name, const QString &value)
{
    const QString key = name.trimmed();
    const QString v = value.trimmed();
    const bool yes = v == u"Y"_s;
    if (key == u"WZ_HZSRM"_s) {
        WZ_HZSRM = v;
    } else if (key == u"WZ_DJYS"_s) {
        WZ_DJYS = yes;
    } else if (key == u"WZ_SFTSQR"_s) {
        WZ_SFTSQR = yes;
    } else if (key == u"WZ_FZSRM_FHJLS"_s) {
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

// An index outside the table gives an empty text, so -1 is harmless here.
QString UserOptions::matchModeCaption(int mode)
{
    return mode >= 0 && mode < int(matchModes().size()) ? matchModes()[std::size_t(mode)]
                                                        : QString();
}

QString UserOptions::searchFieldCaption(int field)
{
    return field >= 0 && field < int(searchFields().size()) ? searchFields()[std::size_t(field)]
                                                            : QString();
}

UserOptions &userOptions()
{
    return g_options;
}

// Assigns in place, so references already taken from userOptions() stay valid and see the
// defaults.
void resetUserOptions()
{
    g_options = UserOptions{};
}
