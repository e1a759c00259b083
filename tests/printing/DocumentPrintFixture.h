#pragma once

#include "common/session/Session.h"
#include "common/session/WzParams.h"
#include "printing/RecordedPages.h"
#include "printing/TfrmPreview.h"
#include "support/ScriptedPresenter.h"
#include "support/TestDatabase.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <functional>

// Documents for the tests of the document prints, written straight into the tables.
// Materials are those of the test fixture: item row 1 (syringe, level-2 category
// 注射穿刺类 under 卫生材料), 3 (gauze, 敷料类 under 卫生材料) and 5 (catheter, 导管类 under
// 医用耗材); storeroom 101, staff 8801 库房甲.
class DocumentPrintTest : public DbTest
{
protected:
    static constexpr qlonglong kStore = 101;
    static constexpr qlonglong kStaff = 8801;

    void SetUp() override
    {
        DbTest::SetUp();
        session().HospitalShortName = QStringLiteral("测试一院");
        session().HospitalName = QStringLiteral("测试市第一人民医院");
        session().DeptId = kStore;
        session().DeptName = QStringLiteral("物资总库");
        session().UserName = QStringLiteral("库房甲");
        session().UserId = kStaff;
    }

    // A document header: direction '1' or '2', type code, status, supplier name.
    qlonglong addDoc(const QString &direction = QStringLiteral("1"),
                     const QString &type = QStringLiteral("01"),
                     const QString &status = QStringLiteral("2"),
                     const QString &supplier = QStringLiteral("测试医药有限公司"),
                     const QString &remark = QString())
    {
        using namespace Qt::StringLiterals;
        const qlonglong id = his().scalar(u"select nextval('SQ_WZ_RCK000_RCKID0')"_s).toLongLong();
        his().exec(u"insert into WZ_RCK000 (RCKID0, RCKLB0, KFBMBH, RCKLX0, SHBMBH, SHBMMC, FHBMBH,"
                   " FHBMMC, RCKDH0, KDRQ00, KDSJ00, RKYGBH, CGYGBH, ZTBZ00, QRRQ00, QRJSR0, BZ0000)"
                   " values (?, ?, ?, ?, ?, '物资总库', 1, ?, ?, '20240315', '09:00:00', ?, ?, ?,"
                   " '20240316', ?, ?)"_s,
                   {id, direction, kStore, type, kStore, supplier,
                    QString(direction + QString::number(id).rightJustified(11, u'0')), kStaff,
                    kStaff, status, kStaff, remark});
        return id;
    }

    // A line of an item row: quantity in packages, package price and amount (signed as
    // stored); the line's category names are those of its product.
    qlonglong addLine(qlonglong doc, qlonglong wzid, const QString &packages,
                      const QString &packagePrice, const QString &amount,
                      const QString &invoice = QStringLiteral("FP001"),
                      const QString &name = QString())
    {
        using namespace Qt::StringLiterals;
        QSqlQuery q = his().exec(
            u"insert into WZ_RCKMX0 (RCKID0, WZID00, WZDMID, WZMC00, WZSXMC, GG0000, WZDW00, BZDW00,"
            " ZHL000, CRKSL0, BZDJ00, CGJ000, CKPFJ0, ZJE000, FPH000, PH0000, SXRQ00)"
            " select ?, x.WZID00, x.WZDMID, coalesce(?, d.WZMC00), c.WZSXMC, x.WZGG00, x.JLDW00,"
            " x.BZDW00, x.BZBHSL, ?::numeric * x.BZBHSL, ?::numeric,"
            " round(?::numeric / x.BZBHSL, 4), round(?::numeric / x.BZBHSL, 4), ?::numeric, ?,"
            " 'P001', '20260101'"
            " from WZ_WZXX00 x join BM_WZDM00 d on d.WZDMID = x.WZDMID"
            " join VW_WZ_WZDMLB c on c.WZDMID = x.WZDMID where x.WZID00 = ? returning RCKMXH"_s,
            {doc, name, packages, packagePrice, packagePrice, packagePrice, amount, invoice, wzid});
        q.next();
        return q.value(0).toLongLong();
    }

    // Names the categories A (a1 the syringes, a2 the gauze) and B (b1 the catheters), so
    // that a breakdown reads as in the examples; lines added later take the new names.
    void nameCategoriesAB()
    {
        using namespace Qt::StringLiterals;
        his().exec(u"update BM_WZSX00 set WZSXMC = case WZSXBH when '1' then 'A' else 'B' end"_s);
        his().exec(u"update BM_WZYJFL set YJFLMC = case YJFLBH when '101' then 'a1'"
                   " when '102' then 'a2' else 'b1' end"_s);
    }

    // The pages the print showed in the preview (none when it showed nothing).
    RecordedDocument previewed(const std::function<void()> &print)
    {
        RecordedDocument doc;
        scripted().onModal([&doc](QDialog *dialog) {
            if (auto *preview = qobject_cast<TfrmPreview *>(dialog))
                doc = preview->document();
            return int(QDialog::Rejected);
        });
        print();
        return doc;
    }

    // The text items of every page.
    static QList<PageItem> textItems(const RecordedDocument &doc)
    {
        QList<PageItem> items;
        for (const RecordedPage &p : doc.pages)
            items << p.textItems();
        return items;
    }

    static int countText(const RecordedDocument &doc, const QString &text)
    {
        return int(doc.texts().count(text));
    }

    static bool hasTextContaining(const RecordedDocument &doc, const QString &part)
    {
        for (const QString &t : doc.texts()) {
            if (t.contains(part))
                return true;
        }
        return false;
    }
};
