/*
 * Holds the process-wide parameter set and turns rows of name and text into its fields. applyRow
 * finds the field through a table of member pointers and stores the text, but leaves the slot
 * arrays alone, so SplitListParameters has to run after the last row for them to follow the new
 * list texts. SplitListParameter does the cutting, writing over slots already filled with
 * defaults. wzParams hands out the one shared object that resetWzParams puts back to its initial
 * state.
 */
#include "common/session/WzParams.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

WzParameters g_params;

struct TextParameter
{
    QString name;
    // A pointer to member lets one loop in applyRow write any QString field; WZ_CBJSFF is an int
    // and does not fit, so applyRow handles it separately.
    QString WzParameters::*member;
    bool trimmed; // read trimmed; the others are used exactly as stored
};

std::span<const TextParameter> textParameters()
{
    using P = WzParameters;
    // Static, because the returned span only points at the table, which must outlive the call. A
    // text parameter without an entry here is not filled by applyRow.
    static const TextParameter table[] = {
        {u"WZ_SFKFGL"_s, &P::WZ_SFKFGL, false},
        {u"WZ_LYRSRFS"_s, &P::WZ_LYRSRFS, true},
        {u"WZ_DJGS"_s, &P::WZ_DJGS, true},
        {u"WZ_SFDYDJXM"_s, &P::WZ_SFDYDJXM, true},
        {u"WZ_YYGXH"_s, &P::WZ_YYGXH, true},
        {u"WZ_DJSFSYZDYGS"_s, &P::WZ_DJSFSYZDYGS, false},
        {u"WZ_CRKDSR_XZJLS"_s, &P::WZ_CRKDSR_XZJLS, false},
        {u"WZ_SYDJJEBLSWXS"_s, &P::WZ_SYDJJEBLSWXS, true},
        {u"WZ_TKSQ_FCKJL"_s, &P::WZ_TKSQ_FCKJL, false},
        {u"WZ_WZRK_XSZD"_s, &P::WZ_WZRK_XSZD, false},
        {u"WZ_TSQLSH_DJZE"_s, &P::WZ_TSQLSH_DJZE, false},
        {u"WZ_QLDCL_XJXC"_s, &P::WZ_QLDCL_XJXC, false},
        {u"WZ_QLDCKQRSFYZ"_s, &P::WZ_QLDCKQRSFYZ, false},
        {u"WZ_YSHWJZDJ_SLXG"_s, &P::WZ_YSHWJZDJ_SLXG, false},
        {u"WZ_JZRCK_GZCZ"_s, &P::WZ_JZRCK_GZCZ, false},
        {u"WZ_YQRWSH_GZCZ"_s, &P::WZ_YQRWSH_GZCZ, false},
        {u"WZ_PMSFYCXBC"_s, &P::WZ_PMSFYCXBC, false},
        {u"WZ_PDDSC_SYPMZDML"_s, &P::WZ_PDDSC_SYPMZDML, false},
        {u"WZ_RKSFYXSRBTLBWZ"_s, &P::WZ_RKSFYXSRBTLBWZ, false},
        {u"WZ_WZZZSFYFCX"_s, &P::WZ_WZZZSFYFCX, false},
        {u"WZ_CGYMRBH"_s, &P::WZ_CGYMRBH, false},
        {u"WZ_SFXSJCL"_s, &P::WZ_SFXSJCL, false},
        {u"WZ_SFXSLSJ"_s, &P::WZ_SFXSLSJ, false},
        {u"WZ_QMTDYDY"_s, &P::WZ_QMTDYDY, false},
        {u"WZ_DJHSFACKFL"_s, &P::WZ_DJHSFACKFL, false},
        {u"WZ_SFXSWZLB"_s, &P::WZ_SFXSWZLB, false},
        {u"WZ_PDDDYSFZJYZD"_s, &P::WZ_PDDDYSFZJYZD, false},
        {u"WZ_BSDSRSFLLZT"_s, &P::WZ_BSDSRSFLLZT, false},
        {u"WZ_RKDDKDYSFXSPHHSXRQ"_s, &P::WZ_RKDDKDYSFXSPHHSXRQ, false},
        {u"WZ_WZTKZHTKXS"_s, &P::WZ_WZTKZHTKXS, false},
        {u"WZ_ZJBBHRKDSPRGD"_s, &P::WZ_ZJBBHRKDSPRGD, false},
        {u"WZ_SFQYEJKF"_s, &P::WZ_SFQYEJKF, false},
        {u"WZ_XZZDMCSZ"_s, &P::WZ_XZZDMCSZ, false},
        {u"WZ_XZZDSFQZXXB"_s, &P::WZ_XZZDSFQZXXB, false},
        {u"WZ_XZDDSFNUMBER"_s, &P::WZ_XZDDSFNUMBER, false},
        {u"WZ_KSLYMXBBSFYHJ"_s, &P::WZ_KSLYMXBBSFYHJ, false},
        {u"WZ_CKCXSFXSQLQRR"_s, &P::WZ_CKCXSFXSQLQRR, false},
        {u"WZ_CKDQRDYTHSPD"_s, &P::WZ_CKDQRDYTHSPD, false},
        {u"WZ_RKXZ"_s, &P::WZ_RKXZ, false},
        {u"WZ_RCKDAEJFLDY"_s, &P::WZ_RCKDAEJFLDY, false},
        {u"WZ_RKLYRSRFS"_s, &P::WZ_RKLYRSRFS, false},
        {u"WZ_BSDSRSFXZKS"_s, &P::WZ_BSDSRSFXZKS, false},
        {u"WZ_WZDJSFZDSH"_s, &P::WZ_WZDJSFZDSH, false},
    };
    return table;
}

