/*
 * Tests the panel CSV export: quoting of single fields, whole-month ages from MM/dd/yyyy dates,
 * and the table built from a folder of ratings. PanelCsv builds the hand-worked folder from
 * testdata::makePanelFolder and adds run records under .parl/runs. Their row details are joined to
 * rating rows only where the record holds together and its rating file checksum matches. The
 * folder table is checked line by line, against its Excel flavour, and against Python's csv module
 * reading it back.
 */
#include "panel/csvexport.h"
#include "panelfolder.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A field is quoted only when it holds a comma, a quote or a line break, and inner quotes are
// doubled. Leading and trailing blanks are kept, an empty field stays empty, and each line ends in
// CRLF.
TEST(CsvField, QuotesOnlyWhatNeedsIt)
{
    const std::pair<QString, QString> cases[] = {
        {u"plain"_s, u"plain"_s},
        {u" blanks kept "_s, u" blanks kept "_s},
        {u"Lee, Ann"_s, u"\"Lee, Ann\""_s},
        {u"say \"hi\""_s, u"\"say \"\"hi\"\"\""_s},
        {u"two\r\nlines"_s, u"\"two\r\nlines\""_s},
        {QString(), QString()},
        {u"Zoë, \"B\""_s, u"\"Zoë, \"\"B\"\"\""_s},
    };
    for (const auto& [text, field] : cases)
        EXPECT_EQ(panel::csvLine({text}), field.toUtf8() + "\r\n") << text.toStdString();
}

TEST(CsvLine, SeparatesFieldsByCommas)
{
    // Text is written as UTF-8, and an empty field leaves two commas side by side.
    EXPECT_EQ(panel::csvLine({u"a"_s, QString(), u"b,c"_s, u"é"_s}), "a,,\"b,c\",\xC3\xA9\r\n");
}

