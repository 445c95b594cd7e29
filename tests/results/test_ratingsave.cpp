/*
 * Drives results::RatingSave against a real temporary folder and checks several things: the exact
 * bytes of the rating file, the order of hook calls and messages in one shared log, and the rater
 * count in status panel 4. It also covers what is kept or left untouched when the rater name is
 * blank, unsafe or too long, or when the folder or disk fails. Every hook and message appends to
 * the same log, so each expected list fixes the order of all side effects of a save. SetUp seeds
 * panel 4 with a count no save here produces, so an unchanged panel proves no recount happened.
 */
#include "ratedgrid.h"
#include "results/ratingsave.h"
#include "session/session.h"
#include "support/fakes.h"
#include "support/fulldisk.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class RatingSaveTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Pins the default locale so any locale-dependent formatting done during a save gives the
        // same text on every machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ASSERT_TRUE(root.isValid());
        // The trailing slash matters: expected paths are built as folder + name, e.g.
        // ".../kid/Ann.prl", and the file's Directory line carries folder as written here.
        folder = root.path() + u"/kid/"_s;
        ASSERT_TRUE(QDir().mkpath(folder));
        session.setWorkingFolder(folder);
        // "7 raters" cannot come from a recount of this folder, so finding it unchanged after a
        // save shows the save stopped before counting.
        status.panels[4] = u"7 raters"_s;
    }

    // The default intelligibility text has a leading space, while the file shows "78%", so the
    // save is expected to trim it.
    void save(const QString& ratersName, const QString& intelText = u" 78"_s)
    {
        // The first two hooks read child and grid when called, not when built, so a test that
        // edits grid between saves changes what the next save writes.
        const results::RatingRunHooks run{
            [this] { return child; },
            [this] { return grid; },
            [this] { log.append(u"unloadWaves"_s); },
            [this] { log.append(u"enableScore"_s); },
            [this] { log.append(u"hideRatingWindow"_s); },
        };
        // A new RatingSave is built for each call, so two saves share only the disk, the session
        // and the status line.
        results::RatingSave ratingSave(
            {messages, printer, session, clock}, run,
            [this] { log.append(u"hideResultsWindow"_s); }, nullptr);
        ratingSave.save(ratersName, intelText);
    }

    // A missing or unreadable file yields an empty array, which then fails any comparison with
    // real contents.
    QByteArray contents(const QString& path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QStringList filesIn(const QString& path) const
    {
        // Hidden entries are listed so the ".parl" folder shows up, and sorting by name makes the
        // order fixed, e.g. ".parl" before "Ann.prl".
        return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                    QDir::Name);
    }

    QTemporaryDir root;
    QString folder;
    QStringList log;
    fakes::LoggingMessages messages{log};
    fakes::RecordingPrinter printer;
    fakes::MemoryStatusLine status;
    session::Session session{status};
    // The clock's fixed date is the one that must appear as the Date of Scoring.
    fakes::FixedClock clock{QDate(2026, 3, 7)};
    // Stray spaces around the birth date and examiner, and non-ASCII letters in the name, let the
    // byte test check trimming and UTF-8 output.
    identification::IDRecord child{u"Zo\u00eb M\u00fcller"_s, u" 12/24/2019"_s,
                                   u"Dr. Eve Grant  "_s, u"03/02/2026"_s};
    QList<results::GridRow> grid = testdata::ratedGrid();
};

TEST_F(RatingSaveTest, WritesTheRatingFileByteForByte)
{
    // Spaces on both sides of the rater name must vanish from both the file name and the header.
    save(u"  Max Ray  "_s);

    // Expected layout: labels padded to one column, CRLF endings, UTF-8 letters, a Directory line
    // with the folder, a column header, a 44-dash rule, then the grid lines.
    const QByteArray expected = QByteArray("# Child's Name:    Zo\xc3\xab M\xc3\xbcller\r\n"
                                           "# Date of Birth:   12/24/2019\r\n"
                                           "# Examiner's Name: Dr. Eve Grant\r\n"
                                           "# Date of Test:    03/02/2026\r\n"
                                           "# Rater's Name:    Max Ray\r\n"
                                           "# Date of Scoring: 03/07/2026\r\n"
                                           "* Intelligibility: 78%\r\n"
                                           "Directory: ") +
                                folder.toUtf8() +
                                "\r\n"
                                "File               Word Rating    Evaluation\r\n"
                                "--------------------------------------------\r\n" +
                                testdata::kRatedGridLines;
    EXPECT_EQ(contents(folder + u"Max Ray.prl"_s), expected);
}

