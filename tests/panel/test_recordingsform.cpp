/*
 * Widget tests for the recordings window. startRecordingCheck opens a RecordingsForm and runs the
 * check while the event loop keeps running, then fills a ten-column table and a summary.
 * GatedDecoder blocks each decode on a semaphore until the test releases it. That keeps the check
 * slow enough to watch the progress dialog appear after kProgressAfterMs, advance, and cancel.
 * initTestCase writes the planted folder once, and every test shares it.
 */
#include "panel/recordingsform.h"
#include "panel/wavefiles.h"
#include "platform/sdlsound.h"
#include "support/qtest_main.h"

#include <QElapsedTimer>
#include <QHeaderView>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QSemaphore>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// Decodes as the player does, each recording only once the test lets it through.
class GatedDecoder : public platform::WaveDecoder
{
public:
    // Blocks until a permit is available. Only then does it decode, exactly as SndfileWaveDecoder
    // would.
    std::optional<platform::DecodedWave> decode(const QByteArray& image) const override
    {
        m_gate.acquire();
        return m_decoder.decode(image);
    }
    // Releases one permit per recording, so exactly that many more decodes can finish.
    void letThrough(int recordings) { m_gate.release(recordings); }

private:
    // Mutable because decode is const. It starts with zero permits, so no decode completes until
    // letThrough is called.
    mutable QSemaphore m_gate;
    platform::SndfileWaveDecoder m_decoder;
};

} // namespace

class RecordingsFormTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    wordlists::WordLists m_lists = makeWordLists();

    QString folder() const { return m_dir.path() + u'/'; }

    // Returns an empty string for a cell that has no item, so empty and missing cells compare
    // alike.
    static QString cell(const panel::RecordingsForm& window, int row, int column)
    {
        const QTableWidgetItem* item = window.table().item(row, column);
        return item ? item->text() : QString();
    }

private slots:
    // Runs once before all tests, so both tests read the same planted folder.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(wavefiles::writePlantedFolder(folder()));
    }

    // The window has no parent, so the test deletes it at the end. QPointer lets the test reach it
    // while the check fills it in.
    void showsEveryRecordingWithItsFindingsWhenTheCheckEnds()
    {
        platform::SndfileWaveDecoder decoder;
        QPointer<panel::RecordingsForm> window =
            panel::startRecordingCheck(folder(), m_lists, decoder, nullptr);
        window->show();
        QCOMPARE(window->windowTitle(), u"PARL - Recordings"_s);
        // A loaded machine may take seconds, and may then show the progress window too.
        QTRY_COMPARE_WITH_TIMEOUT(window->summaryText(), u"50 recordings, 10 with findings"_s,
                                  30000);

        const QTableWidget& table = window->table();
        QCOMPARE(table.rowCount(), 50);
        QStringList headers;
        for (int column = 0; column < table.columnCount(); ++column)
            headers.append(table.horizontalHeaderItem(column)->text());
        QCOMPARE(headers, (QStringList{u"Row"_s, u"File name"_s, u"Word number"_s, u"Target word"_s,
                                       u"Duration"_s, u"Sample rate"_s, u"Channels"_s,
                                       u"Encoding"_s, u"Peak"_s, u"Findings"_s}));
        QCOMPARE(cell(*window, 2, 1), u"13_03_cat.wav"_s);
        QCOMPARE(cell(*window, 2, 3), u"cat"_s);
        QVERIFY(cell(*window, 2, 9).contains(u"list 3"_s));
        // A clipped peak just under 1.0 gives a tiny negative dB value, which is printed with one
        // decimal as "-0.0".
        QCOMPARE(cell(*window, 5, 8), u"-0.0 dBFS"_s);
        QVERIFY(cell(*window, 5, 9).startsWith(u"Clipped"_s));
        QCOMPARE(cell(*window, 0, 9), QString());
        QCOMPARE(cell(*window, 0, 7), u"PCM 16-bit"_s);
        // Every finding can be read whole in its cell.
        const int findingsWidth = table.columnWidth(9);
        // Every finding must fit the findings column's width in the table's font, so no finding is
        // cut off.
        for (int row = 0; row < table.rowCount(); ++row)
            QVERIFY(table.fontMetrics().horizontalAdvance(cell(*window, row, 9)) <= findingsWidth);
        delete window;
    }

    // No decode can finish until letThrough is called, so the check stays at zero. Its progress
    // window must then appear, but not before kProgressAfterMs has passed since show().
    void slowCheckShowsItsProgressAfterHalfASecondAndCancelClosesTheWindow()
    {
        GatedDecoder decoder;
        QPointer<panel::RecordingsForm> window =
            panel::startRecordingCheck(folder(), m_lists, decoder, nullptr);
        QElapsedTimer clock;
        clock.start();
        window->show();
        QPointer<QProgressDialog> progress = window->progressWindow();
        QVERIFY(progress);
        QTRY_VERIFY_WITH_TIMEOUT(progress->isVisible(), 2000);
        QVERIFY(clock.elapsed() >= panel::RecordingsForm::kProgressAfterMs);
        decoder.letThrough(2);
        // Two permits let two decodes through. The dialog then shows 2 of a maximum of 50.
        QTRY_COMPARE(progress->value(), 2);
        QCOMPARE(progress->maximum(), 50);

        // The window keeps handling events while the check waits.
        QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
        // Cancel hides the window at once, even though decodes are still blocked.
        QVERIFY(!window->isVisible());
        // Fifty permits are more than the 48 decodes left, so the check can finish. The window
        // then deletes itself, which the QPointer reports as null.
        decoder.letThrough(50);
        QTRY_VERIFY(window.isNull());
    }
};

PARL_QTEST_MAIN(RecordingsFormTest)
#include "test_recordingsform.moc"
