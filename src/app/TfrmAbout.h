#pragma once

#include <QDialog>

class QLabel;

// The about box ("关于..."): system name, program and database versions, hospital,
// database server and database.
class TfrmAbout : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget *parent = nullptr);
    ~TfrmAbout() override;

    // The value label of a line by its name ("lblVer", "lbHID", "lblDBVer" ...), and the
    // version notice.
    QLabel *valueLabel(const QString &name) const;
    QLabel *Label12() const { return m_label12; }

private:
    QLabel *m_label12 = nullptr;
};

// The database's version as the about box shows it: DBBB00 of XT_DBMS00, empty for
// no row, "-1" when it cannot be read.
QString AboutDatabaseVersion();

// Shows the about box modally through the presenter.
void ShowAbout();
