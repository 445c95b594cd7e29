/*
 * GoogleTest cases for the identification file functions: idInfoPath builds the path,
 * saveIDInfoFile writes a record, and readIDInfoFile reads one back or reports why it cannot. The
 * IdInfoFile fixture gives each test a temporary folder and the path of idinfo.txt in it, with
 * helpers to write and read raw bytes. POSIX calls (setrlimit, mkfifo, a forked death test) tie it
 * to Unix-like systems. IdInfoRead runs one parameterised test over a table of file contents, most
 * of them varying the written sample one line at a time.
 */
#include "identification/idinfo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <ostream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using identification::IDRecord;

namespace {

const IDRecord kSample{u"Ann Lee"_s, u"05/14/2019"_s, u"Dr. Ray"_s, u"03/07/2026"_s};

// The file as written for kSample, so cases can vary one line at a time.
const QByteArray kHeader = "===== IDInfo =====\r\n";
// Each label is padded to 17 characters, so the values start in one column, as the writer lays
// them out.
const QByteArray kSampleData = "Child's Name:    Ann Lee\r\n"
                               "Date of Birth:   05/14/2019\r\n"
                               "Examiner's Name: Dr. Ray\r\n"
                               "Date of Test:    03/07/2026\r\n";

class IdInfoFile : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString path() const { return m_dir.filePath(u"idinfo.txt"_s); }

    // The bytes are written as given, with no line-ending conversion, so each case controls
    // exactly what the reader sees.
    void writeBytes(const QByteArray& bytes) const
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    // Returns an empty array when the file cannot be opened.
    QByteArray readBytes() const
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Lists plain files only; used to show that a failed save leaves nothing besides idinfo.txt
    // behind.
    QStringList filesInFolder() const { return QDir(m_dir.path()).entryList(QDir::Files); }

    QTemporaryDir m_dir;
};

// The folder is trimmed and the file name appended as is, so the separator comes from the folder's
// own trailing slash.
TEST_F(IdInfoFile, PathIsTheTrimmedWorkingFolderFollowedByTheFileName)
{
    EXPECT_EQ(identification::idInfoPath(u"  /data/child 7/ "_s), u"/data/child 7/idinfo.txt"_s);
}

// The old file is longer than the new one, so any of its lines left after the save would show in
// the bytes. Values are written trimmed and in UTF-8, each line ending in CRLF. Reading splits
// each line at its first colon only, which keeps "Dr. Ray: SLP" whole.
TEST_F(IdInfoFile, SavesTrimmedValuesAndReadsThemBack)
{
    // An old file of another format is replaced whole.
    writeBytes("something else entirely\r\nwith more lines than the new one\r\n\r\n\r\n\r\n\r\n");
    const IDRecord entered{u"  Ren\u00e9e O'Neil "_s, u" 05/14/2019"_s, u"Dr. Ray: SLP  "_s,
                           u"03/07/2026 10:30"_s};

    ASSERT_EQ(identification::saveIDInfoFile(path(), entered), std::nullopt);

    EXPECT_EQ(readBytes(), QByteArray("===== IDInfo =====\r\n"
                                      "Child's Name:    Ren\xc3\xa9"
                                      "e O'Neil\r\n"
                                      "Date of Birth:   05/14/2019\r\n"
                                      "Examiner's Name: Dr. Ray: SLP\r\n"
                                      "Date of Test:    03/07/2026 10:30\r\n"));
    const identification::IDInfoReadResult read = identification::readIDInfoFile(path());
    EXPECT_EQ(read.failure, QString());
    EXPECT_EQ(read.record, (IDRecord{u"Ren\u00e9e O'Neil"_s, u"05/14/2019"_s, u"Dr. Ray: SLP"_s,
                                     u"03/07/2026 10:30"_s}));
}

