/*
 * Tests that rating::Waves loads each named recording from a folder into a row numbered from 1,
 * matching the grid rows. They also check that it stops at the first file it cannot open, read or
 * hold. SetUp writes kRows recordings into a temporary directory and lists their names. load()
 * then passes the folder, the names and a fake that records messages to LoadWaves. The checks
 * compare entries() and image(k) row by row with recordingName and recordingBytes. When the tests
 * run as root, load() changes the effective user around the call so that file permissions apply.
 */
#include "rating/ratingfixture.h"
#include "rating/waves.h"
#include "support/fakes.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// A failed huge allocation must come back as a failure under AddressSanitizer as well.
extern "C" const char* __asan_default_options()
{
    return "allocator_may_return_null=1";
}

namespace {

// Five recordings fill rows 1 to 5; entries() holds kRows + 1 rows, and row 0 holds no image.
constexpr int kRows = 5;
// Read bits for owner, group and others, so a user who is neither owner nor in the group can still
// read the files.
constexpr QFileDevice::Permissions kReadable =
    QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;

class WavesTest : public ::testing::Test
{
protected:
    // The directory also gets search (execute) permission for everyone, or a non-root user could
    // not reach the files inside it; only the owner may write. A failed ASSERT here ends SetUp and
    // fails the test before any load.
    void SetUp() override
    {
        // Readable by the unprivileged user that loads as when the tests run as root.
        ASSERT_TRUE(QFile::setPermissions(dir.path(), kReadable | QFile::WriteOwner |
                                                          QFile::ExeOwner | QFile::ExeGroup |
                                                          QFile::ExeOther));
        for (int k = 1; k <= kRows; ++k)
            names.append(recordingName(k));
        ASSERT_TRUE(writeRecordings(folder, kRows));
    }

    // folder ends in '/', so plain concatenation gives the full path of row k's file.
    QString path(int k) const { return folder + recordingName(k); }

    // File permissions do not stop root, so a root run loads as an unprivileged user.
    void load()
    {
        // seteuid switches only the effective uid to a non-zero one while the real uid stays 0,
        // which is why seteuid(0) can switch back afterwards and later tests run as root again.
        const bool dropPrivileges = geteuid() == 0;
        if (dropPrivileges) {
            ASSERT_EQ(seteuid(65534), 0);
        }
        waves.LoadWaves(folder, names, messages);
        if (dropPrivileges) {
            ASSERT_EQ(seteuid(0), 0);
        }
    }

    // Checks rows 1 to lastLoaded for name, byte count and exact bytes; SCOPED_TRACE adds the row
    // number to any failure.
    void expectLoadedUpTo(int lastLoaded)
    {
        for (int k = 1; k <= lastLoaded; ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(waves.entries()[k].FileName, recordingName(k));
            EXPECT_EQ(waves.entries()[k].Size, recordingBytes(k).size());
            EXPECT_EQ(waves.image(k), recordingBytes(k));
        }
    }

    // Checks rows firstEmpty to kRows for no name and no image.
    void expectEmptyFrom(int firstEmpty)
    {
        for (int k = firstEmpty; k <= kRows; ++k) {
            SCOPED_TRACE(k);
            EXPECT_TRUE(waves.entries()[k].FileName.isEmpty());
            EXPECT_TRUE(waves.image(k).isEmpty());
        }
    }

