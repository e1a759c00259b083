/*
 * Wires one button to a NoteCanvas job that the dialog holds by reference, so the job must outlive
 * the window; closing the window any other way does not abort the job.
 */
#include "printing/TAbortForm.h"

#include "printing/NoteCanvas.h"

#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TAbortForm::TAbortForm(NoteCanvas &job, QWidget *parent) : QDialog(parent), m_job(job)
{
    setObjectName(u"AbortForm"_s);
    setWindowTitle(u"取消打印"_s);
    setModal(false);
    bbtnAbort = new QPushButton(u"取消打印"_s, this);
    bbtnAbort->setObjectName(u"bbtnAbort"_s);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(bbtnAbort);
    connect(bbtnAbort, &QPushButton::clicked, this, &TAbortForm::bbtnAbortClick);
}

void TAbortForm::bbtnAbortClick()
{
    m_job.abort();
    close();
}
