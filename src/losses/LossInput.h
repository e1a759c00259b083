#pragma once

#include <QString>

class QLabel;
class QLineEdit;
class QVBoxLayout;
class QWidget;
class TInputEditBDE;
class DocumentInputFrame;
struct LossDocumentInput;
struct LossHeader;
struct LossSaveResult;

// The heading of the loss input under its tool bar: the title, then one row with the
// storeroom and loss department lookups, the date and the loss number (shown only with
// a stored loss); the remark is kept but not shown. It keeps the storeroom and loss
// department picked.
struct LossInputHeader
{
    TInputEditBDE *IedtBMMC = nullptr;
    QLabel *LblBSKS = nullptr;
    TInputEditBDE *IedtBSKS = nullptr;
    QLineEdit *EditDATE = nullptr;
    QLabel *LblCKDH = nullptr;
    QLineEdit *UMEdtCKDH = nullptr;
    QLineEdit *EditBZ = nullptr;

    QString storeroomCode;
    QString lossDeptId;
    QString lossDeptName;

    // A stored loss shown, its number with it.
    void show(const LossHeader &header);
    // No loss shown: number, date and remark empty.
    void clearDocument();
    // A new loss: no number, no loss department; no storeroom either when it is chosen.
    void clearForNew(bool chooseStoreroom);
    // Leaving the lookups: the storeroom picked, and the loss department picked (none
    // when its text is empty).
    void storeroomLeft();
    void lossDeptLeft();
    // What the header gives a save.
    void fill(LossDocumentInput &input) const;
};

LossInputHeader MakeLossInputHeader(QWidget *window, QVBoxLayout *layout);

// The outcome of a loss's save in the input: true when saved; otherwise its message is
// shown and the cursor goes to the line at fault.
bool ShowLossSaveResult(DocumentInputFrame &frame, const LossSaveResult &result);
