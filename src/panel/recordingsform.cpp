/*
 * Builds the recordings dialog and wires it to a RecordingCheckJob. startRecordingCheck creates
 * the window and makes it the job's parent. It connects progressed to showProgress, finished to
 * showCheck, and the window's finished to cancel, and only then starts the job. showChecking must
 * come first, because it creates the progress window that showProgress updates and showCheck
 * deletes. Cancel in that window rejects the dialog, and the dialog's finished then cancels the
 * job.
 */
#include "recordingsform.h"

#include "recordingcheckjob.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace panel {

namespace {

const QStringList kColumns = {u"Row"_s,      u"File name"_s,   u"Word number"_s, u"Target word"_s,
                              u"Duration"_s, u"Sample rate"_s, u"Channels"_s,    u"Encoding"_s,
                              u"Peak"_s,     u"Findings"_s};

// Columns whose figures read best aligned on the right.
bool isFigure(int column)
{
    // Columns 0, 2, 4 to 6 and 8 of kColumns: row, word number, duration, sample rate, channels
    // and peak.
    return column == 0 || column == 2 || (column >= 4 && column <= 6) || column == 8;
}

} // namespace

RecordingsForm::RecordingsForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"RecordingsForm"_s);
    setWindowTitle(u"PARL - Recordings"_s);
    resize(1180, 640);

    m_summary = new QLabel(this);
    m_summary->setObjectName(u"RecordingsSummary"_s);
    m_summary->setTextFormat(Qt::PlainText);

    m_table = new QTableWidget(0, int(kColumns.size()), this);
    m_table->setObjectName(u"RecordingsTable"_s);
    m_table->setHorizontalHeaderLabels(kColumns);
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setWordWrap(true);
    m_table->horizontalHeader()->setStretchLastSection(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addWidget(m_table);
    layout->addWidget(buttons);
}

void RecordingsForm::showChecking()
{
    m_summary->setText(u"Checking the recordings..."_s);
    // A range of 0 to 0 shows a busy indicator until the first progress sets a maximum.
    m_progress = new QProgressDialog(u"Checking the recordings..."_s, u"Cancel"_s, 0, 0, this);
    m_progress->setObjectName(u"RecordingsProgress"_s);
    m_progress->setWindowTitle(u"parl"_s);
    m_progress->setWindowModality(Qt::WindowModal);
    m_progress->setMinimumDuration(kProgressAfterMs);
    // Otherwise, reaching the maximum on the last file would reset the progress window before
    // showCheck removes it.
    m_progress->setAutoReset(false);
    // Starts the clock of the minimum duration; without it the window waits its default time.
    m_progress->setValue(0);
    // Rejecting emits QDialog::finished, which startRecordingCheck connects to the job's cancel.
    connect(m_progress, &QProgressDialog::canceled, this, &QDialog::reject);
}

void RecordingsForm::showProgress(int checked, int total)
{
    // m_progress is a QPointer and becomes null once showCheck deletes the window, so later
    // progress is dropped.
    if (!m_progress)
        return;
    m_progress->setMaximum(total);
    m_progress->setValue(checked);
}

void RecordingsForm::showCheck(const RecordingCheck& check)
{
    // Deleting through a null QPointer deletes nothing, so this is also fine if the progress
    // window is already gone.
    delete m_progress;
    m_summary->setText(check.summary);
    m_table->setRowCount(int(check.recordings.size()));
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const QStringList texts = rowTexts(check.recordings[row]);
        for (int column = 0; column < texts.size(); ++column) {
            auto* item = new QTableWidgetItem(texts[column]);
            if (isFigure(column))
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_table->setItem(row, column, item);
        }
    }
    m_table->resizeColumnsToContents();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->resizeRowsToContents();
}

QString RecordingsForm::summaryText() const
{
    return m_summary->text();
}

RecordingsForm* startRecordingCheck(const QString& folder, const wordlists::WordLists& wordLists,
                                    const platform::WaveDecoder& decoder, QWidget* parent)
{
    auto* window = new RecordingsForm(parent);
    // Closing deletes the window and, with it, its child job, whose destructor cancels and waits
    // for the thread.
    window->setAttribute(Qt::WA_DeleteOnClose);
    auto* job = new RecordingCheckJob(folder, wordLists, decoder, window);
    QObject::connect(job, &RecordingCheckJob::progressed, window, &RecordingsForm::showProgress);
    QObject::connect(job, &RecordingCheckJob::finished, window, &RecordingsForm::showCheck);
    // Either the Close button or Cancel ends the dialog through reject, and so stops the check.
    QObject::connect(window, &QDialog::finished, job, &RecordingCheckJob::cancel);
    window->showChecking();
    job->start();
    return window;
}

} // namespace panel
