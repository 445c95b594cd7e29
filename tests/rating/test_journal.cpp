/*
 * Tests the journal of a rating run and the record saved when a run is scored. A journal is a
 * header line followed by one JSON line per pick. parseJournal and readJournal read it back, and
 * JournalFile creates, appends to and removes it under a state folder. RunJournal follows a
 * RatingRun: it writes the journal at the first pick, offers an interrupted one only for a
 * matching header, reports an unwritable state folder once per run, and removes the file on end.
 * saveRunRecord writes a per-rater record under the recordings' hidden folder, and wordListsHash
 * supplies the word-list hash the header carries.
 */
#include "rating/journal.h"
#include "rating/runjournal.h"
#include "rating/runrecord.h"
#include "support/fakes.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace rating;

namespace {

// Has milliseconds (250), so any read-back that dropped them would fail the pickedAt equality in
// expectSamePicks and in the run record test.
const QDateTime kPickedAt(QDate(2026, 3, 7), QTime(10, 15, 30, 250));

// The recordings' hashes are contentHash of the bytes in kImages. A RunJournal given unhashed()
// copies plus kImages must therefore write exactly these recordings back.
JournalHeader threeRecordings()
{
    return {u"1.0.0"_s,
            u"/data/kid/"_s,
            {{u"1_01_cup.wav"_s, 100, contentHash("cup")},
             {u"1_02_dog.wav"_s, 200, contentHash("dog")},
             {u"1_03_sun.wav"_s, 300, contentHash("sun")}},
            u"0123456789abcdef"_s,
            QDateTime(QDate(2026, 3, 7), QTime(10, 0))};
}

// Every pick is written with evaluation "C". The cut test below assumes the result ends in a line
// end: it searches for the last newline from the second-to-last byte.
QByteArray journalBytes(const JournalHeader& header, const QList<RecordedPick>& picks)
{
    QByteArray bytes = journalHeaderLine(header);
    for (const RecordedPick& pick : picks)
        bytes += journalPickLine(pick, u"C"_s);
    return bytes;
}

// The images whose hashes threeRecordings() lists, with its names and sizes but no hashes.
const QList<QByteArray> kImages = {"cup", "dog", "sun"};

// Takes the header by value, so threeRecordings() itself keeps its hashes for comparison.
JournalHeader unhashed(JournalHeader header)
{
    for (JournalRecording& r : header.recordings)
        r.hash.clear();
    return header;
}

// Fields in order: row, response, plays before the pick, response ms, time. The second response
// "son" differs from the recording's word, and its time is 9 s after the first.
const QList<RecordedPick> kTwoPicks = {{1, u"cup"_s, 1, 850, kPickedAt},
                                       {3, u"son"_s, 2, 1200, kPickedAt.addSecs(9)}};

// Sizes are asserted first, so the loop never indexes past either list.
void expectSamePicks(const QList<RecordedPick>& read, const QList<RecordedPick>& written)
{
    ASSERT_EQ(read.size(), written.size());
    for (qsizetype i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].row, written[i].row);
        EXPECT_EQ(read[i].response, written[i].response);
        EXPECT_EQ(read[i].playsBeforePick, written[i].playsBeforePick);
        EXPECT_EQ(read[i].responseMs, written[i].responseMs);
        EXPECT_EQ(read[i].pickedAt, written[i].pickedAt);
    }
}

TEST(Journal, ReadsBackWhatWasWritten)
{
    const std::optional<Journal> journal = parseJournal(journalBytes(threeRecordings(), kTwoPicks));
    ASSERT_TRUE(journal.has_value());
    EXPECT_EQ(journal->header.recordings, threeRecordings().recordings);
    EXPECT_EQ(journal->header.folder, u"/data/kid/"_s);
    EXPECT_EQ(journal->header.startedAt, threeRecordings().startedAt);
    // Read back, the header must still count as rating the same recordings as the one written.
    EXPECT_TRUE(journal->header.ratesTheSameAs(threeRecordings()));
    expectSamePicks(journal->picks, kTwoPicks);
}

TEST(Journal, PickLineHoldsTheTimeWithItsOffset)
{
    const QJsonObject line =
        QJsonDocument::fromJson(journalPickLine(kTwoPicks[0], u"C"_s)).object();
    const QString time = line[u"picked_at"].toString();
    // The time must carry its offset. A '-' only counts past index 10, because a date like
    // 2026-03-07 has its own hyphens at indexes 4 and 7.
    EXPECT_TRUE(time.endsWith(u'Z') || time.contains(u'+') || time.lastIndexOf(u'-') > 10)
        << time.toStdString();
    EXPECT_EQ(line[u"evaluation"].toString(), u"C"_s);
    EXPECT_EQ(line[u"plays"].toInt(), 1);
    EXPECT_EQ(line[u"response_ms"].toInt(), 850);
}

