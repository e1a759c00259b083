// The document prints through layout files: the shipped layouts filled with a document's
// rows, a page per category, the supplier return's choice between its file and its
// template, the return approval form's named texts, missing files, blank ids and the
// editing of a layout.

#include "DocumentPrintFixture.h"
#include "PdfText.h"

#include "common/session/DeploymentSettings.h"
#include "common/session/WzParams.h"
#include "printing/BandedLayout.h"
#include "printing/DocumentPrints.h"
#include "printing/LayoutFilePrints.h"
#include "support/RecordingLauncher.h"
#include "support/TestText.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QMultiHash>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class LayoutFilePrintTest : public DocumentPrintTest
{
protected:
    void SetUp() override
    {
        DocumentPrintTest::SetUp();
        wzParams().WZ_DJSFSYZDYGS = u"N"_s;
        wzParams().SplitListParameters();
    }

    // The layouts the program ships, in the test's program folder.
    void installLayouts()
    {
        const QDir source(qEnvironmentVariable("WZ_SOURCE_DIR") + u"/layouts"_s);
        QDir(programDir()).mkpath(u"layouts"_s);
        for (const QString &name : source.entryList({u"*.wzlayout"_s}, QDir::Files))
            ASSERT_TRUE(QFile::copy(source.filePath(name), programDir() + u"layouts/"_s + name));
    }

    void TearDown() override
    {
        deployment().AdminAccountName.clear();
        DocumentPrintTest::TearDown();
    }

    void removeLayout(const QString &baseName) { QFile::remove(LayoutFilePath(baseName)); }

    // Nothing said but the previews shown.
    static bool noMessages()
    {
        for (const ScriptedPresenter::Entry &e : scripted().entries()) {
            if (e.kind != ScriptedPresenter::Kind::Modal)
                return false;
        }
        return true;
    }

    static QStringList pageTexts(const RecordedPage &page)
    {
        QStringList texts;
        for (const QString &t : page.texts())
            texts << t.trimmed();
        return texts;
    }
};

// A stock-in of three categories prints a page per category, each with the document's
// header and its own lines; the last page closes with the document's total.
TEST_F(LayoutFilePrintTest, StockInNoteGivesEachCategoryItsOwnPage)
{
    installLayouts();
    const qlonglong doc = addDoc();
    addLine(doc, 5, u"1"_s, u"8"_s, u"8"_s, u"FP1"_s, u"导尿管"_s);
    addLine(doc, 1, u"2"_s, u"50"_s, u"100"_s, u"FP1"_s, u"注射器"_s);
    addLine(doc, 3, u"1"_s, u"12"_s, u"12"_s, u"FP1"_s, u"纱布"_s);
    addLine(doc, 1, u"1"_s, u"50"_s, u"50"_s, u"FP1"_s, u"注射器"_s);

    // The statement gives the lines in category order; each category prints on a page of
    // its own.
    const LayoutFileStatement st = StockInLayoutStatement(doc);
    QSqlQuery q = his().select(st.sql, st.values);
    QStringList codes;
    QMultiHash<QString, QString> namesOf;
    while (q.next()) {
        const QString code = q.value(u"WZLBBH"_s).toString();
        if (!codes.contains(code))
            codes << code;
        namesOf.insert(code, q.value(u"WZMC00"_s).toString());
    }
    ASSERT_EQ(codes.size(), 3);
    EXPECT_TRUE(std::is_sorted(codes.begin(), codes.end())) << utf8(codes.join(u','));

    const RecordedDocument shown = previewed([&] { PrintStockInNoteFr3(QString::number(doc), 0, 1); });
    EXPECT_TRUE(noMessages()) << utf8(scripted().texts().join(u'\n'));
    ASSERT_EQ(shown.pageCount(), 3);
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        const QStringList texts = pageTexts(shown.pages[p]);
        EXPECT_TRUE(texts.contains(u"库存物资入库单"_s));
        EXPECT_TRUE(texts.contains(u"供货单位：测试医药有限公司"_s)) << utf8(texts.join(u'|'));
        EXPECT_TRUE(texts.contains(u"2024年03月16日"_s));
        EXPECT_TRUE(texts.filter(u"类别："_s + codes[p] + u' ').size() == 1) << utf8(texts.join(u'|'));
        for (const QString &name : {u"注射器"_s, u"纱布"_s, u"导尿管"_s})
            EXPECT_EQ(texts.contains(name), namesOf.values(codes[p]).contains(name)) << utf8(name);
    }
    // The syringes' subtotal on their page, the document's total on the last page.
    EXPECT_TRUE(hasTextContaining(shown, u"150.00"_s));
    EXPECT_TRUE(pageTexts(shown.pages[2]).contains(u"170.00"_s));
}

