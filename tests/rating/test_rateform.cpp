/*
 * Drives a rating::RateForm window through Qt Test mouse and keyboard events, with fakes standing
 * in for message boxes, sound and the status line. init writes a fresh set of recordings into a
 * temporary folder, points the session at it, clears the fakes, unloads the waves and shows a new
 * form, which cleanup deletes. The word lists, waves, run, fakes and session are fixture members
 * that outlive each form, so tests can check what they hold after the form acts or is closed. The
 * helpers load the list, highlight a row, play and pick a word, and check the highlight invariants
 * after each step.
 */
#include "grid/gridmodel.h"
#include "grid/rformat.h"
#include "platform/twips.h"
#include "rating/rateform.h"
#include "rating/ratingfixture.h"
#include "rating/ratingrun.h"
#include "rating/recordinglist.h"
#include "session/session.h"
#include "support/fakes.h"
#include "support/qtest_main.h"

#include <QAccessible>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Selects the navigation action that navigation() performs for each data row.
enum class Move
{
    Up,
    Down,
    Home,
    End
};

// Converts a rectangle from layoutTwips() to a pixel QRect, so it can be compared with widget
// geometry.
QRect pixels(const rating::TwipsRect& r)
{
    return platform::twipsToPixels(r.left, r.top, r.width, r.height);
}

} // namespace

// Needed so that QTest::addColumn<Move> and QFETCH can carry the enum.
Q_DECLARE_METATYPE(Move)

class TestRateForm : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void loadLaysOutTheBlindWindow();
    void loadShowsOnlyTheHeadingsAndPlayDoesNothing();
    void listLoadFillsTheGridAndWaves();
    void refusedFolderKeepsThePreviousRun();
    void navigation_data();
    void navigation();
    void draggingTheScrollBarLeavesTheHighlightAndPlayBringsItBack();
    void clickOnARatingCellHighlightsItsRow();
    void pressesOnTheGridAreaPickBands();
    void playOffersTheListOfTheRow();
    void playPresetsNoWord();
    void firstKeyMovesToAWordWithoutPicking_data();
    void firstKeyMovesToAWordWithoutPicking();
    void arrowKeysInTheListDoNotPick();
    void escapeLeavesTheListWithoutAPick();
    void inputDuringTheSoundIsDropped();
    void ratingRunWithKeyboardAndMouseEnablesScore();
    void scoreReportsThePercentageOnce();
    void focusReturnsToPlayWhenAWindowOverItCloses();
    void closeBoxDestroysTheWindowAndKeepsTheRecordings();
    void nothingRevealsNamesOrEvaluations();

private:
    // Finds a child of the form by object name; the Q_ASSERT only fires in debug builds, so in
    // release builds a renamed control gives a null pointer.
    template <typename T> T* control(const char* name) const
    {
        T* widget = m_form->findChild<T*>(QString::fromUtf8(name));
        Q_ASSERT(widget);
        return widget;
    }
    QPushButton* playButton() const { return control<QPushButton>("PlayButton"); }
    QListWidget* wordList() const { return control<QListWidget>("WordListList"); }
    QScrollBar* gridScroll() const { return control<QScrollBar>("GridScroll"); }
    QPushButton* scoreButton() const { return control<QPushButton>("ScoreButton"); }
    // The reference is valid only while m_form is alive, so it must not be used after
    // closeBoxDestroysTheWindowAndKeepsTheRecordings closes the form.
    grid::GridModel& model() const { return m_form->gridModel(); }

    void loadList();
    void highlight(int row);
    // Plays the current row and picks the word with index item by Down presses and Enter.
    void playAndPickWithKeyboard(int item);
    // Unlike the keyboard helper, item is used directly as the row index in the list, because a
    // click needs no Down press to reach the first word.
    void playAndPickWithMouse(int item);
    void verifyHighlighted(int row);

    // Held by unique_ptr so that each init replaces the directory, and the previous QTemporaryDir
    // removes its folder when it is destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_folder;
    wordlists::WordLists m_wordLists = makeWordLists();
    rating::Waves m_waves;
    fakes::RecordingMessages m_messages;
    fakes::ActingSound m_sound;
    fakes::MemoryStatusLine m_status;
    // Declared after m_status so that the status line is built before the session that takes it.
    session::Session m_session{m_status};
    rating::RatingRun m_run;
    // A QPointer, so that it turns null when the close box deletes the form; cleanup's delete then
    // does nothing.
    QPointer<rating::RateForm> m_form;
};

