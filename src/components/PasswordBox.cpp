/*
 * Builds a line edit owned by its parent; the style sheet's 42 is the character code of '*'.
 */
#include "components/PasswordBox.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

QLineEdit *MakePasswordBox(QWidget *parent, const QString &objectName)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setEchoMode(QLineEdit::Password);
    edit->setStyleSheet(u"lineedit-password-character: 42;"_s);
    return edit;
}
