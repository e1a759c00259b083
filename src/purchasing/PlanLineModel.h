#pragma once

#include "common/text/HisPublic.h"
#include "components/LineListModel.h"
#include "purchasing/PlanLine.h"

#include <QList>
#include <QSet>

#include <functional>

// The lines of a plan as a plan window holds them: one row per line, one column per
// field, with the field names in the horizontal header so that a grid finds its columns
// by field. Lines are a local copy; nothing reaches the database but through the
// window's save, which asks here what changed since the lines were read.
//
// A value set with Qt::EditRole is typed by the user: it goes through the typing rule
// (which may change other fields of the line or refuse the value; setData then returns
// false and editRefused says why). PlainValueRole sets a value as it is.
class PlanLineModel : public LineListModel<PlanLine>
{
    Q_OBJECT
public:
    enum Role { PlainValueRole = Qt::UserRole + 1 };

    // Applies a typed text to a copy of the line: an empty result, or why the text
    // is refused (the line is then left as it was).
    using TypingRule = std::function<QString(PlanLine &line, PlanField field, const QString &text)>;

    explicit PlanLineModel(QObject *parent = nullptr);

    // Without a rule a typed value is stored as it is.
    void setTypingRule(TypingRule rule) { m_typing = std::move(rule); }
    // The fields the user may type into while the model is editable.
    void setEditableFields(const QSet<PlanField> &fields);

    // New lines; they also become the lines as read, against which changes are told.
    void setLines(std::vector<PlanLine> lines);
    QString value(int row, PlanField field) const;

    // A value as it is, without the rule.
    void setValue(int row, PlanField field, const QString &value);
    // A value typed by the user; returns an empty text or why it was refused.
    QString typeValue(int row, PlanField field, const QString &text);
    // Replaces the whole line (a lookup's pick) and tells that the user changed it.
    void replaceLine(int row, const PlanLine &line);

    // The stored lines (with a line id) whose values differ from those read, with the
    // line id as it was read.
    QList<PlanLine> changedStoredLines() const;
    // Back to the lines as read.
    void revert();

    // No lines, and none as read.
    void clear() { setLines({}); }

    // Orders the lines by the marked fields, in marking order ("up" descending);
    // numbers compare as numbers, texts as texts; equal lines keep their order.
    void sortLines(const QList<GridSortColumn> &columns);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

Q_SIGNALS:
    // The user changed the line (typed a value or picked).
    void lineEdited(int row);
    void editRefused(int row, PlanField field, const QString &message);

protected:
    int fieldCount() const override { return kPlanFieldCount; }
    QString fieldName(int column) const override { return planFieldName(PlanField(column)); }
    bool typedField(int column) const override
    {
        return m_editableFields.contains(PlanField(column));
    }
    bool numberField(int column) const override { return isNumericPlanField(PlanField(column)); }

private:
    std::vector<PlanLine> m_read;
    QSet<PlanField> m_editableFields;
    TypingRule m_typing;
};
