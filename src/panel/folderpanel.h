#pragma once

#include "identification/idinfo.h"
#include "panel/statistics.h"
#include "results/ratingreader.h"

#include <QList>
#include <QString>
#include <optional>
#include <utility>

namespace panel {

// The panel's figures over raters who rated the same recordings.
struct PanelFigures
{
    Spread spread;
    // Correct or not, per recording: the agreement, Gwet's AC1 and Fleiss' kappa.
    std::optional<Agreement> ac1;
    std::optional<Agreement> kappa;
    // The same agreement over the words the raters picked.
    std::optional<double> wordAgreement;
    // One per rater, in the order given.
    QList<bool> flags;
};

// What the panel heard in one recording.
struct RecordingSummary
{
    // The first rater's rows, where the recording's texts are viewed rather than copied.
    results::RatingRows rows;
    qsizetype row = 0;
    int correct = 0;
    // The words picked instead, lower-cased, with how many raters picked each: most first.
    QList<std::pair<QString, int>> confusions;

    QStringView file() const { return rows[row][0]; }
    QStringView wordNumber() const { return rows[row][1]; }
    QStringView target() const { return results::targetWordIn(file()); }
};

// How much of a panel is worked out: all of it for the panel's window and report, or what a
// study uses (the raters, their spread, agreement and flags), without the table of the
// recordings and the agreement on the words picked, which a study never shows.
enum class PanelDetail
{
    Whole,
    ForStudy
};

struct PanelRater
{
    QString fileName;
    results::RatingFileContent rating;
    bool flagged = false;
};

// A file of the folder left out of every figure, and why.
struct SetAside
{
    QString fileName;
    QString reason;
};

// The panel of one folder: its rating files read, the ones of the majority's recordings kept.
struct FolderPanel
{
    // The folder as given, ending in "/".
    QString folder;
    identification::IDRecord child;
    // Whether child comes from the folder's identification file rather than the rating files.
    bool childFromIdInfo = false;
    // By file name, in the program's collation.
    QList<PanelRater> raters;
    QList<SetAside> setAside;
    PanelFigures figures;
    QList<RecordingSummary> recordings;
};

// Reads every rating file of the folder as the program counts them ("*.prl", regular files,
// not hidden). Files refused by the reader and files of other recordings than the largest group
// of files rating the same recordings are set aside with their reason. The raters' rows are
// matched by file name, in the first rater's order.
FolderPanel summariseFolder(const QString& folder, PanelDetail detail = PanelDetail::Whole);

} // namespace panel