TEST(Journal, ALastLineCutShortLeavesThePicksBeforeIt)
{
    const QByteArray whole = journalBytes(threeRecordings(), kTwoPicks);
    // Searching from size - 2 skips the final line end, so this finds the newline that ends the
    // first pick line; one past it is where the second pick line starts.
    const qsizetype lastLineStart = whole.lastIndexOf('\n', whole.size() - 2) + 1;
    // Every cut inside the last line, including the one that loses only its line end.
    for (qsizetype cut = lastLineStart + 1; cut < whole.size(); ++cut) {
        const std::optional<Journal> journal = parseJournal(whole.first(cut));
        ASSERT_TRUE(journal.has_value()) << cut;
        expectSamePicks(journal->picks, kTwoPicks.first(1));
    }
}

TEST(Journal, DamageElsewhereMakesItUnreadable)
{
    const QByteArray header = journalHeaderLine(threeRecordings());
    const QByteArray pick = journalPickLine(kTwoPicks[0], u"C"_s);
    // Builds a pick line with one key replaced and re-serialises it compactly with its line end,
    // so only that key is damaged.
    auto pickWith = [](const char* key, const QJsonValue& value) {
        QJsonObject o = QJsonDocument::fromJson(journalPickLine(kTwoPicks[0], u"C"_s)).object();
        o[QString::fromLatin1(key)] = value;
        return QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
    };
    QJsonObject otherFormat = QJsonDocument::fromJson(header).object();
    otherFormat[u"format"] = 2;
    // Unlike a cut last line, each of these must make the whole journal unreadable, not just drop
    // a pick.
    const std::pair<const char*, QByteArray> cases[] = {
        {"empty", {}},
        {"header cut short", header.first(header.size() / 2)},
        {"no header", pick + pick},
        {"another format", QJsonDocument(otherFormat).toJson(QJsonDocument::Compact) + '\n'},
        {"a damaged line before the last", header + "{\"row\":1,\n" + pick},
        {"an empty line", header + "\n" + pick},
        {"row 0", header + pickWith("row", 0)},
        {"a row past the recordings", header + pickWith("row", 4)},
        {"a row that is not whole", header + pickWith("row", 1.5)},
        {"negative plays", header + pickWith("plays", -1)},
        {"no time", header + pickWith("picked_at", u"yesterday"_s)},
        {"a response that is not text", header + pickWith("response", 7)},
        {"a line longer than any journal writes",
         header + pickWith("response", QString(70 * 1024, u'a'))},
    };
    for (const auto& [name, bytes] : cases)
        EXPECT_FALSE(parseJournal(bytes).has_value()) << name;
}

class JournalFolder : public ::testing::Test
{
protected:
    // Only the state path is set here; the folder itself is not made, leaving it to the code under
    // test to create.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        state = dir.path() + u"/state/parl"_s;
    }

    // A state folder that cannot be made: a file stands where it belongs, which stops even root.
    void makeStateUnwritable()
    {
        ASSERT_TRUE(QDir().mkpath(dir.path() + u"/state"_s));
        // Opening for writing creates an empty file at the state path, so making the folder there
        // fails.
        QFile blocker(state);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }

    QTemporaryDir dir;
    QString state;
    fakes::RecordingMessages messages;
};

TEST_F(JournalFolder, AFileKeepsEveryLineOnDiskAndGoesWhenRemoved)
{
    JournalFile file;
    // The journal path is derived from the state folder and the recordings' folder; the check
    // below shows two folders get different paths.
    const QString path = journalPath(state, u"/data/kid/"_s);
    ASSERT_TRUE(file.create(path, journalHeaderLine(threeRecordings())))
        << file.error().toStdString();
    for (const RecordedPick& pick : kTwoPicks)
        ASSERT_TRUE(file.append(journalPickLine(pick, u"I"_s)));
    const std::optional<Journal> journal = readJournal(path);
    ASSERT_TRUE(journal.has_value());
    expectSamePicks(journal->picks, kTwoPicks);
    EXPECT_NE(journalPath(state, u"/data/kid2/"_s), path) << "one journal per folder";

    file.remove();
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(JournalFolder, OnlyRegularFilesOfBoundedSizeAreRead)
{
    // A directory and a missing path are both rejected.
    ASSERT_TRUE(QDir().mkpath(state + u"/a folder"_s));
    EXPECT_FALSE(readJournal(state + u"/a folder"_s).has_value());
    EXPECT_FALSE(readJournal(state + u"/missing"_s).has_value());
    QFile big(state + u"/big"_s);
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.write(journalBytes(threeRecordings(), kTwoPicks)) > 0);
    // A valid journal is padded to 9 MiB, so a rejection here comes from its size and not its
    // content.
    ASSERT_TRUE(big.resize(9 * 1024 * 1024));
    big.close();
    EXPECT_FALSE(readJournal(big.fileName()).has_value());
}

