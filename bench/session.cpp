/*
 * Runs the whole program in this process, with the user's side answered in code, for the
 * benchmarks. One Edges object serves as the message box, folder picker, help viewer, modal runner
 * and save picker, and counts the messages shown. Session builds ParlApp on it, on a TimedSound
 * that wraps the given player, on a Qt printer and on a decoder loaded lazily. open comes first,
 * then rate. clickPlay and pickFirstWord reach the rating window through rateForm, so they need
 * rate to have succeeded.
 */
#include "session.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>

namespace bench {

void PrintedMessages::show(const QString& text, Icon)
{
    // The count is what open, rate and messagesShown test, so any message marks the run as failed.
    ++shown;
    std::fprintf(stderr, "message: %s\n", qUtf8Printable(text));
}

struct Session::Edges : PrintedMessages,
                        platform::FolderPicker,
                        platform::HelpViewer,
                        platform::Modal,
                        platform::SaveFilePicker
{
    QString folder;

    // Browse gets the folder set at construction without any dialog.
    QString pickFolder(QWidget*) override { return folder; }
    void openContents(const QString&, QWidget*) override {}
    // show returns at once instead of running the dialog's own loop, so control comes back to the
    // benchmark.
    void showModal(QDialog* window) override { window->show(); }
    platform::SaveFileChoice pickSaveFile(QWidget*, const QString&, const QString&,
                                          const QStringList&) override
    {
        // An empty choice stands for a cancelled save dialog.
        return {};
    }
};

QString stateFolder()
{
    // Static, so the folder is made on the first call, shared by every session, and removed when
    // the process ends.
    static const QTemporaryDir folder(QDir::homePath() + QStringLiteral("/.parl-bench-XXXXXX"));
    return folder.path();
}

Session::Session(const QString& wordListFile, const QString& folder, platform::Sound& player)
    : m_edges(std::make_unique<Edges>()), m_sound(player),
      m_decoder(QApplication::applicationDirPath() + u'/' +
                QLatin1StringView(platform::kSoundModuleName))
{
    m_edges->folder = folder;
    // Static, so the clock outlives every ParlApp that holds it.
    static platform::SystemClock clock;
    // m_parl is declared last, so it is destroyed first, before the edges, sound, printer and
    // decoder it was given.
    m_parl = std::make_unique<app::ParlApp>(
        app::Services{*m_edges, *m_edges, *m_edges, clock, *m_edges, m_sound, m_printer, m_decoder,
                      *m_edges},
        app::Paths{wordListFile, QApplication::applicationDirPath(), {}, stateFolder()});
}

Session::~Session() = default;

bool Session::open()
{
    if (!m_parl->start())
        return false;
    // Lets the events posted during start run before Browse is triggered.
    QApplication::processEvents();
    m_parl->mainWindow().findChild<QAction*>(QStringLiteral("BrowseBrowseMenu"))->trigger();
    // Succeeds only when no message was shown.
    return m_edges->shown == 0;
}

rating::RateForm* Session::rate()
{
    m_parl->mainWindow().findChild<QAction*>(QStringLiteral("RateMenu"))->trigger();
    QApplication::processEvents();
    rating::RateForm* form = m_parl->rateForm();
    return form && form->isVisible() && m_edges->shown == 0 ? form : nullptr;
}

double Session::clickPlay()
{
    auto* play = m_parl->rateForm()->findChild<QPushButton*>(QStringLiteral("PlayButton"));
    const auto clicked = std::chrono::steady_clock::now();
    play->click();
    // playedAt is set when the wrapped player's play returns, so the figure runs from just before
    // the click to that return.
    return std::chrono::duration<double, std::milli>(m_sound.playedAt - clicked).count();
}

void Session::pickFirstWord()
{
    bench::pickFirstWord(*m_parl->rateForm());
}

void pickFirstWord(rating::RateForm& form)
{
    auto* words = form.findChild<QListWidget*>(QStringLiteral("WordListList"));
    // Selects the first row, and then a Return press and release is sent to the list.
    words->setCurrentRow(0);
    // A key event of our own: the test library would add its pages to the measured memory.
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent enter(type, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(words, &enter);
    }
}

int Session::messagesShown() const
{
    return m_edges->shown;
}

} // namespace bench