    QTemporaryDir dir;
    // Members initialise in declaration order, so dir already exists when folder reads its path.
    QString folder = dir.path() + u'/';
    QStringList names;
    rating::Waves waves;
    fakes::RecordingMessages messages;
};

// Row 0 and the out-of-range indices kRows + 1 and -1 must all give an empty image rather than
// fail.
TEST_F(WavesTest, HoldsEveryFileWholeByGridRow)
{
    load();
    EXPECT_TRUE(messages.shown.isEmpty());
    ASSERT_EQ(waves.entries().size(), kRows + 1);
    EXPECT_TRUE(waves.image(0).isEmpty());
    expectLoadedUpTo(kRows);
    EXPECT_TRUE(waves.image(kRows + 1).isEmpty());
    EXPECT_TRUE(waves.image(-1).isEmpty());
}

TEST_F(WavesTest, TrimsTheNamesFromTheGrid)
{
    // Row 1's name gets two leading blanks and one trailing blank, yet the load must find the file
    // and store the bare name.
    names[0] = u"  "_s + names[0] + u" "_s;
    load();
    EXPECT_TRUE(messages.shown.isEmpty());
    expectLoadedUpTo(kRows);
}

// spoil damages the file at the given path and returns whether it succeeded; message builds the
// exact text expected for that path.
struct FailureCase
{
    const char* label;
    std::function<bool(const QString& path)> spoil;
    QString (*message)(const QString& path);
    // What the failing row holds afterwards.
    QByteArray (*heldImage)(const QString& path);
};

// In the unreadable case the row keeps an all-zero image as long as the file; for example, a file
// of N bytes leaves N zero bytes.
const FailureCase kFailureCases[] = {
    {"deleted before loading", [](const QString& p) { return QFile::remove(p); },
     [](const QString& p) { return u"Can't open WAV file: \r\n"_s + p; },
     [](const QString&) { return QByteArray(); }},
    {"empty file", [](const QString& p) { return writeFile(p, {}); },
     [](const QString& p) { return u"Error reading WAV file\r\n"_s + p; },
     [](const QString&) { return QByteArray(); }},
    {"unreadable", [](const QString& p) { return QFile::setPermissions(p, {}); },
     [](const QString& p) { return u"Can't open WAV file:\r\n"_s + p; },
     [](const QString& p) { return QByteArray(QFileInfo(p).size(), '\0'); }},
};

TEST_F(WavesTest, StopsAtTheFirstFileThatCannotBeRead)
{
    // With row 3 failing, rows 1 and 2 must be loaded and rows 4 and 5 empty.
    constexpr int failing = 3;
    for (const FailureCase& c : kFailureCases) {
        SCOPED_TRACE(c.label);
        // Each case rewrites every recording, because the previous case spoiled row 3.
        ASSERT_TRUE(writeRecordings(folder, kRows));
        // Resets row 3's mode so each case starts from a readable, owner-writable file.
        ASSERT_TRUE(QFile::setPermissions(path(failing), kReadable | QFile::WriteOwner));
        ASSERT_TRUE(c.spoil(path(failing)));
        // Clears the messages so each case checks only its own message.
        messages.shown.clear();

        load();
        EXPECT_EQ(messages.shown, QList<fakes::Message>({{c.message(path(failing)),
                                                          platform::Messages::Icon::Critical}}));
        expectLoadedUpTo(failing - 1);
        EXPECT_EQ(waves.entries()[failing].FileName, recordingName(failing));
        EXPECT_EQ(waves.image(failing), c.heldImage(path(failing)));
        expectEmptyFrom(failing + 1);
    }
}

// Files are read several at a time, yet only the first failure in row order is reported, and
// rows after it hold nothing even when a read already under way had got them.
TEST_F(WavesTest, ReportsTheFirstFailureInRowOrderOnly)
{
    // Row 2 becomes empty (a read error) and row 4 is removed (an open error); only row 2's error
    // may be reported.
    ASSERT_TRUE(writeFile(path(2), {}));
    ASSERT_TRUE(QFile::remove(path(4)));
    load();
    EXPECT_EQ(messages.shown, QList<fakes::Message>({{u"Error reading WAV file\r\n"_s + path(2),
                                                      platform::Messages::Icon::Critical}}));
    expectLoadedUpTo(1);
    EXPECT_EQ(waves.entries()[2].FileName, recordingName(2));
    expectEmptyFrom(3);
}

// Mode 1 in this Linux setting means every allocation is promised. Without /proc the open fails
// and the function returns false, so the test below is skipped.
bool overcommitIsRefused()
{
    QFile policy(u"/proc/sys/vm/overcommit_memory"_s);
    return policy.open(QIODevice::ReadOnly) && policy.readAll().trimmed() != "1";
}

TEST_F(WavesTest, AnImageTooBigToHoldStopsTheLoad)
{
    if (!overcommitIsRefused())
        GTEST_SKIP() << "this machine promises any amount of memory";
    QFile huge(path(2));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // qint64(4) << 40 is 4 TiB. Resizing makes the file sparse, so it uses no disk space, but
    // holding it would need 4 TiB of memory.
    ASSERT_TRUE(huge.resize(qint64(4) << 40)) << "a sparse file of 4 TiB";
    huge.close();

    load();
    EXPECT_EQ(messages.shown, QList<fakes::Message>({{u"Can't allocate memory"_s,
                                                      platform::Messages::Icon::Critical}}));
    expectLoadedUpTo(1);
    EXPECT_TRUE(waves.image(2).isEmpty());
    expectEmptyFrom(3);
}

// After unloading, the row count stays kRows + 1, and every row, row 0 included, has no name, a
// size of 0 and no data.
TEST_F(WavesTest, UnloadingReleasesEveryImageAndKeepsTheRows)
{
    load();
    waves.UnloadWaves();
    ASSERT_EQ(waves.entries().size(), kRows + 1);
    for (const rating::WaveEntry& entry : waves.entries()) {
        EXPECT_TRUE(entry.FileName.isEmpty());
        EXPECT_EQ(entry.Size, 0);
        EXPECT_TRUE(entry.Data.isEmpty());
    }
}

TEST_F(WavesTest, ANewLoadReplacesThePreviousRecordings)
{
    load();
    // Keeping two names must shrink entries() to 3 rows: row 0 plus two recordings.
    names = names.mid(0, 2);
    load();
    ASSERT_EQ(waves.entries().size(), 3);
    expectLoadedUpTo(2);
}

} // namespace