void TestRateForm::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // The trailing slash lets m_folder + recordingName(k) form a file path, as
    // refusedFolderKeepsThePreviousRun does.
    m_folder = m_dir->path() + u'/';
    QVERIFY(writeRecordings(m_folder, rating::kRecordingCount));
    m_session.setWorkingFolder(m_folder);
    // The fakes are members that outlive each test, so what earlier tests recorded is cleared
    // here.
    m_messages.shown.clear();
    m_sound.played.clear();
    m_sound.whilePlaying = nullptr;
    m_waves.UnloadWaves();
    m_form = new rating::RateForm(m_wordLists, m_waves, m_run, m_messages, m_sound, m_session);
    m_form->show();
    m_form->activateWindow();
    // The focus checks such as playButton()->hasFocus() only hold once the window is really
    // active.
    QVERIFY(QTest::qWaitForWindowActive(m_form));
}

void TestRateForm::cleanup()
{
    delete m_form;
}

void TestRateForm::loadList()
{
    m_form->LoadFileList();
    // An empty message list is the sign that the folder was accepted.
    QVERIFY(m_messages.shown.isEmpty());
}

// Sets the current row directly and then re-highlights it, which sets up a start state without the
// navigation buttons or sound.
void TestRateForm::highlight(int row)
{
    model().setRow(row);
    m_form->HighlightCurrentRow();
}

// The invariants of a highlighted row: the current cell sits in the word column, the selection
// covers every column of that row only, the row is visible, the scroll bar value follows topRow,
// the word list is hidden and the focus is back on Play.
void TestRateForm::verifyHighlighted(int row)
{
    QCOMPARE(model().row(), row);
    QCOMPARE(model().col(), grid::kWordColumn);
    QCOMPARE(model().selStartRow(), row);
    QCOMPARE(model().selEndRow(), row);
    QCOMPARE(model().selStartCol(), 0);
    QCOMPARE(model().selEndCol(), grid::kColumnCount - 1);
    QVERIFY(model().rowIsVisible(row));
    QCOMPARE(gridScroll()->value(), model().topRow());
    QVERIFY(wordList()->isHidden());
    QVERIFY(playButton()->hasFocus());
}

// Space on Play plays the row and opens the list. Because no word is preset, the loop runs item +
// 1 times, so item 0 takes one Down press.
void TestRateForm::playAndPickWithKeyboard(int item)
{
    QTest::keyClick(playButton(), Qt::Key_Space);
    QVERIFY(wordList()->isVisible());
    QVERIFY(wordList()->hasFocus());
    // The first Down moves onto the first word.
    for (int i = 0; i <= item; ++i)
        QTest::keyClick(wordList(), Qt::Key_Down);
    QTest::keyClick(wordList(), Qt::Key_Return);
}

void TestRateForm::playAndPickWithMouse(int item)
{
    QTest::mouseClick(playButton(), Qt::LeftButton);
    QVERIFY(wordList()->isVisible());
    const QRect itemRect = wordList()->visualItemRect(wordList()->item(item));
    QTest::mouseClick(wordList()->viewport(), Qt::LeftButton, {}, itemRect.center());
}

