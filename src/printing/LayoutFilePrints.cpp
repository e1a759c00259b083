/*
 * Builds the database statements and named texts of the document prints and runs a print from a
 * layout file. A caller hands a statement, a list of texts or both to PrintLayoutFile, which loads
 * the layout, attaches the rows as its dataset, sets the texts and then serves one output. A
 * statement is just text and bound values until PrintLayoutFile runs it, whereas
 * ReturnApprovalMemos queries the database at once. LayoutFileAvailable warns the user itself;
 * PrintLayoutFile reports an unreadable layout through its error pointer.
 */
#include "printing/LayoutFilePrints.h"

#include "common/session/DeploymentSettings.h"
#include "common/text/HisPublic.h"
#include "common/messages/Messages.h"
#include "common/platform/ProgramLauncher.h"
#include "common/session/Session.h"
#include "common/db/SqlSession.h"
#include "common/text/TextRoutines.h"
#include "common/db/UnitDB.h"
#include "printing/BandedReport.h"
#include "printing/DocumentPrintText.h"

#include <QFileInfo>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// The columns of a stock-in's lines that every document layout reads.
const QString kDocumentLines
    = u"select a.*, b.WZLBBH, c.RCKBMC, c.FHBMMC, c.CGYGXM, c.RKYGXM, c.QRYGXM, c.RCKDH0,"
      " wz_zwrq(c.QRRQ00) as QRRQ00"_s;
// The left join keeps a line whose WZDMID has no match in VW_WZ_WZLB00; its WZLBBH is then null.
// The document id's placeholder is the last one in any statement ending with this text.
const QString kDocumentSource
    = u" from VW_WZ_RCKMX0 a join VW_WZ_RCK000 c on c.RCKID0 = a.RCKID0"
      " left join VW_WZ_WZLB00 b on b.WZDMID = a.WZDMID"
      " where a.RCKID0 = ? order by b.WZLBBH, a.RCKMXH"_s;

QString layoutFileName(const QString &baseName)
{
    return QFileInfo(LayoutFilePath(baseName)).fileName();
}

// Opens the layout file in the desktop's editor: only the administrator may change the
// layouts every workstation prints with.
void editLayoutFile(const QString &baseName)
{
    if (!IsAdminAccount(session().UserCode)) {
        ShowWarning(u"只有系统管理员可以修改打印格式！"_s);
        return;
    }
    const QFileInfo file(LayoutFilePath(baseName));
    if (!programLauncher().startDetached(u"xdg-open"_s, {file.absoluteFilePath()},
                                         file.absolutePath()))
        ShowWarning(file.fileName() + u"无法打开，请联系管理员！"_s);
}

} // namespace

LayoutFileStatement StockInLayoutStatement(qint64 docId)
{
    return {kDocumentLines + kDocumentSource, {docId}};
}

LayoutFileStatement StockOutLayoutStatement(qint64 docId, const QString &userName)
{
    // Values bind by position: the user name's placeholder stands in the select list, ahead of the
    // document id's, so userName comes first. The minus is decided on the rounded amount: -0.004
    // rounds to zero and gets none, -12.5 does. For other amounts the case yields null, which
    // concat skips.
    return {kDocumentLines
                + u", c.SHBMBH, c.SHBMMC, ?::text as FHR000,"
                  " concat(case when round(a.ZJE000, 2) < 0 then '-' end,"
                  " SP_BM_RMB000(round(a.ZJE000, 2))) as DXZJE0"_s
                + kDocumentSource,
            {userName, docId}};
}

LayoutFileStatement PriceAdjustLayoutStatement(const QList<qint64> &adjustments)
{
    return {u"select * from VW_WZ_WZPCTJ where TJLSH0 = any(?::bigint[]) order by TJLSH0"_s,
            {BigintArrayLiteral(adjustments)}};
}