TEST_F(RatingSaveTest, SuccessReportsThePathOffersPrintingAndEndsTheRun)
{
    save(u"Ann"_s);

    const QString path = folder + u"Ann.prl"_s;
    // Waves are unloaded before the results window hides, and the rating window hides only after
    // the success message and the print question.
    const QStringList expected = {
        u"unloadWaves"_s,
        u"hideResultsWindow"_s,
        u"show: Intelligibility score has been saved to file: \r\n"_s + path,
        u"ask: Print rating?"_s,
        u"hideRatingWindow"_s,
    };
    EXPECT_EQ(log, expected);
    EXPECT_EQ(messages.shown.value(0).icon, platform::Messages::Icon::None);
    // One .prl file in the folder turns the seeded plural text into the singular "1 rater".
    EXPECT_EQ(status.panels[4], u"1 rater"_s);
    // With no true answer queued, the print question is declined and no print dialog opens.
    EXPECT_EQ(printer.dialogs, 0);
}

TEST_F(RatingSaveTest, PrintsTheSavedFileBeforeTheRatingWindowCloses)
{
    messages.answers = {true};
    save(u"Ann"_s);

    // Accepting the question prints the saved file: 61 lines with an eight-space indent on text
    // lines, one end of job, and the rating window still closes last.
    ASSERT_EQ(printer.lines.size(), 61);
    EXPECT_EQ(printer.lines.first(), u" "_s);
    EXPECT_EQ(printer.lines.at(7), u"        * Intelligibility: 78%"_s);
    EXPECT_EQ(printer.lines.at(33), u"        23_23_apple.wav      23           "_s);
    EXPECT_EQ(printer.ended, 1);
    EXPECT_EQ(log.last(), u"hideRatingWindow"_s);
}

class BlankRaterName : public RatingSaveTest, public testing::WithParamInterface<const char16_t*>
{
};

// Empty, space-only and space-and-tab names are refused with an exclamation message before any
// hook runs: no waves unloaded, no file, no recount.
TEST_P(BlankRaterName, IsRefusedWithoutTouchingAnything)
{
    save(QString::fromUtf16(GetParam()));

    EXPECT_EQ(log, QStringList{u"show: No Rater."_s});
    EXPECT_EQ(messages.shown.value(0).icon, platform::Messages::Icon::Exclamation);
    EXPECT_EQ(filesIn(folder), QStringList());
    EXPECT_EQ(status.panels[4], u"7 raters"_s);
}

INSTANTIATE_TEST_SUITE_P(Names, BlankRaterName, testing::Values(u"", u"  ", u" \t "));

class UnsafeRaterName : public RatingSaveTest, public testing::WithParamInterface<const char16_t*>
{
};

// Every unsafe name fails with the same message as an uncreatable file, naming the trimmed name's
// path, and still re-enables scoring and hides the results window.
TEST_P(UnsafeRaterName, FailsLikeAFileThatCannotBeCreated)
{
    const QString name = QString::fromUtf16(GetParam());
    save(name);

    const QStringList expected = {
        u"unloadWaves"_s,
        u"show: Can't open rating file: \r\n"_s + folder + name.trimmed() + u".prl"_s,
        u"enableScore"_s,
        u"hideResultsWindow"_s,
    };
    EXPECT_EQ(log, expected);
    // The parent folder is checked too, so a name like "../x" must not create anything outside the
    // working folder.
    EXPECT_EQ(filesIn(root.path()), QStringList{u"kid"_s});
    EXPECT_EQ(filesIn(folder), QStringList());
    EXPECT_EQ(status.panels[4], u"7 raters"_s);
}

