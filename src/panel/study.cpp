/*
 * Turns the summaries of a study's child folders into study figures, text lines and CSV. runStudy
 * walks the root for child folders, summarises each one in order, feeds it to a StudyTally and
 * reports it through the listener. The tally keeps only rater numbers and percentages per child.
 * After the walk, figures() derives from them the SD of the children's means, an intraclass
 * correlation and the measurement error. The text and CSV functions then format a StudyChild or
 * StudyFigures, with "-" or an empty cell where a figure is absent, while saveStudyCsv reads each
 * folder again and streams its long rows to disk.
 */
#include "study.h"

#include <algorithm>
#include <cmath>
#include <numeric>

using namespace Qt::StringLiterals;

namespace panel {

namespace {

// Rounded for people; a value that rounds to zero shows no sign.
QString fixed(double value, int decimals)
{
    // With one or more decimals, a value that rounds to zero is only a sign, zeros and a point:
    // "-0.00" has three zeros in five characters, so the sign goes, while "-10.0" has two zeros,
    // not three, and keeps it.
    QString text = QString::number(value, 'f', decimals);
    if (text.startsWith(u'-') && text.count(u'0') == text.size() - 2)
        text.remove(0, 1);
    return text;
}

QString percentText(std::optional<double> value)
{
    return value ? fixed(*value, 1) : u"-"_s;
}

QString coefficientText(std::optional<double> value)
{
    return value ? fixed(*value, 2) : u"-"_s;
}

// Full precision for programs that read the CSV; empty when there is no figure.
QString csvNumber(std::optional<double> value)
{
    // 'g' with 12 significant digits, so 0.123456789012345 becomes "0.123456789012"; a missing
    // figure is an empty cell rather than "-".
    return value ? QString::number(*value, 'g', 12) : QString();
}

std::optional<double> ifCounted(const Spread& spread, double value)
{
    // A Spread's mean, lowest and highest only mean something when it counted at least one rating;
    // with a count of zero they become "-" or an empty cell.
    return spread.count > 0 ? std::optional<double>(value) : std::nullopt;
}

std::optional<double> sampleSd(const std::vector<double>& values)
{
    // The n - 1 divisor needs two values, so fewer give no figure; for 40 and 60 the mean is 50,
    // the squares sum to 200, and the result is sqrt(200 / 1), about 14.14.
    if (values.size() < 2)
        return std::nullopt;
    const double mean = std::accumulate(values.begin(), values.end(), 0.0) / double(values.size());
    double squares = 0;
    for (double x : values)
        squares += (x - mean) * (x - mean);
    return std::sqrt(squares / double(values.size() - 1));
}

QString intervalText(const Icc& icc)
{
    return u"%1 (95% CI %2 to %3)"_s.arg(fixed(icc.value, 2), fixed(icc.lower, 2),
                                         fixed(icc.upper, 2));
}

QString kText(double k)
{
    // A whole k prints bare, so three raters read "k = 3", while a mean such as 2.5 reads "2.50".
    return std::floor(k) == k ? QString::number(k) : fixed(k, 2);
}

} // namespace

StudyChild studyChild(const QString& folder, const FolderPanel& panel)
{
    // ac1 is set only when the panel has an agreement figure, and a single flagged rater is enough
    // to flag the child.
    StudyChild child{folder, panel.child.childsName, panel.figures.spread, std::nullopt, false};
    if (panel.figures.ac1)
        child.ac1 = panel.figures.ac1->coefficient;
    child.flagged = std::any_of(panel.raters.begin(), panel.raters.end(),
                                [](const PanelRater& rater) { return rater.flagged; });
    return child;
}

void StudyTally::add(const FolderPanel& panel)
{
    // Every child is counted and its read and refused files added, even with no raters; such a
    // child stores no ratings and so takes no part in the means or the reliability.
    ++m_figures.children;
    m_figures.filesRead += panel.raters.size();
    m_figures.filesRefused += panel.setAside.size();
    if (panel.raters.isEmpty())
        return;
    ChildRatings ratings;
    for (const PanelRater& rater : panel.raters) {
        // Numbers are given to names in order of first sight across the study: the first name met
        // is 0, the next new one 1, and a name met again keeps its number.
        auto number = m_raterNumbers.constFind(rater.rating.ratersName);
        if (number == m_raterNumbers.cend())
            number = m_raterNumbers.insert(rater.rating.ratersName, int(m_raterNumbers.size()));
        ratings.raters.push_back(number.value());
        ratings.percents.push_back(rater.rating.percent);
    }
    m_children.push_back(std::move(ratings));
}

// The same raters: every child rated once by each of the same names.
std::optional<StudyReliability> StudyTally::reliability() const
{
    // The first child's sorted rater numbers are the reference set; the two-way model needs at
    // least two of them and no name twice.
    std::vector<int> raters = m_children.empty() ? std::vector<int>() : m_children.front().raters;
    std::sort(raters.begin(), raters.end());
    bool sameRaters =
        raters.size() >= 2 && std::adjacent_find(raters.begin(), raters.end()) == raters.end();
    RatingTable table;
    for (const ChildRatings& child : m_children) {
        std::vector<int> sorted = child.raters;
        std::sort(sorted.begin(), sorted.end());
        // Once a child's set differs, sameRaters stays false for every later child, whose rows
        // keep their own order and length; rows stored before that were already put in column
        // order.
        sameRaters = sameRaters && sorted == raters;
        if (!sameRaters) {
            table.push_back(child.percents);
            continue;
        }
        // Columns in the order of the raters' numbers.
        std::vector<double> row(raters.size());
        for (std::size_t r = 0; r < child.raters.size(); ++r) {
            const auto column = std::lower_bound(raters.begin(), raters.end(), child.raters[r]);
            row[std::size_t(column - raters.begin())] = child.percents[r];
        }
        table.push_back(std::move(row));
    }
    if (sameRaters) {
        // Two-way, with k the number of raters; if this computation gives nothing, the study has
        // no reliability at all.
        const auto set = intraclassCorrelations(table);
        if (!set)
            return std::nullopt;
        return StudyReliability{true, double(raters.size()), set->two1, set->twoK};
    }
    // One-way, for unequal rater sets or fewer than two raters; k here comes from oneWayIcc.
    const auto oneWay = oneWayIcc(table);
    if (!oneWay)
        return std::nullopt;
    return StudyReliability{false, oneWay->k, oneWay->single, oneWay->average};
}

StudyFigures StudyTally::figures() const
{
    // Starts from the counts that add and addUnreadableFolder kept and derives the rest, so
    // calling it twice gives the same figures.
    StudyFigures figures = m_figures;
    figures.distinctRaters = int(m_raterNumbers.size());
    std::vector<double> means;
    for (const ChildRatings& child : m_children) {
        // Each stored child has at least one percentage, because add skips children without
        // raters, so this never divides by zero.
        means.push_back(std::accumulate(child.percents.begin(), child.percents.end(), 0.0) /
                        double(child.percents.size()));
    }
    figures.sdOfMeans = sampleSd(means);
    figures.reliability = reliability();
    // The error needs both the SD of the means and a reliability; without either it stays empty.
    if (figures.sdOfMeans && figures.reliability)
        figures.error = measurementError(*figures.sdOfMeans, figures.reliability->average.value);
    return figures;
}

std::optional<StudyRun> runStudy(const QString& root, const StudyListener& listener,
                                 QString* reason)
{
    // filesRead counts the rating and refused files of the children summarised so far, for
    // progress only; the tally keeps its own totals.
    qint64 filesRead = 0;
    WalkListener walk{listener.unreadable, nullptr};
    // During the walk, progress gets the folder count with 0 files, and returning false stops the
    // walk; with no progress callback, walked stays empty.
    if (listener.progress)
        walk.walked = [&](qint64 folders) { return listener.progress(folders, 0); };
    StudyTally tally;
    // Both branches count the unreadable folder in the tally, whether or not the caller listens
    // for it.
    if (listener.unreadable) {
        walk.unreadable = [&](const QString& folder, const QString& why) {
            tally.addUnreadableFolder();
            listener.unreadable(folder, why);
        };
    } else {
        walk.unreadable = [&](const QString&, const QString&) { tally.addUnreadableFolder(); };
    }
    const std::optional<StudyFolders> folders = findChildFolders(root, walk, reason);
    // Only an unreadable root ends the run with nothing; findChildFolders has then filled in
    // reason.
    if (!folders)
        return std::nullopt;
    StudyRun run;
    run.cancelled = folders->cancelled;
    // A walk cancelled through progress skips every child, and a cancel after a child stops before
    // the next; either way the figures cover the children summarised so far.
    for (qsizetype i = 0; !run.cancelled && i < folders->children.size(); ++i) {
        const QString& folder = folders->children[i];
        const FolderPanel panel = summariseFolder(folder, PanelDetail::ForStudy);
        tally.add(panel);
        filesRead += panel.raters.size() + panel.setAside.size();
        if (listener.child)
            listener.child(panel, studyChild(folder, panel));
        // progress gets the walk's final folder count with the running file count.
        if (listener.progress && !listener.progress(folders->foldersWalked, filesRead))
            run.cancelled = true;
    }
    run.figures = tally.figures();
    return run;
}

QString childSummaryText(const StudyChild& child)
{
    const Spread& s = child.spread;
    // Fields are separated by two spaces; with no ratings, mean, lowest and highest show "-".
    return u"%1  %2  raters %3  mean %4  SD %5  lowest %6  highest %7  AC1 %8"_s.arg(
        child.folder, child.child, QString::number(s.count), percentText(ifCounted(s, s.mean)),
        percentText(s.sd), percentText(ifCounted(s, s.lowest)),
        percentText(ifCounted(s, s.highest)), coefficientText(child.ac1));
}

QStringList studyCountsText(const StudyFigures& figures)
{
    return {
        u"children: %1"_s.arg(figures.children),
        u"rating files read: %1"_s.arg(figures.filesRead),
        u"files refused: %1"_s.arg(figures.filesRefused),
        u"folders that could not be read: %1"_s.arg(figures.foldersUnreadable),
        u"distinct raters: %1"_s.arg(figures.distinctRaters),
    };
}

QStringList studyFiguresText(const StudyFigures& figures)
{
    // The counts come first, then the reliability lines; the study window shows the same two parts
    // as two columns.
    return studyCountsText(figures) + studyReliabilityText(figures);
}

QStringList studyReliabilityText(const StudyFigures& figures)
{
    QStringList lines;
    if (const auto& r = figures.reliability) {
        // Model 2 is the two-way ICC used when every child had the same raters, and model 1 the
        // one-way.
        const QString model = r->sameRaters ? u"2"_s : u"1"_s;
        const QString kind = r->sameRaters ? u"two-way random, absolute agreement"_s
                                           : u"one-way random, k the mean raters per child"_s;
        lines.append(u"ICC(%1,1), %2: %3"_s.arg(model, kind, intervalText(r->single)));
        lines.append(u"ICC(%1,k), k = %2: %3"_s.arg(model, kText(r->k), intervalText(r->average)));
    } else {
        lines.append(u"ICC: -"_s);
    }
    lines.append(u"SD of the children's means: %1"_s.arg(percentText(figures.sdOfMeans)));
    // SEM and SDC95 are given in percentage points with one decimal, or "-" when there is no error
    // figure.
    const auto points = [](std::optional<double> value) {
        return value ? percentText(value) + u" percentage points"_s : u"-"_s;
    };
    const auto& error = figures.error;
    lines.append(u"SEM of a child's mean: "_s +
                 points(error ? std::optional(error->sem) : std::nullopt));
    lines.append(u"SDC95: "_s + points(error ? std::optional(error->sdc95) : std::nullopt));
    return lines;
}

QByteArray childSummaryCsvHeader()
{
    return "folder,child,raters,mean,sd,lowest,highest,ac1,flagged\r\n";
}

QByteArray childSummaryCsvRow(const StudyChild& child)
{
    const Spread& s = child.spread;
    return csvLine({child.folder, child.child, QString::number(s.count),
                    csvNumber(ifCounted(s, s.mean)), csvNumber(s.sd),
                    csvNumber(ifCounted(s, s.lowest)), csvNumber(ifCounted(s, s.highest)),
                    csvNumber(child.ac1), child.flagged ? u"1"_s : u"0"_s});
}

QByteArray studyFiguresCsv(const StudyFigures& figures)
{
    // The leading CR LF leaves the blank line that separates this block from the children's table
    // when the two are written one after the other.
    QByteArray csv = "\r\nfigure,value,lower,upper\r\n";
    const auto count = [&](const QString& name, qint64 value) {
        csv += csvLine({name, QString::number(value), {}, {}});
    };
    count(u"children"_s, figures.children);
    count(u"rating_files_read"_s, figures.filesRead);
    count(u"files_refused"_s, figures.filesRefused);
    count(u"folders_unreadable"_s, figures.foldersUnreadable);
    count(u"distinct_raters"_s, figures.distinctRaters);
    const auto& r = figures.reliability;
    // Without a reliability the ICC rows are still written, named as model 1 and with empty cells,
    // so the set of rows never changes.
    const QString model = r && r->sameRaters ? u"2"_s : u"1"_s;
    csv +=
        csvLine({u"raters_per_child"_s, csvNumber(r ? std::optional(r->k) : std::nullopt), {}, {}});
    for (const auto& [name, icc] :
         {std::pair{u"icc%1_1"_s.arg(model), r ? &r->single : nullptr},
          std::pair{u"icc%1_k"_s.arg(model), r ? &r->average : nullptr}}) {
        csv += icc ? csvLine({name, csvNumber(icc->value), csvNumber(icc->lower),
                              csvNumber(icc->upper)})
                   : csvLine({name, {}, {}, {}});
    }
    const auto& e = figures.error;
    csv += csvLine({u"sd_of_means"_s, csvNumber(figures.sdOfMeans), {}, {}});
    csv += csvLine({u"sem"_s, csvNumber(e ? std::optional(e->sem) : std::nullopt), {}, {}});
    csv += csvLine({u"sdc95"_s, csvNumber(e ? std::optional(e->sdc95) : std::nullopt), {}, {}});
    return csv;
}

platform::SaveError saveStudyCsv(const QString& path, const QStringList& childFolders,
                                 CsvFlavour flavour)
{
    platform::SafeSave save(path);
    if (const platform::SaveError error = save.open(); error != platform::SaveError::None)
        return error;
    // The Excel flavour puts a UTF-8 byte order mark before the header line.
    QByteArray start = flavour == CsvFlavour::Excel ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    if (const platform::SaveError error = save.write(start + csvHeaderLine());
        error != platform::SaveError::None)
        return error;
    // Each folder is summarised again from disk and its rows written before the next is read, so
    // only one folder's panel is held at a time; the first failing write ends the save without a
    // commit.
    for (const QString& folder : childFolders) {
        if (const platform::SaveError error =
                save.write(folderCsvRows(summariseFolder(folder, PanelDetail::ForStudy)));
            error != platform::SaveError::None)
            return error;
    }
    // Reached only when open and every write succeeded; commit's own result is what the caller
    // gets.
    return save.commit();
}

} // namespace panel
