#pragma once

#include <QDialog>

class NoteCanvas;
class QPushButton;

// The small dialog "取消打印" shown, not modal, while a hand-drawn note is drawn: its
// button cancels the note's print job and closes the dialog.
class TAbortForm : public QDialog
{
    Q_OBJECT
public:
    explicit TAbortForm(NoteCanvas &job, QWidget *parent = nullptr);

    void bbtnAbortClick();

    QPushButton *bbtnAbort;

private:
    NoteCanvas &m_job;
};
