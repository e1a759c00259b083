#pragma once

#include "stockout/StockOutWindows.h"

#include "documents/DocumentStatus.h"
#include "documents/LossDecrement.h"
#include "losses/LossSettings.h"
#include "losses/LossWorkflow.h"

#include <QDir>
#include <QFile>
#include <QStringList>

// Losses of the storeroom 101 (物资总库), worked by its clerk 8801, and of the ward 201
// (内科, staff 8802), which is not a storeroom. Stock comes in as goods arrive
// (receiveStock); a loss is an out-document of type '27' whose lines name their
// batches. Every test ends with the ledger check (StockOutTest).
class LossTest : public StockOutWindowTest
{
protected:
    void registerWindows(WindowRegistry &registry) override
    {
        registerStockOutWindows(registry);
        registerLossWindows(registry);
    }

    void SetUp() override
    {
        StockOutWindowTest::SetUp();
        // The ledger's print layout, as the build puts it beside the program.
        installLayouts({QStringLiteral("TFrmWZ_FBZDY")});
    }

    // The settings of the storeroom's clerk, or of the ward's staff.
    LossSettings settings(qlonglong dept = kStore) const
    {
        LossSettings s;
        s.userId = dept == kStore ? kClerk : kWardStaff;
        s.userName = dept == kStore ? QStringLiteral("库房甲") : QStringLiteral("科室乙");
        s.deptId = dept;
        s.deptName = dept == kStore ? QStringLiteral("物资总库") : QStringLiteral("内科");
        return s;
    }

    // An entered loss of the storeroom (committed): one line per (batch, quantity), the
    // line's values taken from the batch; the loss department is the ward.
    qlonglong loss(const QList<QPair<qlonglong, QString>> &lines, qlonglong lossDept = kWard)
    {
        return outDoc(QStringLiteral("27"), lossDept, lines);
    }

    // A department's entered loss of what it holds: lines of item rows, no batch.
    qlonglong wardLoss(const QList<QPair<qlonglong, QString>> &items, qlonglong dept = kWard)
    {
        using namespace Qt::StringLiterals;
        const qlonglong id = his().scalar(u"select nextval('SQ_WZ_RCK000_RCKID0')"_s).toLongLong();
        his().exec(u"insert into WZ_RCK000 (RCKID0, RCKLB0, KFBMBH, RCKLX0, FHBMBH, FHBMMC, SHBMBH,"
                   " SHBMMC, RCKDH0, KDRQ00, KDSJ00, RKYGBH)"
                   " select ?, '2', b.BMBH00, '27', b.BMBH00, b.BMMC00, b.BMBH00, b.BMMC00,"
                   " '2' || lpad(?::text, 11, '0'), to_char(clock_timestamp(), 'YYYYMMDD'),"
                   " to_char(clock_timestamp(), 'HH24:MI:SS'), ? from BM_BMBM00 b where b.BMBH00 = ?"_s,
                   {id, id, kWardStaff, dept});
        for (const auto &[wzid, quantity] : items)
            his().exec(u"insert into WZ_RCKMX0 (RCKID0, WZID00, WZDMID, KCID00, WZMC00, GG0000,"
                       " WZDW00, CRKSL0, CKPFJ0, ZJE000)"
                       " select ?, x.WZID00, x.WZDMID, 0, d.WZMC00, x.WZGG00, x.JLDW00, ?::numeric,"
                       " x.CKDJ00, x.CKDJ00 * ?::numeric"
                       " from WZ_WZXX00 x join BM_WZDM00 d on d.WZDMID = x.WZDMID where x.WZID00 = ?"_s,
                       {id, quantity, quantity, wzid});
        his().commit();
        return id;
    }

    // Audits on the data module's session as the audit window does; the error's message
    // ("" when audited, "shortage" when the decrement refused).
    QString audit(qlonglong doc, qlonglong dept = kStore, bool storeroom = true)
    {
        DocumentFlowError error;
        switch (LossWorkflow(*m_dm, settings(dept), storeroom).audit(doc, error)) {
        case LossWorkflow::Audit::Audited:
            return {};
        case LossWorkflow::Audit::Shortage:
            return QStringLiteral("shortage");
        case LossWorkflow::Audit::Failed:
            break;
        }
        return error.message;
    }

    // The loss's lines: CRKSL0|JCS000|JCJE00|JZJE00, in line order.
    QStringList lossLines(qlonglong doc)
    {
        using namespace Qt::StringLiterals;
        return checkRows(u"select CRKSL0, JCS000, JCJE00, JZJE00 from WZ_RCKMX0 where RCKID0 = ?"
                         " order by RCKMXH"_s,
                         {doc});
    }
};
