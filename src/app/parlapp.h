#pragma once

#include "aboutbox.h"
#include "identification/idform.h"
#include "mainwindow.h"
#include "panel/panelform.h"
#include "panel/studyform.h"
#include "platform/clock.h"
#include "platform/folderpicker.h"
#include "platform/helpviewer.h"
#include "platform/messages.h"
#include "platform/modal.h"
#include "platform/printer.h"
#include "platform/savefilepicker.h"
#include "platform/sound.h"
#include "platform/wavedecoder.h"
#include "rating/journal.h"
#include "rating/rateform.h"
#include "rating/ratingrun.h"
#include "rating/runjournal.h"
#include "rating/waves.h"
#include "results/intelligibilityform.h"
#include "session/session.h"
#include "wordlists/wordlists.h"

#include <QPointer>
#include <QString>
#include <memory>

namespace app {

// The platform services the program runs on: the real desktop in main(), fakes in tests.
struct Services
{
    platform::Messages& messages;
    platform::FolderPicker& folderPicker;
    platform::HelpViewer& helpViewer;
    platform::Clock& clock;
    platform::Modal& modal;
    platform::Sound& sound;
    platform::Printer& printer;
    platform::WaveDecoder& decoder;
    platform::SaveFilePicker& saveFilePicker;
};

struct Paths
{
    QString wordListFile;
    QString programFolder;
    // Where the user's copy of the sample folder goes when the program's own cannot be written.
    QString userDataFolder = {};
    // Where journals of runs in progress are kept.
    QString stateFolder = rating::stateFolder();
};

// Wires the windows of the program together and runs the main window's commands.
class ParlApp
{
public:
    ParlApp(const Services& services, const Paths& paths);
    ~ParlApp();

    // Loads the word lists and shows the main window; false when the program must end.
    bool start();

    MainWindow& mainWindow() { return m_main; }
    AboutBox* aboutBox() { return m_about.get(); }
    identification::IDForm& idForm();
    // The rating window, or null before the first Rate and after its close box.
    rating::RateForm* rateForm() { return m_rateForm; }
    results::IntelligibilityForm& resultsForm();
    // The panel window of the last Panel > Folder, or null before the first.
    panel::PanelForm* panelForm() { return m_panelForm.get(); }
    // The study window of the last Panel > Study..., or null before the first.
    panel::StudyForm* studyForm() { return m_studyForm.get(); }
    const session::Session& session() const { return m_session; }
    const rating::RatingRun& run() const { return m_run; }
    const rating::Waves& waves() const { return m_waves; }
    const wordlists::WordLists& wordLists() const { return m_wordLists; }

    void browse();
    void sample();
    void checkRecordings();
    void identify();
    void rate();
    void panelFolder();
    void study();
    // Rate's preparation once the identification was checked: the recordings, a new run and its
    // journal.
    rating::RateForm::Loading prepareRun(rating::RateForm& window,
                                         rating::ReadingProgress* progress = nullptr);
    void help();
    void about();

private:
    void useFolder(const QString& folder);
    rating::RateForm& loadedRateForm();
    void offerResume(rating::RateForm& window);
    void keepRecord(const QString& ratingFile, const QString& ratersName, const QString& intelText);
    void score(const QString& intelText);
    void showPanel(const QString& folder);

    Services m_services;
    Paths m_paths;
    QString m_helpFile;
    wordlists::WordLists m_wordLists;
    MainWindow m_main;
    session::Session m_session{m_main};
    QString m_wordListHash;
    std::unique_ptr<AboutBox> m_about;
    std::unique_ptr<identification::IDForm> m_idForm;
    // Outlives the rating window: its close box keeps the recordings held.
    rating::Waves m_waves;
    rating::RatingRun m_run;
    rating::RunJournal m_journal;
    QPointer<rating::RateForm> m_rateForm;
    std::unique_ptr<results::IntelligibilityForm> m_resultsForm;
    std::unique_ptr<panel::PanelForm> m_panelForm;
    std::unique_ptr<panel::StudyForm> m_studyForm;
};

} // namespace app
