#pragma once

#include "app/parlapp.h"
#include "platform/qtprinter.h"
#include "support/fakes.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>

// The program with its real windows; only the platform's edges are fakes. Shared by the suites
// that drive whole runs, so each one drives the windows the same way.
namespace e2e {

struct Run
{
    QStringList log;
    fakes::LoggingMessages messages{log};
    fakes::PreparedFolderPicker picker;
    fakes::RecordingHelpViewer help;
    fakes::FixedClock clock{QDate(2026, 3, 7)};
    fakes::ShowOnlyModal modal;
    fakes::PreparedSaveFilePicker saveFilePicker;
    // Records every image played; whilePlaying lets a test look at an image as it is played.
    fakes::ActingSound sound;
    std::unique_ptr<platform::PdfPrinter> printer;
    fakes::NoDecoder decoder;
    std::unique_ptr<app::ParlApp> parl;

    Run(const QString& folder, const QString& pdf, const QString& programFolder,
        const QString& wordListFile = QStringLiteral(PARL_WORDLISTS),
        const QString& userDataFolder = QString())
        : printer(std::make_unique<platform::PdfPrinter>(pdf))
    {
        picker.folder = folder;
        parl =
            std::make_unique<app::ParlApp>(app::Services{messages, picker, help, clock, modal,
                                                         sound, *printer, decoder, saveFilePicker},
                                           app::Paths{wordListFile, programFolder, userDataFolder});
    }

    app::MainWindow& main() { return parl->mainWindow(); }

    void trigger(const char* command)
    {
        main().findChild<QAction*>(QString::fromLatin1(command))->trigger();
    }
};

template <typename T> T* child(QWidget* window, const char* name)
{
    T* found = window->findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

inline QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline QString copySampleRecordings(const QString& into)
{
    const QDir sample(QStringLiteral(PARL_SAMPLE_DIR));
    for (const QString& name : sample.entryList({QStringLiteral("*.wav")}, QDir::Files))
        QFile::copy(sample.filePath(name), into + u'/' + name);
    return into + u'/';
}

// Opens the identification window, fills the four fields and saves them.
inline void identifyChild(Run& run)
{
    run.trigger("IdentifyMenu");
    QWidget* form = &run.parl->idForm();
    QVERIFY(form->isVisible());
    const QList<QPair<const char*, QString>> fields = {
        {"ChildsNameText", QStringLiteral("Robin Example")},
        {"DOBText", QStringLiteral("02/29/2020")},
        {"ExaminersNameText", QStringLiteral("  Dana Examiner ")},
        {"DOTText", QStringLiteral("03/01/2026")},
    };
    for (const auto& [name, text] : fields)
        child<QLineEdit>(form, name)->setText(text);
    child<QPushButton>(form, "SaveButton")->click();
    QVERIFY(!form->isVisible());
}

// Picks word from the offered list as a rater does by keyboard: Down onto the list and along
// it to the word, then Enter.
inline void pickByKeyboard(QListWidget* words, const QString& word)
{
    const QList<QListWidgetItem*> found = words->findItems(word, Qt::MatchExactly);
    QVERIFY2(found.size() == 1, qPrintable(word));
    for (int i = 0; i <= words->row(found.first()); ++i)
        QTest::keyClick(words, Qt::Key_Down);
    QTest::keyClick(words, Qt::Key_Return);
}

// The target word of row k of the shipped sample: its recording's name is 1_NN_<target>.wav.
inline QString sampleTarget(int row)
{
    const QStringList names = QDir(QStringLiteral(PARL_SAMPLE_DIR))
                                  .entryList({QStringLiteral("*.wav")}, QDir::Files, QDir::Name);
    return QFileInfo(names.value(row - 1)).completeBaseName().section(u'_', 2);
}

// Picks by keyboard the sample's target of row or, when wrong, the first other word of the list.
inline void pickSampleWord(QListWidget* words, int row, bool wrong)
{
    QString word = sampleTarget(row);
    if (wrong)
        word = words->item(words->item(0)->text() == word ? 1 : 0)->text();
    pickByKeyboard(words, word);
}

// Plays rows 1 to 50 and picks with the keyboard: the sample's target of the row or, where
// wrong(row), the first other word of the list.
inline void rateAllRows(Run& run, const std::function<bool(int)>& wrong)
{
    QDialog* window = run.parl->rateForm();
    auto* play = child<QPushButton>(window, "PlayButton");
    auto* words = child<QListWidget>(window, "WordListList");
    // Home starts at row 1 whatever row was heard before; each pick then moves one row on.
    QTest::keyClick(play, Qt::Key_Home);
    for (int row = 1; row <= 50; ++row) {
        play->click();
        QVERIFY(words->isVisible());
        pickSampleWord(words, row, wrong(row));
        QVERIFY(!words->isVisible());
    }
}

inline void score(Run& run)
{
    auto* scoreButton = child<QPushButton>(run.parl->rateForm(), "ScoreButton");
    QVERIFY(scoreButton->isEnabled());
    scoreButton->click();
}

inline void saveRating(Run& run, const QString& rater)
{
    QWidget* results = &run.parl->resultsForm();
    QVERIFY(results->isVisible());
    child<QLineEdit>(results, "RatersName")->setText(rater);
    child<QPushButton>(results, "SaveButton")->click();
    QVERIFY(!results->isVisible());
}

} // namespace e2e