// Checks the fixed window geometry against twips constants, with no minimize or maximize buttons
// but with a close box.
void TestRateForm::loadLaysOutTheBlindWindow()
{
    QCOMPARE(m_form->windowTitle(), u"PARL - Rate"_s);
    QCOMPARE(m_form->size(), QSize(platform::twipsToPixels(7275), platform::twipsToPixels(6870)));
    QCOMPARE(m_form->minimumSize(), m_form->maximumSize());
    QVERIFY(!(m_form->windowFlags() & Qt::WindowMinMaxButtonsHint));
    QVERIFY(m_form->windowFlags() & Qt::WindowCloseButtonHint);

    const rating::RateLayout& layout = m_form->layoutTwips();
    QCOMPARE(layout.grid.left, 720);
    QCOMPARE(layout.grid.width, 1845);
    QCOMPARE(layout.grid.height, 6250);
    QCOMPARE(layout.gridScroll.left, 2260);
    QCOMPARE(layout.gridScroll.height, 6250);
    QCOMPARE(layout.playPanel.left, 2765);
    // Integer division gives 360 + 187 = 547; the up arrow then starts at 547 - 310 + 30 = 267, so
    // the two 310-twip arrows overlap by 30 twips.
    QCOMPARE(layout.downButton.top, 360 + 375 / 2);
    QCOMPARE(layout.upButton.top, layout.downButton.top - 310 + 30);
    for (const rating::TwipsRect& arrow : {layout.upButton, layout.downButton}) {
        QCOMPARE(arrow.left, 0);
        QCOMPARE(arrow.width, 310);
        QCOMPARE(arrow.height, 310);
    }
    QCOMPARE(layout.wordListList.height, 3000);

    const std::pair<const char*, rating::TwipsRect> placed[] = {
        {"Grid", layout.grid},
        {"GridScroll", layout.gridScroll},
        {"PlayPanel", layout.playPanel},
        {"PlayButton", layout.playButton},
        {"UpButton", layout.upButton},
        {"DownButton", layout.downButton},
        {"WordListList", layout.wordListList},
        {"ScoreButton", layout.scoreButton},
        {"RatedLabel", layout.ratedLabel},
        {"Label2", layout.label2}};
    // Each named control must sit exactly at its twips rectangle after conversion to pixels.
    for (const auto& [name, rect] : placed)
        QCOMPARE(control<QWidget>(name)->geometry(), pixels(rect));
    // The scroll bar (left 2260) lies inside the grid (720 to 2565), so this confirms that the
    // scroll bar, not the grid, is on top at its own centre.
    QCOMPARE(m_form->childAt(gridScroll()->geometry().center()), gridScroll());

    // The file and evaluation columns are only 1 twip wide, so their text appears as no more than
    // a sliver in the grid.
    QCOMPARE(model().columnWidthTwips(grid::kFileColumn), 1);
    QCOMPARE(model().columnWidthTwips(grid::kWordColumn), 500);
    QCOMPARE(model().columnWidthTwips(grid::kRatingColumn), 1000);
    QCOMPARE(model().columnWidthTwips(grid::kEvalColumn), 1);
    QCOMPARE(wordList()->font().pointSizeF(), 9.75);
    QCOMPARE(m_form->font().pointSizeF(), 8.25);
    // The count starts as " 0", the same two-character right-aligned form that later counts take
    // from RFormat(k, "#0").
    QCOMPARE(control<QLabel>("RatedLabel")->text(), u" 0"_s);
    QVERIFY(control<QLabel>("RatedLabel")->alignment() & Qt::AlignRight);
    QCOMPARE(control<QLabel>("Label2")->text(), u"rated"_s);
    QVERIFY(!scoreButton()->isEnabled());
    QVERIFY(wordList()->isHidden());
    QVERIFY(playButton()->hasFocus());
}

// Before a list is loaded the model holds the heading row and one more, with row 0 current; Play
// then neither plays a sound nor opens the list.
void TestRateForm::loadShowsOnlyTheHeadingsAndPlayDoesNothing()
{
    QCOMPARE(model().rowCount(), 2);
    QCOMPARE(model().row(), 0);
    const QStringList headings = {u"File"_s, u"Word"_s, u"Rating"_s, u"Eval"_s};
    for (int c = 0; c < grid::kColumnCount; ++c)
        QCOMPARE(model().cell(0, c), headings[c]);
    QTest::mouseClick(playButton(), Qt::LeftButton);
    QVERIFY(m_sound.played.isEmpty());
    QVERIFY(wordList()->isHidden());
}

void TestRateForm::listLoadFillsTheGridAndWaves()
{
    loadList();
    // 51 rows: the heading row plus one per recording. The word column shows k zero-padded to two
    // digits, e.g. row 7 shows "07".
    QCOMPARE(model().rowCount(), 51);
    for (int k = 1; k <= rating::kRecordingCount; ++k) {
        QCOMPARE(model().cell(k, grid::kFileColumn), recordingName(k));
        QCOMPARE(model().cell(k, grid::kWordColumn), u"%1"_s.arg(k, 2, 10, QChar(u'0')));
        QVERIFY(model().cell(k, grid::kRatingColumn).isEmpty());
        QCOMPARE(m_waves.image(k), recordingBytes(k));
    }
    // 25 data rows fit on screen, so with 50 rows the last top row is 50 - 25 + 1 = 26.
    QCOMPARE(gridScroll()->minimum(), 1);
    QCOMPARE(gridScroll()->maximum(), 26);
    verifyHighlighted(1);
}

