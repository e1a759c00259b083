#pragma once

#include <QString>

// A tool tip that shows the text exactly as it stands. Qt shows a tool tip as rich
// text when it looks like HTML (Qt::mightBeRichText), which would let a name from the
// database such as "<img src=...>" load files or draw markup; such a text goes in
// escaped, any other as it is.
QString plainToolTip(const QString &text);