// The stock-out layouts read the receiver, the user who prints and each line's amount in
// words; the supplier return prints its file when there is one, else its template (none
// here), and never without a document.
TEST_F(LayoutFilePrintTest, StockOutAndSupplierReturnFiles)
{
    installLayouts();
    const qlonglong doc = addDoc(u"2"_s, u"21"_s);
    addLine(doc, 3, u"1"_s, u"12"_s, u"12"_s);

    const LayoutFileStatement st = StockOutLayoutStatement(doc, session().UserName);
    QSqlQuery q = his().select(st.sql, st.values);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(utf8(q.value(u"FHR000"_s).toString()), "库房甲");
    EXPECT_EQ(utf8(q.value(u"DXZJE0"_s).toString()), "壹拾贰元整");
    EXPECT_EQ(utf8(q.value(u"SHBMMC"_s).toString().trimmed()), "物资总库");

    RecordedDocument shown = previewed([&] { PrintStockOutNoteFr3(QString::number(doc), 0, 1); });
    EXPECT_TRUE(shown.texts().contains(u"发货人：库房甲"_s)) << utf8(shown.texts().join(u'|'));
    shown = previewed([&] { PrintVendorReturnNote(QString::number(doc), u"0"_s, 1); });
    EXPECT_TRUE(shown.texts().contains(u"库存物资退货单"_s));
    EXPECT_TRUE(shown.texts().contains(u"壹拾贰元整"_s));
    EXPECT_TRUE(previewed([&] { PrintVendorReturnNote(u" "_s, u"0"_s, 1); }).pages.isEmpty());

    removeLayout(QString::fromUtf16(kVendorReturnLayout));
    EXPECT_TRUE(previewed([&] { PrintVendorReturnNote(QString::number(doc), u"0"_s, 1); }).pages.isEmpty());
    EXPECT_TRUE(noMessages()) << utf8(scripted().texts().join(u'\n'));
}

// A supplier return is stored as negative stock-in lines: its amounts in words keep the
// minus on every line the layout prints.
TEST_F(LayoutFilePrintTest, NegativeAmountsInWordsKeepTheMinus)
{
    installLayouts();
    const qlonglong doc = addDoc(u"1"_s, u"02"_s);
    addLine(doc, 3, u"-1"_s, u"35.5"_s, u"-35.5"_s);

    const LayoutFileStatement st = StockOutLayoutStatement(doc, session().UserName);
    QSqlQuery q = his().select(st.sql, st.values);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(utf8(q.value(u"DXZJE0"_s).toString()), "-叁拾伍元伍角整");
    const RecordedDocument shown
        = previewed([&] { PrintVendorReturnNote(QString::number(doc), u"0"_s, 1); });
    EXPECT_TRUE(shown.texts().contains(u"-叁拾伍元伍角整"_s)) << utf8(shown.texts().join(u'|'));
    EXPECT_TRUE(noMessages()) << utf8(scripted().texts().join(u'\n'));
}