// Covered: path separators, a colon, wildcard, quote, angle and pipe characters, control
// characters, dot-only names and names that start with a dot once trimmed.
INSTANTIATE_TEST_SUITE_P(Names, UnsafeRaterName,
                         testing::Values(u"../x", u"a/b", u"/abs", u"con:", u"a\\b", u"a*b",
                                         u"why?", u"say \"hi\"", u"<b>", u"x|y", u"tab\there",
                                         u"bell\u0007", u".", u"..", u" .. ", u".Ann", u" .Ann "));

// " Ann " trims to Ann, so the second save replaces Ann.prl and moves the first file, byte for
// byte, into .parl/replaced.
TEST_F(RatingSaveTest, SavingAgainUnderOneNameReplacesTheFileAndKeepsTheEarlierOne)
{
    save(u"Ann"_s);
    const QByteArray earlier = contents(folder + u"Ann.prl"_s);
    grid[0][2] = u"wall"_s;
    grid[0][3] = u"I"_s;
    save(u" Ann "_s, u" 76"_s);

    // The .parl folder is not counted as a rater, so the count stays at one.
    EXPECT_EQ(filesIn(folder), (QStringList{u".parl"_s, u"Ann.prl"_s}));
    EXPECT_EQ(status.panels[4], u"1 rater"_s);
    const QByteArray saved = contents(folder + u"Ann.prl"_s);
    EXPECT_TRUE(saved.contains("* Intelligibility: 76%\r\n"));
    EXPECT_TRUE(saved.contains("\r\n1_01_ball.wav        01 wall      I\r\n"));

    const QString history = folder + u".parl/replaced/"_s;
    const QStringList kept = filesIn(history);
    ASSERT_EQ(kept.size(), 1);
    // The kept name is the rater name, a space and a date-time whose time parts are joined by
    // dashes, then the .prl extension.
    EXPECT_TRUE(QRegularExpression(u"^Ann \\d{4}-\\d\\d-\\d\\dT\\d\\d-\\d\\d-\\d\\d\\.prl$"_s)
                    .match(kept.first())
                    .hasMatch())
        << kept.first().toStdString();
    EXPECT_EQ(contents(history + kept.first()), earlier);
}

TEST_F(RatingSaveTest, AnEarlierFileThatCannotBeKeptIsNotReplaced)
{
    save(u"Ann"_s);
    const QByteArray earlier = contents(folder + u"Ann.prl"_s);
    // A plain file named .parl stops the history folder from being made, so the earlier file
    // cannot be kept and must not be replaced.
    QFile blocker(folder + u".parl"_s);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    // Clearing the log leaves only the second save's entries to compare.
    log.clear();
    grid[0][2] = u"wall"_s;
    save(u"Ann"_s);

    const QStringList expected = {
        u"unloadWaves"_s,
        u"show: Can't open rating file: \r\n"_s + folder + u"Ann.prl"_s,
        u"enableScore"_s,
        u"hideResultsWindow"_s,
    };
    EXPECT_EQ(log, expected);
    EXPECT_EQ(contents(folder + u"Ann.prl"_s), earlier);
    EXPECT_EQ(filesIn(folder), (QStringList{u".parl"_s, u"Ann.prl"_s}));
}