TEST_F(JournalFolder, AStateFolderThatCannotBeWrittenIsReportedOnceAndRatingGoesOn)
{
    // The run is started before the journal, so the two picks below reach the RunJournal.
    makeStateUnwritable();
    RatingRun run;
    run.start({u"1_01_cup.wav"_s, u"1_02_dog.wav"_s, u"1_03_sun.wav"_s});
    RunJournal journal(run, messages, state);
    journal.begin(unhashed(threeRecordings()), kImages);
    run.pick(1, u"cup"_s);
    run.pick(2, u"log"_s);
    // Two picks fail to be kept but give only one message.
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].text.startsWith(
        u"Picks of this run cannot be kept for a restart: \r\n"_s))
        << messages.shown[0].text.toStdString();
    // The prefix is 50 characters counting the "\r\n", so more than 51 means the reason adds at
    // least two.
    EXPECT_GT(messages.shown[0].text.size(), 51) << "the reason follows";
    EXPECT_EQ(messages.shown[0].icon, platform::Messages::Icon::None);
    // Both picks still count in the run despite the failure.
    EXPECT_EQ(run.ratedCount(), 2);

    // A second begin starts a new run, which may report the failure once more.
    journal.begin(unhashed(threeRecordings()), kImages);
    run.pick(3, u"sun"_s);
    EXPECT_EQ(messages.shown.size(), 2) << "once per run, and a new run is another run";
}