// Counts whole months: 01/02/2019 to 03/04/2026 is 7 years and 2 months, so 86. A test date before
// the birth, or a date not in MM/dd/yyyy form, gives no age.
TEST(AgeInMonths, WholeMonthsFromBirthToTest)
{
    struct Case
    {
        QString birth;
        QString test;
        std::optional<int> months;
    };
    const Case cases[] = {
        {u"01/02/2019"_s, u"03/04/2026"_s, 86},
        {u"01/15/2020"_s, u"02/14/2020"_s, 0},
        {u"01/15/2020"_s, u"02/15/2020"_s, 1},
        // The last day of a shorter month completes the month.
        {u"01/31/2020"_s, u"02/29/2020"_s, 1},
        {u"05/05/2020"_s, u"05/05/2020"_s, 0},
        {u"03/04/2026"_s, u"01/02/2019"_s, std::nullopt},
        {u"13/01/2020"_s, u"03/04/2026"_s, std::nullopt},
        {u"2019-01-02"_s, u"03/04/2026"_s, std::nullopt},
        {QString(), u"03/04/2026"_s, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(panel::ageInMonths(c.birth, c.test), c.months)
            << c.birth.toStdString() << " " << c.test.toStdString();
}

// A birth gets an age only when QDate reads it with "MM/dd/yyyy" and it is not after the test
// date. The number beside a birth is compared only then, so the 0 listed for a date that does not
// read is never checked. For example, 12/31/2019 to 06/15/2026 is 6 years and 5 months, so 77.
TEST(AgeInMonths, ReadsDatesAsQDateDoes)
{
    // Each date of birth, and the age it gives on 06/15/2026 when it reads as a date.
    const std::pair<QString, int> births[] = {
        {u"02/29/2020"_s, 75},    {u"02/29/2019"_s, 0}, {u"02/30/2020"_s, 0},
        {u"12/31/2019"_s, 77},    {u"13/01/2020"_s, 0}, {u"00/10/2020"_s, 0},
        {u"01/00/2020"_s, 0},     {u"01/32/2020"_s, 0}, {u"01/01/0000"_s, 24305},
        {u"01/01/0001"_s, 24305}, {u"12/31/9999"_s, 0}, {u"1/15/2020"_s, 77},
        {u"01/5/2020"_s, 77},     {u"01-15-2020"_s, 0}, {u"+1/15/2020"_s, 77},
        {u"01/15/20x0"_s, 0},     {u"01/15/202"_s, 0},  {u"٠١/١٥/٢٠٢٠"_s, 77},
    };
    const QString test = u"06/15/2026"_s;
    for (const auto& [birth, months] : births) {
        const QDate date = QDate::fromString(birth, u"MM/dd/yyyy"_s);
        const bool dated = date.isValid() && date <= QDate(2026, 6, 15);
        const std::optional<int> age = panel::ageInMonths(birth, test);
        EXPECT_EQ(age.has_value(), dated) << birth.toStdString();
        if (age) {
            EXPECT_EQ(*age, months) << birth.toStdString();
        }
    }
}

// The hex digest is put into a run record so that it matches the rating file it describes. It is
// empty when the file cannot be opened.
QByteArray sha256Hex(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly)
               ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex()
               : QByteArray();
}

class PanelCsv : public testing::Test
{
protected:
    // Anna's record: its row 1 gives plays, response time and pick time to the export, while its
    // row 2 names another recording, so that row's columns stay empty. Ben's record ends mid-line,
    // so even his matching row 1 gets none of its values.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(testdata::makePanelFolder(folder()));
        ASSERT_TRUE(QDir(folder()).mkpath(u".parl/runs"_s));
        // Anna's record: row 1 as rated, row 2 naming another recording, other keys around.
        const QByteArray annaRecord =
            "{\"format\":1,\"rater\":\"Anna\",\"recordings\":[]}\n"
            "{\"row\":1,\"file\":\"1_01_ball.wav\",\"word_number\":\"01\",\"response\":\"bat\","
            "\"evaluation\":\"I\",\"plays\":2,\"response_ms\":1534,"
            "\"picked_at\":\"2026-03-07T10:15:00+01:00\",\"extra\":true}\n"
            "{\"row\":2,\"file\":\"9_02_cat.wav\",\"plays\":1,\"response_ms\":800,"
            "\"picked_at\":\"2026-03-07T10:15:09+01:00\"}\n"
            "{\"rater\":\"Anna\",\"percent\":96,\"rating_file\":\"Anna.prl\","
            "\"rating_file_sha256\":\"" +
            sha256Hex(folder() + u"Anna.prl"_s) + "\"}\n";
        ASSERT_EQ(platform::saveBytes(folder() + u".parl/runs/Anna 2026-03-07.jsonl"_s, annaRecord),
                  platform::SaveError::None);
        // Ben's record is torn: it counts as no record.
        const QByteArray benRecord =
            "{\"row\":1,\"plays\":7,\"response_ms\":1}\n{\"rater\":\"Ben\","
            "\"rating_file_sha256\":\"" +
            sha256Hex(folder() + u"Ben.prl"_s) + "\"}\n{\"row\":";
        ASSERT_EQ(platform::saveBytes(folder() + u".parl/runs/Ben.jsonl"_s, benRecord),
                  platform::SaveError::None);
    }
    QString folder() const { return m_dir.path() + u'/'; }

private:
    QTemporaryDir m_dir;
};

// The child's columns are the same on every line. The quoted name has doubled quotes, the age is
// 86 months from 01/02/2019 to 03/04/2026, and the folder is written through QDir::cleanPath, so
// without its trailing slash.
QString expectedLine(const QString& folder, const QString& rater, int percent,
                     const QString& rowFields)
{
    return u"\"Lee, Ann \"\"Annie\"\"\",01/02/2019,Eve,03/04/2026,86,"_s + rater +
           u",03/07/2026,"_s + QString::number(percent) + u',' + QDir::cleanPath(folder) + u',' +
           rater + u".prl,"_s + rowFields;
}

