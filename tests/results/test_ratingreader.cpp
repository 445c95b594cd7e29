/*
 * Tests results::parseRatingLines and readRatingFile, the reader for the files that
 * ratingFileLines writes. Round trips over seeded random grids and awkward hand-made rows must
 * give back content equal to what was written. Files in Windows-1252 or UTF-8, with CRLF or LF
 * endings, must read alike, and rows must outlive the read that produced them. Reading beside an
 * earlier rating's content must match reading alone. Refusal cases check the exact reason and line
 * number, and file checks refuse oversized and non-regular files without blocking.
 */
#include "platform/files.h"
#include "ratedgrid.h"
#include "results/ratingfile.h"
#include "results/ratingreader.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

const identification::IDRecord kChild{u"Ann Lee"_s, u"01/02/2019"_s, u"Eve"_s, u"03/04/2026"_s};

// Right-justified to three characters, as the form shows it: 6 gives "  6", 78 gives " 78".
QString percentLabel(int percent)
{
    return QString::number(percent).rightJustified(3);
}

// The header for kChild as rated by Bob on a fixed date, with the given rows and folder.
QStringList writtenLines(const QList<results::GridRow>& rows, int percent,
                         const QString& folder = u"/data/kid/"_s)
{
    return results::ratingFileLines({kChild, u"Bob"_s, u"03/07/2026"_s, percentLabel(percent)},
                                    folder, rows);
}

// ratedGrid() has 39 rows marked "C".
constexpr int kRatedGridPercent = 78;

// Seeded, so every run produces the same grids and a failure can be reproduced.
class RandomGrids
{
public:
    explicit RandomGrids(quint32 seed) : m_random(seed) {}

    // Letters, a few beyond ASCII, and inner blanks, never at either end.
    QString text(int minLength, int maxLength)
    {
        static const QString letters = u"abcdefghijklmnopqrstuvwxyzéöñß ABC'-"_s;
        // bounded's upper limit is exclusive, so +1 makes maxLength reachable.
        const int length = int(m_random.bounded(minLength, maxLength + 1));
        QString text;
        for (int i = 0; i < length; ++i)
            text += letters[int(m_random.bounded(letters.size()))];
        // Trimming keeps blanks only inside the text. A result with nothing left, including length
        // 0, becomes "x", so text() never returns an empty string.
        text = text.trimmed();
        return text.isEmpty() ? u"x"_s : text;
    }

    // correct rows marked "C", a few rows not rated, the rest "I".
    QList<results::GridRow> grid(int correct)
    {
        QList<results::GridRow> rows;
        for (int i = 0; i < results::kRatingRowCount; ++i) {
            // Numbers 1 to 50 are padded with zeros to a width of 1 to 3, so row 7 may be "7",
            // "07" or "007"; rightJustified never cuts a longer number.
            const QString word =
                QString::number(i + 1).rightJustified(m_random.bounded(1, 4), u'0');
            // Builds a random prefix of 1 to 200, the word number and random text, ending in
            // ".wav" or ".WAV".
            const QString file = QString::number(m_random.bounded(1, 201)) + u'_' + word + u'_' +
                                 text(1, 30) + (m_random.bounded(2) ? u".wav"_s : u".WAV"_s);
            // The first `correct` rows are "C". Each other row is rated "I" four times in five,
            // else left with empty response and evaluation.
            const bool rated = i < correct || m_random.bounded(5) > 0;
            const QString evaluation = i < correct ? u"C"_s : rated ? u"I"_s : QString();
            rows.append({file, word, rated ? text(0, 14) : QString(), evaluation});
        }
        // The shuffle spreads the "C" rows anywhere in the grid; QRandomGenerator serves as the
        // random engine.
        std::shuffle(rows.begin(), rows.end(), m_random);
        return rows;
    }

private:
    QRandomGenerator m_random;
};

