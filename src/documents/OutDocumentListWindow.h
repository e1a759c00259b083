#pragma once

#include "components/GridColumn.h"
#include "components/UnitOperateModel.h"
#include "documents/DocumentLists.h"
#include "documents/DocumentQueryLists.h"
#include "documents/OutDocumentSettings.h"

#include <functional>
#include <memory>

class QDateEdit;
class QHBoxLayout;
class QSqlQueryModel;
class QToolBar;
class DocumentFlowPanes;
class TExpandComboBox;
class WzDataGrid;
struct DocumentRunResult;
struct OutDocument;

// What the stock-out confirmation and audit windows share: a receiver box and a date
// range over the list of the storeroom's out-documents, the lines of the current one
// below (reversed lines in red), 刷新 rebuilding the receiver box, and the keys of the
// lines grid (Tab across columns; no line added or deleted).
class OutDocumentListWindow : public TfrmOperateModel
{
    Q_OBJECT
public:
    ~OutDocumentListWindow() override;

    WzDataGrid *documentGrid() const { return m_list; }
    WzDataGrid *lineGrid() const { return m_lines; }
    TExpandComboBox *receiverBox() const { return CmbSHF; }
    QSqlQueryModel *lineModel() const;

    // The list for the receiver chosen; nothing without one.
    void CmbSHFChange();

protected:
    OutDocumentListWindow(const QString &name, const QString &caption,
                       const QList<WzGridColumn> &listColumns, bool confirmation,
                       QWidget *parent);

    // The header row (receiver, dates) for the window to add to, and the layout of
    // tool bar, header and grids.
    QHBoxLayout *headerRow() const { return m_headerRow; }
    void layOut(QToolBar *toolBar);
    // The settings taken, the dates and the line columns set; at the window's FormShow.
    void showCommon();

    virtual QList<ComboEntry> receiverEntries() = 0;
    virtual DocumentListQuery listQuery() const = 0;

    // 刷新: the receiver box rebuilt, the list read again.
    void refresh();
    OutDocument currentDocument() const;
    // The selected documents in the order their rows stand in the list, with the rows.
    QList<OutDocument> selectedDocuments(QList<int> &rows) const;
    void makeRowCurrent(int row);
    // 确认 / 审核 over the selection: nothing on an empty list, 刷新 with nothing selected;
    // otherwise run walks the selected documents (making each one's row current), its
    // failure is shown and the list is read again when the run says so.
    using SelectionRun = std::function<DocumentRunResult(
        const QList<OutDocument> &docs, const std::function<void(int index)> &makeCurrent)>;
    void runOverSelection(const SelectionRun &run);
    // Alt+1 and the keys of the lines grid; true when the key was taken.
    bool listKeys(QObject *sender, int &key, Qt::KeyboardModifiers shift);

    std::unique_ptr<DocumentFlowPanes> m_panes;
    WzDataGrid *m_list = nullptr;
    WzDataGrid *m_lines = nullptr;
    TExpandComboBox *CmbSHF = nullptr;
    QDateEdit *StartDate = nullptr;
    QDateEdit *EndDate = nullptr;
    OutDocumentSettings m_settings;

private:
    void currentDocumentChanged();
    bool lineReversed(int row) const;

    QWidget *m_header = nullptr;
    QHBoxLayout *m_headerRow = nullptr;
    bool m_confirmation = false;
};
