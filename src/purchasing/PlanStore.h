#pragma once

#include "purchasing/PlanLine.h"
#include "purchasing/PlanRules.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QSqlRecord;
class SqlSession;

// Reading and saving plans for the plan input window, each save in one transaction on
// the given session.

// A plan's header as the input window shows it (VW_WZ_CGJH00), values trimmed.
struct PlanHeader
{
    QString CGJHDH;
    QString CGKSBH; // purchasing storeroom
    QString CGKSMC;
    QString JHKSBH; // planning department
    QString JHLB00; // category
    QString GHDWID;
    QString GHDWMC;
    QString BZ0000;
    QString CGJHBZ;

    static PlanHeader fromRecord(const QSqlRecord &record);
};

// The plan while it is entered (status '0'); nothing when it is gone or has moved on.
std::optional<PlanHeader> LoadEnteredPlan(SqlSession &db, const QString &planNo);
// The newest entered plan of a planning department.
std::optional<PlanHeader> LoadNewestEnteredPlan(SqlSession &db, qint64 deptId);
// The lines of a plan in the order they were stored.
std::vector<PlanLine> LoadPlanLines(SqlSession &db, const QString &planNo);

// The suggestion query of the group "类型" that the input window's refresh runs: the
// departments' quotas, the storeroom's monthly consumption over the months before this
// one, or the materials below their upper stock limit. The rows are read, not put into
// the plan.
enum class PlanSuggestion { Quota, Months, StockLimits };
std::vector<PlanLine> ReadPlanSuggestions(SqlSession &db, PlanSuggestion kind, qint64 storeroom,
                                          int months);

enum class PlanEditState { Browse = 0, Add = 1, Modify = 2 };

// What the input window holds when 保存 is pressed.
struct PlanSaveInput
{
    PlanEditState state = PlanEditState::Add;
    QString planNo; // modify: the plan shown when modify state began
    QString storeroomId; // CGKSBH
    QString category; // JHLB00
    QString note;
    // The header supplier picked in its lookup (id and name); empty when none was.
    QString headerSupplierId;
    QString headerSupplierName;
    std::vector<PlanLine> lines;
};

struct PlanSaveResult
{
    enum class Outcome {
        Saved,
        // Modify state: the plan exists but is no longer an entered plan of the login
        // department; nothing was written.
        ChangedElsewhere,
        // A database error; nothing was written.
        Failed,
    };
    Outcome outcome = Outcome::Failed;
    QString planNo;
    // Modify state: the plan had been deleted elsewhere and was stored anew under planNo.
    bool storedAnew = false;
    QString errorText;
    // Manufacturers added to the dictionary, and the errors of those that could not
    // be (each is a database message; the line was saved without a manufacturer id).
    QStringList manufacturersAdded;
    QStringList manufacturerErrors;
};

// Saving a plan: the header (a new one, or the entered plan's note and supplier with its
// lines replaced), the manufacturers its lines name that the dictionary lacks, and the
// lines, in one transaction.
class PlanSaver
{
public:
    PlanSaver(SqlSession &db, const PlanSettings &settings);
    PlanSaveResult save(const PlanSaveInput &input);

private:
    QString insertHeader(const PlanSaveInput &input);
    void addManufacturer(const QString &name, PlanSaveResult &result);
    void insertLine(const QString &planNo, const PlanLine &line, const PlanSaveInput &input);

    SqlSession &m_db;
    PlanSettings m_settings;
};

// Deletes a line of an entered plan of the department, in a transaction of its own.
enum class PlanLineDeleteOutcome { Deleted, ChangedElsewhere, Failed };
PlanLineDeleteOutcome DeletePlanLine(SqlSession &db, const QString &lineId, qint64 deptId,
                                     QString *error = nullptr);
