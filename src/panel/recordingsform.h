#pragma once

#include "recordingcheck.h"

#include <QDialog>
#include <QPointer>
#include <QProgressDialog>

class QLabel;
class QTableWidget;

namespace panel {

// "PARL - Recordings": the examiner's view of a folder's recordings, with file names and targets.
// It is never shown to a rater: only the main window opens it.
class RecordingsForm : public QDialog
{
    Q_OBJECT

public:
    explicit RecordingsForm(QWidget* parent = nullptr);

    // How long a check runs before its progress window appears.
    static constexpr int kProgressAfterMs = 500;

    // Says the check is under way; a progress window with Cancel follows if it takes long.
    void showChecking();
    void showProgress(int checked, int total);
    void showCheck(const panel::RecordingCheck& check);

    QString summaryText() const;
    const QTableWidget& table() const { return *m_table; }
    QProgressDialog* progressWindow() const { return m_progress; }

private:
    QLabel* m_summary = nullptr;
    QTableWidget* m_table = nullptr;
    QPointer<QProgressDialog> m_progress;
};

// Makes the window for folder and starts its check; the window owns the check and stops it when
// it closes. Cancel in the progress window closes the window.
RecordingsForm* startRecordingCheck(const QString& folder, const wordlists::WordLists& wordLists,
                                    const platform::WaveDecoder& decoder, QWidget* parent);

} // namespace panel