TEST(RatingReader, ReadsBackEveryGridTheWriterWrites)
{
    RandomGrids random(20261212);
    for (int trial = 0; trial < 300; ++trial) {
        // correct cycles through 0 to 50 over the 300 trials, so every even percent from 0 to 100
        // is tried.
        const int correct = trial % (results::kRatingRowCount + 1);
        const QList<results::GridRow> grid = random.grid(correct);
        const results::RatingFileContent written{
            {random.text(1, 40), random.text(1, 12), random.text(1, 40), random.text(1, 12)},
            random.text(1, 40),
            random.text(1, 12),
            2 * correct,
            u'/' + random.text(1, 30) + u'/',
            grid};
        const QStringList lines = results::ratingFileLines(
            {written.child, written.ratersName, written.dateOfScoring, percentLabel(2 * correct)},
            written.folder, grid);

        const results::RatingReadResult read = results::parseRatingLines(lines);
        // On a refusal, the reason and the written lines are printed to show which grid failed.
        ASSERT_TRUE(read.content) << read.refusal.toStdString() << "\n"
                                  << lines.join(u'\n').toStdString();
        EXPECT_EQ(*read.content, written) << lines.join(u'\n').toStdString();
    }
}

TEST(RatingReader, NamesAndResponsesThatLookLikeColumnsReadRight)
{
    QList<results::GridRow> rows = testdata::ratedGrid();
    // Row 0's file name looks like a name followed by more columns. Row 1's response fills its 10
    // characters exactly, leaving no blank before "C", and row 2's word number starts with a
    // blank.
    rows[0] = {u"1_01_a.wav 01 b.wav"_s, u"01"_s, u"ice cream"_s, u"C"_s};
    rows[1] = {u"2_02_exactly21chars.wav"_s, u"02"_s, u"ten chars!"_s, u"C"_s};
    rows[2] = {u"3_ 03_dog.wav"_s, u" 03"_s, u"a b c d e f g"_s, u"I"_s};
    const results::RatingReadResult read =
        results::parseRatingLines(writtenLines(rows, kRatedGridPercent));
    ASSERT_TRUE(read.content) << read.refusal.toStdString();
    EXPECT_EQ(read.content->rows, rows);
}

// Latin-1 encoding stands in for Windows-1252 here, as every non-ASCII letter used is encoded the
// same in both.
QByteArray encoded(const QStringList& lines, bool windows1252, const char* lineEnd)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += (windows1252 ? line.toLatin1() : line.toUtf8()) + lineEnd;
    return bytes;
}

TEST(RatingReader, ReadsFilesAsPeopleHaveThem)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QList<results::GridRow> rows = testdata::ratedGrid();
    // Index 2 of a grid row is the response, given a non-ASCII letter here.
    rows[5][2] = u"tré"_s;
    const QString windowsFolder = u"C:\\Users\\Renée\\PARL\\Zoë 17\\"_s;
    const QStringList lines =
        results::ratingFileLines({{u"Zoë Ångström"_s, u"05/06/2019"_s, u"Søren"_s, u"03/04/2026"_s},
                                  u"José"_s,
                                  u"03/07/2026"_s,
                                  percentLabel(kRatedGridPercent)},
                                 windowsFolder, rows);

    // Every pairing of encoding and line ending must read back the same content.
    for (const bool windows1252 : {true, false}) {
        for (const char* lineEnd : {"\r\n", "\n"}) {
            const QString path = folder.filePath(u"José.prl"_s);
            ASSERT_EQ(platform::saveBytes(path, encoded(lines, windows1252, lineEnd)),
                      platform::SaveError::None);
            const results::RatingReadResult read = results::readRatingFile(path);
            ASSERT_TRUE(read.content) << read.refusal.toStdString();
            EXPECT_EQ(read.content->child.childsName, u"Zoë Ångström"_s);
            EXPECT_EQ(read.content->child.examinersName, u"Søren"_s);
            EXPECT_EQ(read.content->ratersName, u"José"_s);
            EXPECT_EQ(read.content->folder, windowsFolder);
            EXPECT_EQ(read.content->percent, kRatedGridPercent);
            EXPECT_EQ(read.content->rows, rows);
        }
    }
}

// Index 3 is the evaluation, and each "C" row is worth 2 percent.
int percentOf(const QList<results::GridRow>& rows)
{
    return 2 * int(std::count_if(rows.begin(), rows.end(),
                                 [](const results::GridRow& row) { return row[3] == u"C"_s; }));
}

// Rows read are views into the file's text: a copy of them keeps that text after the read is gone.
TEST(RatingReader, RowsReadOutliveTheRead)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    RandomGrids random(20260307);
    const QList<results::GridRow> rows = random.grid(20);
    const QString path = folder.filePath(u"b.prl"_s);
    ASSERT_EQ(platform::saveTextLines(path, writtenLines(rows, percentOf(rows))),
              platform::SaveError::None);

    results::RatingRows kept;
    {
        // The optional lets reset() destroy the whole read result inside the scope while kept
        // still holds its rows.
        std::optional<results::RatingReadResult> read = results::readRatingFile(path);
        ASSERT_TRUE(read->content) << read->refusal.toStdString();
        kept = read->content->rows;
        read.reset();
    }
    // Another read takes the memory the first one freed, were its text freed with it.
    ASSERT_TRUE(results::readRatingFile(path).content);
    EXPECT_EQ(kept.gridRows(), rows);
}