// Deleting recording 50 leaves too few files, so the reload is refused with a critical message.
// The grid and the earlier pick on row 1 stay, but the waves are unloaded, so image(1) is empty.
void TestRateForm::refusedFolderKeepsThePreviousRun()
{
    loadList();
    playAndPickWithKeyboard(0);
    QVERIFY(QFile::remove(m_folder + recordingName(50)));

    m_form->LoadFileList();
    QCOMPARE(m_messages.shown, QList<fakes::Message>({{u"Too few .wav files in directory"_s,
                                                       platform::Messages::Icon::Critical}}));
    QCOMPARE(model().rowCount(), 51);
    QCOMPARE(model().cell(1, grid::kRatingColumn), u"w1A"_s);
    QVERIFY(m_waves.image(1).isEmpty());

    // The rows play silently, and the word list is offered all the same.
    highlight(3);
    QTest::mouseClick(playButton(), Qt::LeftButton);
    QCOMPARE(m_sound.played.last(), QByteArray());
    QVERIFY(wordList()->isVisible());
}

// startRows are highlighted in order; in the two-row case, highlighting 26 first scrolls so that
// rows 2 to 26 show (top row 2), and Up from 2 then scrolls back to top row 1. Up on row 1 and
// Down on row 50 stay put.
void TestRateForm::navigation_data()
{
    QTest::addColumn<QList<int>>("startRows");
    QTest::addColumn<Move>("move");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("topRow");

    QTest::newRow("Up on row 1") << QList<int>{1} << Move::Up << 1 << 1;
    QTest::newRow("Down on row 50") << QList<int>{50} << Move::Down << 50 << 26;
    QTest::newRow("Down from row 25") << QList<int>{25} << Move::Down << 26 << 2;
    QTest::newRow("Up from row 2 with rows 2 to 26 shown")
        << QList<int>{26, 2} << Move::Up << 1 << 1;
    QTest::newRow("End") << QList<int>{1} << Move::End << 50 << 26;
    QTest::newRow("Home after End") << QList<int>{50} << Move::Home << 1 << 1;
}

void TestRateForm::navigation()
{
    QFETCH(QList<int>, startRows);
    QFETCH(Move, move);
    QFETCH(int, row);
    QFETCH(int, topRow);

    loadList();
    for (int start : startRows)
        highlight(start);
    switch (move) {
    case Move::Up:
        QTest::mouseClick(control<QToolButton>("UpButton"), Qt::LeftButton);
        break;
    case Move::Down:
        QTest::mouseClick(control<QToolButton>("DownButton"), Qt::LeftButton);
        break;
    case Move::Home:
        QTest::keyClick(playButton(), Qt::Key_Home);
        break;
    case Move::End:
        QTest::keyClick(playButton(), Qt::Key_End);
        break;
    }
    verifyHighlighted(row);
    QCOMPARE(model().topRow(), topRow);
    // Moving between rows must never play a sound.
    QVERIFY(m_sound.played.isEmpty());
}

// Dragging the slider scrolls the view to top row 26 but leaves the current row, the selection and
// the focus on row 5 and Play.
void TestRateForm::draggingTheScrollBarLeavesTheHighlightAndPlayBringsItBack()
{
    loadList();
    highlight(5);
    gridScroll()->setSliderDown(true);
    gridScroll()->setSliderPosition(26);
    gridScroll()->setSliderDown(false);
    QCOMPARE(model().topRow(), 26);
    QCOMPARE(model().row(), 5);
    QCOMPARE(model().selStartRow(), 5);
    QVERIFY(playButton()->hasFocus());

    int topRowWhileSounding = 0;
    // The callback records topRow during the sound, showing that Play brings row 5 back to the top
    // before the recording sounds.
    m_sound.whilePlaying = [&] { topRowWhileSounding = model().topRow(); };
    QTest::mouseClick(playButton(), Qt::LeftButton);
    QCOMPARE(topRowWhileSounding, 5);
    QCOMPARE(m_sound.played, QList<QByteArray>{recordingBytes(5)});
}

