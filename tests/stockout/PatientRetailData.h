/*
 * Seeds the patients, balances, registrations and stock that the retail tests share, and offers
 * the steps that carry a sale from a received batch to a charged document. A test receives a batch
 * with gauze or needles, turns it into a document line through pick and line, wraps the lines with
 * sale and hands that to save. The id in the save's result is then what confirmRetail, order and
 * status take. SetUp has to run first, because the lines and the save depend on its rows and on
 * m_settings.
 */
#pragma once

#include "StockOutData.h"

#include "common/db/UnitDB.h"
#include "common/text/AmountRounding.h"
#include "stockout/PatientRetail.h"

#include <QSqlQuery>

// Patient retail in the storeroom 101: the retail department 301 (物资零售科), two
// outpatients with registrations and balances, and two batches priced so that their
// retail prices are 5.00 (gauze, item row 3, 10 per package at 50.00) and 2.50
// (needles, item row 4, 50 per box at 125.00).
class PatientRetailTest : public StockOutTest
{
protected:
    static constexpr qlonglong kRetailDept = 301;
    static constexpr qlonglong kPatient = 6001;
    static constexpr qlonglong kOtherPatient = 6002;

    void SetUp() override
    {
        using namespace Qt::StringLiterals;
        StockOutTest::SetUp();
        his().exec(u"insert into BM_BMBM00 (BMBH00, BMMC00, BMXZ00, FLAG00, YYID00)"
                   " values (301, '物资零售科', '1', '1', '1')"_s);
        his().exec(u"insert into BM_BRXXB0 (BRID00, BRBLH0, BRXM00, XB0000, CSRQ00, FBMC00,"
                   " YBBRLB, MZYE00) values"
                   " (6001, 'BL6001', '王门诊', '男', '19800315', '自费', '1', 500.00),"
                   " (6002, 'BL6002', '赵门诊', '女', '19921120', '医保', '2', 80.00)"_s);
        // Patient 6001 is registered twice, on different dates and in different departments, so a
        // lookup by number (MZ0001) and a lookup by patient (the newest, MZ0003) must give
        // different answers.
        his().exec(u"insert into sf_brxxb0 (ghid00, ghh000, xm0000, brid00, ksbmbh, ghrq00) values"
                   " (7101, 'MZ0001', '王门诊', 6001, 201, '20250101'),"
                   " (7102, 'MZ0002', '赵门诊', 6002, 202, '20250102'),"
                   " (7103, 'MZ0003', '王门诊', 6001, 202, '20250301')"_s);
        // Workstations that a test opens on their own connections see these rows only once they
        // are committed.
        his().commit();
        m_settings = settings();
    }

    OutDocumentSettings settings() const
    {
        OutDocumentSettings s;
        s.userId = kClerk;
        s.userCode = QStringLiteral("MKF01");
        s.userName = QStringLiteral("库房甲");
        s.deptId = kStore;
        s.deptName = QStringLiteral("物资总库");
        return s;
    }

    qlonglong gauze(const QString &units = QStringLiteral("10"))
    {
        // The amount is computed in whole numbers: "10" gives 50 and then "50.00". toInt turns a
        // fractional quantity into 0, so pass whole units here.
        return receiveStock(his(), {kStore, 3, units, QString::number(units.toInt() * 5) + u".00",
                                    QStringLiteral("G1"), QStringLiteral("50.00")});
    }

    qlonglong needles(const QString &units = QStringLiteral("20"))
    {
        return receiveStock(his(),
                            {kStore, 4, units, QString::number(units.toDouble() * 2.5, 'f', 2),
                             QStringLiteral("N1"), QStringLiteral("125.00")});
    }

    // The batch as the stock lookup offers it, in the lookup's order of 25 values.
    QStringList pick(qlonglong batch)
    {
        using namespace Qt::StringLiterals;
        // The order of the columns matters because FillRetailLine reads them by position: value 4
        // is the issue price, 12 the retail price and 20 the markup. A batch the view does not
        // show gives an empty list.
        QSqlQuery q = his().select(
            u"select WZMC00, GG0000, WZXH00, JLDW00, CKPFJ0, KCZSL0, PYSM00, WBSM00, WZID00,"
            " GJMC00, PH0000, SXRQ00, CKLSJ0, CJID00, CJMC00, WZSXMC, YXQ000, KCID00, WZLBMC,"
            " CGJ000, WZJCL0, GGXH00, CGJBZ0, BZBHSL, BZDW00 from VW_WZ_CKKCCX where KCID00 = ?"_s,
            {batch});
        QStringList values;
        if (q.next()) {
            for (int i = 0; i < 25; ++i)
                values << q.value(i).toString();
        }
        // Ends the transaction the select ran in. It also commits whatever the caller left open on
        // this session, so do not call pick in the middle of a change that is to be rolled back.
        his().commit();
        return values;
    }

    OutDocumentLine line(qlonglong batch, const QString &quantity)
    {
        OutDocumentLine l;
        FillRetailLine(l, pick(batch), m_settings);
        // Set after the fill and without a check, so that tests can bring empty, zero or negative
        // quantities to the validation.
        l[CkField::CRKSL0] = quantity;
        return l;
    }

    RetailSaveInput sale(const std::vector<OutDocumentLine> &lines, qlonglong patient = kPatient)
    {
        RetailSaveInput in;
        in.patientId = patient;
        in.name = QStringLiteral("王门诊");
        in.sex = QStringLiteral("男");
        in.birthDate = QStringLiteral("1980.03.15");
        in.lines = lines;
        return in;
    }

    RetailSaveResult save(const RetailSaveInput &in)
    {
        return SaveRetail(*m_dm, m_settings, in);
    }

    // The charge order of a document: XMZT00|ZJE000, "<none>" without one.
    QString order(const QString &docId)
    {
        return checkValue(QStringLiteral("select XMZT00 || '|' || ZJE000 from YJ_YW0000 where YZCFID = ?"),
                          {docId});
    }

    QString balance(qlonglong patient = kPatient)
    {
        return checkValue(QStringLiteral("select MZYE00 from BM_BRXXB0 where BRID00 = ?"), {patient});
    }

    QString status(const QString &docId)
    {
        return checkValue(QStringLiteral("select ZTBZ00 from WZ_RCK000 where RCKID0 = ?::bigint"),
                          {docId});
    }

    // Confirms as the confirmation window does; the error's message, "" when confirmed.
    QString confirmRetail(const QString &docId, TfrmDB *dm = nullptr)
    {
        // Refusals arrive as DbError just like database errors, so both come back as text. Other
        // exceptions pass through to the test.
        try {
            StockOutWorkflow(dm ? *dm : *m_dm)
                .confirmRetail(docId.toLongLong(), kStore, kClerk, QStringLiteral("MKF01"));
            return {};
        } catch (const DbError &e) {
            return e.message();
        }
    }

    OutDocumentSettings m_settings;
};
