/*
 * Runs runStudy on a worker thread and keeps the windows painting with a local event loop until
 * the thread ends. The worker fills a StudyResult through the listener callbacks and publishes its
 * progress counts in atomics. A 100 ms timer on the GUI thread copies them into a progress dialog
 * that appears only after kProgressDelayMs, and its Cancel sets the atomic flag the worker checks.
 */
#include "studyrunner.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <limits>
#include <memory>

using namespace Qt::StringLiterals;

namespace panel {

namespace {

// The numbers the worker publishes and the window reads.
struct Shared
{
    std::atomic<bool> cancel{false};
    std::atomic<qint64> folders{0};
    std::atomic<qint64> files{0};
};

// Runs on the worker thread; touches nothing of the windows.
std::optional<StudyRun> collect(const QString& root, Shared& shared, StudyResult& result,
                                QString& reason)
{
    // result belongs to the caller, which reads it only after waiting for the thread, so these
    // appends take no lock.
    StudyListener listener;
    listener.unreadable = [&](const QString& folder, const QString& why) {
        result.problems.append(u"%1: cannot be read: %2"_s.arg(folder, why));
    };
    listener.child = [&](const FolderPanel& panel, const StudyChild& child) {
        result.children.append(child);
        for (const SetAside& file : panel.setAside)
            result.problems.append(u"%1/%2: %3"_s.arg(child.folder, file.fileName, file.reason));
    };
    listener.progress = [&](qint64 folders, qint64 files) {
        shared.folders = folders;
        shared.files = files;
        // Returning false here is how a Cancel click on the GUI thread stops the walk or the loop
        // over children.
        return !shared.cancel;
    };
    return runStudy(root, listener, &reason);
}

QString progressText(const Shared& shared)
{
    return u"Folders walked: %1\nRating files read: %2"_s.arg(shared.folders.load())
        .arg(shared.files.load());
}

} // namespace

std::optional<StudyResult> runStudyInBackground(const QString& root, QWidget* owner,
                                                QString* reason)
{
    Shared shared;
    StudyResult result;
    result.root = root;
    std::optional<StudyRun> run;
    QString why;
    const std::unique_ptr<QThread> worker(
        QThread::create([&] { run = collect(root, shared, result, why); }));

    QProgressDialog progress(u"Reading the study..."_s, u"Cancel"_s, 0, 0, owner);
    progress.setObjectName(u"StudyProgress"_s);
    progress.setWindowTitle(u"parl"_s);
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    // QProgressDialog shows itself only from setValue; this window decides when, here.
    progress.setMinimumDuration(std::numeric_limits<int>::max());
    // Leaves the dialog hidden and not cancelled; the canceled signal is connected only
    // afterwards, so these calls cannot set shared.cancel.
    progress.cancel();
    progress.reset();
    QObject::connect(&progress, &QProgressDialog::canceled, [&] { shared.cancel = true; });

    QEventLoop loop;
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    QElapsedTimer elapsed;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        progress.setLabelText(progressText(shared));
        // Shown only after the delay, while hidden and not already cancelled, so a short study
        // never flashes a window.
        if (elapsed.elapsed() >= kProgressDelayMs && !progress.isVisible() && !shared.cancel)
            progress.show();
    });
    elapsed.start();
    tick.start(100);
    worker->start();
    loop.exec();
    // wait makes sure the thread has ended before run, result and why are read.
    worker->wait();
    tick.stop();
    progress.hide();

    // No run means the root could not be read; a cancelled run is also discarded, and then reason
    // is left untouched.
    if (!run) {
        if (reason)
            *reason = why;
        return std::nullopt;
    }
    if (run->cancelled)
        return std::nullopt;
    result.figures = run->figures;
    return result;
}

} // namespace panel