TEST_F(PanelCsv, OneRowPerRatingFileAndRecordingWithTheRunRecordWhereThereIsOne)
{
    const panel::FolderPanel summary = panel::summariseFolder(folder());
    const QByteArray csv = panel::folderCsv(summary, panel::CsvFlavour::Plain);
    ASSERT_TRUE(csv.endsWith("\r\n"));
    const QStringList lines = QString::fromUtf8(csv.chopped(2)).split(u"\r\n"_s);
    ASSERT_EQ(lines.size(), 1 + 5 * 50);
    EXPECT_EQ(lines[0], u"child,date_of_birth,examiner,date_of_test,age_months,rater,"
                        u"date_of_scoring,percent,folder,rating_file,row,file,word_number,target,"
                        u"response,correct,plays,response_ms,picked_at"_s);
    EXPECT_EQ(lines[1], expectedLine(folder(), u"Anna"_s, 96,
                                     u"1,1_01_ball.wav,01,ball,bat,0,2,1534,"
                                     u"2026-03-07T10:15:00+01:00"_s));
    EXPECT_EQ(lines[2], expectedLine(folder(), u"Anna"_s, 96, u"2,2_02_cat.wav,02,cat,wa,0,,,"_s));
    EXPECT_EQ(lines[50],
              expectedLine(folder(), u"Anna"_s, 96, u"50,50_50_snake.wav,50,snake,snake,1,,,"_s));
    EXPECT_EQ(lines[51],
              expectedLine(folder(), u"Ben"_s, 94, u"1,1_01_ball.wav,01,ball,bat,0,,,"_s));
    // carla comes between Ben and Dan: the program's collation ignores case.
    EXPECT_EQ(lines[101],
              expectedLine(folder(), u"carla"_s, 92, u"1,1_01_ball.wav,01,ball,bat,0,,,"_s));
    EXPECT_EQ(lines[170],
              expectedLine(folder(), u"Dan"_s, 60, u"20,20_20_sun.wav,20,sun,dog,0,,,"_s));
    EXPECT_EQ(lines[201],
              expectedLine(folder(), u"Eve"_s, 98, u"1,1_01_ball.wav,01,ball,Cat,0,,,"_s));
}

// The Excel flavour is the plain bytes with a UTF-8 byte order mark in front.
TEST_F(PanelCsv, TheExcelFlavourStartsWithAByteOrderMark)
{
    const panel::FolderPanel summary = panel::summariseFolder(folder());
    const QByteArray plain = panel::folderCsv(summary, panel::CsvFlavour::Plain);
    const QByteArray excel = panel::folderCsv(summary, panel::CsvFlavour::Excel);
    EXPECT_FALSE(plain.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(excel, "\xEF\xBB\xBF" + plain);
}

// Another program's CSV reader sees the same table: 19 fields on every line and the quoted
// child's name whole.
TEST_F(PanelCsv, PythonsCsvModuleReadsItBack)
{
    // The test skips when python3 cannot be started. rows[250][14] is the response column of the
    // last line, Eve's row 50.
    const QString path = folder() + u"panel.csv"_s;
    ASSERT_EQ(platform::saveBytes(path, panel::folderCsv(panel::summariseFolder(folder()),
                                                         panel::CsvFlavour::Plain)),
              platform::SaveError::None);
    QProcess python;
    python.start(u"python3"_s,
                 {u"-c"_s,
                  u"import csv, sys\n"
                  u"rows = list(csv.reader(open(sys.argv[1], newline='', "
                  u"encoding='utf-8')))\n"
                  u"print(len(rows), {len(r) for r in rows}, rows[1][0], rows[250][14])"_s,
                  path});
    if (!python.waitForStarted())
        GTEST_SKIP() << "python3 is not installed";
    ASSERT_TRUE(python.waitForFinished());
    EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()).trimmed(),
              u"251 {19} Lee, Ann \"Annie\" snake"_s);
}

TEST(PanelCsvRows, ARowNotRatedHasNeitherResponseNorCorrect)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + u"/"_s;
    ASSERT_TRUE(testdata::writeRating(folder, u"Bob"_s, testdata::ratedGrid()));
    const QStringList lines =
        QString::fromUtf8(panel::folderCsvRows(panel::summariseFolder(folder))).split(u"\r\n"_s);
    EXPECT_TRUE(lines[22].endsWith(u",Bob.prl,23,23_23_apple.wav,23,apple,,,,,"_s))
        << lines[22].toStdString();
    EXPECT_TRUE(lines[48].endsWith(u",Bob.prl,49,49_49_frog.wav,49,frog,snowflakes,0,,,"_s))
        << lines[48].toStdString();
}

} // namespace