// The rating file's name must leave room for what a save adds to it (its temporary name, the
// time under which a replaced file is kept) within 255 bytes of UTF-8: 225 bytes of name.
TEST_F(RatingSaveTest, ANameWithoutRoomForItsFilesIsRefusedBeforeAnythingIsWritten)
{
    const QString e = u"\u00e9"_s;
    const QString smile = u"\U0001F600"_s;
    // The limit counts UTF-8 bytes, not characters: 112 two-byte letters make 224 bytes and pass,
    // 113 make 226 and fail; 56 four-byte emoji make 224, 57 make 228; "a" plus 112 two-byte
    // letters is exactly 225.
    const struct
    {
        QString name;
        bool accepted;
    } cases[] = {
        {QString(225, u'a'), true},  {QString(226, u'a'), false}, {QString(251, u'a'), false},
        {QString(300, u'a'), false}, {e.repeated(112), true},     {e.repeated(113), false},
        {smile.repeated(56), true},  {smile.repeated(57), false}, {u'a' + e.repeated(112), true},
    };
    for (const auto& c : cases) {
        const QString path = folder + c.name + u".prl"_s;
        log.clear();
        // Saving twice makes accepted names also go through keeping the replaced file under its
        // longer timestamped name; refused names already fail at the first save, hence log.at(1).
        save(c.name);
        save(c.name);

        const QString what = QString::number(c.name.toUtf8().size()) + u" bytes"_s;
        if (c.accepted) {
            EXPECT_EQ(log.at(2),
                      u"show: Intelligibility score has been saved to file: \r\n"_s + path)
                << what.toStdString();
            EXPECT_EQ(log.last(), u"hideRatingWindow"_s) << what.toStdString();
            EXPECT_EQ(filesIn(folder + u".parl/replaced"_s).size(), 1) << what.toStdString();
        } else {
            EXPECT_EQ(log.at(1), u"show: Can't open rating file: \r\n"_s + path)
                << what.toStdString();
        }
        EXPECT_EQ(QFile::exists(path), c.accepted) << what.toStdString();
        // Removing the file and the history folder lets each case start from an empty folder.
        QFile::remove(path);
        QDir(folder + u".parl"_s).removeRecursively();
    }
}

TEST_F(RatingSaveTest, CountsEveryRatingFileOfTheFolder)
{
    save(u"Ann"_s);
    EXPECT_EQ(status.panels[4], u"1 rater"_s);
    save(u"Bob"_s);
    EXPECT_EQ(status.panels[4], u"2 raters"_s);

    for (const QString& name : {u"older.PRL"_s, u"notes.txt"_s}) {
        QFile other(folder + name);
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    }
    save(u"Cy"_s);
    // Ann, Bob, Cy and older.PRL make four: the extension match ignores case, and notes.txt is not
    // counted.
    EXPECT_EQ(status.panels[4], u"4 raters"_s);
}

TEST_F(RatingSaveTest, AFolderThatCannotTakeTheFileGivesTheOpenMessage)
{
    folder = root.path() + u"/gone/"_s;
    // The folder is never created and is given with spaces around it; the message shows the
    // trimmed path, and nothing named gone appears under root.
    session.setWorkingFolder(u"  "_s + folder + u" "_s);
    save(u"Ann"_s);

    const QStringList expected = {
        u"unloadWaves"_s,
        u"show: Can't open rating file: \r\n"_s + folder + u"Ann.prl"_s,
        u"enableScore"_s,
        u"hideResultsWindow"_s,
    };
    EXPECT_EQ(log, expected);
    EXPECT_EQ(status.panels[4], u"7 raters"_s);
    EXPECT_EQ(filesIn(root.path()), QStringList{u"kid"_s});
}

TEST_F(RatingSaveTest, AFailedWriteKeepsTheEarlierFile)
{
    save(u"Ann"_s);
    const QString path = folder + u"Ann.prl"_s;
    const QByteArray earlier = contents(path);
    // The earlier file must exceed the 512-byte limit so that the new write is cut short before it
    // completes.
    ASSERT_GT(earlier.size(), 512);

    grid[0][2] = u"wall"_s;
    // The disk is "full" after a few hundred bytes, in a child process only.
    const QStringList childLog = fulldisk::inChildWithFileSizeLimit(512, [this] {
        log.clear();
        save(u"Ann"_s);
        return log;
    });

    const QStringList expected = {
        u"unloadWaves"_s,
        u"show: Can't write to rating file: \r\n"_s + path,
        u"enableScore"_s,
        u"hideResultsWindow"_s,
    };
    EXPECT_EQ(childLog, expected);
    EXPECT_EQ(contents(path), earlier);
    // No temporary file or .parl folder remains, and the earlier contents are intact.
    EXPECT_EQ(filesIn(folder), QStringList{u"Ann.prl"_s});
}

} // namespace
