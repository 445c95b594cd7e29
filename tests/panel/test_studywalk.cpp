/*
 * Tests findChildFolders, which walks a root folder and returns the absolute paths of folders that
 * directly hold a rating file, in collation order. It also returns how many folders it walked and
 * whether the walk was cancelled. Its listener pair takes a callback for unreadable folders with a
 * reason and a progress callback whose false return stops the walk. An optional out reason
 * explains a root that cannot be read at all.
 */
#include "panel/studywalk.h"
#include "support/permissions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Makes the parent folders first, then writes one byte; false when opening or writing failed.
bool makeFile(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
}

class StudyWalkTest : public ::testing::Test
{
protected:
    QString path(const QString& relative) const { return m_dir.path() + u'/' + relative; }

    void addFiles(const QStringList& relatives)
    {
        for (const QString& relative : relatives)
            ASSERT_TRUE(makeFile(path(relative))) << relative.toStdString();
    }

    // Turns absolute results back into paths relative to the temporary root, so expectations do
    // not depend on where it lives.
    QStringList relativeChildren(const QStringList& children) const
    {
        QStringList relative;
        for (const QString& child : children)
            relative.append(QDir(m_dir.path()).relativeFilePath(child));
        return relative;
    }

    QTemporaryDir m_dir;
};

TEST_F(StudyWalkTest, FindsEveryFolderWithARatingFileInCollationOrder)
{
    // The extension is matched caselessly (R2.PRL, r.Prl). The .parl folder is hidden and .x.prl
    // is a hidden file; a folder named f.prl is no rating file. "no ratings" holds no rating file
    // of its own, so only its subfolder is a child.
    addFiles({u"Beta/r1.prl"_s, u"alpha/R2.PRL"_s, u"alpha/deeper/r.Prl"_s, u"child 2/a.prl"_s,
              u"child 10/a.prl"_s, u"no ratings/notes.txt"_s, u"no ratings/below/b.prl"_s,
              u".parl/runs/x.prl"_s, u"hidden file/.x.prl"_s, u"folder named/f.prl/inner.txt"_s,
              u"elsewhere.txt"_s});
    // A link to a rating file counts, a broken one does not; a link to a folder is not walked.
    QDir().mkpath(path(u"linked"_s));
    QDir().mkpath(path(u"broken"_s));
    ASSERT_TRUE(QFile::link(path(u"Beta/r1.prl"_s), path(u"linked/l.prl"_s)));
    ASSERT_TRUE(QFile::link(path(u"gone.prl"_s), path(u"broken/b.prl"_s)));
    ASSERT_TRUE(QFile::link(m_dir.path(), path(u"alpha/up"_s)));
    ASSERT_TRUE(QFile::link(path(u"Beta"_s), path(u"beta link"_s)));

    QStringList unreadable;
    const auto found = panel::findChildFolders(
        m_dir.path(),
        {[&](const QString& folder, const QString&) { unreadable.append(folder); }, nullptr});
    ASSERT_TRUE(found);
    // Collation ignores case (alpha before Beta) but not number value, so child 10 sorts before
    // child 2. linked counts through its link to a file, while broken does not.
    EXPECT_EQ(relativeChildren(found->children),
              QStringList({u"alpha"_s, u"alpha/deeper"_s, u"Beta"_s, u"child 10"_s, u"child 2"_s,
                           u"linked"_s, u"no ratings/below"_s}));
    EXPECT_TRUE(unreadable.isEmpty());
    EXPECT_FALSE(found->cancelled);
    // The root and every real folder below it, hidden ones left out: alpha, alpha/deeper,
    // Beta, child 2, child 10, no ratings, no ratings/below, hidden file, folder named,
    // folder named/f.prl, linked, broken.
    EXPECT_EQ(found->foldersWalked, 13);
    for (const QString& child : found->children)
        EXPECT_TRUE(QDir::isAbsolutePath(child) && !child.endsWith(u'/'));
}

TEST_F(StudyWalkTest, RootItselfCanBeAChild)
{
    addFiles({u"a.prl"_s});
    // A root given with a trailing /./ is cleaned, so the one child equals the cleaned root path.
    const auto found = panel::findChildFolders(m_dir.path() + u"/./"_s, {});
    ASSERT_TRUE(found);
    EXPECT_EQ(found->children, QStringList{QDir::cleanPath(m_dir.path())});
}

TEST_F(StudyWalkTest, UnreadableFolderIsReportedAndSkipped)
{
    addFiles({u"open/a.prl"_s, u"locked/a.prl"_s, u"locked/inner/b.prl"_s});
    // With write permission only, the folder cannot be listed, so locked/inner is never reached
    // either.
    ASSERT_TRUE(QFile::setPermissions(path(u"locked"_s), QFile::WriteOwner));
    // Permission bits are not enforced for a process that bypasses them, so without them the test
    // cannot show a refusal.
    permissions::PermissionChecksApply checks;
    if (!checks.active())
        GTEST_SKIP() << "root cannot give up its permission bypass here";

    QStringList reports;
    const auto found =
        panel::findChildFolders(m_dir.path(), {[&](const QString& folder, const QString& reason) {
                                                   reports.append(folder + u": "_s + reason);
                                               },
                                               nullptr});
    // Permissions are restored before any assertion can return early, so the temporary folder can
    // still be removed.
    QFile::setPermissions(path(u"locked"_s),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(found);
    EXPECT_EQ(relativeChildren(found->children), QStringList{u"open"_s});
    // The report joins the folder's full path and the system error text.
    EXPECT_EQ(reports, QStringList{path(u"locked: Permission denied"_s)});
}

TEST_F(StudyWalkTest, RootThatCannotBeReadGivesItsReason)
{
    QString reason;
    // The out reason holds the system's error text, which differs for a missing root and for a
    // root that is a file.
    EXPECT_FALSE(panel::findChildFolders(path(u"missing"_s), {}, &reason));
    EXPECT_EQ(reason, u"No such file or directory"_s);
    addFiles({u"file.txt"_s});
    EXPECT_FALSE(panel::findChildFolders(path(u"file.txt"_s), {}, &reason));
    EXPECT_EQ(reason, u"Not a directory"_s);
}

TEST_F(StudyWalkTest, ListenerCanStopTheWalk)
{
    addFiles({u"a/a.prl"_s, u"b/b.prl"_s, u"c/c.prl"_s});
    // Progress receives the running count of folders walked; returning false at 2 stops the walk,
    // which reports cancelled with that count.
    const auto found =
        panel::findChildFolders(m_dir.path(), {nullptr, [](qint64 walked) { return walked < 2; }});
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->cancelled);
    EXPECT_EQ(found->foldersWalked, 2);
}

} // namespace
