#pragma once

#include "printing/BandedReport.h"
#include "stockin/StockInFlowLists.h"
#include "documents/DocumentQueryLists.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class SqlSession;

// The rules of the stock-in summary window (入库单汇总): its supplier and document lists,
// the built-in payment notice, the summary by category and the finance interface file.

// Which documents the window lists: at site variant "9" the paid documents by payment
// date or every unpaid one, at other sites the unpaid ones by confirmation date.
enum class SummaryList { Paid, UnpaidDated, UnpaidAll };
SummaryList ChooseSummaryList(bool site9, bool paidChosen);

// The suppliers of the storeroom's audited and corrected stock-ins ('3', '5'), by
// supplier id; at site "9" only those with documents in the chosen payment state.
DocumentListQuery SummarySupplierQuery(qint64 deptId, bool site9, bool paidChosen);
// The documents of a list; a supplier code (its id as text) narrows them to that
// supplier. QRRQ00 holds the payment date in the paid list, CGYGXM the supplier name
// at site "9". The paid list comes in notice number order, the others by number.
DocumentListQuery SummaryDocumentQuery(SummaryList list, qint64 deptId,
                                      const DocumentListDates &dates,
                                      const QString &supplierCode);
// The lines of a document in line order: the package quantity as CRKSL0, the package
// price as CGJ000.
DocumentListQuery SummaryLinesQuery(qint64 docId);

// The built-in payment notice prints at most six document numbers: three on its first
// line, the rest on the second.
inline constexpr int kBuiltInNoticeNumbers = 6;
QStringList NoticeNumberLines(const QStringList &numbers);

// The built-in payment notice (layout "TfrmWZ_FKTZDY") filled for the selection: the
// total of its lines in figures ("0.00") and in Chinese capitals. Nothing is stamped.
// Throws DbError.
struct BuiltInNotice
{
    QString hospital;
    QString user;
    QString date; // "YYYY年MM月DD日"
    QStringList numbers; // of the selected documents, in list order
    QString supplierName;
    QString supplierCode;
};
void FillBuiltInNotice(BandedReport &report, SqlSession &db, const QList<qint64> &ids,
                       const BuiltInNotice &notice);

// The summary by category: writes the selected documents' lines into the report table
// under a new run, has SP_WZ_RKDHZ0 sum them and reads its result rows (WZMC00, WZSXMC,
// SJCJE0). Both runs' rows are deleted again before it returns, whatever happens; on a
// message of the procedure the result is empty and *userMessage / *systemMessage say why.
// Throws DbError.
ReportDataset RunCategorySummary(SqlSession &db, const QList<qint64> &ids,
                                 QString *userMessage, QString *systemMessage);

// The finance interface file "vozo003.pz".
inline constexpr char16_t kFinanceFileName[] = u"vozo003.pz";
// One line per month number of the confirmation dates of the selected documents in
// status '2', '3' or '5' (months of different years fall together), in month order:
// "MM月份购进库存物资 123 <total> *** ***". Throws DbError.
QStringList FinanceFileLines(SqlSession &db, const QList<qint64> &ids);
// The folder of the file: the Deployment.INI setting, else "财务接口文件" in the home folder.
QString FinanceFileFolder();
// Writes the lines as GBK, each ended by CR LF, into folder (made when missing),
// replacing the file only once it is written whole. False with a reason otherwise.
bool WriteFinanceFile(const QString &folder, const QStringList &lines, QString *error);
