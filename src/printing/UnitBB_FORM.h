#pragma once

#include "components/UnitQueryModel.h"
#include "printing/IntegratedReports.h"

#include <QList>

class QGroupBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TInputEditBDE;

// "集成报表": the reports kept in the database that the user may run, in a tree by
// report type. Choosing a report builds an editor for each of its parameters in
// "报表参数"; "确定" runs the report and shows it in the preview, "取消" closes the
// window. The rules live in IntegratedReports.h.
class TFrmBB_FORM : public TfrmQueryModel
{
    Q_OBJECT
public:
    // What an editor holds: the value the report uses and the text it shows.
    struct Tresult
    {
        QString Value;
        QString Display;
    };
    // Tree icons by state.
    enum State { StateReport = 0, StateTypeClosed = 1, StateTypeOpen = 2, StateChosen = 3 };

    explicit TFrmBB_FORM(QWidget *parent = nullptr);
    ~TFrmBB_FORM() override;

    // Fills the tree with the reports the user may run.
    void BuildReportTree();
    // What choosing a node does (a click, or Enter with the node current): a type
    // node shows whether it is open and leaves nothing to run (Enter opens or closes
    // it first); a report node gets its editors.
    void ChooseNode(QTreeWidgetItem *item, bool byEnter = false);
    // Reads the report and builds its editors; false (after "自定义报表不存在!") when it
    // has no row.
    bool LoadReport(int reportId);
    // Sets a lookup editor up from its choice statement; false (after a message) when
    // the statement cannot serve.
    bool SetupLookupEdit(TInputEditBDE *edit, const QString &sql);
    // Whether every typed parameter holds a usable value; otherwise "请输入正确的值!"
    // and the editor gets the focus. Nothing is checked while "取消" has the focus.
    bool ValidateParams();
    Tresult ReadParamEditor(const IntegratedReport::TSqlParam &param) const;
    // Runs the pre-processing function and hands its output to the parameter that
    // takes it; a failure is shown and the run goes on.
    void PrepareYclProc();
    // Removes every editor and label of the parameter group.
    void ClearParamEditors();

    void BitBtn1Click();
    void BitBtn2Click();

    // For the tests and the window's own handlers.
    QTreeWidget *tree() const { return Treereport; }
    QGroupBox *paramGroup() const { return GroupBox1; }
    QPushButton *okButton() const { return BitBtn1; }
    QPushButton *cancelButton() const { return BitBtn2; }
    static int stateOf(const QTreeWidgetItem *item);
    // The tree node of a report; null when the tree does not list it.
    QTreeWidgetItem *reportNode(int reportId) const;
    // The editor of a parameter (by CSMC00, ignoring case); null when it has none.
    QWidget *paramEditor(const QString &name) const;
    const IntegratedReport::Definition &definition() const { return m_def; }

protected:
    void FormShow() override;
    void FormClose() override;
    void FormKeyDown(QObject *sender, int &key, Qt::KeyboardModifiers shift) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Editor
    {
        int param = -1; // index into m_def.Params
        QWidget *widget = nullptr;
    };
    void setState(QTreeWidgetItem *item, int state);
    void forgetChosen();
    void placeButtons();
    const Editor *editorOf(const QObject *sender) const;
    void focusNextEditor(const Editor &from);
    QWidget *buildEditor(const IntegratedReport::TSqlParam &p);

    QTreeWidget *Treereport = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QWidget *Panel1 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;

    IntegratedReport::Definition m_def;
    bool m_loaded = false;
    QTreeWidgetItem *m_chosen = nullptr;
    QList<Editor> m_editors;
    QList<QLabel *> m_labels;
};