void TestRateForm::clickOnARatingCellHighlightsItsRow()
{
    loadList();
    QTest::mouseClick(playButton(), Qt::LeftButton);
    QVERIFY(wordList()->isVisible());

    auto* gridView = control<QWidget>("Grid");
    const int x = platform::twipsToPixels(1) + platform::twipsToPixels(500) +
                  platform::twipsToPixels(1000) / 2;
    const int y = int(gridView->height() * 7.5 / 26);
    QTest::mouseClick(gridView, Qt::LeftButton, {}, QPoint(x, y));
    verifyHighlighted(7);
}

// With the view at top row 26, band 0 is the heading, so a press there keeps row 40; band 3 is 26
// + 3 - 1 = row 28. A press left of the grid area changes nothing.
void TestRateForm::pressesOnTheGridAreaPickBands()
{
    loadList();
    highlight(40);
    gridScroll()->setValue(26);
    const QRect area = pixels(m_form->layoutTwips().grid);
    const double band = area.height() / 26.0;
    const auto pressInBand = [&](double bands) {
        QTest::mousePress(m_form, Qt::LeftButton, {},
                          QPoint(area.left() + 5, area.top() + int(band * bands)));
    };

    pressInBand(0.5);
    QCOMPARE(model().row(), 40);
    pressInBand(3.5);
    verifyHighlighted(28);
    QCOMPARE(model().topRow(), 26);
    QTest::mousePress(m_form, Qt::LeftButton, {}, QPoint(area.left() - 5, area.top() + 100));
    QCOMPARE(model().row(), 28);
}

// Play plays the row's recording and fills the list from shownItems for that row, without writing
// a rating.
void TestRateForm::playOffersTheListOfTheRow()
{
    loadList();
    highlight(12);
    QTest::mouseClick(playButton(), Qt::LeftButton);
    QCOMPARE(m_sound.played, QList<QByteArray>{recordingBytes(12)});
    QVERIFY(wordList()->isVisible());
    QVERIFY(wordList()->hasFocus());
    QStringList offered;
    for (int i = 0; i < wordList()->count(); ++i)
        offered.append(wordList()->item(i)->text());
    QCOMPARE(offered, m_wordLists.shownItems(12));
    QVERIFY(model().cell(12, grid::kRatingColumn).isEmpty());

    // Playing again plays again and offers the same words.
    QTest::keyClick(playButton(), Qt::Key_Return);
    QCOMPARE(m_sound.played.size(), 2);
    QCOMPARE(wordList()->count(), offered.size());
}

// No word is current or selected after Play, so a reflexive Enter cannot pick one.
void TestRateForm::playPresetsNoWord()
{
    loadList();
    QTest::keyClick(playButton(), Qt::Key_Space);
    QVERIFY(wordList()->isVisible());
    QVERIFY(wordList()->hasFocus());
    QCOMPARE(wordList()->currentItem(), nullptr);
    QVERIFY(wordList()->selectedItems().isEmpty());
    // Accessibility tools are told of no word either.
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(wordList());
    QVERIFY(list);
    QCOMPARE(list->childCount(), wordList()->count());
    // Accessibility tools must report no child as focused or selected; the failure message names
    // the item.
    for (int i = 0; i < list->childCount(); ++i) {
        const QAccessible::State state = list->child(i)->state();
        QVERIFY2(!state.focused && !state.selected,
                 qPrintable(list->child(i)->text(QAccessible::Name)));
    }

    // An Enter by habit picks nothing and leaves the list offered.
    QTest::keyClick(wordList(), Qt::Key_Return);
    QVERIFY(wordList()->isVisible());
    QVERIFY(model().cell(1, grid::kRatingColumn).isEmpty());
    QCOMPARE(model().row(), 1);
}

void TestRateForm::firstKeyMovesToAWordWithoutPicking_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("word");

    // List 5 holds w5A, w5B, cat, w5D.
    QTest::newRow("Down") << QList<int>{Qt::Key_Down} << u"w5A"_s;
    // With no current item, Up also lands on the first word instead of wrapping to the last.
    QTest::newRow("Up") << QList<int>{Qt::Key_Up} << u"w5A"_s;
    // Typing C then A moves to "cat" through the list's keyboard search.
    QTest::newRow("typing the start of a word") << QList<int>{Qt::Key_C, Qt::Key_A} << u"cat"_s;
}