// No folder is created on the way: the failure names the path, and no file appears.
TEST_F(IdInfoFile, SaveIntoAMissingFolderCannotCreateTheFile)
{
    const QString inMissingFolder = m_dir.filePath(u"gone/idinfo.txt"_s);

    EXPECT_EQ(identification::saveIDInfoFile(inMissingFolder, kSample),
              u"Can't create IDinfo file: \r\n"_s + inMissingFolder);
    EXPECT_FALSE(QFile::exists(inMissingFolder));
}

// The header alone is 20 bytes, more than the 16-byte limit, so the write fails early. SIGXFSZ is
// ignored so that going past the limit makes the write return an error instead of ending the
// process. Afterwards the parent finds the old bytes unchanged and no leftover file in the folder.
TEST_F(IdInfoFile, FailedWriteKeepsTheOldFile)
{
    const QByteArray old = kHeader + kSampleData;
    writeBytes(old);
    const QString expected = u"Can't write to IDInfo file: \r\n"_s + path();

    // A file size limit makes the disk "full" after a few bytes; it applies to the forked child
    // only, which reports through its exit code whether the save failed with the right message.
    const auto saveUnderSizeLimit = [&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{16, 16};
        setrlimit(RLIMIT_FSIZE, &limit);
        const std::optional<QString> failure = identification::saveIDInfoFile(
            path(), {u"Someone Else"_s, u"01/01/2020"_s, u"Dr. New"_s, u"04/04/2026"_s});
        _exit(failure == expected ? 0 : 1);
    };
    EXPECT_EXIT(saveUnderSizeLimit(), ::testing::ExitedWithCode(0), "");

    EXPECT_EQ(readBytes(), old);
    EXPECT_EQ(filesInFolder(), QStringList{u"idinfo.txt"_s});
}

// Four paths that cannot be read as files: one in a missing folder, a directory named idinfo.txt,
// a FIFO and a link to /dev/zero. Each is reported as "Can't open", never as unreadable content.
TEST_F(IdInfoFile, AFileThatCannotBeOpenedIsReported)
{
    const QString missing = m_dir.filePath(u"missing/idinfo.txt"_s);
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(u"idinfo.txt"_s));
    const QString fifo = m_dir.filePath(u"fifo.txt"_s);
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zeros = m_dir.filePath(u"zeros.txt"_s);
    ASSERT_TRUE(QFile::link(u"/dev/zero"_s, zeros));

    for (const QString& unopenable : {missing, path(), fifo, zeros}) {
        SCOPED_TRACE(unopenable.toStdString());
        const identification::IDInfoReadResult read = identification::readIDInfoFile(unopenable);
        EXPECT_EQ(read.record, std::nullopt);
        EXPECT_EQ(read.failure, u"Can't open IDInfo file: \r\n"_s + unopenable);
    }
}

// A refused read has record std::nullopt. An empty failure means the read must succeed.
struct ReadCase
{
    const char* name;
    QByteArray bytes;
    std::optional<IDRecord> record;
    QString failure; // the message without its path line
};

// GoogleTest prints a parameter with this, so failures show the case's name instead of its bytes.
void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.name;
}

class IdInfoRead : public IdInfoFile, public ::testing::WithParamInterface<ReadCase>
{
};

TEST_P(IdInfoRead, ReadsOrRefusesTheFile)
{
    writeBytes(GetParam().bytes);

    const identification::IDInfoReadResult read = identification::readIDInfoFile(path());

    EXPECT_EQ(read.record, GetParam().record);
    // The full message is the table's text, "\r\n", then the path. An empty expected failure means
    // the result must carry no message at all.
    EXPECT_EQ(read.failure,
              GetParam().failure.isEmpty() ? QString() : GetParam().failure + u"\r\n"_s + path());
}

const QString kCantRead = u"Can't read IDInfo file: "_s;
const QString kNotIdInfo = u"IFile not of IDInfo format: "_s;

