#pragma once

#include "losses/LossLine.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

class SqlSession;
class TfrmDB;

// Loss documents (报损单: direction '2', type '27') in the database as the input window
// reads and writes them. The window shows the losses its login department owns
// (KFBMBH); a save in modify state changes a loss only while it is still entered ('1')
// and owned by that department, else nothing is written.

enum class LossEditState { Browse = 0, Add = 1, Modify = 2 };
// The state as the hand-off between the loss windows names it: "ADD", "MODIFY" or
// "BROWSE".
QString LossEditModeText(LossEditState state);

// The header as the input window shows it (VW_WZ_RCK000), every value trimmed text.
struct LossHeader
{
    QString RCKID0;
    QString RCKDH0; // number
    QString KDRQ00; // making date
    QString BZ0000; // remark
    QString FHBMBH; // the storeroom
    QString FHBMMC;
    QString SHBMBH; // the loss department
    QString SHBMMC;
    QString ZTBZ00;
};

// A loss the department owns, whatever its status; nothing for any other document.
std::optional<LossHeader> LoadLossHeader(SqlSession &db, const QString &docId, qint64 deptId);
// Its lines in the order they were saved.
std::vector<LossLine> LoadLossLines(SqlSession &db, const QString &docId);
// The newest entered loss the department owns.
std::optional<qint64> NewestOpenLoss(SqlSession &db, qint64 deptId);

// What the window holds when 保存 is pressed.
struct LossDocumentInput
{
    LossEditState state = LossEditState::Add;
    QString docId; // modify: the document shown
    QString storeroomCode; // FHBMBH
    QString storeroomName; // FHBMMC
    QString lossDeptId; // SHBMBH picked; empty: the login department
    QString lossDeptName;
    QString remark;
    std::vector<LossLine> lines;
};

struct LossSaveResult
{
    enum class Outcome {
        Saved,
        // Modify state: the loss is no longer entered, or no longer this department's.
        ChangedElsewhere,
        // A line's item row is missing from the dictionary: nothing was written.
        MissingMaterial,
        // A database error; nothing was written.
        Failed,
    };
    Outcome outcome = Outcome::Failed;
    QString docId;
    QString number;
    int row = -1; // MissingMaterial: the line
    QString errorText; // Failed: what the database said; MissingMaterial: the query
};

// Saves a loss in one transaction on the data module's main session: a new one takes
// its id from the database and its number from the commit, always of the shared series
// "WZ_RCK000" (out-documents); a modified one keeps its number and loss department, and
// its lines are written anew.
class LossSaver
{
public:
    LossSaver(TfrmDB &dataModule, qint64 userId, qint64 deptId, const QString &deptName);

    LossSaveResult save(const LossDocumentInput &input);

private:
    struct ChangedElsewhere
    {
    };
    struct MissingMaterial
    {
        int row;
        QString query;
    };
    QString writeHeader(const LossDocumentInput &input);
    void insertLine(const QString &docId, int row, const LossLine &line);

    TfrmDB &m_dm;
    SqlSession &m_db;
    qint64 m_userId;
    qint64 m_deptId;
    QString m_deptName;
};
