#include "e2e/parlrun.h"

#include <QElapsedTimer>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

using namespace e2e;
using namespace Qt::StringLiterals;

namespace {

// Counts the paint events a window gets.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget* window) { window->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

bool isProgress(QDialog* window)
{
    return window->objectName() == u"ReadingProgress"_s;
}

} // namespace

// Rate on a share that answers slowly or not at all: the window goes on painting, the progress
// window shows, and its Cancel ends the command.
class SlowShareTest : public QObject
{
    Q_OBJECT

    const QString m_root = qEnvironmentVariable("PARL_SHARE_ROOT");
    QTemporaryDir m_local;

    // A working folder with the sample recordings and an identification file, under kind of the
    // share ("slow" or "dead"), or on the local disk when kind is empty; ends in "/".
    QString workingFolder(const QString& kind) const
    {
        const QString folder =
            kind.isEmpty() ? m_local.filePath(u"kid"_s) : m_root + u'/' + kind + u"/kid"_s;
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        QFile::copy(QStringLiteral(PARL_SAMPLE_DIR "/idinfo.txt"), folder + u"/idinfo.txt"_s);
        return copySampleRecordings(folder);
    }

    std::unique_ptr<Run> startIn(const QString& folder)
    {
        auto run = std::make_unique<Run>(folder, m_local.filePath(u"print.pdf"_s), m_local.path());
        run->parl->start();
        run->trigger("BrowseBrowseMenu");
        return run;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(!m_root.isEmpty(), "runs with the share simulation preloaded");
        QVERIFY(m_local.isValid());
    }

    void slowShareShowsProgressAndKeepsPainting()
    {
        auto run = startIn(workingFolder(u"slow"_s));
        QStringList progressShown;
        QList<int> counts;
        run->modal.whenShown = [&](QDialog* window) {
            if (!isProgress(window))
                return;
            auto* bar = child<QProgressBar>(window, "ReadingBar");
            progressShown.append(window->windowTitle());
            progressShown.append(window->findChild<QLabel*>()->text());
            progressShown.append(bar->text());
            progressShown.append(
                QApplication::overrideCursor()
                    ? u"hourglass %1"_s.arg(QApplication::overrideCursor()->shape())
                    : u"no hourglass"_s);
            QObject::connect(bar, &QProgressBar::valueChanged,
                             [&counts](int k) { counts.append(k); });
        };
        PaintCounter painted(&run->main());
        QTimer repaint;
        QObject::connect(&repaint, &QTimer::timeout, &run->main(), qOverload<>(&QWidget::update));
        repaint.start(50);
        QElapsedTimer clock;
        clock.start();
        run->trigger("RateMenu");
        const qint64 elapsedMs = clock.elapsed();
        repaint.stop();

        // 50 opens of 200 ms each, several at a time.
        QVERIFY2(elapsedMs >= 1000 && elapsedMs < 10000, qPrintable(QString::number(elapsedMs)));
        QCOMPARE(progressShown, (QStringList{u"parl"_s, u"Reading recordings"_s, u"0 of 50"_s,
                                             u"hourglass %1"_s.arg(Qt::WaitCursor)}));
        QVERIFY(!counts.isEmpty());
        QCOMPARE(counts.last(), 50);
        QVERIFY2(painted.count >= elapsedMs / 200, qPrintable(QString::number(painted.count)));
        QCOMPARE(run->messages.shown.size(), 0);
        QVERIFY(run->parl->rateForm()->isVisible());
        QVERIFY(!QApplication::overrideCursor());
        const QDir sample(QStringLiteral(PARL_SAMPLE_DIR));
        const QStringList names = sample.entryList({u"*.wav"_s}, QDir::Files);
        QCOMPARE(run->parl->waves().entries().size(), 51);
        for (int k = 1; k <= 50; ++k)
            QCOMPARE(run->parl->waves().image(k), readAll(sample.filePath(names[k - 1])));
    }

    void deadShareCancels()
    {
        auto run = startIn(workingFolder(u"dead"_s));
        bool ticked = false;
        bool cancelShown = false;
        run->modal.whenShown = [&](QDialog* window) {
            if (!isProgress(window))
                return;
            // The program keeps handling its events while every read hangs.
            QTimer::singleShot(0, [&ticked] { ticked = true; });
            ticked = QTest::qWaitFor([&ticked] { return ticked; }, 2000);
            auto* cancel = child<QPushButton>(window, "CancelButton");
            cancelShown = cancel->isVisible();
            cancel->click();
        };
        run->trigger("RateMenu");

        QVERIFY(ticked);
        QVERIFY(cancelShown);
        QCOMPARE(run->messages.shown.size(), 0);
        QVERIFY(!run->parl->rateForm() || !run->parl->rateForm()->isVisible());
        QVERIFY(!QApplication::overrideCursor());
        for (const rating::WaveEntry& entry : run->parl->waves().entries())
            QVERIFY(entry.Data.isEmpty());

        // The reads still hang; the program goes on and rates a folder on the local disk.
        run->modal.whenShown = nullptr;
        run->picker.folder = workingFolder({});
        run->trigger("BrowseBrowseMenu");
        run->trigger("RateMenu");
        QCOMPARE(run->messages.shown.size(), 0);
        QVERIFY(run->parl->rateForm() && run->parl->rateForm()->isVisible());
        QCOMPARE(run->parl->waves().image(1),
                 readAll(QStringLiteral(PARL_SAMPLE_DIR "/1_01_cat.wav")));
    }
};

// The suite runs itself again with the share simulation preloaded, in a folder of its own.
int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("PARL_SHARE_ROOT")) {
        QTemporaryDir root;
        if (!root.isValid())
            return 1;
        qputenv("PARL_SHARE_ROOT", root.path().toLocal8Bit());
        qputenv("LD_PRELOAD", PARL_SLOWSHARE_MODULE);
        // Under AddressSanitizer the preloaded module comes before its runtime.
        const QByteArray asan = qgetenv("ASAN_OPTIONS");
        qputenv("ASAN_OPTIONS", asan + (asan.isEmpty() ? "" : ":") + "verify_asan_link_order=0");
        const pid_t pid = fork();
        if (pid == 0) {
            execv("/proc/self/exe", argv);
            _exit(127);
        }
        int status = 0;
        if (pid < 0 || waitpid(pid, &status, 0) != pid)
            return 1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qunsetenv("QT_QPA_PLATFORMTHEME");
    QApplication app(argc, argv);
    SlowShareTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_slowshare.moc"
