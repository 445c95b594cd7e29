/*
 * Tests app::usableSampleFolder. When the installed sample folder under the program folder is
 * writable, that folder is returned as is. When it is read-only, a copy under the user data folder
 * is made once and returned from then on. A failed copy is reported, leaves nothing under the data
 * folder, and returns nullopt. SampleCopyTest builds a three-file installed sample in a temporary
 * tree and records its bytes, so any folder can be compared with the original. TearDown gives
 * write access back to the folders that tests lock, so the tree can be removed.
 */
#include "app/samplecopy.h"
#include "support/fakes.h"
#include "support/permissions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Read and execute for everyone but no write, so the folder can be listed and entered but takes no
// new files.
constexpr QFileDevice::Permissions kReadOnly = QFile::ReadOwner | QFile::ExeOwner |
                                               QFile::ReadGroup | QFile::ExeGroup |
                                               QFile::ReadOther | QFile::ExeOther;

// Every entry of a folder, hidden ones too, with its bytes.
QMap<QString, QByteArray> contents(const QString& folder)
{
    QMap<QString, QByteArray> found;
    const QDir dir(folder);
    for (const QFileInfo& entry :
         dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        QFile file(entry.filePath());
        // Folders and files that can't be opened share one marker value, so a comparison still
        // sees that the entry exists.
        found.insert(entry.fileName(), entry.isDir() || !file.open(QIODevice::ReadOnly)
                                           ? "<folder or unreadable>"
                                           : file.readAll());
    }
    return found;
}

// A program folder whose sample folder holds two recordings and an identification file, and an
// empty data folder for the user. The sample folder can be made read-only, for root too.
class SampleCopyTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        program = dir.filePath(u"opt/parl"_s);
        installed = program + u"/sample/"_s;
        userData = dir.filePath(u"home/.local/share/parl"_s);
        ASSERT_TRUE(QDir().mkpath(installed));
        for (const auto& [name, bytes] : {std::pair{u"1_01_cat.wav"_s, QByteArray("RIFF cat")},
                                          std::pair{u"1_02_dog.wav"_s, QByteArray("RIFF dog")},
                                          std::pair{u"idinfo.txt"_s, QByteArray("id\r\n")}}) {
            QFile file(installed + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(bytes), bytes.size());
        }
        original = contents(installed);
    }

    void TearDown() override
    {
        checks.reset();
        // Only the installed folder and home are ever made read-only; restoring owner write on
        // both lets QTemporaryDir delete the tree.
        QFile::setPermissions(installed, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::setPermissions(dir.filePath(u"home"_s),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void makeReadOnly(const QString& folder)
    {
        ASSERT_TRUE(QFile::setPermissions(folder, kReadOnly));
        // checks is emplaced on the first folder made read-only and kept for the rest of the test.
        if (!checks)
            checks.emplace();
        QFile probe(folder + u"/probe"_s);
        // The probe shows that the permission really blocks new files for the user running the
        // tests.
        ASSERT_FALSE(probe.open(QIODevice::WriteOnly)) << "the folder still takes new files";
    }

    std::optional<QString> use() { return app::usableSampleFolder(program, userData, messages); }

    QTemporaryDir dir;
    QString program;
    QString installed;
    QString userData;
    QMap<QString, QByteArray> original;
    fakes::RecordingMessages messages;
    std::optional<permissions::PermissionChecksApply> checks;
};

TEST_F(SampleCopyTest, AWritableSampleFolderIsUsedInPlace)
{
    EXPECT_EQ(use(), installed);
    EXPECT_EQ(contents(installed), original);
    EXPECT_FALSE(QFileInfo::exists(userData));
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(SampleCopyTest, AReadOnlySampleFolderIsCopiedOnceAndTheCopyUsedFromThenOn)
{
    // A copy cut short by an earlier run that ended in the middle of it.
    ASSERT_TRUE(QDir().mkpath(userData + u"/.copying-sample-abc123"_s));
    // The copy is triggered only because the installed folder is read-only; the leftover folder is
    // planted first.
    makeReadOnly(installed);

    const QString copy = userData + u"/sample/"_s;
    // The copy is always at sample/ under the user data folder, with a trailing slash.
    EXPECT_EQ(use(), copy);
    EXPECT_EQ(contents(copy), original);
    EXPECT_TRUE(messages.shown.isEmpty());
    // The leftover partial copy is neither used nor removed; only sample is added beside it.
    EXPECT_EQ(contents(userData).keys(), (QStringList{u".copying-sample-abc123"_s, u"sample"_s}));
    EXPECT_EQ(QFileInfo(copy).permissions(), QFileInfo(userData).permissions())
        << "the copy kept the private permissions of a temporary folder";

    // A rating saved in the copy stays: the next Sample does not copy again.
    QFile rating(copy + u"Rater.prl"_s);
    ASSERT_TRUE(rating.open(QIODevice::WriteOnly));
    rating.close();
    // Calling use again returns the same copy without recopying, so the rating file survives and
    // the installed folder is untouched.
    EXPECT_EQ(use(), copy);
    EXPECT_TRUE(QFileInfo::exists(copy + u"Rater.prl"_s));
    EXPECT_EQ(contents(installed), original);
}

struct CopyFailure
{
    const char* name;
    bool dataFolderReadOnly;
    bool recordingUnreadable;
};

class FailedCopy : public SampleCopyTest, public testing::WithParamInterface<CopyFailure>
{
};

// No copy, whole or in part, is left for a later Sample to use; the message names the copy.
TEST_P(FailedCopy, IsReportedAndLeavesNoCopy)
{
    const QString home = dir.filePath(u"home"_s);
    // Clearing every permission on one recording makes it unreadable, so the copy fails after it
    // has started.
    if (GetParam().recordingUnreadable) {
        ASSERT_TRUE(QFile::setPermissions(installed + u"1_02_dog.wav"_s, {}));
    }
    makeReadOnly(installed);
    if (GetParam().dataFolderReadOnly) {
        // home is locked before the user data folder under it exists, so that folder can't be
        // created.
        ASSERT_TRUE(QDir().mkpath(home));
        makeReadOnly(home);
    }

    EXPECT_EQ(use(), std::nullopt);
    const QList<fakes::Message> expected = {
        {u"Can't copy sample folder to \r\n"_s + userData + u"/sample/"_s,
         platform::Messages::Icon::None}};
    EXPECT_EQ(messages.shown, expected);
    // An absent folder also lists as empty, so this check holds whether the data folder was never
    // made or was cleared.
    EXPECT_TRUE(contents(userData).isEmpty());
}

// Each case's name becomes the suffix of its test name.
INSTANTIATE_TEST_SUITE_P(Causes, FailedCopy,
                         testing::Values(CopyFailure{"DataFolderReadOnly", true, false},
                                         CopyFailure{"RecordingUnreadable", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
