/*
 * Tests loading word lists from a file and the table that holds them. A fixture writes each text
 * as CR LF lines to a temporary file and loads it into a table, with a recording fake for
 * messages. The tests check the cells, items per list, window height and the single critical
 * message shown on failure. Further tests use the table directly for out-of-range indexes and the
 * lowered-word lookup.
 */
#include "support/fakes.h"
#include "wordlists/wordlists.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using platform::Messages;
using wordlists::WordLists;

// Builds a word list file from LF-separated text, written with CR LF line ends.
QString listFile(const QString& lines)
{
    QString text;
    for (const QString& line : lines.split(u'\n'))
        text += line + QStringLiteral("\r\n");
    return text;
}

// Lists numbered 1 to lists, each a number line followed by words named w<list>_<item>;
// numberedLists(2, 2) gives 1, w1_1, w1_2, 2, w2_1, w2_2.
QString numberedLists(int lists, int words)
{
    QStringList lines;
    for (int list = 1; list <= lists; ++list) {
        lines.append(QString::number(list));
        for (int item = 1; item <= words; ++item)
            lines.append(QStringLiteral("w%1_%2").arg(list).arg(item));
    }
    return lines.join(u'\n');
}

class LoadWordListsTest : public ::testing::Test
{
protected:
    // One path and one table serve every load of a test, so each load overwrites the file and
    // fills the same table.
    wordlists::LoadResult load(const QString& lines) { return loadBytes(listFile(lines).toUtf8()); }

    wordlists::LoadResult loadBytes(const QByteArray& bytes)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        return wordlists::LoadWordLists(path, table, messages);
    }

    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("wordlists.txt"));
    WordLists table;
    fakes::RecordingMessages messages;
};

