#pragma once

#include <QChar>
#include <QString>
#include <QVariantList>

// Small routines of the shared start-up code that the version checks use.

// The first field of the first row of a read on the data module's general query, as
// text: empty when there is no row (or the field is NULL), "-1" when the statement
// fails. The failure is swallowed; nothing is shown. QueryFirstValue with an empty
// text for no row.
QString QueryScalar(const QString &sql, const QVariantList &params = {});

// The n-th part (from 1) of text split at separator. The text is trimmed and ends
// with a separator when it has none, so "a.b" has the parts "a" and "b"; with fewer
// than n parts the last one is returned, for n below 1 an empty text.
QString SplitPart(const QString &text, QChar separator, int n);