template<std::size_t N>
void fill(std::array<QString, N> &slots, const QString &value)
{
    std::fill(slots.begin(), slots.end(), value);
}

} // namespace

WzParameters::WzParameters()
{
    SplitListParameters();
}

bool WzParameters::applyRow(const QString &name, const QString &value)
{
    const QString key = name.trimmed();
    if (key == u"WZ_CBJSFF"_s) {
        // Not a number: the order stays as it was rather than turning into 0.
        bool ok = false;
        const int n = value.trimmed().toInt(&ok);
        if (ok)
            WZ_CBJSFF = n;
        return true;
    }
    for (const TextParameter &p : textParameters()) {
        if (key == p.name) {
            // A stored " Y" stays " Y" in an untrimmed field and does not equal "Y"; list texts
            // can stay untrimmed because their entries are trimmed when split.
            this->*p.member = p.trimmed ? value.trimmed() : value;
            return true;
        }
    }
    return false;
}

void WzParameters::SplitListParameters()
{
    // Each fill must come before its split: if a text shrinks from "Y;Y" to "Y", slot 1 would
    // otherwise keep the "Y" of the earlier load.
    fill(CustomFormatFlags, u"N"_s);
    SplitListParameter(WZ_DJSFSYZDYGS, CustomFormatFlags);

    fill(StockInColumnFlags, u"Y"_s);
    // This is the last slot, so a stored text of ten entries or fewer leaves it at "N".
    StockInColumnFlags[10] = u"N"_s;
    SplitListParameter(WZ_WZRK_XSZD, StockInColumnFlags);

    fill(SpecialReqLimits, u"0"_s);
    SplitListParameter(WZ_TSQLSH_DJZE, SpecialReqLimits);

    fill(ExtFieldCaptions, u"N"_s);
    SplitListParameter(WZ_XZZDMCSZ, ExtFieldCaptions);

    fill(ExtFieldFromMaterial, u"N"_s);
    SplitListParameter(WZ_XZZDSFQZXXB, ExtFieldFromMaterial);

    fill(ExtFieldNumeric, u"N"_s);
    SplitListParameter(WZ_XZDDSFNUMBER, ExtFieldNumeric);

    fill(AutoAuditFlags, u"N"_s);
    SplitListParameter(WZ_WZDJSFZDSH, AutoAuditFlags);
}

void SplitListParameter(const QString &text, std::span<QString> slots)
{
    QString rest = text;
    std::size_t slot = 0;
    // For "Y; N;" the first pass stores "Y" and leaves " N;", the second stores "N" and leaves
    // nothing, so slots from 2 up stay untouched.
    while (!rest.isEmpty() && slot < slots.size()) {
        QString entry;
        const qsizetype at = rest.indexOf(u';');
        if (at >= 0) {
            entry = rest.left(at);
            rest = rest.mid(at + 1, 100);
        } else {
            entry = rest;
            rest.clear();
        }
        slots[slot++] = entry.trimmed();
    }
}

WzParameters &wzParams()
{
    return g_params;
}

void resetWzParams()
{
    // Assigns into the same object, so references obtained earlier from wzParams stay valid and
    // see the defaults.
    g_params = WzParameters{};
}
