#pragma once

#include "components/GridColumn.h"
#include "documents/DocumentDatesFrame.h"
#include "documents/DocumentLists.h"

#include <QSet>

#include <functional>

class QSplitter;
class QToolBar;
class EditableQueryModel;

// What a modification window is made of: its heading over the date range, the columns of
// its two grids (the document type editable in the list) and the fields of a line the
// user may change.
struct ModificationFrameSetup
{
    QString heading;     // "入 库 单 修 改"
    QString dateCaption; // the caption of the date range
    QList<WzGridColumn> listColumns;
    QList<WzGridColumn> lineColumns;
    QSet<QString> lineFields; // CXSL00, the modified quantity, among them
    // The grids and dates named as in the out-document windows (DBGridEhWCKD,
    // DBGridEhWCKMX, StartDate, EndDate) instead of the stock-in names.
    bool outDocumentNames = false;
    // The keys of the lines grid too (CorrectionWindowKeys), not only Alt+1 and Alt+2.
    bool lineGridKeys = false;
};

// The frame the modification windows stand on: the window's tool bar with the list's
// navigator, a heading and date range, the confirmed documents above (their type
// editable, the list empty until 刷新) and the lines of the shown one below. A typed
// quantity is checked by the window and gives the line its amount; typed types and lines
// are flagged as changed until the window saves them.
class DocumentModificationFrame : public DocumentDatesFrame
{
    Q_OBJECT
public:
    ~DocumentModificationFrame() override;

    EditableQueryModel *documents() const { return m_docs; }
    EditableQueryModel *lineRows() const { return m_lineRows; }

    void TBtnOptionClick();

    // The change flags of the window.
    bool linesChanged() const { return m_linesChanged; }
    bool typeChanged() const { return m_typeChanged; }

protected:
    using DocumentDatesFrame::DocumentDatesFrame;

    // Builds the window under the tool bar the window made; called once by its
    // constructor.
    void buildFrame(QToolBar *toolBar, const ModificationFrameSetup &setup);

    // The flags cleared, the dates and columns set, the user's grid layout applied.
    void FormShow() override;

    // Whether a typed modified quantity may stand in the line; the window tells the user
    // why not.
    virtual bool acceptQuantity(int row, const QString &typed) = 0;
    // The line's amount for its typed quantity.
    virtual QString modifiedAmount(int row) const = 0;
    virtual DocumentListQuery linesQuery(qint64 docId) const = 0;

    qint64 documentId(int row) const;
    // The lines of the document in m_shownRow (none when it is -1); an error is shown.
    void readLines();
    // The documents read again (m_reading set meanwhile); an error is shown.
    void readDocuments(const DocumentListQuery &query);
    // Makes a row of the list grid current and selected.
    void selectListRow(int gridRow);
    // A document type typed in the row is saved through save and doneMessage shown; false
    // after an error (shown), which stops the save.
    bool saveTypeChange(int row, const std::function<void(const QString &type)> &save,
                        const QString &doneMessage);

    EditableQueryModel *m_docs = nullptr;
    EditableQueryModel *m_lineRows = nullptr;
    QSplitter *m_splitter = nullptr;
    int m_shownRow = -1; // the document whose lines are shown
    bool m_linesChanged = false;
    bool m_typeChanged = false;
    bool m_reading = false;
};