// From the cases: the header must contain "IDInfo" in that case. An empty file, or fewer than four
// lines after the header, cannot be read. The four lines after the header fill the fields by
// position, whatever their labels say. Text after a line's first colon is trimmed, and a line with
// no colon is the whole trimmed value. Non-UTF-8 bytes are read as Windows-1252. LF-only endings
// and a missing final newline are fine, a 64 KiB line cannot be read, and lines after the fifth
// are ignored.
INSTANTIATE_TEST_SUITE_P(
    Cases, IdInfoRead,
    ::testing::Values(
        ReadCase{"HeaderIDInfoAlone", "IDInfo\r\n" + kSampleData, kSample, {}},
        ReadCase{"HeaderContainingIDInfo", "xxIDInfoyy\r\n" + kSampleData, kSample, {}},
        ReadCase{"HeaderInLowerCase", "idinfo\r\n" + kSampleData, {}, kNotIdInfo},
        ReadCase{"HeaderEmptyLine", "\r\n" + kSampleData, {}, kNotIdInfo},
        ReadCase{"EmptyFile", "", {}, kCantRead}, ReadCase{"HeaderOnly", kHeader, {}, kCantRead},
        ReadCase{"FourLines",
                 kHeader + "Child's Name:    Ann Lee\r\nDate of Birth:   05/14/2019\r\n"
                           "Examiner's Name: Dr. Ray\r\n",
                 {},
                 kCantRead},
        ReadCase{
            "LineWithoutColonIsTheValue",
            kHeader + "   Ann Lee   \r\nDate of Birth:   05/14/2019\r\n"
                      "Examiner's Name: Dr. Ray\r\nDate of Test    03/07/2026\r\n",
            IDRecord{u"Ann Lee"_s, u"05/14/2019"_s, u"Dr. Ray"_s, u"Date of Test    03/07/2026"_s},
            {}},
        ReadCase{"LinesFillFieldsByPosition",
                 kHeader + "Date of Test:    03/07/2026\r\nExaminer's Name: Dr. Ray\r\n"
                           "Date of Birth:   05/14/2019\r\nChild's Name:    Ann Lee\r\n",
                 IDRecord{u"03/07/2026"_s, u"Dr. Ray"_s, u"05/14/2019"_s, u"Ann Lee"_s},
                 {}},
        ReadCase{"Windows1252",
                 kHeader + "Child's Name:    Ren\xe9"
                           "e M\xfcller\r\nDate of Birth:   05/14/2019\r\n"
                           "Examiner's Name: Dr. \x8akoda\r\nDate of Test:    03/07/2026\r\n",
                 IDRecord{u"Ren\u00e9e M\u00fcller"_s, u"05/14/2019"_s, u"Dr. \u0160koda"_s,
                          u"03/07/2026"_s},
                 {}},
        ReadCase{"LineFeedsOnly",
                 "===== IDInfo =====\nChild's Name:    Ann Lee\nDate of Birth:   05/14/2019\n"
                 "Examiner's Name: Dr. Ray\nDate of Test:    03/07/2026",
                 kSample,
                 {}},
        ReadCase{"BlanksAroundValuesAndEmptyValue",
                 kHeader + "Child's Name:\t  Ann Lee  \r\nDate of Birth:\r\n"
                           "Examiner's Name:Dr. Ray\r\nDate of Test:    03/07/2026   \r\n",
                 IDRecord{u"Ann Lee"_s, {}, u"Dr. Ray"_s, u"03/07/2026"_s},
                 {}},
        ReadCase{"HeaderTooLongToHold",
                 "IDInfo" + QByteArray(64 * 1024, ' ') + "\r\n" + kSampleData,
                 {},
                 kCantRead},
        ReadCase{"ValueTooLongToHold",
                 kHeader + "Child's Name: " + QByteArray(64 * 1024, 'A') + "\r\n" +
                     kSampleData.mid(kSampleData.indexOf("Date of Birth")),
                 {},
                 kCantRead},
        ReadCase{"LinesAfterTheFifthAreIgnored",
                 kHeader + kSampleData + "Extra: line\r\n",
                 kSample,
                 {}}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

} // namespace