// Each header value in turn differs from the earlier rating's, the rest read the same.
TEST(RatingReader, ReadsTheSameBesideAnEarlierRatingOfItsFolder)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QList<results::GridRow> rows = testdata::ratedGrid();
    const results::RatingHeader earlierHeader{kChild, u"Bob"_s, u"03/07/2026"_s,
                                              percentLabel(kRatedGridPercent)};
    const QString earlierPath = folder.filePath(u"a.prl"_s);
    ASSERT_EQ(platform::saveTextLines(
                  earlierPath, results::ratingFileLines(earlierHeader, u"/data/kid/"_s, rows)),
              platform::SaveError::None);
    const results::RatingReadResult earlier = results::readRatingFile(earlierPath);
    ASSERT_TRUE(earlier.content) << earlier.refusal.toStdString();

    // The first change leaves everything alone; each of the others alters one header value or the
    // folder.
    const QList<std::function<void(results::RatingHeader&, QString&)>> changes = {
        [](results::RatingHeader&, QString&) {},
        [](results::RatingHeader& h, QString&) { h.child.childsName = u"Ann Leigh"_s; },
        [](results::RatingHeader& h, QString&) { h.child.dateOfBirth = u"01/02/2018"_s; },
        [](results::RatingHeader& h, QString&) { h.child.examinersName = u"Eva"_s; },
        [](results::RatingHeader& h, QString&) { h.child.dateOfTest = u"03/05/2026"_s; },
        [](results::RatingHeader& h, QString&) { h.ratersName = u"Bo"_s; },
        [](results::RatingHeader& h, QString&) { h.dateOfScoring = u"03/08/2026"_s; },
        [](results::RatingHeader&, QString& f) { f = u"/data/kid2/"_s; },
    };
    const QString path = folder.filePath(u"b.prl"_s);
    for (qsizetype i = 0; i < changes.size(); ++i) {
        results::RatingHeader header = earlierHeader;
        QString folderLine = u"/data/kid/"_s;
        changes[i](header, folderLine);
        ASSERT_EQ(platform::saveTextLines(path, results::ratingFileLines(header, folderLine, rows)),
                  platform::SaveError::None);
        const results::RatingReadResult alone = results::readRatingFile(path);
        ASSERT_TRUE(alone.content) << alone.refusal.toStdString();
        // Passing the earlier content must not change the result: it must equal reading the same
        // file alone.
        EXPECT_EQ(results::readRatingFile(path, &*earlier.content).content, alone.content)
            << "change " << i;
    }
}

struct RefusalCase
{
    const char* what;
    std::function<void(QStringList&)> change;
    QString reason;
};

