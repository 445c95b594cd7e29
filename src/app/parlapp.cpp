/*
 * Ties the main window's signals to the program's commands and owns the session, the rating run,
 * its journal and the other windows, most created on first use and kept. start must load the word
 * lists first, and fixes the help file and the word-list hash used by runs. Choosing a folder
 * enables commands and scans it. Rate loads the file list, begins a journal, may resume an
 * interrupted run and shows the rating window; its score handler opens the results form, whose
 * save writes a run record and ends the journal.
 */
#include "parlapp.h"

#include "commands.h"
#include "grid/scoring.h"
#include "panel/recordingsform.h"
#include "rating/readingprogresswindow.h"
#include "rating/runrecord.h"
#include "samplecopy.h"
#include "waitcursor.h"

#include <QApplication>

namespace app {

ParlApp::ParlApp(const Services& services, const Paths& paths)
    : m_services(services), m_paths(paths), m_journal(m_run, services.messages, paths.stateFolder)
{
    QObject::connect(&m_main, &MainWindow::browseRequested, [this] { browse(); });
    QObject::connect(&m_main, &MainWindow::sampleRequested, [this] { sample(); });
    QObject::connect(&m_main, &MainWindow::checkRecordingsRequested, [this] { checkRecordings(); });
    QObject::connect(&m_main, &MainWindow::identifyRequested, [this] { identify(); });
    QObject::connect(&m_main, &MainWindow::rateRequested, [this] { rate(); });
    QObject::connect(&m_main, &MainWindow::panelFolderRequested, [this] { panelFolder(); });
    QObject::connect(&m_main, &MainWindow::studyRequested, [this] { study(); });
    QObject::connect(&m_main, &MainWindow::helpRequested, [this] { help(); });
    QObject::connect(&m_main, &MainWindow::aboutRequested, [this] { about(); });
}

ParlApp::~ParlApp()
{
    delete m_rateForm;
}

// A failed word-list load returns false and main exits; the height is applied only when the
// word-list file gives one.
bool ParlApp::start()
{
    const wordlists::LoadResult loaded =
        wordlists::LoadWordLists(m_paths.wordListFile, m_wordLists, m_services.messages);
    if (!loaded.ok)
        return false;
    if (loaded.windowHeightTwips)
        m_main.setOuterHeightTwips(*loaded.windowHeightTwips);
    m_helpFile = m_paths.programFolder + QStringLiteral("/parl.html");
    // Computed once here and put into every run header in prepareRun.
    m_wordListHash = rating::wordListsHash(m_wordLists);
    m_main.show();
    return true;
}

void ParlApp::browse()
{
    const QString picked = m_services.folderPicker.pickFolder(&m_main);
    // A cancelled picker returns an empty string and leaves everything as it was.
    if (picked.isEmpty())
        return;
    useFolder(asWorkingFolder(picked));
}

void ParlApp::sample()
{
    // When a usable sample folder is found it is used just like a browsed one.
    if (const std::optional<QString> folder =
            usableSampleFolder(m_paths.programFolder, m_paths.userDataFolder, m_services.messages))
        useFolder(*folder);
}

void ParlApp::checkRecordings()
{
    m_services.modal.showModal(panel::startRecordingCheck(m_session.workingFolder(), m_wordLists,
                                                          m_services.decoder, &m_main));
}

identification::IDForm& ParlApp::idForm()
{
    // Created on first use and kept, so useFolder can reach it before the scan calls its hooks.
    if (!m_idForm)
        m_idForm =
            std::make_unique<identification::IDForm>(m_services.messages, m_session, &m_main);
    return *m_idForm;
}

void ParlApp::useFolder(const QString& folder)
{
    m_main.enableFolderCommands();
    identification::IDForm& form = idForm();
    // The hooks hold form by reference, which is valid because the scan runs them before
    // returning.
    scanWorkingFolder(folder, m_session, m_services.clock,
                      {[&form] { form.LoadIDInfoFile(); },
                       [&form](const QString& today) { form.resetForNewChild(today); }});
}

void ParlApp::identify()
{
    if (const auto refusal = identifyRefusal(m_session)) {
        m_services.messages.show(*refusal, platform::Messages::Icon::Exclamation);
        return;
    }
    m_services.modal.showModal(&idForm());
}

void ParlApp::rate()
{
    if (const auto refusal = rateRefusal(m_session)) {
        m_services.messages.show(*refusal, platform::Messages::Icon::Exclamation);
        return;
    }
    rating::RateForm* window = nullptr;
    rating::RateForm::Loading loading = rating::RateForm::Loading::Refused;
    {
        // The wait cursor and progress window last only through loading; both are gone before any
        // question or modal window appears.
        WaitCursor hourglass;
        window = &loadedRateForm();
        rating::ReadingProgressWindow progress(m_services.modal, &m_main);
        loading = prepareRun(*window, &progress);
    }
    // Cancelled returns at once; Refused still shows the window, with no journal begun and no
    // resume offered.
    if (loading == rating::RateForm::Loading::Cancelled)
        return;
    if (loading == rating::RateForm::Loading::Loaded)
        offerResume(*window);
    m_services.modal.showModal(window);
}

// A new run ends the one before.
rating::RateForm::Loading ParlApp::prepareRun(rating::RateForm& window,
                                              rating::ReadingProgress* progress)
{
    // Only a Loaded list begins a journal, headed by the working folder, the waves and the
    // word-list hash.
    const rating::RateForm::Loading loading = window.LoadFileList(progress);
    if (loading == rating::RateForm::Loading::Loaded)
        m_journal.begin(rating::runHeader(m_session.workingFolder(), m_waves, m_wordListHash),
                        rating::imagesOf(m_waves));
    return loading;
}

// An interrupted run of the same recordings may come back, if the rater says so.
void ParlApp::offerResume(rating::RateForm& window)
{
    const std::optional<rating::Journal> interrupted = m_journal.interrupted();
    if (!interrupted)
        return;
    // Declining discards the interrupted journal, so it is not offered again.
    if (!m_services.messages.askYesNo(rating::resumeQuestion(*interrupted))) {
        m_journal.discardInterrupted();
        return;
    }
    m_journal.resume(*interrupted);
    // When restore gives no outcome the window stays at its start.
    if (const std::optional<rating::PickOutcome> outcome = m_run.restore(interrupted->picks))
        window.showRunAt(outcome->nextRow);
}

rating::RateForm& ParlApp::loadedRateForm()
{
    // Created once; the finished connection ends the journal however the window closes, and Score
    // routes to score below.
    if (!m_rateForm) {
        m_rateForm = new rating::RateForm(m_wordLists, m_waves, m_run, m_services.messages,
                                          m_services.sound, m_session, &m_main);
        m_rateForm->setAttribute(Qt::WA_DeleteOnClose);
        // The close box ends the run as the user chose: nothing is left to resume.
        QObject::connect(m_rateForm, &QDialog::finished, [this] { m_journal.end(); });
        m_rateForm->setScoreHandler([this](const QString& intelText) { score(intelText); });
    }
    return *m_rateForm;
}

results::IntelligibilityForm& ParlApp::resultsForm()
{
    if (!m_resultsForm) {
        // The hooks let the results form read the identification and run cells, unload waves,
        // re-enable Score, hide the rating window and keep a record; the two rating-window hooks
        // do nothing when it does not exist.
        results::RatingRunHooks run{
            [this] { return m_session.identification(); },
            [this] { return m_run.cells(); },
            [this] { m_waves.UnloadWaves(); },
            [this] {
                if (m_rateForm)
                    m_rateForm->enableScore();
            },
            [this] {
                if (m_rateForm)
                    m_rateForm->hide();
            },
            [this](const QString& path, const QString& ratersName, const QString& intelText) {
                keepRecord(path, ratersName, intelText);
            }};
        m_resultsForm = std::make_unique<results::IntelligibilityForm>(
            results::RatingSaveServices{m_services.messages, m_services.printer, m_session,
                                        m_services.clock},
            run, &m_main);
    }
    return *m_resultsForm;
}

// The saved run leaves its record beside the rating file, and its journal goes.
void ParlApp::keepRecord(const QString& ratingFile, const QString& ratersName,
                         const QString& intelText)
{
    // The score is the trimmed intel text as an integer, 0 if it is not numeric; a failure is only
    // reported, and the journal ends either way.
    if (const std::optional<QString> failure =
            rating::saveRunRecord(m_journal.header(), m_run, ratingFile, ratersName,
                                  intelText.trimmed().toInt(), QDateTime::currentDateTime()))
        m_services.messages.show(rating::journalFailureMessage(*failure),
                                 platform::Messages::Icon::None);
    m_journal.end();
}

void ParlApp::score(const QString& intelText)
{
    results::IntelligibilityForm& form = resultsForm();
    form.setIntelText(intelText);
    // Each showing starts with an empty rater's name.
    form.clearRatersName();
    m_services.modal.showModal(&form);
}

void ParlApp::help()
{
    // Set in start, so this is empty only when start has not set it.
    if (m_helpFile.trimmed().isEmpty()) {
        m_services.messages.show(QStringLiteral("No Help File Available"),
                                 platform::Messages::Icon::None);
        return;
    }
    m_services.helpViewer.openContents(m_helpFile, &m_main);
}

void ParlApp::about()
{
    if (!m_about)
        m_about = std::make_unique<AboutBox>(&m_main);
    m_about->placeOnFirstShow(m_main.clientHeightTwips());
    m_services.modal.showModal(m_about.get());
}

} // namespace app
