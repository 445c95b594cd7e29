#include "study.h"

#include "platform/files.h"
#include "results/ratingfile.h"
#include "startup.h"

#include <QDir>
#include <QTemporaryDir>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace bench {

namespace {

constexpr int kRaters = 5;
constexpr int kTimeRuns = 7;
constexpr int kMemoryRuns = 3;

// Through a shell that gives its process to the program, so that the figures are the program's:
// its output is part of the work, but it goes nowhere.
std::optional<ProcessRun> runQuietly(const QStringList& command)
{
    return timeToExit(u"/bin/sh"_s,
                      QStringList{u"-c"_s, u"exec \"$0\" \"$@\" >/dev/null 2>&1"_s} + command);
}

// A child's rating by one rater, with the program's writer: the first rows heard right.
bool writeRating(const QString& folder, int child, int rater)
{
    QList<results::GridRow> rows;
    // Children differ more than raters do, as in a study worth its reliability figures.
    const int correct = 15 + (child * 13) % 25 + (child + rater * 7) % 6;
    for (int row = 1; row <= 50; ++row) {
        const bool right = row <= correct;
        const QString number = u"%1"_s.arg(row, 2, 10, QChar(u'0'));
        rows.append({u"%1_%2_word%2.wav"_s.arg(child).arg(number), number,
                     right ? u"word"_s + number : u"other"_s, right ? u"C"_s : u"I"_s});
    }
    const identification::IDRecord record{u"Child %1"_s.arg(child), u"01/15/2019"_s, u"Examiner"_s,
                                          u"03/20/2024"_s};
    const results::RatingHeader header{record, u"Rater %1"_s.arg(rater), u"03/21/2024"_s,
                                       QString::number(2 * correct)};
    return platform::saveTextLines(results::ratingFilePath(folder, header.ratersName),
                                   results::ratingFileLines(header, folder, rows)) ==
           platform::SaveError::None;
}

// children folders of kRaters rating files each, two levels deep as sites and children; the
// paths of every rating file.
QStringList writeStudy(const QString& root, int children)
{
    QStringList files;
    for (int child = 0; child < children; ++child) {
        const QString folder = u"%1/site %2/child %3/"_s.arg(root).arg(child % 10).arg(child);
        QDir().mkpath(folder);
        for (int rater = 1; rater <= kRaters; ++rater) {
            if (!writeRating(folder, child, rater)) {
                std::fprintf(stderr, "parl_bench: cannot write the study\n");
                std::exit(1);
            }
            files.append(folder + u"Rater %1.prl"_s.arg(rater));
        }
    }
    return files;
}

// Medians of a figure of two commands, run in turn, so that both meet the same load on a machine
// whose load changes.
std::pair<double, double> mediansInTurn(int runs, const QStringList& first,
                                        const QStringList& second, double ProcessRun::*figure)
{
    Samples firstSamples, secondSamples;
    for (int run = 0; run < runs; ++run) {
        for (const auto& [command, samples] :
             {std::pair{&first, &firstSamples}, std::pair{&second, &secondSamples}}) {
            const std::optional<ProcessRun> measured = runQuietly(*command);
            if (!measured) {
                std::fprintf(stderr, "parl_bench: a run of %s failed\n",
                             qPrintable(command->first()));
                std::exit(1);
            }
            samples->push_back((*measured).*figure);
        }
    }
    return {median(firstSamples), median(secondSamples)};
}

} // namespace

std::vector<Row> studyRows(const QString& studyProgram)
{
    QTemporaryDir large, small;
    const QStringList files = writeStudy(large.path(), 1000);
    writeStudy(small.path(), 10);

    // One warm run each, so both read from the page cache.
    runQuietly({studyProgram, large.path()});
    const auto [study, cat] =
        mediansInTurn(kTimeRuns, {studyProgram, large.path()}, QStringList{u"/bin/cat"_s} + files,
                      &ProcessRun::milliseconds);
    const auto [largePeak, smallPeak] =
        mediansInTurn(kMemoryRuns, {studyProgram, large.path()}, {studyProgram, small.path()},
                      &ProcessRun::peakMiB);
    return {
        {u"parl-study, 1,000 children x 5 raters"_s, study, u"cat of the same 5,000 files"_s, cat,
         u"ms"_s, Row::Compare::Ratio, 2},
        {u"parl-study peak resident, 1,000 children"_s, largePeak,
         u"parl-study on 10 children, peak resident"_s, smallPeak, u"MiB"_s, Row::Compare::Ratio,
         1.2},
    };
}

} // namespace bench
