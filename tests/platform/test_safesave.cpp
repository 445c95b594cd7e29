/*
 * Tests that platform::saveBytes replaces a file in one step and keeps what it replaces. Each test
 * gets a fresh temporary folder; at() builds paths in it, and history() points kept copies at
 * .parl/replaced. Failures are provoked by running a save in a child process through
 * failingdisk::inChildFailing with named steps made to fail, and the child's SaveError comes back
 * as text. After each run the tests check the bytes of out.txt, the leftover .tmp names and the
 * kept copies. main sets up the failing-disk shim from argv before Qt and gtest start.
 */
#include "platform/files.h"
#include "support/failingdisk.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using platform::SaveError;

namespace {

// Longer than kNew and ending in CRLF, so a truncated, partly overwritten or newline-translated
// file differs from it byte for byte.
const QByteArray kOld = "old content, which must survive\r\n";
const QByteArray kNew = "new\r\n";

// A file that cannot be opened reads as "(missing)", so a failed comparison prints that word
// instead of matching an empty expected value.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// The ASSERTs here end only this helper on failure; the calling test goes on and fails at its own
// checks.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Hidden entries are included so the dot-named temporaries and .parl are seen, and sorting by name
// lets results be compared with literal lists; a folder that does not exist yields an empty list.
QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

class SafeSaveTest : public testing::Test
{
protected:
    // Every path below lives in dir, so a failed temporary folder would make every check
    // meaningless.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString at(const QString& name) const { return folder + name; }

    // Kept copies are named from stem plus ".txt" under .parl/replaced, e.g. stem "a b" gives "a
    // b.txt" and then "a b (2).txt".
    platform::ReplacedCopy history(const QString& stem = u"out"_s) const
    {
        return {folder + u".parl/replaced"_s, stem, u".txt"_s};
    }

    // The result of saving kNew over out.txt in a child where steps fail under the folder.
    QString saveFailing(const QString& steps, bool keep)
    {
        // The child returns the SaveError as a one-element list; value(0) gives an empty string
        // for an empty report, and a child that dies reports "child failed", as a later test
        // expects.
        const QStringList report = failingdisk::inChildFailing(folder, steps, [&] {
            const SaveError error = platform::saveBytes(
                at(u"out.txt"_s), kNew, keep ? std::optional(history()) : std::nullopt);
            return QStringList{QString::number(int(error))};
        });
        return report.value(0);
    }

