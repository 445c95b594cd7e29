#pragma once

#include "panel/csvexport.h"
#include "panel/folderpanel.h"
#include "panel/icc.h"
#include "panel/statistics.h"
#include "panel/studywalk.h"
#include "platform/files.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace panel {

// One child of a study as its summary line shows it.
struct StudyChild
{
    // Absolute, without a final "/".
    QString folder;
    QString child;
    Spread spread;
    std::optional<double> ac1;
    // Whether a rater of this child's panel was flagged.
    bool flagged = false;
};

StudyChild studyChild(const QString& folder, const FolderPanel& panel);

// Reliability across children: two-way random effects, absolute agreement, when every child was
// rated by the same raters; otherwise one-way, with k the mean number of raters per child.
struct StudyReliability
{
    bool sameRaters = false;
    double k = 0;
    Icc single;
    Icc average;
};

struct StudyFigures
{
    int children = 0;
    qint64 filesRead = 0;
    qint64 filesRefused = 0;
    qint64 foldersUnreadable = 0;
    int distinctRaters = 0;
    // Of the means of the children with at least one rating.
    std::optional<double> sdOfMeans;
    std::optional<StudyReliability> reliability;
    // From the average-measures ICC: the SD above is that of children's means, which are
    // averages of their raters' percentages.
    std::optional<MeasurementError> error;
};

// Gathers across children the few numbers the study figures need: each child's raters and
// percentages.
class StudyTally
{
public:
    void add(const FolderPanel& panel);
    void addUnreadableFolder() { ++m_figures.foldersUnreadable; }
    StudyFigures figures() const;

private:
    // Raters by number, each name kept once for the whole study, so a child costs a few numbers.
    struct ChildRatings
    {
        std::vector<int> raters;
        std::vector<double> percents;
    };
    std::optional<StudyReliability> reliability() const;
    std::vector<ChildRatings> m_children;
    QHash<QString, int> m_raterNumbers;
    StudyFigures m_figures;
};

// What a study run tells while it goes.
struct StudyListener
{
    std::function<void(const QString& folder, const QString& reason)> unreadable;
    // Every child in order, with its folder's panel as a study needs it (PanelDetail::ForStudy).
    std::function<void(const FolderPanel& panel, const StudyChild& child)> child;
    // Folders walked and rating files read so far; false stops the run.
    std::function<bool(qint64 folders, qint64 files)> progress;
};

struct StudyRun
{
    StudyFigures figures;
    bool cancelled = false;
};

// Walks root, then summarises its children one at a time in order. Nothing when root cannot be
// read; reason then says why.
std::optional<StudyRun> runStudy(const QString& root, const StudyListener& listener,
                                 QString* reason = nullptr);

// The summary as people read it: one decimal for percentages, two for coefficients, "-" for a
// figure that cannot be computed.
QString childSummaryText(const StudyChild& child);
QStringList studyFiguresText(const StudyFigures& figures);
// The two parts of the figures: what was read, and the reliability.
QStringList studyCountsText(const StudyFigures& figures);
QStringList studyReliabilityText(const StudyFigures& figures);

// The summary as CSV (RFC 4180, CR LF): the children's table, a blank line, then the study
// figures as rows of figure, value, lower and upper bound.
QByteArray childSummaryCsvHeader();
QByteArray childSummaryCsvRow(const StudyChild& child);
QByteArray studyFiguresCsv(const StudyFigures& figures);

// The long CSV of the children's folders, in the order given, read again one folder at a time
// and written through the safe save routine as it goes.
platform::SaveError saveStudyCsv(const QString& path, const QStringList& childFolders,
                                 CsvFlavour flavour);

} // namespace panel