// The supplier return note names the supplier the goods go back to, its sender, not the
// storeroom; the PDF reads it so, no word on another.
TEST_F(LayoutFilePrintTest, SupplierReturnNamesTheSupplier)
{
    installLayouts();
    const qlonglong doc = addDoc(u"1"_s, u"02"_s, u"2"_s, u"示范医疗器械有限公司"_s);
    addLine(doc, 3, u"-1"_s, u"35.5"_s, u"-35.5"_s);
    const RecordedDocument shown
        = previewed([&] { PrintVendorReturnNote(QString::number(doc), u"0"_s, 1); });
    ASSERT_EQ(shown.pageCount(), 1);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"return.pdf"_s);
    ASSERT_TRUE(writePdf(pdf, shown));
    const QList<pdftest::PdfWord> words = pdftest::pdfWords(pdf);
    EXPECT_EQ(pdftest::overlappingWords(words), QStringList());
    QString read;
    for (const pdftest::PdfWord &w : words)
        read += w.text;
    EXPECT_TRUE(read.contains(u"退货单位：示范医疗器械有限公司"_s)) << utf8(read);
    EXPECT_FALSE(read.contains(u"退货单位：物资总库"_s)) << utf8(read);
}

// A missing layout is named in a warning; a blank or broken id prints nothing and says
// nothing.
TEST_F(LayoutFilePrintTest, MissingFilesAndBlankIds)
{
    struct Case
    {
        const char16_t *layout;
        std::function<void(const QString &)> print;
    };
    const Case cases[] = {
        {kStockInLayout, [](const QString &id) { PrintStockInNoteFr3(id, 0, 1); }},
        {kStockOutLayout, [](const QString &id) { PrintStockOutNoteFr3(id, 0, 1); }},
        {kPriceAdjustLayout, [](const QString &id) { PrintPriceAdjustNoteFr3(id, 0, 1); }},
        {kReturnApprovalLayout, [](const QString &id) { PrintReturnApprovalFr3(id, 1); }},
    };
    for (const Case &c : cases) {
        const QString layout = QString::fromUtf16(c.layout);
        SCOPED_TRACE(utf8(layout));
        scripted().clear();
        for (const QString &blank : {QString(), u"  "_s, u"1;drop table WZ_RCK000"_s})
            c.print(blank);
        EXPECT_TRUE(noMessages());
        c.print(u"42"_s);
        EXPECT_EQ(scripted().texts(ScriptedPresenter::Kind::Warning),
                  QStringList {layout + u".wzlayout不存在，请联系管理员！"_s});
    }
}

// The return approval form: the supplier's bank and account beside the document's number,
// date and total; brackets in the names print as 【】 and are never read as fields.
TEST_F(LayoutFilePrintTest, ReturnApprovalFormShowsBracketsAsText)
{
    installLayouts();
    const qlonglong supplier = his().scalar(
        u"insert into BM_WZGHDW (GHDWBH, GHDWMC, KHYY00, YHZH00) values ('T9', '[华康]医疗',"
        " '工商银行[frxDBDataset1.\"RCKDH0\"]支行', '6222 0001') returning GHDWID"_s).toLongLong();
    const qlonglong doc = addDoc(u"2"_s, u"21"_s);
    his().exec(u"update WZ_RCK000 set SHBMBH = ?, SHBMMC = '[华康]医疗' where RCKID0 = ?"_s,
               {supplier, doc});
    addLine(doc, 3, u"1"_s, u"12"_s, u"12"_s);
    addLine(doc, 3, u"1"_s, u"12"_s, u"23.5"_s);

    QStringList memos;
    for (const auto &[name, text] : ReturnApprovalMemos(doc))
        memos << name + u'=' + text;
    EXPECT_EQ(memos, (QStringList {u"MemoKDRQ00=2024.03.15"_s,
                                   u"MemoRCKDH0="_s + QString::number(doc).rightJustified(11, u'0').prepend(u'2'),
                                   u"MemoZJE000=叁拾伍元伍角整              ￥： 35.5"_s,
                                   u"MemoKHYY00=工商银行[frxDBDataset1.\"RCKDH0\"]支行"_s,
                                   u"MemoYHZH00=6222 0001"_s, u"MemoSHBMMC=[华康]医疗"_s}));

    RecordedDocument shown = previewed([&] { PrintReturnApprovalFr3(QString::number(doc), 1); });
    EXPECT_TRUE(shown.texts().contains(u"【华康】医疗"_s)) << utf8(shown.texts().join(u'|'));
    EXPECT_TRUE(shown.texts().contains(u"工商银行【frxDBDataset1.\"RCKDH0\"】支行"_s));
    EXPECT_TRUE(shown.texts().contains(u"2024.03.15"_s));

    // A receiver that is no active supplier leaves the texts empty and the amount nil.
    his().exec(u"update BM_WZGHDW set ZFBZ00 = '1' where GHDWID = ?"_s, {supplier});
    shown = previewed([&] { PrintReturnApprovalFr3(QString::number(doc), 1); });
    EXPECT_TRUE(shown.texts().contains(u"零元              ￥： 0"_s)) << utf8(shown.texts().join(u'|'));
    EXPECT_FALSE(hasTextContaining(shown, u"华康"_s));
    EXPECT_TRUE(noMessages()) << utf8(scripted().texts().join(u'\n'));
}