void TestRateForm::firstKeyMovesToAWordWithoutPicking()
{
    QFETCH(QList<int>, keys);
    QFETCH(QString, word);
    loadList();
    highlight(5);
    QTest::keyClick(playButton(), Qt::Key_Space);
    for (int key : keys)
        QTest::keyClick(wordList(), Qt::Key(key));
    QVERIFY(wordList()->isVisible());
    QVERIFY(wordList()->currentItem());
    QCOMPARE(wordList()->currentItem()->text(), word);
    QVERIFY(model().cell(5, grid::kRatingColumn).isEmpty());

    QTest::keyClick(wordList(), Qt::Key_Return);
    QCOMPARE(model().cell(5, grid::kRatingColumn), word);
    // The pick moves the highlight on to row 6.
    verifyHighlighted(6);
}

void TestRateForm::arrowKeysInTheListDoNotPick()
{
    loadList();
    QTest::keyClick(playButton(), Qt::Key_Space);
    // Down, Down, Up, End, Home and Down move the current word to index 1, and Space does not pick
    // it; only Return does.
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_End, Qt::Key_Home,
                        Qt::Key_Down, Qt::Key_Space})
        QTest::keyClick(wordList(), key);
    QVERIFY(wordList()->isVisible());
    QVERIFY(model().cell(1, grid::kRatingColumn).isEmpty());
    QCOMPARE(control<QLabel>("RatedLabel")->text(), u" 0"_s);

    QTest::keyClick(wordList(), Qt::Key_Return);
    QCOMPARE(model().cell(1, grid::kRatingColumn), m_wordLists.word(1, 2));
    // Index 1 is not the target word, so the evaluation is "I".
    QCOMPARE(model().cell(1, grid::kEvalColumn), u"I"_s);
    verifyHighlighted(2);
    QCOMPARE(m_sound.played.size(), 1);
}

// Escape in the list closes only the list, and Escape on Play does not close the form.
void TestRateForm::escapeLeavesTheListWithoutAPick()
{
    loadList();
    QTest::keyClick(playButton(), Qt::Key_Space);
    QTest::keyClick(wordList(), Qt::Key_Escape);
    QTest::keyClick(playButton(), Qt::Key_Escape);
    QVERIFY(m_form->isVisible());
    QVERIFY(wordList()->isHidden());
    QVERIFY(playButton()->hasFocus());
    QVERIFY(model().cell(1, grid::kRatingColumn).isEmpty());
    QCOMPARE(model().row(), 1);
}

void TestRateForm::inputDuringTheSoundIsDropped()
{
    loadList();
    bool acted = false;
    // During the sound, the callback clicks Down and presses Return on Play; std::exchange makes
    // it act only on its first call, so nested input cannot recurse.
    m_sound.whilePlaying = [this, &acted] {
        if (std::exchange(acted, true))
            return;
        QTest::mouseClick(control<QToolButton>("DownButton"), Qt::LeftButton);
        QTest::keyClick(playButton(), Qt::Key_Return);
    };
    QTest::mouseClick(playButton(), Qt::LeftButton);
    // Neither a second play nor a row change took place, so the input given while the sound played
    // was dropped.
    QCOMPARE(m_sound.played.size(), 1);
    QCOMPARE(model().row(), 1);
    QVERIFY(wordList()->isVisible());

    // Input is taken again once the sound has ended.
    m_sound.whilePlaying = nullptr;
    QTest::keyClick(wordList(), Qt::Key_Down);
    QTest::keyClick(wordList(), Qt::Key_Return);
    verifyHighlighted(2);
}

