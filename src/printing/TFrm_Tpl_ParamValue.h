#pragma once

#include "printing/TemplateItems.h"

#include <QDialog>
#include <QList>

class QPushButton;
class QWidget;
class TExpandComboBox;
class TFormKey;
struct TemplateSqlChoice;

// "自定义参数": the SQL parameters of a stand-alone template, one editor each (text,
// number, a list from a statement or a fixed list, a date, a date and time, a lookup),
// and the alternative grid statements of the template in a list at the bottom left.
class TFrm_Tpl_ParamValue : public QDialog
{
    Q_OBJECT
public:
    explicit TFrm_Tpl_ParamValue(QWidget *parent = nullptr);
    ~TFrm_Tpl_ParamValue() override;

    // One editor per parameter whose name is no template variable, placed in columns.
    void BuildParamEditors(const QList<TSqlParamList> &params, int templateNo);
    void fillOtherSqls(const QList<TemplateSqlChoice> &choices);
    // The display texts and values the editors hold, into the parameters.
    void ReadParamValues(QList<TSqlParamList> &params) const;
    // The statement chosen in the list of alternatives; empty for none.
    QString alternativeSql() const;

    // The editor of a parameter (by name, as built); null when it has none.
    QWidget *editorOf(const QString &name) const;

    QWidget *PnlCtrl;
    TExpandComboBox *EcmbOtherSQLs;
    QPushButton *BtnOK;
    QPushButton *BtnCancel;

private:
    struct Editor
    {
        QString name;
        int kind = 0;
        QWidget *widget = nullptr;
        QWidget *second = nullptr; // the time picker of kind 5
    };
    QList<Editor> m_editors;
    TFormKey *m_formKey = nullptr;
};

// The template's default date of a date parameter: yesterday when "," + system code +
// template number + "," stands in "," + XT_ZDYBBMRRQWQYTDDBBID + ",", else today.
QDate templateParamDefaultDate(const QString &sysCode, int templateNo, const QString &parameter,
                               const QDate &today);
// A date as the parameter texts write it: "2024年01月05日".
QString chineseDateText(const QDate &date);

// Shows the parameter dialog for the template; false when cancelled. On OK the
// parameters hold what the user chose and *alternativeSql the chosen statement.
bool AskTemplateParams(const QString &templateName, QList<TSqlParamList> &params, int templateNo,
                       const QList<TemplateSqlChoice> &sqlList, QString *alternativeSql);