// Several price adjustments print in one report, each on its own page.
TEST_F(LayoutFilePrintTest, PriceAdjustmentsOfAListPrintTogether)
{
    installLayouts();
    // Three confirmed adjustments of one line each (of batches gone since: no amount moved).
    his().exec(u"insert into WZ_PCTJ00 (TJLSH0, TJDH00, KCBMBH, DJRQ00, ZT0000, QRRQ00) values"
               " (7, 'TJ7', 101, '20240301', '1', '20240301'),"
               " (8, 'TJ8', 101, '20240302', '1', '20240302'),"
               " (9, 'TJ9', 101, '20240303', '1', '20240303')"_s);
    his().exec(u"insert into WZ_PCTJMX (TJLSH0, KCID00, WZMC00, GG0000, TJDW00, PH0000, KCSL00,"
               " CGJ000, XCGJ00, CKPFJ0, XCKPFJ, CKLSJ0, XCKLSJ, QRKCSL, TJJE00) values"
               " (7, 70, '注射器', '5ml', '支', 'P1', 10, 1.2, 1.5, 1.3, 1.6, 2.0, 2.2, 10, 0),"
               " (8, 80, '纱布', '10cm', '包', 'P2', 5, 3, 3.5, 3.1, 3.6, 4, 4.5, 5, 0),"
               " (9, 90, '棉签', '', '包', 'P3', 1, 1, 1, 1, 1, 1, 1, 1, 0)"_s);
    his().commit();
    const RecordedDocument shown = previewed([] { PrintPriceAdjustNoteFr3(u"8, 7"_s, 0, 1); });
    EXPECT_TRUE(noMessages()) << utf8(scripted().texts().join(u'\n'));
    ASSERT_EQ(shown.pageCount(), 2);
    EXPECT_TRUE(pageTexts(shown.pages[0]).contains(u"注射器"_s));
    EXPECT_TRUE(pageTexts(shown.pages[1]).contains(u"纱布"_s));
    EXPECT_FALSE(hasTextContaining(shown, u"棉签"_s));
}

// Type 2 opens the layout file in the desktop's editor, for the administrator only.
TEST_F(LayoutFilePrintTest, OnlyTheAdministratorEditsALayout)
{
    installLayouts();
    const qlonglong doc = addDoc();
    addLine(doc, 1, u"1"_s, u"50"_s, u"50"_s);
    RecordingLauncher launcher;
    deployment().AdminAccountName = u"SYSADM"_s;
    session().UserCode = u"WZ01"_s;
    PrintStockInNoteFr3(QString::number(doc), 0, 2);
    EXPECT_TRUE(launcher.starts.isEmpty());
    EXPECT_EQ(scripted().texts(ScriptedPresenter::Kind::Warning),
              QStringList {u"只有系统管理员可以修改打印格式！"_s});

    scripted().clear();
    session().UserCode = u"sysadm"_s;
    PrintStockInNoteFr3(QString::number(doc), 0, 2);
    const QString path = QDir(programDir() + u"layouts"_s).absoluteFilePath(u"库存物资入库单.wzlayout"_s);
    EXPECT_EQ(launcher.starts,
              QStringList {u"xdg-open|"_s + path + u'|' + QDir(programDir() + u"layouts"_s).absolutePath()});
    EXPECT_TRUE(noMessages());
}

} // namespace
