#pragma once

#include "app/parlapp.h"
#include "platform/qtprinter.h"
#include "support/fakes.h"

#include <QAction>
#include <QDir>
#include <QFile>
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
    std::unique_ptr<app::ParlApp> parl;

    Run(const QString& folder, const QString& pdf, const QString& programFolder,
        const QString& wordListFile = QStringLiteral(PARL_WORDLISTS))
        : printer(std::make_unique<platform::PdfPrinter>(pdf))
    {
        picker.folder = folder;
        parl = std::make_unique<app::ParlApp>(
            app::Services{messages, picker, help, clock, modal, sound, *printer, saveFilePicker},
            app::Paths{wordListFile, programFolder});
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

// Plays every row and picks with the keyboard: item 1 (the target) or, where wrong(row),
// item 2.
inline void rateAllRows(Run& run, const std::function<bool(int)>& wrong)
{
    QDialog* window = run.parl->rateForm();
    auto* play = child<QPushButton>(window, "PlayButton");
    auto* words = child<QListWidget>(window, "WordListList");
    for (int row = 1; row <= 50; ++row) {
        play->click();
        QVERIFY(words->isVisible());
        words->setFocus();
        words->setCurrentRow(wrong(row) ? 1 : 0);
        QTest::keyClick(words, Qt::Key_Return);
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