TEST_F(LoadWordListsTest, FullFileFillsEveryCell)
{
    // Fifty lists of twelve words fill the table to its limits; list 51 and item 13 fail in the
    // failure cases below.
    const auto result = load(numberedLists(50, 12));
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(table.itemsPerList(), 12);
    EXPECT_EQ(result.windowHeightTwips, 2557);
    EXPECT_EQ(table.word(1, 1), QStringLiteral("w1_1"));
    EXPECT_EQ(table.word(50, 12), QStringLiteral("w50_12"));
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(LoadWordListsTest, ItemsPerListIsTheCountBeforeListTwo)
{
    // Items per list is the word count of list 1, taken when list 2 opens: ten here, so item 11 of
    // list 2 reads empty.
    ASSERT_TRUE(load(numberedLists(3, 10)).ok);
    EXPECT_EQ(table.itemsPerList(), 10);
    EXPECT_EQ(table.word(2, 10), QStringLiteral("w2_10"));
    EXPECT_EQ(table.word(2, 11), QString());
    EXPECT_EQ(table.shownItems(3).size(), 10);
}

TEST_F(LoadWordListsTest, OnlyListOneLeavesItemsPerListAndHeightUnset)
{
    // With no list 2 the count is never taken, so it stays 0 and no height is reported.
    const auto result = load(numberedLists(1, 12));
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(table.itemsPerList(), 0);
    EXPECT_FALSE(result.windowHeightTwips.has_value());
    EXPECT_TRUE(table.shownItems(1).isEmpty());
}

struct ListNumberCase
{
    const char16_t* numberLine;
    int opensList;
};

TEST_F(LoadWordListsTest, ListNumberLinesReadAsRoundedNumbers)
{
    // Number lines are trimmed and rounded half to even: 7.5 gives 8, 6.5 gives 6, 49.51 gives 50.
    const ListNumberCase cases[] = {
        {u"  7  ", 7}, {u"7.5", 8}, {u"6.5", 6}, {u"007", 7}, {u"\t3\t", 3}, {u"49.51", 50},
    };
    for (const ListNumberCase& c : cases) {
        const QString numberLine = QString::fromUtf16(c.numberLine);
        ASSERT_TRUE(load(numberLine + QStringLiteral("\nword")).ok) << numberLine.toStdString();
        EXPECT_EQ(table.word(c.opensList, 1), QStringLiteral("word")) << numberLine.toStdString();
    }
}

TEST_F(LoadWordListsTest, EmptyLineEndsTheFile)
{
    // The blank line after c stops reading, so list 4 and the trailing 99 are never seen and
    // nothing is shown.
    ASSERT_TRUE(load(QStringLiteral("1\na\n2\nb\n3\nc\n\n4\nd\n99")).ok);
    EXPECT_EQ(table.word(3, 1), QStringLiteral("c"));
    EXPECT_EQ(table.word(4, 1), QString());
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(LoadWordListsTest, BlanksOnlyLineCountsAsEmpty)
{
    ASSERT_TRUE(load(QStringLiteral("1\na\n   \n2\nb")).ok);
    EXPECT_EQ(table.word(2, 1), QString());
}

TEST_F(LoadWordListsTest, WordsAreTrimmedButKeepInnerBlanksAndCase)
{
    ASSERT_TRUE(load(QStringLiteral("5\n   Ice Cream  ")).ok);
    EXPECT_EQ(table.word(5, 1), QStringLiteral("Ice Cream"));
}

TEST_F(LoadWordListsTest, ReopenedListOverwritesFromItemOne)
{
    // Reopening list 1 restarts its item counter at 1, so z replaces a while b and c remain.
    ASSERT_TRUE(load(QStringLiteral("1\na\nb\nc\n2\nx\n1\nz")).ok);
    EXPECT_EQ(table.word(1, 1), QStringLiteral("z"));
    EXPECT_EQ(table.word(1, 2), QStringLiteral("b"));
    EXPECT_EQ(table.word(1, 3), QStringLiteral("c"));
}

TEST_F(LoadWordListsTest, OversizedNumberRestartsTheCurrentList)
{
    // 12 words, then a number beyond 16 bits, then 12 more: the counter restarts, no failure.
    QString lines = numberedLists(1, 12) + QStringLiteral("\n99999");
    for (int i = 1; i <= 12; ++i)
        lines += QStringLiteral("\nagain%1").arg(i);
    ASSERT_TRUE(load(lines).ok);
    EXPECT_EQ(table.word(1, 1), QStringLiteral("again1"));
    EXPECT_EQ(table.word(1, 12), QStringLiteral("again12"));
}

TEST_F(LoadWordListsTest, ListsBelowOneAreCountedButNotStored)
{
    // Lists 0 and -3 take words without error, but their item counter still runs: thirteen words
    // under list 0 fail as a thirteenth item would.
    ASSERT_TRUE(load(QStringLiteral("0\nzero\n-3\nneg\n1\none")).ok);
    EXPECT_EQ(table.word(1, 1), QStringLiteral("one"));
    QString thirteen = QStringLiteral("0");
    for (int i = 1; i <= 13; ++i)
        thirteen += QStringLiteral("\nw");
    EXPECT_FALSE(load(thirteen).ok);
}

TEST_F(LoadWordListsTest, ListTwoFirstGivesItemsPerListThirteenButReadersStopAtTwelve)
{
    // As the word-first failure case shows, the item counter stands past twelve before any number
    // line, so opening list 2 first records thirteen items per list; readers still stop at twelve.
    QString lines = QStringLiteral("2");
    for (int i = 1; i <= 12; ++i)
        lines += QStringLiteral("\nw%1").arg(i);
    ASSERT_TRUE(load(lines).ok);
    EXPECT_EQ(table.itemsPerList(), 13);
    EXPECT_EQ(table.shownItems(2).size(), 12);
    EXPECT_EQ(table.word(2, 13), QString());
}

TEST_F(LoadWordListsTest, LinesEndedByLfAloneAndWindowsBytesRead)
{
    // Raw bytes with LF line ends; the single byte E9, not valid UTF-8 here, reads as é, and list
    // 1 holds one word when list 2 opens.
    ASSERT_TRUE(loadBytes(QByteArray("1\nCaf\xe9\n2\nb\n")).ok);
    EXPECT_EQ(table.word(1, 1), QStringLiteral("Caf\u00e9"));
    EXPECT_EQ(table.itemsPerList(), 1);
}

struct FailureCase
{
    const char* name;
    QString lines;
    QString message;
};

TEST_F(LoadWordListsTest, FailuresShowTheirMessageWithTheCriticalIcon)
{
    QString thirteenInSeven = QStringLiteral("7");
    for (int i = 1; i <= 13; ++i)
        thirteenInSeven += QStringLiteral("\nw");
    // Every failure message ends with CR LF and the file's path in quotes.
    const QString tail = QStringLiteral("\r\nin file '") + path + QStringLiteral("'");
    // List 51, or 52 after rounding 51.5, exceeds the limit while 50.5 rounds to 50 and loads; a
    // word before any number line counts as item 14 of list 51, and an oversized first number as
    // list 51.
    const FailureCase cases[] = {
        {"list 51", QStringLiteral("1\na\n51\nb"),
         QStringLiteral("word list number 51 > MAXLISTNUM") + tail},
        {"list 50.5 rounds to 50", QStringLiteral("50.5\na"), QString()},
        {"list 51.5 rounds to 52", QStringLiteral("51.5\na"),
         QStringLiteral("word list number 52 > MAXLISTNUM") + tail},
        {"13th word", thirteenInSeven,
         QStringLiteral("word list item 13 in list number 7 > MAXLISTNUM") + tail},
        {"word first", QStringLiteral("ball\n1\nbell"),
         QStringLiteral("word list item 14 in list number 51 > MAXLISTNUM") + tail},
        {"oversized number first", QStringLiteral("70000\nball"),
         QStringLiteral("word list number 51 > MAXLISTNUM") + tail},
    };
    for (const FailureCase& c : cases) {
        // The fixture's message record is shared by every case, so it is emptied before each load.
        messages.shown.clear();
        const bool ok = load(c.lines).ok;
        EXPECT_EQ(ok, c.message.isEmpty()) << c.name;
        if (c.message.isEmpty()) {
            EXPECT_TRUE(messages.shown.isEmpty()) << c.name;
            continue;
        }
        ASSERT_EQ(messages.shown.size(), 1) << c.name;
        EXPECT_EQ(messages.shown[0].text, c.message) << c.name;
        EXPECT_EQ(messages.shown[0].icon, Messages::Icon::Critical) << c.name;
    }
}

TEST_F(LoadWordListsTest, MissingFileIsReportedWithItsPath)
{
    const QString missing = dir.filePath(QStringLiteral("none.txt"));
    EXPECT_FALSE(wordlists::LoadWordLists(missing, table, messages).ok);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text,
              QStringLiteral("Can't open WordLists file '") + missing + QStringLiteral("'"));
    EXPECT_EQ(messages.shown[0].icon, Messages::Icon::Critical);
}

TEST(WordLists, IndexesOutsideTheTableAreEmptyAndIgnored)
{
    WordLists table;
    // Writes outside lists 1 to 50 and items 1 to 12 are dropped without effect.
    table.setWord(51, 1, QStringLiteral("x"));
    table.setWord(1, 13, QStringLiteral("x"));
    table.setWord(0, 0, QStringLiteral("x"));
    EXPECT_EQ(table.word(51, 1), QString());
    EXPECT_EQ(table.word(1, 13), QString());
    EXPECT_EQ(table.word(-1, 5), QString());
}

TEST(WordListsLookup, HoldsTheLowerCasedWordsOfTheCellsAsTheyNowAre)
{
    wordlists::WordLists lists;
    lists.setWord(1, 1, QStringLiteral("Bat"));
    lists.setWord(2, 3, QStringLiteral("bat"));
    lists.setWord(1, 2, QStringLiteral("Can"));
    EXPECT_TRUE(lists.holdsLowered(QStringLiteral("bat")));
    EXPECT_TRUE(lists.holdsLowered(QStringLiteral("can")));
    // The lookup matches exactly against the lowered cell words, so a capitalised query misses.
    EXPECT_FALSE(lists.holdsLowered(QStringLiteral("Can")));
    // A word replaced in one cell is still held while another cell holds it.
    lists.setWord(1, 1, QStringLiteral("cap"));
    EXPECT_TRUE(lists.holdsLowered(QStringLiteral("bat")));
    lists.setWord(2, 3, QStringLiteral("cot"));
    EXPECT_FALSE(lists.holdsLowered(QStringLiteral("bat")));
    EXPECT_TRUE(lists.holdsLowered(QStringLiteral("cap")));
    // Empty cells hold the empty word until every cell is filled.
    EXPECT_TRUE(lists.holdsLowered(QString()));
}

} // namespace