TEST_F(JournalFolder, OnlyAJournalOfTheSameRecordingsAndWordListsWithPicksIsOffered)
{
    RatingRun run;
    RunJournal journal(run, messages, state);
    journal.begin(unhashed(threeRecordings()), kImages);
    const QString path = journalPath(state, threeRecordings().folder);
    // Each call leaves a journal at the path that begin() computed for the three recordings.
    auto leave = [&](const JournalHeader& header, const QList<RecordedPick>& picks) {
        JournalFile file;
        ASSERT_TRUE(file.create(path, journalBytes(header, picks)));
    };
    JournalHeader renamed = threeRecordings();
    renamed.recordings[1].name = u"1_02_fog.wav"_s;
    JournalHeader changed = threeRecordings();
    changed.recordings[2].hash = contentHash("son");
    JournalHeader resized = threeRecordings();
    resized.recordings[0].size = 101;
    JournalHeader otherLists = threeRecordings();
    otherLists.wordListHash = u"fedcba9876543210"_s;
    JournalHeader reordered = threeRecordings();
    reordered.recordings.swapItemsAt(0, 1);
    JournalHeader added = threeRecordings();
    added.recordings.append({u"1_04_hat.wav"_s, 5, contentHash("hat")});
    // Each variant differs from threeRecordings() in one way: a name, a hash, a size, the
    // word-list hash, the order, or an extra recording. Each must be refused and its file deleted.
    for (const JournalHeader& other : {renamed, changed, resized, otherLists, reordered, added}) {
        leave(other, kTwoPicks.first(1));
        EXPECT_FALSE(journal.interrupted().has_value());
        EXPECT_FALSE(QFile::exists(path)) << "a journal of other recordings is discarded";
    }
    // A matching header with no picks is not offered either.
    leave(threeRecordings(), {});
    EXPECT_FALSE(journal.interrupted().has_value()) << "nothing to resume";

    leave(threeRecordings(), kTwoPicks);
    const std::optional<Journal> kept = journal.interrupted();
    ASSERT_TRUE(kept.has_value());
    expectSamePicks(kept->picks, kTwoPicks);
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(JournalFolder, TheFileIsWrittenAtTheFirstPickWithTheRecordingsHashes)
{
    RatingRun run;
    run.start({u"1_01_cup.wav"_s, u"1_02_dog.wav"_s, u"1_03_sun.wav"_s});
    RunJournal journal(run, messages, state);
    journal.begin(unhashed(threeRecordings()), kImages);
    const QString path = journalPath(state, threeRecordings().folder);
    // begin() alone writes nothing.
    EXPECT_FALSE(QFile::exists(path));
    // One play of row 2 before its pick is expected back as playsBeforePick 1.
    run.notePlayed(2);
    run.pick(2, u"log"_s);
    const std::optional<Journal> written = readJournal(path);
    ASSERT_TRUE(written.has_value());
    // The hashes were filled in from kImages, since begin() got the header without them.
    EXPECT_EQ(written->header.recordings, threeRecordings().recordings);
    ASSERT_EQ(written->picks.size(), 1);
    EXPECT_EQ(written->picks[0].row, 2);
    EXPECT_EQ(written->picks[0].playsBeforePick, 1);

    journal.end();
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(JournalFolder, AResumedJournalGoesOnAfterItsLastWholeLine)
{
    const QString path = journalPath(state, threeRecordings().folder);
    const QByteArray whole = journalBytes(threeRecordings(), kTwoPicks);
    {
        JournalFile file;
        // Dropping the last 7 bytes cuts the second pick line partway, leaving one whole pick.
        ASSERT_TRUE(file.create(path, whole.first(whole.size() - 7)));
    }
    RatingRun run;
    run.start({u"1_01_cup.wav"_s, u"1_02_dog.wav"_s, u"1_03_sun.wav"_s});
    RunJournal journal(run, messages, state);
    journal.begin(unhashed(threeRecordings()), kImages);
    const std::optional<Journal> interrupted = journal.interrupted();
    ASSERT_TRUE(interrupted.has_value());
    journal.resume(*interrupted);
    run.restore(interrupted->picks);
    // The new pick must follow the one whole line: two picks are read back, "cup" and "dog", and
    // the cut remains of "son" are gone.
    run.pick(2, u"dog"_s);

    const std::optional<Journal> after = readJournal(path);
    ASSERT_TRUE(after.has_value()) << "the cut line is gone, not buried";
    ASSERT_EQ(after->picks.size(), 2);
    EXPECT_EQ(after->picks[0].response, u"cup"_s);
    EXPECT_EQ(after->picks[1].response, u"dog"_s);

    journal.end();
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(JournalFolder, NoDiscardsTheInterruptedJournal)
{
    const QString path = journalPath(state, threeRecordings().folder);
    {
        JournalFile file;
        ASSERT_TRUE(file.create(path, journalBytes(threeRecordings(), kTwoPicks)));
    }
    RatingRun run;
    RunJournal journal(run, messages, state);
    journal.begin(unhashed(threeRecordings()), kImages);
    ASSERT_TRUE(journal.interrupted().has_value());
    journal.discardInterrupted();
    EXPECT_FALSE(QFile::exists(path));
}

TEST(ResumeQuestion, CountsRatedRowsOnceAndNamesTheLastPick)
{
    // US English gives the MM/dd/yyyy date the expected text uses.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    JournalHeader header = threeRecordings();
    // Filler recordings bring the total to 50, the count the question names.
    while (header.recordings.size() < 50)
        header.recordings.append({u"x.wav"_s, 1, u"0"_s});
    // Three distinct rows are picked, yet 2 is expected: row 1 is picked twice, and row 2's
    // response holds only spaces.
    const Journal journal{header,
                          {{1, u"cup"_s, 1, 10, kPickedAt},
                           {2, u"  "_s, 1, 10, kPickedAt},
                           {1, u"cap"_s, 2, 10, kPickedAt},
                           {3, u"sun"_s, 1, 10, QDateTime(QDate(2026, 3, 8), QTime(9, 5, 59))}}};
    // The last pick is on 8 March at 09:05:59, shown to the minute as 03/08/2026 09:05.
    EXPECT_EQ(resumeQuestion(journal),
              u"Resume the interrupted rating of this folder?\r\n"
              "2 of 50 recordings were rated, the last on 03/08/2026 09:05"_s);
}

TEST(RunRecord, HoldsEveryRowWithItsPlaysAndTheRatingFilesHash)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    const QString ratingFile = folder + u"Bob.prl"_s;
    {
        QFile file(ratingFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the rating file\r\n");
    }
    RatingRun run;
    run.start({u"1_01_cup.wav"_s, u"1_02_dog.wav"_s, u"1_03_sun.wav"_s});
    // Only row 2 is picked ("log" for dog, 3 plays). The record must still hold a line for every
    // row, with an empty response where there was no pick.
    run.restore({{2, u"log"_s, 3, 700, kPickedAt}});
    const QDateTime scoredAt(QDate(2026, 3, 7), QTime(11, 12, 13));

    // A nullopt result means the save succeeded.
    ASSERT_EQ(saveRunRecord(threeRecordings(), run, ratingFile, u" Bob "_s, 34, scoredAt),
              std::nullopt);

    // The file name uses the rater name with its spaces trimmed and the scoring time; it lies
    // under .parl/runs beside the rating file.
    const QString path = folder + u".parl/runs/Bob 2026-03-07 11.12.13.jsonl"_s;
    QFile record(path);
    ASSERT_TRUE(record.open(QIODevice::ReadOnly)) << path.toStdString();
    const QList<QByteArray> lines = record.readAll().split('\n');
    ASSERT_EQ(lines.size(), 6) << "header, three rows, closing line, nothing after the last LF";
    EXPECT_TRUE(lines[5].isEmpty());
    const QJsonObject row2 = QJsonDocument::fromJson(lines[2]).object();
    EXPECT_EQ(row2[u"row"].toInt(), 2);
    EXPECT_EQ(row2[u"file"].toString(), u"1_02_dog.wav"_s);
    EXPECT_EQ(row2[u"word_number"].toString(), u"02"_s);
    EXPECT_EQ(row2[u"response"].toString(), u"log"_s);
    // "log" against the recording's word dog is written as "I".
    EXPECT_EQ(row2[u"evaluation"].toString(), u"I"_s);
    EXPECT_EQ(row2[u"plays"].toInt(), 3);
    EXPECT_EQ(row2[u"response_ms"].toInt(), 700);
    EXPECT_EQ(QDateTime::fromString(row2[u"picked_at"].toString(), Qt::ISODateWithMs), kPickedAt);
    EXPECT_EQ(QJsonDocument::fromJson(lines[1]).object()[u"response"].toString(), QString());
    const QJsonObject closing = QJsonDocument::fromJson(lines[4]).object();
    EXPECT_EQ(closing[u"rater"].toString(), u"Bob"_s);
    EXPECT_EQ(closing[u"percent"].toInt(), 34);
    // Only the rating file's name is kept, not its path. The hash below is SHA-256 over its exact
    // bytes, "\r\n" included.
    EXPECT_EQ(closing[u"rating_file"].toString(), u"Bob.prl"_s);
    EXPECT_EQ(
        closing[u"rating_file_sha256"].toString(),
        QString::fromLatin1(
            QCryptographicHash::hash("the rating file\r\n", QCryptographicHash::Sha256).toHex()));
    EXPECT_TRUE(parseJournal(lines[0] + '\n').has_value()) << "the header is the journal's";
}

TEST(RunRecord, AFolderThatCannotHoldItGivesTheReason)
{
    QTemporaryDir dir;
    const QString ratingFile = dir.path() + u"/Bob.prl"_s;
    {
        QFile file(ratingFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // A file where the hidden folder belongs.
    QFile blocker(dir.path() + u"/.parl"_s);
    // A plain file named .parl stops the runs folder being made; the failure text must name that
    // folder.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    RatingRun run;
    const std::optional<QString> failure = saveRunRecord(threeRecordings(), run, ratingFile,
                                                         u"Bob"_s, 0, QDateTime::currentDateTime());
    ASSERT_TRUE(failure.has_value());
    EXPECT_TRUE(failure->contains(dir.path() + u"/.parl/runs"_s)) << failure->toStdString();
}

// A run resumes only against the word lists it was rated with: any cell, or the count shown.
TEST(WordListsHash, ChangesWithEveryCellAndTheItemsShown)
{
    wordlists::WordLists lists;
    // One word goes in the first cell, the other in a far cell, so the hash must cover the whole
    // grid and not only the cells shown.
    lists.setItemsPerList(2);
    lists.setWord(1, 1, u"ball"_s);
    lists.setWord(50, 12, u"tail"_s);
    const QString hash = wordListsHash(lists);
    // The same lists hash the same every time.
    EXPECT_EQ(wordListsHash(lists), hash);

    wordlists::WordLists otherWord = lists;
    otherWord.setWord(50, 12, u"tall"_s);
    wordlists::WordLists movedWord = lists;
    movedWord.setWord(1, 1, QString());
    movedWord.setWord(1, 2, u"ball"_s);
    wordlists::WordLists moreShown = lists;
    moreShown.setItemsPerList(3);
    // Changing a word, moving it to another cell, or showing more items per list each changes the
    // hash.
    for (const wordlists::WordLists* other : {&otherWord, &movedWord, &moreShown})
        EXPECT_NE(wordListsHash(*other), hash);
}

} // namespace
