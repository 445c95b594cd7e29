/*
 * Tests the platform file helpers. CountFiles and listMatchingFiles match a wildcard caselessly
 * against visible regular files, and FileExists is true for files only. readTextLines, textLines
 * and TextLineReader decode UTF-8 or Windows-1252 text split on CRLF or LF, with a byte bound per
 * line. saveTextLines writes UTF-8 with CRLF endings, replacing old content.
 */
#include "platform/files.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// An ASSERT in a void helper only returns from the helper, so the calling test goes on with the
// failure recorded.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

class FilesTest : public ::testing::Test
{
protected:
    QString at(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
    QTemporaryDir dir;
    // Declared after dir, so dir.path() is ready when this is built; the trailing / lets wildcards
    // be appended directly.
    QString folder = dir.path() + u'/';
};

TEST_F(FilesTest, CountsRegularVisibleFilesIgnoringCase)
{
    for (const char* name : {"a.wav", "B.WAV", "c.Wav", ".hidden.wav", "d.prl", "e.wav.txt"})
        writeFile(at(name), "x");
    QDir(dir.path()).mkdir(QStringLiteral("folder.wav"));
    QFile::link(at("a.wav"), at("link.wav"));
    QFile::link(at("missing"), at("broken.wav"));
    ASSERT_EQ(mkfifo(QFile::encodeName(at("pipe.wav")).constData(), 0600), 0);
    // A name with a byte that is not UTF-8 names no file the program could open again.
    const QByteArray badName = QFile::encodeName(folder) + "bad\xff.wav";
    const int fd = ::open(badName.constData(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
    // The 4 are a.wav, B.WAV, c.Wav and the link to a.wav. The hidden file, the folder, the broken
    // link, the FIFO, e.wav.txt and the non-UTF-8 name are left out.
    EXPECT_EQ(platform::CountFiles(folder + QStringLiteral("*.wav")), 4);
    EXPECT_EQ(platform::CountFiles(folder + QStringLiteral("*.prl")), 1);
    EXPECT_EQ(platform::CountFiles(folder + QStringLiteral("nothing*.prl")), 0);
    // A folder that does not exist counts zero instead of failing.
    EXPECT_EQ(platform::CountFiles(folder + QStringLiteral("gone/*.wav")), 0);
}

// A listing matches names as the wildcard's caseless expression does, whichever way it tells.
TEST_F(FilesTest, ListsTheNamesTheWildcardMatches)
{
    const QStringList names = {u"a.prl"_s,        u"B.PRL"_s,   u"c.Prl"_s,   u"d.prl.bak"_s,
                               u"prl"_s,          u"zoë.PRL"_s, u"é.wav"_s,   u"K.WAV"_s,
                               u"a b.prl"_s,      u"x.pr"_s,    u"Ünï.prl"_s, u"_.PrL"_s,
                               u"long name.wav"_s};
    for (const QString& name : names)
        writeFile(dir.filePath(name), "x");
    // Each wildcard is compared with Qt's caseless wildcard expression over the same names, so ?,
    // bracket sets, blanks and non-ASCII letters must match alike.
    for (const QString& wildcard : {u"*.prl"_s, u"*.PRL"_s, u"*.wav"_s, u"*"_s, u"*.p?l"_s, u"a*"_s,
                                    u"*rl"_s, u"*.[pw]*"_s}) {
        const QRegularExpression expression =
            QRegularExpression::fromWildcard(wildcard, Qt::CaseInsensitive);
        QStringList expected;
        for (const QString& name : names) {
            if (expression.match(name).hasMatch())
                expected.append(name);
        }
        QStringList listed = platform::listMatchingFiles(folder, wildcard);
        // Both lists are sorted so the order of the listing does not affect the comparison.
        listed.sort();
        expected.sort();
        EXPECT_EQ(listed, expected) << wildcard.toStdString();
    }
}

TEST_F(FilesTest, FileExistsOnlyForFiles)
{
    writeFile(at("idinfo.txt"), "");
    EXPECT_TRUE(platform::FileExists(at("idinfo.txt")));
    EXPECT_FALSE(platform::FileExists(dir.path()));
    EXPECT_FALSE(platform::FileExists(at("none.txt")));
}

struct ReadCase
{
    const char* name;
    QByteArray bytes;
    QStringList lines;
};

TEST_F(FilesTest, ReadsUtf8OrWindows1252WithEitherLineEnd)
{
    // A final CRLF adds no empty line, while an inner one does. A byte order mark is dropped, so
    // one alone gives no lines. Bytes that are not valid UTF-8, like 0xE9, 0x80 and 0x96, make the
    // line read as Windows-1252.
    const ReadCase cases[] = {
        {"crlf", "a\r\nb\r\n", {QStringLiteral("a"), QStringLiteral("b")}},
        {"lf", "a\nb", {QStringLiteral("a"), QStringLiteral("b")}},
        {"empty", "", {}},
        {"inner empty line",
         "a\r\n\r\nb\r\n",
         {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {"utf8", "Ren\xc3\xa9\x65\r\n", {QStringLiteral("Ren\u00e9e")}},
        {"cp1252", "Ren\xe9\x65 \x80\x96\r\n", {QStringLiteral("Ren\u00e9e \u20ac\u2013")}},
        // 0xE9 alone at the very end looks like the start of a UTF-8 sequence cut short.
        {"cp1252 letter as the last byte",
         "a\r\ncaf\xe9",
         {QStringLiteral("a"), QStringLiteral("caf\u00e9")}},
        {"utf8 byte order mark",
         "\xef\xbb\xbf"
         "a\r\n",
         {QStringLiteral("a")}},
        {"a lone byte order mark", "\xef\xbb\xbf", {}},
    };
    for (const ReadCase& c : cases) {
        writeFile(at("t.txt"), c.bytes);
        EXPECT_EQ(platform::readTextLines(at("t.txt")), c.lines) << c.name;
        // Text already in memory reads the same.
        EXPECT_EQ(platform::textLines(c.bytes), c.lines) << c.name;
    }
    // A missing file gives no value, unlike an empty file, which gives an empty list.
    EXPECT_FALSE(platform::readTextLines(at("none.txt")).has_value());
}

TEST_F(FilesTest, OpensRegularFilesAndLinksToThemOnly)
{
    writeFile(at("lists.txt"), "a\r\n");
    ASSERT_TRUE(QFile::link(at("lists.txt"), at("link.txt")));
    // A link to a device, a FIFO and a folder are each refused; only links to regular files are
    // read.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), at("zero.txt")));
    ASSERT_EQ(mkfifo(QFile::encodeName(at("fifo.txt")).constData(), 0600), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.txt")));
    EXPECT_EQ(platform::readTextLines(at("link.txt")), QStringList{QStringLiteral("a")});
    // A FIFO without a writer would block an open that waits for one.
    for (const char* name : {"zero.txt", "fifo.txt", "folder.txt"})
        EXPECT_FALSE(platform::readTextLines(at(name)).has_value()) << name;
}

// A line longer than the bound is cut there, the rest of it is skipped, and the next line is
// read whole; a UTF-8 sequence split by the cut is dropped, not carried into the next line.
TEST_F(FilesTest, CutsLongLinesAtTheBound)
{
    // The bound counts bytes, not characters.
    const qsizetype bound = platform::kMaxLineBytes;
    const QByteArray ascii(3 * bound, 'x');
    // One y then bound copies of the two-byte é. If bound were 8, the cut keeps y and 7 bytes,
    // that is three whole é and one half é, and the half is dropped.
    const QByteArray accents = QByteArray("y") + QByteArray(bound, 'x').replace("x", "\xc3\xa9");
    struct Case
    {
        const char* name;
        QByteArray longLine;
        QString cut;
    };
    const Case cases[] = {
        {"ascii", ascii, QString(bound, u'x')},
        {"utf8 split by the cut", accents, u'y' + QString((bound - 1) / 2, u'\u00e9')},
    };
    for (const Case& c : cases) {
        // The long line appears twice, the second time with no line end, so the cut is also
        // checked at end of file.
        writeFile(at("t.txt"), "first\r\n" + c.longLine + "\r\nnext\r\n" + c.longLine);
        // open() must succeed before readLine. lineWasCut tells about the line just read, and
        // readLine gives nullopt once no line is left.
        platform::TextLineReader reader(at("t.txt"));
        ASSERT_TRUE(reader.open());
        EXPECT_EQ(reader.readLine(), QStringLiteral("first")) << c.name;
        EXPECT_FALSE(reader.lineWasCut());
        EXPECT_EQ(reader.readLine(), c.cut) << c.name;
        EXPECT_TRUE(reader.lineWasCut());
        EXPECT_EQ(reader.readLine(), QStringLiteral("next")) << c.name;
        EXPECT_FALSE(reader.lineWasCut());
        // The last line has no end: it is cut all the same, and nothing follows it.
        EXPECT_EQ(reader.readLine(), c.cut) << c.name;
        EXPECT_EQ(reader.readLine(), std::nullopt) << c.name;
    }
}

TEST_F(FilesTest, SavesUtf8WithCrLfAndReplacesWhole)
{
    // The old content is longer than the new, so a save that did not truncate would leave its tail
    // behind.
    writeFile(at("out.txt"), "old content that is longer\r\n");
    ASSERT_EQ(
        platform::saveTextLines(at("out.txt"), {QStringLiteral("a "), QStringLiteral("\u00e9")}),
        platform::SaveError::None);
    QFile file(at("out.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The trailing blank of "a " is kept, é is written as UTF-8, and every line, the last
    // included, ends in CRLF.
    EXPECT_EQ(file.readAll(), QByteArray("a \r\n\xc3\xa9\r\n"));
}

TEST_F(FilesTest, SaveIntoMissingFolderFailsAtCreation)
{
    // A missing parent folder fails when the file is created, reported as Create.
    EXPECT_EQ(platform::saveTextLines(at("gone/out.txt"), {QStringLiteral("a")}),
              platform::SaveError::Create);
}

} // namespace
