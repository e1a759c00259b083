#pragma once

// Helpers of the grid tests: typed source models, column lists and a catcher for the
// model tester's complaints.

#include "components/GridColumn.h"
#include "support/TestText.h"

#include <QAbstractItemModelTester>
#include <QStandardItemModel>
#include <QStringList>

#include <gtest/gtest.h>

#include <string>

namespace gridtest {

inline const QMetaType kText = QMetaType::fromType<QString>();
inline const QMetaType kInt = QMetaType::fromType<int>();

// A source model whose header names its fields and their types, as a window's own
// line model does.
inline QStandardItemModel *makeSource(QObject *parent, const QStringList &fields,
                                      const QList<QMetaType> &types,
                                      const QList<QVariantList> &rows)
{
    auto *m = new QStandardItemModel(int(rows.size()), int(fields.size()), parent);
    for (int c = 0; c < fields.size(); ++c) {
        m->setHeaderData(c, Qt::Horizontal, fields[c], Qt::DisplayRole);
        m->setHeaderData(c, Qt::Horizontal, fields[c], GridRole::FieldName);
        m->setHeaderData(c, Qt::Horizontal, types[c].id(), GridRole::FieldType);
    }
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < fields.size(); ++c)
            m->setData(m->index(r, c), rows[r].value(c), Qt::EditRole);
    }
    return m;
}

inline WzGridColumn column(const QString &field, const QString &caption, int width = 80)
{
    WzGridColumn c;
    c.fieldName = field;
    c.caption = caption;
    c.width = width;
    return c;
}

// Collects Qt's warnings while it lives; the model tester reports through them.
class WarningCatcher
{
public:
    WarningCatcher()
    {
        s_messages.clear();
        m_previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext &, const QString &text) {
                if (type == QtWarningMsg || type == QtCriticalMsg)
                    s_messages << text;
            });
    }
    ~WarningCatcher() { qInstallMessageHandler(m_previous); }
    QStringList messages() const { return s_messages; }

private:
    static inline QStringList s_messages;
    QtMessageHandler m_previous = nullptr;
};

} // namespace gridtest