TEST(RatingReader, RefusesWhatIsNotARatingFileAndSaysWhere)
{
    const QList<RefusalCase> cases = {
        {"empty", [](QStringList& l) { l.clear(); },
         u"line 1: expected \"# Child's Name:\" and its value, but the file ends before it"_s},
        {"some other text", [](QStringList& l) { l = QStringList{u"hello"_s}; },
         u"line 1: expected \"# Child's Name:\" and its value"_s},
        {"label changed", [](QStringList& l) { l[4] = u"# Rater:    Bob"_s; },
         u"line 5: expected \"# Rater's Name:\" and its value"_s},
        {"percentage not a number", [](QStringList& l) { l[6] = u"* Intelligibility: 7x%"_s; },
         u"line 7: expected a percentage from 0% to 100%"_s},
        {"percentage above 100", [](QStringList& l) { l[6] = u"* Intelligibility: 102%"_s; },
         u"line 7: expected a percentage from 0% to 100%"_s},
        {"percentage disagrees", [](QStringList& l) { l[6] = u"* Intelligibility: 90%"_s; },
         u"line 7: expected 78%, twice the 39 rows marked \"C\", not 90%"_s},
        {"row evaluation changed", [](QStringList& l) { l[10].back() = u'I'; },
         u"line 7: expected 76%, twice the 38 rows marked \"C\", not 78%"_s},
        {"columns line missing", [](QStringList& l) { l.remove(8); },
         u"line 9: expected \"File               Word Rating    Evaluation\""_s},
        {"cut after the header", [](QStringList& l) { l = l.mid(0, 9); },
         u"line 10: expected a line of 44 \"-\", but the file ends before it"_s},
        {"truncated", [](QStringList& l) { l = l.mid(0, 40); },
         u"line 41: expected row 31 of 50, but the file ends before it"_s},
        {"unknown evaluation", [](QStringList& l) { l[12].back() = u'X'; },
         u"line 13: expected row 3 of 50: the response padded to 10 characters, then \"C\" or "
         u"\"I\", or blanks alone for a row not rated"_s},
        {"response column shifted",
         [](QStringList& l) { l[12] = u"3_03_dog.wav         03 log      I"_s; },
         u"line 13: expected row 3 of 50: the response padded to 10 characters, then \"C\" or "
         u"\"I\", or blanks alone for a row not rated"_s},
        {"word number not the name's",
         [](QStringList& l) { l[12] = u"3_03_dog.wav         04 log       I"_s; },
         u"line 13: expected row 3 of 50: a recording's file name (\".wav\") padded to 21 "
         u"characters, then its word number"_s},
        {"not a recording",
         [](QStringList& l) { l[12] = u"3_03_dog.mp3         03 log       I"_s; },
         u"line 13: expected row 3 of 50: a recording's file name (\".wav\") padded to 21 "
         u"characters, then its word number"_s},
        {"a 51st row", [](QStringList& l) { l.append(l[10]); },
         u"line 61: expected the end of the file after 50 rows"_s},
    };
    for (const RefusalCase& c : cases) {
        QStringList lines = writtenLines(testdata::ratedGrid(), kRatedGridPercent);
        c.change(lines);
        const results::RatingReadResult read = results::parseRatingLines(lines);
        EXPECT_FALSE(read.content) << c.what;
        EXPECT_EQ(read.refusal, c.reason) << c.what;
    }
}

TEST(RatingReader, BlankLinesAfterTheRowsAndHandPaddingAreKept)
{
    QStringList lines = writtenLines(testdata::ratedGrid(), kRatedGridPercent);
    // A single blank after the label and trailing blanks on the value still read as "Ann Lee".
    // Trailing lines that are empty or all blanks are accepted after the rows.
    lines[0] = u"# Child's Name: Ann Lee  "_s;
    lines.append({QString(), u"   "_s});
    const results::RatingReadResult read = results::parseRatingLines(lines);
    ASSERT_TRUE(read.content) << read.refusal.toStdString();
    EXPECT_EQ(read.content->child, kChild);
}

TEST(RatingReader, ReadsRegularFilesOfBoundedSizeOnly)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString big = folder.filePath(u"big.prl"_s);
    // One byte over kMaxRatingFileBytes is enough to refuse the file.
    ASSERT_EQ(platform::saveBytes(big, QByteArray(results::kMaxRatingFileBytes + 1, 'a')),
              platform::SaveError::None);
    ASSERT_TRUE(QDir(folder.path()).mkdir(u"dir.prl"_s));

    EXPECT_EQ(results::readRatingFile(big).refusal,
              u"larger than 256 KiB, far more than a rating file holds"_s);
    EXPECT_EQ(results::readRatingFile(folder.filePath(u"dir.prl"_s)).refusal,
              u"not a regular file"_s);
    // A missing path gets the same refusal as a directory.
    EXPECT_EQ(results::readRatingFile(folder.filePath(u"missing.prl"_s)).refusal,
              u"not a regular file"_s);
    // A FIFO without a writer is refused at once, never waited on.
    const QString fifo = folder.filePath(u"fifo.prl"_s);
    // The FIFO is created with mode 0600 and no writer ever opens it.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_EQ(results::readRatingFile(fifo).refusal, u"not a regular file"_s);
}

TEST(TargetWordOf, TakesTheTextBetweenTheSecondUnderscoreAndTheFirstDot)
{
    // "1_02_ice cream.x.wav" gives "ice cream", stopping at the first dot; "17_07.wav" has no
    // second underscore and gives an empty string.
    EXPECT_EQ(results::targetWordOf(u"17_07_ball.wav"_s), u"ball"_s);
    EXPECT_EQ(results::targetWordOf(u"1_02_ice cream.x.wav"_s), u"ice cream"_s);
    EXPECT_EQ(results::targetWordOf(u"17_07.wav"_s), QString());
}

} // namespace
