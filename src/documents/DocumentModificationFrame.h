#pragma once

#include "components/GridColumn.h"
#include "components/UnitOperateModel.h"
#include "documents/DocumentLists.h"

#include <QSet>

#include <functional>

class QDateEdit;
class QSplitter;
class QToolBar;
class EditableQueryModel;
class WzDataGrid;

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
class DocumentModificationFrame : public TfrmOperateModel
{
    Q_OBJECT
public:
    ~DocumentModificationFrame() override;

    WzDataGrid *documentGrid() const { return m_list; }
    WzDataGrid *lineGrid() const { return m_lines; }
    EditableQueryModel *documents() const { return m_docs; }
    EditableQueryModel *lineRows() const { return m_lineRows; }
    QDateEdit *startDate() const { return m_start; }
    QDateEdit *endDate() const { return m_end; }

    void TBtnOptionClick();
    void TBtnExitClick();

    // The change flags of the window.
    bool linesChanged() const { return m_linesChanged; }
    bool typeChanged() const { return m_typeChanged; }

protected:
    DocumentModificationFrame(const QString &name, const QString &caption, QWidget *parent);

    // Builds the window under the tool bar the window made; called once by its
    // constructor.
    void buildFrame(QToolBar *toolBar, const ModificationFrameSetup &setup);

    // The flags cleared, the dates set to today, the size and extra columns of the lines
    // by the parameters and the user's grid layout.
    void FormShow() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;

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

    WzDataGrid *m_list = nullptr;
    WzDataGrid *m_lines = nullptr;
    EditableQueryModel *m_docs = nullptr;
    EditableQueryModel *m_lineRows = nullptr;
    QSplitter *m_splitter = nullptr;
    QDateEdit *m_start = nullptr;
    QDateEdit *m_end = nullptr;
    int m_shownRow = -1; // the document whose lines are shown
    bool m_linesChanged = false;
    bool m_typeChanged = false;
    bool m_reading = false;

private:
    bool m_lineGridKeys = false;
};