    QTemporaryDir dir;
    QString folder = dir.path() + u'/';
};

struct StepCase
{
    const char* steps;
    SaveError expected;
};

// Each step fails in turn, on a file system that can swap two names in a rename and on one that
// cannot; with and without a copy of the replaced file to keep.
TEST_F(SafeSaveTest, AFailingStepKeepsTheOldFileByteForByteAndLeavesNoTemporaryFile)
{
    // Only a failing create maps to SaveError::Create; every step after it maps to
    // SaveError::Write.
    const StepCase cases[] = {
        {"create", SaveError::Create},   {"write", SaveError::Write},
        {"fdatasync", SaveError::Write}, {"close", SaveError::Write},
        {"rename", SaveError::Write},    {"dirsync", SaveError::Write},
    };
    // The prefix is joined to the step with a comma: "" is a file system that can swap names in a
    // rename, "noswap," one that cannot.
    for (const char* fileSystem : {"", "noswap,"}) {
        for (const bool keep : {false, true}) {
            for (const StepCase& c : cases) {
                const QString steps =
                    QString::fromLatin1(fileSystem) + QString::fromLatin1(c.steps);
                const QString what = steps + (keep ? u" keeping"_s : u""_s);
                // Every case starts from kOld again, so a case that wrongly replaced the file
                // cannot hide the next one's outcome.
                writeFile(at(u"out.txt"_s), kOld);

                EXPECT_EQ(saveFailing(steps, keep), QString::number(int(c.expected)))
                    << qPrintable(what);
                EXPECT_EQ(contents(at(u"out.txt"_s)), kOld) << qPrintable(what);
                EXPECT_EQ(entriesOf(folder).filter(u".tmp"_s), QStringList()) << qPrintable(what);
                // A save that failed replaces nothing, so nothing may have been kept either.
                EXPECT_EQ(entriesOf(folder + u".parl/replaced"_s), QStringList())
                    << qPrintable(what);
            }
        }
    }
}

TEST_F(SafeSaveTest, AFailingStepLeavesNoFileWhereThereWasNone)
{
    // With no out.txt before, the filter on "out" also catches the dot-named temporaries, so
    // neither a half-written file nor its temporary may remain.
    for (const char* steps : {"write", "close", "dirsync", "noswap,dirsync"}) {
        EXPECT_NE(saveFailing(QString::fromLatin1(steps), true), u"0"_s) << steps;
        EXPECT_EQ(entriesOf(folder).filter(u"out"_s), QStringList()) << steps;
    }
}

// A replaced file that cannot be kept is not replaced.
TEST_F(SafeSaveTest, AReplacedFileThatCannotBeKeptIsNotReplaced)
{
    writeFile(at(u"out.txt"_s), kOld);
    // With a swap-capable file system a failing link ends the save as Create, without one as
    // Write; in both cases the old bytes stay.
    EXPECT_EQ(saveFailing(u"link"_s, true), QString::number(int(SaveError::Create)));
    EXPECT_EQ(saveFailing(u"noswap,link"_s, true), QString::number(int(SaveError::Write)));
    EXPECT_EQ(contents(at(u"out.txt"_s)), kOld);

    // A plain file named .parl takes the place of the history folder, so the replaced file cannot
    // be kept and the save must give up before touching out.txt.
    ASSERT_TRUE(QDir(at(u".parl"_s)).removeRecursively());
    writeFile(at(u".parl"_s), "a file where the history folder belongs");
    EXPECT_EQ(platform::saveBytes(at(u"out.txt"_s), kNew, history()), SaveError::Create);
    EXPECT_EQ(contents(at(u"out.txt"_s)), kOld);
    // Nothing beyond the blocking file and the untouched out.txt: no temporary and no partial
    // history.
    EXPECT_EQ(entriesOf(folder), (QStringList{u".parl"_s, u"out.txt"_s}));
}

// Without a copy to keep, links are not needed.
TEST_F(SafeSaveTest, WithoutACopyToKeepAFileSystemWithoutLinksSaves)
{
    writeFile(at(u"out.txt"_s), kOld);
    for (const char* steps : {"link", "noswap,link"}) {
        // Links fail in both kinds of file system, yet with no copy to keep the save succeeds and
        // no .parl folder appears.
        EXPECT_EQ(saveFailing(QString::fromLatin1(steps), false), u"0"_s) << steps;
        EXPECT_EQ(contents(at(u"out.txt"_s)), kNew) << steps;
        EXPECT_EQ(entriesOf(folder), QStringList{u"out.txt"_s}) << steps;
        // Restores kOld so the next pass replaces real old content again.
        writeFile(at(u"out.txt"_s), kOld);
    }
}

TEST_F(SafeSaveTest, WritesCutShortOrInterruptedAreCarriedOn)
{
    const QByteArray bytes = "0123456789abcdefghij\r\n";
    // Under the "slowwrite" step the save must still return 0 and leave all 22 bytes, in order.
    const QStringList report = failingdisk::inChildFailing(folder, u"slowwrite"_s, [&] {
        return QStringList{QString::number(int(platform::saveBytes(at(u"out.txt"_s), bytes)))};
    });
    EXPECT_EQ(report, QStringList{u"0"_s});
    EXPECT_EQ(contents(at(u"out.txt"_s)), bytes);
}

TEST_F(SafeSaveTest, KeepsEveryReplacedFileUnderAFreeName)
{
    // No comma here: the file system kind is given alone, with no failing step after it.
    for (const char* fileSystem : {"", "noswap"}) {
        const QStringList report =
            failingdisk::inChildFailing(folder, QString::fromLatin1(fileSystem), [&] {
                QStringList results;
                for (const char* content : {"first", "second", "third"})
                    results << QString::number(
                        int(platform::saveBytes(at(u"out.txt"_s), content, history(u"a b"_s))));
                return results;
            });
        EXPECT_EQ(report, (QStringList{u"0"_s, u"0"_s, u"0"_s})) << fileSystem;
        EXPECT_EQ(contents(at(u"out.txt"_s)), "third") << fileSystem;
        const QString kept = folder + u".parl/replaced/"_s;
        EXPECT_EQ(entriesOf(kept), (QStringList{u"a b (2).txt"_s, u"a b.txt"_s})) << fileSystem;
        EXPECT_EQ(contents(kept + u"a b.txt"_s), "first") << fileSystem;
        EXPECT_EQ(contents(kept + u"a b (2).txt"_s), "second") << fileSystem;
        EXPECT_EQ(entriesOf(folder), (QStringList{u".parl"_s, u"out.txt"_s})) << fileSystem;
        // Clears the history and the file so the second file system kind starts from an empty
        // folder.
        QDir(kept).removeRecursively();
        QFile::remove(at(u"out.txt"_s));
    }
}

// Two programs saving the same file at the same moment: every content either is the file or is
// kept, on both kinds of file system.
TEST_F(SafeSaveTest, SavesAtTheSameMomentLoseNothing)
{
    // Thirty saves from each of two processes, run together, for every file system kind.
    constexpr int kSaves = 30;
    for (const char* fileSystem : {"", "noswap"}) {
        writeFile(at(u"out.txt"_s), "original");
        // Each process saves from its own failingdisk child and reports the contents whose save
        // failed; a report holding one empty string is taken as no failures.
        const auto saveMany = [&](char who) {
            return failingdisk::inChildFailing(folder, QString::fromLatin1(fileSystem), [&] {
                QStringList failures;
                for (int i = 0; i < kSaves; ++i) {
                    const QByteArray content = who + QByteArray::number(i);
                    if (platform::saveBytes(at(u"out.txt"_s), content, history()) !=
                        SaveError::None)
                        failures << QString::fromLatin1(content);
                }
                return failures;
            });
        };
        // The forked process runs B's saves alongside the parent's A saves; _exit skips static
        // destructors and exit handlers inherited from the parent, and the exit status carries B's
        // result back.
        const pid_t other = fork();
        if (other == 0)
            _exit(saveMany('B') == QStringList{QString()} ? 0 : 1);
        EXPECT_EQ(saveMany('A'), QStringList{QString()}) << fileSystem;
        int status = 0;
        waitpid(other, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << fileSystem;

        // The current file plus every kept copy must hold exactly the 61 contents written:
        // "original", A0 to A29 and B0 to B29.
        QSet<QByteArray> found{contents(at(u"out.txt"_s))};
        const QString kept = folder + u".parl/replaced/"_s;
        for (const QString& name : entriesOf(kept))
            found.insert(contents(kept + name));
        QSet<QByteArray> expected{"original"};
        for (int i = 0; i < kSaves; ++i)
            expected << "A" + QByteArray::number(i) << "B" + QByteArray::number(i);
        EXPECT_EQ(found, expected) << fileSystem;
        // No temporary may be left by either process.
        EXPECT_EQ(entriesOf(folder), (QStringList{u".parl"_s, u"out.txt"_s})) << fileSystem;
        QDir(kept).removeRecursively();
    }
}

// An interrupted save's temporary file is removed by the next save in the folder; a save still
// under way (its file locked), and every other name, are left alone.
TEST_F(SafeSaveTest, RemovesOnlyLeftOverTemporaryFilesOfItsOwn)
{
    // Names of the form dot, file name, ".parl-", six letters or digits, ".tmp" are left-overs,
    // including one for another file in the folder; each of the others differs in one part (no
    // leading dot, five or seven characters, a '-', a trailing '~', no file name, or an unrelated
    // .tmp) and must stay.
    const QStringList leftOver = {u".out.txt.parl-AbC123.tmp"_s, u".other.prl.parl-zzzzzz.tmp"_s};
    const QStringList others = {u"out.txt.parl-AbC123.tmp"_s,
                                u".out.txt.parl-AbC12.tmp"_s,
                                u".out.txt.parl-AbC1234.tmp"_s,
                                u".out.txt.parl-AbC12-.tmp"_s,
                                u".out.txt.parl-AbC123.tmp~"_s,
                                u".parl-AbC123.tmp"_s,
                                u"notes.tmp"_s};
    for (const QString& name : leftOver + others)
        writeFile(at(name), "x");
    const QString inUse = u".in use.parl-Locked.tmp"_s;
    writeFile(at(inUse), "x");
    // A separate descriptor holds an exclusive flock on this temporary, so the save must treat it
    // as a save still under way.
    const int lockFd = ::open(QFile::encodeName(at(inUse)).constData(), O_RDONLY);
    ASSERT_GE(lockFd, 0);
    ASSERT_EQ(flock(lockFd, LOCK_EX), 0);

    ASSERT_EQ(platform::saveBytes(at(u"out.txt"_s), kNew), SaveError::None);
    // The lock is released only after the save has returned.
    close(lockFd);

    // Only the two left-over names are gone; the look-alikes, the locked file and the new out.txt
    // remain.
    QStringList expected = others;
    expected << inUse << u"out.txt"_s;
    expected.sort();
    EXPECT_EQ(entriesOf(folder), expected);
}

TEST_F(SafeSaveTest, ASaveKilledBeforeItsRenameIsCleanedUpByTheNext)
{
    writeFile(at(u"out.txt"_s), kOld);
    // The child dies before its rename, leaving kOld in place and one temporary already holding
    // kNew.
    EXPECT_EQ(saveFailing(u"killedatrename"_s, true), u"child failed"_s);
    EXPECT_EQ(contents(at(u"out.txt"_s)), kOld);
    const QStringList leftOver = entriesOf(folder).filter(u".tmp"_s);
    ASSERT_EQ(leftOver.size(), 1);
    EXPECT_EQ(contents(at(leftOver.first())), kNew);

    // A save of another file in the same folder is enough to remove that left-over temporary.
    ASSERT_EQ(platform::saveBytes(at(u"other.txt"_s), kNew), SaveError::None);
    EXPECT_EQ(entriesOf(folder), (QStringList{u"other.txt"_s, u"out.txt"_s}));
}

TEST_F(SafeSaveTest, ANewFileGetsTheUsualPermissionsAReplacedOneKeepsItsOwn)
{
    // With umask 027 a new file gets 0666 & ~027 = 0640; the umask is restored at once so later
    // tests are unaffected.
    const mode_t previous = umask(027);
    ASSERT_EQ(platform::saveBytes(at(u"new.txt"_s), kNew), SaveError::None);
    umask(previous);
    struct stat info
    {
    };
    ASSERT_EQ(stat(QFile::encodeName(at(u"new.txt"_s)).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);

    // 0604 is a mode the umask would never give, so keeping it proves the replacement copied the
    // old file's mode.
    ASSERT_EQ(chmod(QFile::encodeName(at(u"new.txt"_s)).constData(), 0604), 0);
    ASSERT_EQ(platform::saveBytes(at(u"new.txt"_s), kOld, history()), SaveError::None);
    ASSERT_EQ(stat(QFile::encodeName(at(u"new.txt"_s)).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0604u);
    EXPECT_EQ(contents(at(u"new.txt"_s)), kOld);
}

// The temporary name is what a save adds to the file name; with it the name must still fit.
TEST_F(SafeSaveTest, AFileNameWithoutRoomForTheTemporaryNameCannotBeCreated)
{
    // fits has exactly longest bytes (longest - 4 'x' plus ".txt", all ASCII), the most a name may
    // have and still take the temporary additions; one more byte, the leading 'y', must be refused
    // as Create without creating anything.
    const qsizetype longest = platform::kMaxFileNameBytes - platform::kTemporaryNameExtraBytes;
    const QString fits = QString(longest - 4, u'x') + u".txt"_s;
    EXPECT_EQ(platform::saveBytes(at(fits), kNew), SaveError::None);
    EXPECT_EQ(contents(at(fits)), kNew);
    EXPECT_EQ(platform::saveBytes(at(u'y' + fits), kNew), SaveError::Create);
    EXPECT_EQ(entriesOf(folder), QStringList{fits});
}

} // namespace

int main(int argc, char** argv)
{
    failingdisk::preloadShim(argv);
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
