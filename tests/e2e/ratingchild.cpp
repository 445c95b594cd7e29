// The program with its real windows in a process of its own, driven from its arguments, so that
// a test can kill it in the middle of a run and start it again:
//   ratingchild <folder> <picks> <answers> [<rater>]
// It browses <folder> (which holds its idinfo.txt), rates, and picks until <picks> rows were
// picked in this process (or the run is complete), each pick right after Play: the target, or
// another word on every seventh row. Then, given a rater, it scores and saves;
// without one it waits to be killed. <answers> answers the questions in turn ("yes,no").
// It reports on standard output, one line each (a CR LF inside a message written as "\r\n"):
// the messages and questions of Rate, then "rated N" once the rating window is up, "picked N"
// once a pick has returned, and at the end the messages that followed.
#include "e2e/parlrun.h"

#include <QApplication>
#include <QThread>
#include <cstdio>

namespace {

void report(QString line)
{
    line.replace(QStringLiteral("\r\n"), QStringLiteral("\\r\\n"));
    std::fputs(qPrintable(line + u'\n'), stdout);
    std::fflush(stdout);
}

void reportNewMessages(const QStringList& log, qsizetype& reported)
{
    for (; reported < log.size(); ++reported)
        report(log[reported]);
}

QString ratedText(e2e::Run& run)
{
    return e2e::child<QLabel>(run.parl->rateForm(), "RatedLabel")->text().trimmed();
}

bool pickOnce(e2e::Run& run)
{
    QDialog* window = run.parl->rateForm();
    auto* words = e2e::child<QListWidget>(window, "WordListList");
    e2e::child<QPushButton>(window, "PlayButton")->click();
    if (!words->isVisible())
        return false;
    const int row = run.parl->rateForm()->gridModel().row();
    e2e::pickSampleWord(words, row, row % 7 == 0);
    return !words->isVisible();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qunsetenv("QT_QPA_PLATFORMTHEME");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4)
        return 2;
    const QString folder = args[1];
    const int picks = args[2].toInt();
    const QString rater = args.value(4);

    e2e::Run run(folder, folder + QStringLiteral("../print.pdf"), folder);
    for (const QString& answer : args[3].split(u',', Qt::SkipEmptyParts))
        run.messages.answers.append(answer == u"yes");
    if (!run.parl->start())
        return 3;
    run.trigger("BrowseBrowseMenu");
    run.trigger("RateMenu");
    if (!run.parl->rateForm())
        return 4;
    qsizetype reported = 0;
    reportNewMessages(run.log, reported);
    report(QStringLiteral("rated ") + ratedText(run));

    for (int n = 1; n <= picks && !run.parl->run().allRated(); ++n) {
        if (!pickOnce(run))
            return 5;
        report(QStringLiteral("picked %1").arg(n));
    }
    if (rater.isEmpty()) {
        report(QStringLiteral("waiting"));
        for (;;)
            QThread::sleep(60);
    }
    e2e::child<QPushButton>(run.parl->rateForm(), "ScoreButton")->click();
    QWidget* results = &run.parl->resultsForm();
    e2e::child<QLineEdit>(results, "RatersName")->setText(rater);
    e2e::child<QPushButton>(results, "SaveButton")->click();
    reportNewMessages(run.log, reported);
    return 0;
}
