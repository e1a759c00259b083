#pragma once

#include "common/cards/MagneticCard.h"

class QLineEdit;

// A line edit as the magnetic-card routine sees it; a masked edit keeps its text.
class MagCardLineEdit final : public MagCardInput
{
public:
    explicit MagCardLineEdit(QLineEdit *edit) : m_edit(edit) {}

    QString text() const override;
    void setText(const QString &text) override;
    bool keepsTextOnClear() const override;

private:
    QLineEdit *m_edit;
};

// ReadMagCard on a line edit, for the key handlers of patient edits.
bool ReadMagCard(const QString &requiredState, const QString &resultKind, QLineEdit *edit, int key);
