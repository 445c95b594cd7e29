/*
 * Carries out the results window's Save for one rater. A name of only blanks is refused first.
 * Otherwise the run's recordings are unloaded and the rating file is written. On success the run
 * is told, the rater count is refreshed and the save is reported; printing is then offered and the
 * rating window hidden. On failure the message is shown, scoring is enabled again and the results
 * window hidden, while the rating window stays open.
 */
#include "ratingsave.h"

#include "platform/clock.h"
#include "platform/dates.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/pathtext.h"
#include "results/printing.h"
#include "session/session.h"

using namespace Qt::StringLiterals;

namespace results {

using platform::withPath;

RatingSave::RatingSave(RatingSaveServices services, RatingRunHooks run,
                       std::function<void()> hideResultsWindow, QWidget* printOwner)
    : m_services(services), m_run(std::move(run)),
      m_hideResultsWindow(std::move(hideResultsWindow)), m_printOwner(printOwner)
{
}

void RatingSave::save(const QString& ratersName, const QString& intelText)
{
    // A blank name stops here, before anything is unloaded or written.
    if (ratersName.trimmed().isEmpty()) {
        m_services.messages.show(u"No Rater."_s, platform::Messages::Icon::Exclamation);
        return;
    }
    const QString folder = m_services.session.workingFolder().trimmed();
    const QString path = ratingFilePath(folder, ratersName);
    // The recordings are unloaded before the write, whether it succeeds or fails.
    m_run.unloadWaves();
    switch (writeRatingFile(path, folder, ratersName, intelText)) {
    case platform::SaveError::None:
        if (m_run.ratingSaved)
            m_run.ratingSaved(path, ratersName, intelText);
        finishSaved(path, folder);
        break;
    case platform::SaveError::Create:
        failWith(withPath(u"Can't open rating file: "_s, path));
        break;
    case platform::SaveError::Write:
        failWith(withPath(u"Can't write to rating file: "_s, path));
        break;
    }
}

void RatingSave::failWith(const QString& message)
{
    m_services.messages.show(message, platform::Messages::Icon::None);
    // The rating window is left open, so the run can be scored and saved again.
    m_run.enableScore();
    m_hideResultsWindow();
}

platform::SaveError RatingSave::writeRatingFile(const QString& path, const QString& folder,
                                                const QString& ratersName, const QString& intelText)
{
    // A name that is not a plain file name could reach outside the folder: it is refused as a
    // file that cannot be created.
    if (!isPlainFileName(ratersName.trimmed()))
        return platform::SaveError::Create;
    // The name is passed untrimmed; ratingFileLines trims it for the header line.
    const RatingHeader header{m_run.identification(), ratersName,
                              platform::formatDateMmDdYyyy(m_services.clock.today()), intelText};
    return platform::saveTextLines(
        path, ratingFileLines(header, folder, m_run.gridRows()),
        replacedRatingFile(folder, ratersName, QDateTime::currentDateTime()));
}

void RatingSave::finishSaved(const QString& path, const QString& folder)
{
    // The count is taken after the write, so the file just saved is included.
    m_services.session.showRaterCount(platform::CountFiles(folder + u"*.prl"_s));
    m_hideResultsWindow();
    m_services.messages.show(withPath(u"Intelligibility score has been saved to file: "_s, path),
                             platform::Messages::Icon::None);
    // Printing is offered only after the results window is hidden and the save has been reported.
    printRatingFile(m_services.messages, m_services.printer, path, m_printOwner);
    m_run.hideRatingWindow();
}

} // namespace results