void TestRateForm::ratingRunWithKeyboardAndMouseEnablesScore()
{
    loadList();
    for (int k = 1; k <= rating::kRecordingCount; ++k) {
        QVERIFY(!scoreButton()->isEnabled());
        // Item 1 of list k is the target word of recording k: odd rows right, even rows wrong.
        const int item = k % 2 == 1 ? 0 : 1;
        // Every third row is rated with the mouse and the rest with the keyboard, so both paths
        // are covered.
        if (k % 3 == 0)
            playAndPickWithMouse(item);
        else
            playAndPickWithKeyboard(item);
        QCOMPARE(model().cell(k, grid::kRatingColumn), m_wordLists.word(k, item + 1));
        QCOMPARE(model().cell(k, grid::kEvalColumn), item == 0 ? u"C"_s : u"I"_s);
        QCOMPARE(control<QLabel>("RatedLabel")->text(), grid::RFormat(k, u"#0"_s));
        // The last row stays highlighted, as no unrated row is left to move to.
        verifyHighlighted(k < rating::kRecordingCount ? k + 1 : k);
    }
    // Score becomes enabled only after all 50 rows are rated.
    QVERIFY(scoreButton()->isEnabled());
    QCOMPARE(m_sound.played.size(), rating::kRecordingCount);

    // A rated row rated again: the evaluation follows the new word, the count stays.
    highlight(9);
    playAndPickWithKeyboard(1);
    QCOMPARE(model().cell(9, grid::kEvalColumn), u"I"_s);
    QCOMPARE(control<QLabel>("RatedLabel")->text(), u"50"_s);
    verifyHighlighted(9);
    QVERIFY(scoreButton()->isEnabled());
}

void TestRateForm::scoreReportsThePercentageOnce()
{
    loadList();
    // Index 0 is always the target word, so rows 1 to 10 are correct and rows 11 to 50 wrong: 10
    // of 50 gives " 20".
    for (int k = 1; k <= rating::kRecordingCount; ++k)
        playAndPickWithKeyboard(k <= 10 ? 0 : 1);
    highlight(30);
    QStringList reported;
    m_form->setScoreHandler([&reported](const QString& intelText) { reported.append(intelText); });
    QTest::mouseClick(scoreButton(), Qt::LeftButton);
    QCOMPARE(reported, QStringList{u" 20"_s});
    // The score is reported once and Score disabled, so a second click reports nothing until
    // enableScore is called.
    QVERIFY(!scoreButton()->isEnabled());
    QTest::mouseClick(scoreButton(), Qt::LeftButton);
    QCOMPARE(reported.size(), 1);
    m_form->enableScore();
    QVERIFY(scoreButton()->isEnabled());

    // Counting moved the current cell; the next pick still lands on the row that was heard.
    playAndPickWithKeyboard(0);
    QCOMPARE(m_sound.played.last(), recordingBytes(30));
    QCOMPARE(model().cell(30, grid::kEvalColumn), u"C"_s);
    QCOMPARE(model().cell(50, grid::kEvalColumn), u"I"_s);
}

// The focus starts on DownButton, yet after the dialog over the form closes, it returns to Play.
void TestRateForm::focusReturnsToPlayWhenAWindowOverItCloses()
{
    loadList();
    control<QToolButton>("DownButton")->setFocus();
    QDialog over(m_form);
    auto* field = new QPushButton(u"OK"_s, &over);
    over.show();
    // The offscreen platform moves the activation only when told to, as a window system does.
    QApplication::setActiveWindow(&over);
    field->setFocus();
    QVERIFY(field->hasFocus());

    over.hide();
    QApplication::setActiveWindow(m_form);
    QVERIFY(m_form->isActiveWindow());
    QVERIFY(playButton()->hasFocus());
}

void TestRateForm::closeBoxDestroysTheWindowAndKeepsTheRecordings()
{
    loadList();
    playAndPickWithKeyboard(0);
    QVERIFY(m_form->close());
    // The form is deleted later, so the check waits; the waves it loaded are fixture-owned and
    // stay.
    QTRY_VERIFY(m_form.isNull());
    QCOMPARE(m_waves.image(1), recordingBytes(1));
}

// After a full run, no title, tip, what's-this text or accessible text of any widget, the form
// included, may name a recording (".wav") or the word picked on row 1; a failure names the widget.
void TestRateForm::nothingRevealsNamesOrEvaluations()
{
    loadList();
    for (int k = 1; k <= rating::kRecordingCount; ++k)
        playAndPickWithKeyboard(0);
    QList<QWidget*> widgets = m_form->findChildren<QWidget*>();
    widgets.append(m_form);
    for (const QWidget* widget : std::as_const(widgets)) {
        const QString shown = widget->windowTitle() + widget->toolTip() + widget->statusTip() +
                              widget->whatsThis() + widget->accessibleName() +
                              widget->accessibleDescription();
        QVERIFY2(!shown.contains(u".wav"_s, Qt::CaseInsensitive) && !shown.contains(u"w1A"_s),
                 qPrintable(widget->objectName()));
    }
}

PARL_QTEST_MAIN(TestRateForm)
#include "test_rateform.moc"
