#pragma once

#include "stockout/ProcessingLine.h"
#include "stockout/RequisitionStore.h"

#include <QHash>
#include <QString>

#include <array>
#include <functional>
#include <vector>

class DbError;
class SqlSession;
class TfrmDB;

// The storeroom's processing of approved requisitions ("请领单处理"): the list, the lines
// with the quantity to issue, the batches of a line, the split of each line over the
// storeroom's batches into one stock-out of type '21', the special requisition audit
// that holds it in '6', the return to the department and the batch edits of a line.
// Every change is one transaction on the given session and changes a requisition only
// while it is approved ('1') and addressed to the storeroom; one that another
// workstation processed, returned or changed meanwhile is refused with
// RequisitionChangedMessage and nothing is written.

// What processing reads of the session, the parameters and the options.
struct ProcessingSettings
{
    qint64 deptId = 0; // the storeroom
    QString deptName;
    qint64 userId = 0;
    QString siteVariant = QStringLiteral("0"); // WZ_YYGXH
    bool anyPrice = false; // WZ_QLDCL_XJXC "Y": batches at any issue price
    bool anyBatch = false; // WZ_WZQLDCLSFGLPH not "N": batches of any number
    bool newestFirst = false; // WZ_CBJSFF 2: batches by descending id
    QString numbersPerStoreroom = QStringLiteral("N"); // WZ_DJHSFACKFL
    int decimals = 2; // WZ_SYDJJEBLSWXS
    // WZ_TSQLSH_DJZE: the highest unit price and the highest requisition amount of an
    // issue that passes without the special audit; "0" sets no limit.
    std::array<QString, 2> specialLimits {QStringLiteral("0"), QStringLiteral("0")};
    std::array<QString, 4> extFieldCaptions {QStringLiteral("N"), QStringLiteral("N"),
                                             QStringLiteral("N"), QStringLiteral("N")};

    bool extFieldInUse(int slot) const;
    static ProcessingSettings current();
};

// The window's caption: "请领单审核" at site variant "2".
QString ProcessingCaption(const QString &siteVariant);

// The approved requisitions addressed to the storeroom whose requesting department
// matches the pattern (QLBMBH like it), each with the patient it was made for in BZ0000
// ("住院号:…，姓名:…" or "挂号号:…，姓名:…"; empty without one), by approval.
RequisitionQuery ProcessingList(qint64 storeroom, const QString &deptFilter);
// The requisition's lines with the quantity to issue set to the quantity asked and the
// storeroom's stock of each (KCSL00); none for number 0.
std::vector<ProcessingLine> LoadProcessingLines(SqlSession &db, qint64 number,
                                                const ProcessingSettings &settings);
// The storeroom's batches of a line's material, by id (unless any price goes, only
// those at the line's price, every one when the line's price is 0).
RequisitionQuery ProcessingStockRows(const ProcessingLine &line, const ProcessingSettings &settings);

// The requisition as processing takes it from the list.
struct ProcessingInput
{
    qint64 number = 0; // KSQLDH
    QString department; // QLBMBH
    QString departmentName; // QLBMMC
    QString requester; // QLRBH0
    QString patientText; // the list's BZ0000
    std::vector<ProcessingLine> lines;
};

// The share of a batch that a line draws.
struct PlannedDraw
{
    QHash<QString, QString> batch; // the batch's values by field name, as read
    QString quantity;
};
struct PlannedLine
{
    qint64 lineId = 0; // QLMXID
    QString quantity; // issued: the quantity to issue when above 0
    std::vector<PlannedDraw> draws;
};

// Each line's quantity to issue split over the storeroom's batches that hold stock and
// match the line (its material and size; its price unless any price goes or the price
// is 0; its batch number unless any batch goes; the extra fields in use), oldest
// batch first (newest with WZ_CBJSFF 2), counting what the earlier lines took.
struct ProcessingPlan
{
    enum class Outcome { Ready, NoQuantity, Shortage };
    Outcome outcome = Outcome::Ready;
    QString shortageMessage; // names the line and its batch before the "*"
    std::vector<PlannedLine> lines;
    long double total = 0; // quantity issued
    long double amount = 0; // at the batches' issue prices
    long double highestPrice = 0;
    QString highestPriceText; // name and size of the first batch at the highest price
    QString specialRangeText; // name and size of the last special-range batch taken
};
ProcessingPlan PlanProcessing(SqlSession &db, const ProcessingSettings &settings,
                              const std::vector<ProcessingLine> &lines);

