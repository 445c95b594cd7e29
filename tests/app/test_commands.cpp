/*
 * Unit tests of the app commands on a Session that writes to an in-memory status line. They cover
 * the folder scan, the working-folder path helpers and the Identify and Rate refusals. Scan
 * bundles a session, a fixed clock and identification hooks that only log "load" or "reset
 * <today>". A test can then read from calls which hook scanWorkingFolder chose.
 */
#include "app/commands.h"
#include "support/fakes.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Scan
{
    fakes::MemoryStatusLine status;
    // session is declared after status, so status already exists when session takes its reference
    // to it.
    session::Session session{status};
    fakes::FixedClock clock{QDate(2026, 3, 7)};
    QStringList calls;
    // The hooks capture this, so a copied Scan would keep logging into the original's calls.
    app::IdentificationHooks hooks{
        [this] { calls.append(QStringLiteral("load")); },
        [this](const QString& today) { calls.append(QStringLiteral("reset ") + today); }};

    void run(const QString& folder) { app::scanWorkingFolder(folder, session, clock, hooks); }
};

// Opening for writing is enough to create an empty file.
void touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

TEST(FolderScan, SingularCountsAndTheIdentificationFileLoaded)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    for (const char* name : {"A.WAV", "anna.prl", "idinfo.txt", "notes.txt"})
        touch(folder + QString::fromLatin1(name));
    Scan scan;
    scan.run(folder);
    // The panel keys follow session::StatusPanel: 1 is the folder, 2 the recording count and 4 the
    // rater count.
    EXPECT_EQ(scan.status.panels.value(1), folder);
    EXPECT_EQ(scan.session.workingFolder(), folder);
    EXPECT_EQ(scan.status.panels.value(2), QStringLiteral("1 .wav file"));
    EXPECT_EQ(scan.status.panels.value(4), QStringLiteral("1 rater"));
    EXPECT_EQ(scan.calls, QStringList{QStringLiteral("load")});
}

// A missing folder scans like an empty one: both counts are zero, and the reset hook gets today's
// date in month/day/year form.
TEST(FolderScan, EmptyOrMissingFolderCountsZeroAndResetsWithToday)
{
    QTemporaryDir dir;
    for (const QString& folder : {dir.path() + u'/', dir.path() + QStringLiteral("/gone/")}) {
        Scan scan;
        scan.run(folder);
        EXPECT_EQ(scan.status.panels.value(2), QStringLiteral("0 .wav files"));
        EXPECT_EQ(scan.status.panels.value(4), QStringLiteral("0 raters"));
        EXPECT_EQ(scan.calls, QStringList{QStringLiteral("reset 03/07/2026")});
    }
}

TEST(FolderScan, PluralCounts)
{
    // Any count other than 1 takes the plural.
    EXPECT_EQ(session::countText(12, QStringLiteral(" .wav file"), QStringLiteral(" .wav files")),
              QStringLiteral("12 .wav files"));
}

// asWorkingFolder adds a slash only when the path doesn't already end in one, so "/" stays "/".
// sampleFolder appends sample/ to the program folder.
TEST(WorkingFolder, GetsOneTrailingSlash)
{
    EXPECT_EQ(app::asWorkingFolder(QStringLiteral("/data/child")), QStringLiteral("/data/child/"));
    EXPECT_EQ(app::asWorkingFolder(QStringLiteral("/")), QStringLiteral("/"));
    EXPECT_EQ(app::sampleFolder(QStringLiteral("/opt/kalmo/parl")),
              QStringLiteral("/opt/kalmo/parl/sample/"));
}

TEST(Refusals, IdentifyNeedsAFolder)
{
    fakes::MemoryStatusLine status;
    session::Session session(status);
    // A folder of spaces is refused just like an empty one.
    session.setWorkingFolder(QStringLiteral("   "));
    EXPECT_EQ(app::identifyRefusal(session),
              QStringLiteral("A directory must be chosen before entering\r\n"
                             "identifying information.  Use 'Browse' menu."));
    session.setWorkingFolder(QStringLiteral("/data/"));
    // nullopt means the command may go ahead.
    EXPECT_FALSE(app::identifyRefusal(session).has_value());
}

TEST(Refusals, RateNeedsTheChildOfThisFolder)
{
    const QString notIdentified = QStringLiteral(
        "The child whose speech is to be rated has not\r\nbeen identified.  Use 'Identify' menu.");
    const QString mismatch =
        QStringLiteral("ID directory does not match .wav directory.\r\nCheck Identify menu.");
    struct Case
    {
        QString idPath, childsName;
        std::optional<QString> refusal;
    };
    // An empty id path or a blank child's name means the child is not identified. An id file
    // outside /data/, or a bare file name, gives the mismatch. Only an id file directly in the
    // working folder, with a name, is accepted.
    const Case cases[] = {
        {QString(), QStringLiteral("Ann"), notIdentified},
        {QStringLiteral("/data/idinfo.txt"), QStringLiteral("   "), notIdentified},
        {QStringLiteral("/other/idinfo.txt"), QStringLiteral("Ann"), mismatch},
        {QStringLiteral("idinfo.txt"), QStringLiteral("Ann"), mismatch},
        {QStringLiteral("/data/idinfo.txt"), QStringLiteral("Ann"), std::nullopt},
    };
    fakes::MemoryStatusLine status;
    session::Session session(status);
    session.setWorkingFolder(QStringLiteral("/data/"));
    for (const Case& c : cases) {
        session.setIdentificationFile(c.idPath);
        session.setIdentification({c.childsName, {}, {}, {}});
        // The id path is streamed into the failure message so a failing case identifies itself.
        EXPECT_EQ(app::rateRefusal(session), c.refusal) << c.idPath.toStdString();
    }
}

} // namespace