QList<std::pair<QString, QString>> ReturnApprovalMemos(qint64 docId)
{
    // The left join with the coalesced sum gives a document without lines the total 0 instead of
    // dropping it. The inner join on BM_WZGHDW does drop a document whose receiver has no row
    // there with ZFBZ00 '0'; found is then false.
    QSqlQuery q = hisDb().select(
        u"select h.RCKDH0, coalesce(sum(coalesce(m.ZJE000, 0)), 0) as ZJE000, h.SHBMBH,"
        " h.SHBMMC, h.KDRQ00, g.KHYY00, g.YHZH00"
        " from WZ_RCK000 h"
        " join BM_WZGHDW g on g.GHDWID = h.SHBMBH and g.ZFBZ00 = '0'"
        " left join WZ_RCKMX0 m on m.RCKID0 = h.RCKID0"
        " where h.RCKID0 = ?"
        " group by h.RCKDH0, h.SHBMBH, h.SHBMMC, h.KDRQ00, g.KHYY00, g.YHZH00"_s,
        {docId});
    const bool found = q.next();
    auto value = [&](const QString &field) {
        return found ? q.value(field).toString().trimmed() : QString();
    };
    // The words are made from the total rounded to two places, the figures after the ￥ from the
    // total as NumberText returns it.
    const QString total = found ? NumberText(q.value(u"ZJE000"_s).toString()) : u"0"_s;
    return {
        {u"MemoKDRQ00"_s, FormatDate8(value(u"KDRQ00"_s))},
        {u"MemoRCKDH0"_s, value(u"RCKDH0"_s)},
        {u"MemoZJE000"_s,
         SignedAmountWords(RoundDecimalText(total, 2)) + u"              ￥： "_s + total},
        {u"MemoKHYY00"_s, value(u"KHYY00"_s)},
        {u"MemoYHZH00"_s, value(u"YHZH00"_s)},
        {u"MemoSHBMMC"_s, value(u"SHBMMC"_s)},
    };
}

bool SetFrxMemoText(BandedReport &report, const QString &objectName, const QString &text)
{
    QString shown = text;
    shown.replace(u'[', u"【"_s).replace(u']', u"】"_s);
    return report.setMemoText(objectName, shown);
}

LayoutOutput LayoutOutputOfType(int type)
{
    // Print cannot result from a type: 0 or 3, for example, gives LoadOnly.
    return type == 1 ? LayoutOutput::Preview : type == 2 ? LayoutOutput::Edit : LayoutOutput::LoadOnly;
}

bool LayoutFileAvailable(const QString &baseName)
{
    if (QFileInfo(LayoutFilePath(baseName)).isFile())
        return true;
    ShowWarning(layoutFileName(baseName) + u"不存在，请联系管理员！"_s);
    return false;
}

bool PrintLayoutFile(const QString &baseName, const LayoutFileStatement *statement,
                     const QList<std::pair<QString, QString>> &memos, LayoutOutput output,
                     QString *error)
{
    BandedReport report;
    if (!report.load(LayoutFilePath(baseName), error))
        return false;
    // Without a statement the layout gets no dataset, which suits a form made of named texts
    // alone.
    if (statement) {
        QSqlQuery q = hisDb().select(statement->sql, statement->values);
        report.setDataset(QString::fromUtf16(kLayoutDataset), ReportDataset::fromQuery(q));
    }
    // A name the layout lacks is passed over, so a site may remove a text object and still print.
    for (const auto &[name, text] : memos)
        SetFrxMemoText(report, name, text);
    switch (output) {
    case LayoutOutput::Preview:
        report.preview();
        break;
    case LayoutOutput::Print:
        report.print();
        break;
    case LayoutOutput::Edit:
        // Opens the file on disk, not the filled report.
        editLayoutFile(baseName);
        break;
    case LayoutOutput::LoadOnly:
        break;
    }
    // True means the layout was loaded; it is also returned when the editor was refused.
    return true;
}