// Whether the storeroom's requisitions are under the special audit (BM_WZKFB0.TSQLSH).
bool StoreroomUnderSpecialAudit(SqlSession &db, qint64 storeroom);
// Under the special audit, the issue is held for it when it takes a special-range
// material (asked first; the limits are then not looked at), a batch priced above the
// price limit, or amounts above the amount limit: the question asked, which the
// clerk must answer Yes to go on.
struct SpecialAuditHold
{
    bool hold = false;
    QString question;
};
SpecialAuditHold SpecialAuditFor(const ProcessingPlan &plan, bool underAudit,
                                 const std::array<QString, 2> &limits);

struct ProcessingResult
{
    enum class Outcome { Processed, NoQuantity, Shortage, Declined, ChangedElsewhere, Failed };
    Outcome outcome = Outcome::Failed;
    qint64 docId = 0;
    QString number; // RCKDH0, empty when it could not be read after the commit
    bool held = false; // the stock-out waits for the special audit ('6')
    QString message; // what the error dialog shows
    QString detail;
};

// Processing a requisition into one stock-out of type '21': the split is worked out
// and the special audit asked before anything is locked; then in one transaction the
// stock of the lines' materials is locked and the split worked out again, the
// requisition claimed ('1' -> '2'), the stock-out written (numbered by the commit) with
// a line per batch taken, the requisition lines given their issued quantity and last
// stock-out line, and a held stock-out put in '6'. A shortage found under the locks
// refuses with its message; a hold decision that came out otherwise, a requisition
// whose lines changed meanwhile, with the changed-elsewhere message.
class RequisitionProcessor
{
public:
    RequisitionProcessor(TfrmDB &dataModule, ProcessingSettings settings);

    // The question of the special audit; true goes on.
    using Question = std::function<bool(const QString &text)>;
    ProcessingResult process(const ProcessingInput &input, const Question &ask);

private:
    void lockStock(const std::vector<ProcessingLine> &lines);
    void claimRequisition(const ProcessingInput &input, qint64 docId);
    void writeHeader(const ProcessingInput &input, qint64 docId);
    qint64 writeLine(qint64 docId, const PlannedDraw &draw);

    TfrmDB &m_dm;
    SqlSession &m_db;
    ProcessingSettings m_settings;
};

// 退回: an approved requisition of the storeroom goes back to its department ('3') with
// its approval stamps cleared. Throws DbError (the changed-elsewhere message when it
// was no longer approved or no longer the storeroom's).
void ReturnRequisition(SqlSession &db, qint64 number, qint64 storeroom);

// The batch edits of a requisition line, each one transaction while the requisition is
// approved and the storeroom's. Throw DbError as ReturnRequisition does.
// 修改批次: the line asks for the batch's number and extra fields.
void SetLineBatch(SqlSession &db, qint64 number, qint64 storeroom, qint64 lineId,
                  const QHash<QString, QString> &batch);
// 新增批次: a line of quantity 0 for the batch, in the category of the line it was
// added beside.
void AddBatchLine(SqlSession &db, qint64 number, qint64 storeroom, const QString &category,
                  const QHash<QString, QString> &batch);
// 删除批次: the line goes.
void DeleteRequisitionLine(SqlSession &db, qint64 number, qint64 storeroom, qint64 lineId);

// The message of a change that failed: a lock waited for too long, the session's own
// word (a lost connection), else the data error, whose server text goes to the details.
QString ProcessingFailureMessage(const DbError &error);

// The texts of the processing window.
QString ProcessedMessage();
QString NoIssueQuantityMessage();
QString ShortageMessage(const QString &name, const QString &batch);
QString ReturnQuestion();
QString ReturnedMessage();
QString BatchSetMessage();
QString BatchLineAddedMessage();
QString DeleteBatchQuestion();
QString BatchLineDeletedMessage();
