/*
 * Feeds the program hostile input through its real windows. The input covers word list files that
 * are binary, huge, endless or in Windows-1252, and identification files that are cut short or
 * binary. It also covers recordings that are cut or lie about their lengths, file names with
 * blanks or non-UTF-8 bytes, and a working folder that vanishes or a disk that fills during Save.
 * Each test builds its files in a shared temporary folder that cleanup empties after every test
 * function, starts a Run and compares messages as "icon: text", panels, fields and bytes on disk.
 * Time and peak memory are measured through Linux's /proc.
 */
#include "e2e/parlrun.h"
#include "platform/sdlsound.h"
#include "support/fulldisk.h"
#include "support/permissions.h"
#include "support/qtest_main.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QToolButton>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace e2e;
using fulldisk::inChildWithFileSizeLimit;
using fulldisk::liftFileSizeLimit;
using permissions::PermissionChecksApply;
using namespace Qt::StringLiterals;
using Icon = platform::Messages::Icon;
using rating::RateForm;

// Freed blocks that AddressSanitizer keeps back would count as memory the word list reader holds.
extern "C" const char* __asan_default_options()
{
    // The option sets AddressSanitizer's quarantine to 16 MB, so freed blocks are reused sooner
    // and stay out of the peak resident size measured below.
    return "quarantine_size_mb=16";
}

namespace {

constexpr qint64 kMiB = 1024 * 1024;

QString iconName(Icon icon)
{
    // An icon of None, or any value outside the two named ones, is reported as "plain", the same
    // prefix that plain() builds.
    switch (icon) {
    case Icon::Critical:
        return u"critical"_s;
    case Icon::Exclamation:
        return u"exclamation"_s;
    case Icon::None:
        break;
    }
    return u"plain"_s;
}

QString critical(const QString& text)
{
    return u"critical: "_s + text;
}

QString exclamation(const QString& text)
{
    return u"exclamation: "_s + text;
}

QString plain(const QString& text)
{
    return u"plain: "_s + text;
}

// Every message shown so far as "icon: text", in order.
QStringList shown(const Run& run)
{
    QStringList messages;
    for (const fakes::Message& message : run.messages.shown)
        messages.append(iconName(message.icon) + u": "_s + message.text);
    return messages;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // WriteOnly on a QFile truncates an existing file. The result is true only when the whole byte
    // array was written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// head, then a hole of zero bytes that takes no room on the disk, then tail.
bool writeWithHole(const QString& path, const QByteArray& head, qint64 hole, const QByteArray& tail)
{
    QFile file(path);
    // resize extends the file with zeros up to head plus hole, and the seek puts tail after them.
    // For example, a 10-byte head and a 1 GiB hole make tail start at byte 10 + 1 GiB.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(head) == head.size() && file.resize(head.size() + hole) &&
           file.seek(head.size() + hole) && file.write(tail) == tail.size();
}

QByteArray shippedWordLists()
{
    return readAll(QStringLiteral(PARL_WORDLISTS));
}

// The word list file lists with item `item` of list `list` replaced by word (bytes as written).
QByteArray withWord(QByteArray lists, int list, int item, const QByteArray& word)
{
    // Splitting on '\n' keeps each line's '\r'. A list starts at the line holding its number plus
    // '\r', and item k is k lines below it. For example, list 7, item 9 is the ninth line after
    // the "7" line.
    QList<QByteArray> lines = lists.split('\n');
    const QByteArray listLine = QByteArray::number(list) + '\r';
    const qsizetype at = lines.indexOf(listLine);
    // A list number not in the file stops the whole test run at once.
    if (at < 0)
        qFatal("no list %d", list);
    lines[at + item] = word + '\r';
    return lines.join('\n');
}

// A folder with the fifty sample recordings and an identification file; ends in "/".
QString sampleFolder(const QString& into)
{
    QDir().mkpath(into);
    // The returned path ends in "/", and idinfo.txt is appended to it directly.
    const QString folder = copySampleRecordings(into);
    QFile::copy(QStringLiteral(PARL_SAMPLE_DIR "/idinfo.txt"), folder + u"idinfo.txt"_s);
    return folder;
}

// Moves the highlight down from row 1 to row k and presses Play.
void playRow(Run& run, int k)
{
    QDialog* window = run.parl->rateForm();
    // The highlight is assumed to start on row 1, so row k needs k − 1 presses of Down. For row 7
    // that is six presses, then Play.
    for (int row = 1; row < k; ++row)
        child<QToolButton>(window, "DownButton")->click();
    child<QPushButton>(window, "PlayButton")->click();
}

QStringList offeredWords(Run& run)
{
    auto* words = child<QListWidget>(run.parl->rateForm(), "WordListList");
    QStringList offered;
    // A hidden list means nothing is on offer, and the empty list says so to the caller.
    if (!words->isVisible())
        return offered;
    for (int i = 0; i < words->count(); ++i)
        offered.append(words->item(i)->text());
    return offered;
}

QStringList listWords(int list)
{
    // Splitting on CR LF turns the list number into a line of its own. The words are the
    // MAXITEMNUM lines after it, which is twelve, as the tests compare twelve words.
    const QStringList lines = QString::fromUtf8(shippedWordLists()).split(u"\r\n"_s);
    const qsizetype at = lines.indexOf(QString::number(list));
    return lines.mid(at + 1, wordlists::MAXITEMNUM);
}

QStringList idFields(Run& run)
{
    QStringList fields;
    // The order is child, birth date, examiner, test date, the same as in the file and in
    // fillIdFields.
    for (const char* name : {"ChildsNameText", "DOBText", "ExaminersNameText", "DOTText"})
        fields.append(child<QLineEdit>(&run.parl->idForm(), name)->text());
    return fields;
}

void fillIdFields(Run& run, const QStringList& values)
{
    const char* names[] = {"ChildsNameText", "DOBText", "ExaminersNameText", "DOTText"};
    for (int i = 0; i < 4; ++i)
        child<QLineEdit>(&run.parl->idForm(), names[i])->setText(values[i]);
}

QStringList panels(Run& run)
{
    // Panels 1 to 4 hold the folder, the recording count, the identification status and the rater
    // count.
    return {run.main().panelText(1), run.main().panelText(2), run.main().panelText(3),
            run.main().panelText(4)};
}

// The peak of this process's resident memory in kB, from the last reset on.
std::optional<qint64> peakMemoryKb()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    // Without /proc, or without the line, there is no value, and the callers' QVERIFY on both
    // readings fails.
    return std::nullopt;
}

bool resetPeakMemory()
{
    QFile clear(u"/proc/self/clear_refs"_s);
    // Writing "5" to clear_refs resets the peak resident size to the current size, so VmHWM
    // afterwards holds only the growth since the reset.
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// Whether a new file can be made in folder right now.
bool canCreateIn(const QString& folder)
{
    // The probe has to be made and removed, because a permission or rename check alone would not
    // show whether a file can really be created.
    QFile probe(folder + u"probe.tmp"_s);
    if (!probe.open(QIODevice::WriteOnly))
        return false;
    probe.remove();
    return true;
}

// Read and search for everyone but write for no one: the folder can be listed and read, but
// nothing can be created, renamed or removed in it.
constexpr QFileDevice::Permissions kReadOnlyFolder = QFile::ReadOwner | QFile::ExeOwner |
                                                     QFile::ReadGroup | QFile::ExeGroup |
                                                     QFile::ReadOther | QFile::ExeOther;

// Takes the working folder away in one of two ways, and gives it back.
class FolderTakenAway
{
public:
    FolderTakenAway(const QString& folder, bool readOnly) : m_folder(folder), m_readOnly(readOnly)
    {
        // The folder ends in "/", which is cut off to name the folder itself for rename and
        // permissions. The old permissions are saved so restore can put them back.
        const QString path = folder.chopped(1);
        m_permissions = QFile::permissions(path);
        m_done = readOnly ? QFile::setPermissions(path, kReadOnlyFolder)
                          : QDir().rename(path, path + u"-away"_s);
        // The permission checks object is held only while the folder is read-only, and is dropped
        // first in restore.
        if (readOnly)
            m_checks.emplace();
    }
    ~FolderTakenAway() { restore(); }

    // The folder really refuses a new file.
    bool holds() const { return m_done && !canCreateIn(m_folder); }

    void restore()
    {
        // m_done is cleared before anything is put back, so a second call, such as the
        // destructor's after an explicit restore, does nothing.
        if (!m_done)
            return;
        m_checks.reset();
        const QString path = m_folder.chopped(1);
        m_done = false;
        if (m_readOnly)
            QFile::setPermissions(path, m_permissions);
        else
            QDir().rename(path + u"-away"_s, path);
    }

private:
    QString m_folder;
    bool m_readOnly;
    bool m_done = false;
    QFileDevice::Permissions m_permissions;
    std::optional<PermissionChecksApply> m_checks;
};

QString wordListMessage(const QString& first, const QString& path)
{
    // The word-list refusal message is the first line, a CR LF, and then "in file '<path>'".
    return critical(first + u"\r\nin file '"_s + path + u"'"_s);
}

} // namespace

class HostileInputTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Starts the program with the word list file wordLists; its working folder will be folder.
    std::unique_ptr<Run> startWith(const QString& wordLists, const QString& folder = {})
    {
        auto run = std::make_unique<Run>(folder, path(u"print.pdf"_s), m_dir.path(), wordLists);
        // start's result is ignored here. Callers judge success by the messages shown and by
        // whether the main window is visible.
        run->parl->start();
        return run;
    }

    // Starts on the word list file wordLists (by default the shipped one), makes folder the
    // working folder and opens the rating window on it.
    std::unique_ptr<Run> rateIn(const QString& folder, const QString& wordLists = {})
    {
        auto run =
            startWith(wordLists.isEmpty() ? QStringLiteral(PARL_WORDLISTS) : wordLists, folder);
        run->trigger("BrowseBrowseMenu");
        run->trigger("RateMenu");
        return run;
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QVERIFY(m_dir.isValid());
    }

    void cleanup()
    {
        for (const QString& name :
             QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            const QString entry = m_dir.filePath(name);
            // Owner write is given back first, so a folder left read-only by a test can be
            // emptied.
            QFile::setPermissions(entry, QFile::permissions(entry) | QFile::WriteOwner);
            // Links, FIFOs and files go with remove; folders are left to removeRecursively.
            if (!QFile::remove(entry))
                QDir(entry).removeRecursively();
        }
    }

    void badWordListFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // The message without its "in file" line, or empty when start-up succeeds.
        QTest::addColumn<QString>("refusal");
        // For a successful start: list 1's words as loaded, and what Rate shows on the sample.
        QTest::addColumn<QStringList>("list1");
        QTest::addColumn<QStringList>("rateMessages");
        const QStringList catNotListed = {
            critical(u"Filename '1_01_cat.wav ' is not in the PARL word lists."_s)};

        const QByteArray png = QByteArrayLiteral(
            "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x10\x08\x06\0\0\0\x1f\xf3"
            "\xff"
            "a\0\0\0\x01sRGB\0\xae\xce\x1c\xe9\0\0\0\x04gAMA\n\n\n");
        const QString firstWordBeforeAnyList =
            u"word list item 14 in list number 51 > MAXLISTNUM"_s;
        QTest::newRow("binary: an image")
            << png << firstWordBeforeAnyList << QStringList() << QStringList();
        QTest::newRow("binary: zero bytes")
            << QByteArray(4096, '\0') << firstWordBeforeAnyList << QStringList() << QStringList();
        // An empty first line ends the lists before the image bytes are read, so start-up succeeds
        // with list 1's twelve words empty. Rate then refuses the first recording's name.
        QTest::newRow("binary after a blank first line ends at once")
            << QByteArray("\r\n") + png << QString() << QStringList(12, QString()) << catNotListed;

        QByteArray crOnly = shippedWordLists();
        // With CR alone as the line end, the whole shipped file reads as one line.
        crOnly.replace("\r\n", "\r");
        QTest::newRow("one long line: CR line ends")
            << crOnly << firstWordBeforeAnyList << QStringList() << QStringList();
        // A line too long to hold is a word cut at the bound, even when it holds only digits.
        QTest::newRow("one long line: a 1 MB number is a word before any list")
            << QByteArray("7") + QByteArray(kMiB, '0') + "\r\n1\r\ncat\r\n"
            << firstWordBeforeAnyList << QStringList() << QStringList();
        // The 1 MB line of nines inside list 1 is kept as a word cut to kMaxLineBytes. List 1 ends
        // with rat at item 4 and its remaining eight items empty. Rate then refuses 1_03_sun.wav,
        // because list 1's third word is now the nines.
        QTest::newRow("one long line: a 1 MB number is a word of the list")
            << QByteArray("1\r\ncat\r\nbat\r\n") + QByteArray(kMiB, '9') + "\r\nrat\r\n2\r\ndog\r\n"
            << QString()
            << QStringList({u"cat"_s, u"bat"_s, QString(platform::kMaxLineBytes, u'9'), u"rat"_s}) +
                   QStringList(8, QString())
            << QStringList{critical(u"Filename '1_03_sun.wav ' is not in the PARL word lists."_s)};
        QTest::newRow("one long line: a 1 MB word")
            << withWord(shippedWordLists(), 1, 2, QByteArray(kMiB, 'w')) << QString() <<
            [] {
                QStringList words = listWords(1);
                words[1] = QString(platform::kMaxLineBytes, u'w');
                return words;
            }() << QStringList();
    }

    // Start-up refuses the file with its message and no window, or loads it as its lines say.
    void badWordListFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, refusal);
        QFETCH(QStringList, list1);
        QFETCH(QStringList, rateMessages);
        const QString file = path(u"wordlists.txt"_s);
        QVERIFY(writeFile(file, bytes));

        Run run(sampleFolder(path(u"kid"_s)), path(u"print.pdf"_s), m_dir.path(), file);
        // start succeeds exactly when the row expects no refusal.
        QCOMPARE(run.parl->start(), refusal.isEmpty());
        if (!refusal.isEmpty()) {
            QCOMPARE(shown(run), QStringList{wordListMessage(refusal, file)});
            // A refused file leaves the program with no visible main window.
            QVERIFY(!run.main().isVisible());
            return;
        }
        QCOMPARE(shown(run), QStringList());
        QVERIFY(run.main().isVisible());
        QStringList loaded;
        // Items are numbered from 1, so the loop reads words 1 to 12 of list 1.
        for (int item = 1; item <= wordlists::MAXITEMNUM; ++item)
            loaded.append(run.parl->wordLists().word(1, item));
        QCOMPARE(loaded, list1);

        // The program works on: the folder is taken, and Rate checks the names against the lists.
        run.trigger("BrowseBrowseMenu");
        QCOMPARE(run.main().panelText(3), u"idinfo.txt"_s);
        QCOMPARE(idFields(run).first(), u"Sample Child"_s);
        run.trigger("RateMenu");
        QCOMPARE(shown(run), rateMessages);
        // Row 1 is played and its words compared only when Rate showed no message, because a
        // refusal leaves nothing to play.
        if (rateMessages.isEmpty()) {
            playRow(run, 1);
            QCOMPARE(offeredWords(run), list1);
        }
    }

    void hugeWordListFile_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("block");
        QTest::addColumn<QString>("refusal");

        QByteArray filler(kMiB, 'x');
        // A '\n' at indices 40, 81, 122, … makes lines of 40 'x' characters. The filler never
        // forms a line of digits, so it is never read as a list number.
        for (qsizetype i = 40; i < filler.size(); i += 41)
            filler[i] = '\n';
        QTest::newRow("100 MB after the empty line that ends the lists")
            << shippedWordLists() + "\r\n"
            << filler << QString();
        QByteArray words;
        // Repeats of "word\r\n" fill one list far past its twelve items, so the program stops at
        // item 13 with its message.
        while (words.size() < kMiB)
            words += "word\r\n";
        QTest::newRow("100 MB of one list")
            << QByteArray("1\r\n") << words << u"word list item 13 in list number 1 > MAXLISTNUM"_s;
        const QByteArray longWord(300, 'w');
        QByteArray reopened;
        // list cycles 1, 2, …, 50, 1, … and each list is opened again with two 300-byte words each
        // time.
        for (int list = 1; reopened.size() < kMiB; list = list % 50 + 1)
            reopened += QByteArray::number(list) + "\r\n" + longWord + "\r\n" + longWord + "\r\n";
        QTest::newRow("100 MB of lists opened again and again")
            << shippedWordLists() << reopened << QString();
    }

    // A word list file of 100 MB: start-up answers in seconds and holds far less than the file.
    void hugeWordListFile()
    {
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, block);
        QFETCH(QString, refusal);
        const QString file = path(u"wordlists.txt"_s);
        {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(head);
            // Blocks are written until the file reaches at least 100 MiB, checking that each block
            // is written whole.
            while (out.size() < 100 * kMiB)
                QCOMPARE(out.write(block), block.size());
        }

        // The peak is reset just before start-up, so the growth measured is what start-up itself
        // needs.
        QVERIFY(resetPeakMemory());
        const std::optional<qint64> before = peakMemoryKb();
        QElapsedTimer clock;
        clock.start();
        auto run = startWith(file);
        const qint64 elapsedMs = clock.elapsed();
        const std::optional<qint64> after = peakMemoryKb();
        QVERIFY(before && after);

        if (refusal.isEmpty()) {
            QCOMPARE(shown(*run), QStringList());
            QVERIFY(run->main().isVisible());
            // List 7's twelfth word is still "wall" whether the file went on with filler or with
            // lists opened again with two words.
            QCOMPARE(run->parl->wordLists().word(7, 12), u"wall"_s);
        } else {
            QCOMPARE(shown(*run), QStringList{wordListMessage(refusal, file)});
            QVERIFY(!run->main().isVisible());
        }
        QVERIFY2(elapsedMs < 20000, qPrintable(u"start-up took %1 ms"_s.arg(elapsedMs)));
        // The readings are in kB, so dividing by 1024 gives MiB. For example, 40960 kB of growth
        // is 40 MiB, under the 64 MiB allowed.
        const qint64 grownMiB = (*after - *before) / 1024;
        QVERIFY2(grownMiB < 64, qPrintable(u"start-up took %1 MiB more memory"_s.arg(grownMiB)));
    }

    void fileThatNeverEnds_data()
    {
        QTest::addColumn<QString>("shape");
        // The message shown, or empty when the file is read.
        QTest::addColumn<QString>("message");
        const QString wordLists = path(u"wordlists.txt"_s);
        const QString idFile = path(u"kid/idinfo.txt"_s);
        const QString cantOpen = critical(u"Can't open WordLists file '%1'"_s.arg(wordLists));
        // Both the FIFO and the link to /dev/zero are refused with the same message as a file that
        // cannot be opened.
        QTest::newRow("word list file: a FIFO") << u"fifo"_s << cantOpen;
        QTest::newRow("word list file: a link to /dev/zero") << u"zeros"_s << cantOpen;
        // A 1 GiB hole in place of list 1's second word is accepted without a message.
        QTest::newRow("word list file: 1 GB in one line") << u"long word"_s << QString();
        QTest::newRow("idinfo.txt: 2 GB without a line end")
            << u"long header"_s << plain(u"Can't read IDInfo file: \r\n"_s + idFile);
        QTest::newRow("idinfo.txt: a good file and 1 GB of short lines after it")
            << u"many lines"_s << QString();
    }

    // Start-up and taking a folder answer within a second and hold little, whatever the word
    // list file or the identification file is.
    void fileThatNeverEnds()
    {
        QFETCH(QString, shape);
        QFETCH(QString, message);
        const QString wordLists = path(u"wordlists.txt"_s);
        const QString folder = sampleFolder(path(u"kid"_s));
        const QString idFile = folder + u"idinfo.txt"_s;
        const bool ofWordLists =
            shape == u"fifo"_s || shape == u"zeros"_s || shape == u"long word"_s;
        if (shape == u"fifo"_s) {
            QCOMPARE(mkfifo(QFile::encodeName(wordLists).constData(), 0600), 0);
        } else if (shape == u"zeros"_s) {
            QVERIFY(QFile::link(u"/dev/zero"_s, wordLists));
        } else if (shape == u"long word"_s) {
            const QByteArray lists = withWord(shippedWordLists(), 1, 2, "HOLE");
            const qsizetype hole = lists.indexOf("HOLE");
            // The marker's four bytes are replaced by a 1 GiB hole, so list 1's second word
            // becomes a line of 1 GiB of zero bytes that takes no room on disk.
            QVERIFY(writeWithHole(wordLists, lists.left(hole), 1024 * kMiB, lists.mid(hole + 4)));
        } else {
            QVERIFY(writeFile(wordLists, shippedWordLists()));
        }
        if (shape == u"long header"_s) {
            // A 2 GiB file made only of a hole has no line end at all.
            QVERIFY(writeWithHole(idFile, {}, 2048 * kMiB, {}));
        } else if (shape == u"many lines"_s) {
            QFile file(idFile);
            QVERIFY(file.open(QIODevice::Append));
            QByteArray lines;
            while (lines.size() < kMiB)
                lines += "Extra line\r\n";
            // About 1 GiB of "Extra line" lines is appended after the good file's four fields.
            for (qint64 written = 0; written < 1024 * kMiB; written += lines.size())
                QCOMPARE(file.write(lines), lines.size());
        }

        QVERIFY(resetPeakMemory());
        const std::optional<qint64> before = peakMemoryKb();
        QElapsedTimer clock;
        clock.start();
        auto run = startWith(wordLists, folder);
        if (!ofWordLists)
            run->trigger("BrowseBrowseMenu");
        const qint64 elapsedMs = clock.elapsed();
        const std::optional<qint64> after = peakMemoryKb();
        QVERIFY(before && after);

        QCOMPARE(shown(*run), message.isEmpty() ? QStringList() : QStringList{message});
        // The main window is missing only when a word-list shape was refused.
        QCOMPARE(run->main().isVisible(), !ofWordLists || message.isEmpty());
        if (shape == u"long word"_s) {
            // The zero bytes of the hole load as a word of kMaxLineBytes NUL characters. The words
            // after it and list 50 are read as shipped.
            QCOMPARE(run->parl->wordLists().word(1, 2), QString(platform::kMaxLineBytes, QChar()));
            QCOMPARE(run->parl->wordLists().word(1, 3), listWords(1).at(2));
            QCOMPARE(run->parl->wordLists().word(50, 1), listWords(50).at(0));
        }
        if (shape == u"many lines"_s)
            QCOMPARE(idFields(*run).first(), u"Sample Child"_s);
        // One second is allowed for these shapes, against twenty for the 100 MB files, because
        // reading them has to stop early.
        QVERIFY2(elapsedMs < 1000, qPrintable(u"it took %1 ms"_s.arg(elapsedMs)));
        const qint64 grownMiB = (*after - *before) / 1024;
        QVERIFY2(grownMiB < 64, qPrintable(u"it took %1 MiB more memory"_s.arg(grownMiB)));
    }

    void wordListInWindows1252_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("offered");

        QByteArray lists = shippedWordLists();
        // Each pair gives the bytes written into the file and the word the window is expected to
        // offer for them.
        const QList<QPair<QByteArray, QString>> words = {
            {"Ren\xe9"
             "e",
             u"Ren\u00e9e"_s},
            {"na\xefve", u"na\u00efve"_s},
            {"\x93quoted\x94", u"\u201cquoted\u201d"_s},
            {"\x80uro \x9e", u"\u20acuro \u017e"_s},
        };
        QStringList list7 = listWords(7);
        for (int i = 0; i < words.size(); ++i) {
            lists = withWord(lists, 7, 9 + i, words[i].first);
            // withWord counts items from 1 and the list counts from 0. For i = 0, item 9 of list 7
            // is index 8.
            list7[8 + i] = words[i].second;
        }
        QTest::newRow("letters all through a list") << lists << 7 << list7;

        // The file's only letter outside ASCII is its very last byte, with no line end after it.
        QByteArray lastByte = withWord(shippedWordLists(), 50, 12, "caf\xe9");
        // The shipped file ends in CR LF. Chopping two bytes leaves the non-ASCII letter as the
        // file's last byte, with no line end after it.
        lastByte.chop(2);
        QStringList list50 = listWords(50);
        list50[11] = u"caf\u00e9"_s;
        QTest::newRow("a letter in the last byte") << lastByte << 50 << list50;
    }

    // A word list saved in Windows-1252 offers its words with their letters.
    void wordListInWindows1252()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, row);
        QFETCH(QStringList, offered);
        const QString file = path(u"wordlists.txt"_s);
        QVERIFY(writeFile(file, bytes));

        auto run = rateIn(sampleFolder(path(u"kid"_s)), file);
        QCOMPARE(shown(*run), QStringList());
        playRow(*run, row);
        QCOMPARE(offeredWords(*run), offered);
    }

    void badIdInfoFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // The message without its path line, or empty when the file loads.
        QTest::addColumn<QString>("refusal");
        // What the identification fields hold after the load.
        QTest::addColumn<QStringList>("fields");

        // The sample file holds the four fields of sample, and its last line, "12/01/2026\r\n", is
        // 12 bytes long.
        const QByteArray good = readAll(QStringLiteral(PARL_SAMPLE_DIR "/idinfo.txt"));
        const QStringList sample = {u"Sample Child"_s, u"05/14/2021"_s, u"Sample Examiner"_s,
                                    u"12/01/2026"_s};
        const QStringList earlier = {u"Earlier Child"_s, u"01/01/2019"_s, u"Dr. Earlier"_s,
                                     u"02/02/2026"_s};
        const QString notIdInfo = u"IFile not of IDInfo format: "_s;
        const QString unreadable = u"Can't read IDInfo file: "_s;

        QTest::newRow("binary: an image")
            << QByteArrayLiteral("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x10") << notIdInfo
            << earlier;
        QTest::newRow("binary: zero bytes") << QByteArray(512, '\0') << notIdInfo << earlier;
        // A good header followed by binary lines is accepted. The four lines after it fill the
        // four fields as listed.
        QTest::newRow("binary after the header")
            << QByteArrayLiteral("===== IDInfo =====\r\n\x01\x02:\xff\xfe x\r\n\x80:\r\n\x7f"
                                 "ELF\r\n:\x1b[0m\r\n\0\0")
            << QString()
            << QStringList{u"\u00ff\u00fe x"_s, QString(), QChar(0x7f) + u"ELF"_s,
                           QChar(0x1b) + u"[0m"_s};
        QTest::newRow("empty") << QByteArray() << unreadable << earlier;
        // Nine bytes end inside the header line, so the file is not taken as IDInfo. A cut further
        // on, after the header, gives the unreadable message instead.
        QTest::newRow("cut in line 1") << good.left(9) << notIdInfo << earlier;
        QTest::newRow("cut in line 3") << good.left(60) << unreadable << earlier;
        QTest::newRow("cut between CR and LF of line 4")
            << good.left(good.indexOf("Date of Test") - 1) << unreadable << earlier;
        // Dropping 8 bytes of the 12 in "12/01/2026\r\n" leaves "12/0". A last line without its
        // line end is still loaded.
        QTest::newRow("cut in line 5") << good.left(good.size() - 8) << QString()
                                       << QStringList{sample[0], sample[1], sample[2], u"12/0"_s};
    }

    // Taking a folder reads its identification file by the rules; the next Identify saves anew.
    void badIdInfoFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, refusal);
        QFETCH(QStringList, fields);
        const QString earlierFolder = sampleFolder(path(u"earlier"_s));
        const QByteArray earlierFile = "===== IDInfo =====\r\n"
                                       "Child's Name:    Earlier Child\r\n"
                                       "Date of Birth:   01/01/2019\r\n"
                                       "Examiner's Name: Dr. Earlier\r\n"
                                       "Date of Test:    02/02/2026\r\n";
        QVERIFY(writeFile(earlierFolder + u"idinfo.txt"_s, earlierFile));
        const QString folder = sampleFolder(path(u"kid"_s));
        const QString idFile = folder + u"idinfo.txt"_s;
        QVERIFY(writeFile(idFile, bytes));

        // The first Browse takes the earlier folder. The picker is then pointed at kid, so the
        // second Browse loads the file under test over a working identification.
        auto run = startWith(QStringLiteral(PARL_WORDLISTS), earlierFolder);
        run->trigger("BrowseBrowseMenu");
        run->picker.folder = folder;
        run->trigger("BrowseBrowseMenu");

        // On a refusal, the earlier folder's identification stays in effect while the panels
        // already show the new folder.
        const QString inEffect = refusal.isEmpty() ? idFile : earlierFolder + u"idinfo.txt"_s;
        QCOMPARE(shown(*run), refusal.isEmpty() ? QStringList()
                                                : QStringList{plain(refusal + u"\r\n"_s + idFile)});
        QCOMPARE(idFields(*run), fields);
        QCOMPARE(run->parl->idForm().idStatusText(), inEffect);
        QCOMPARE(panels(*run),
                 (QStringList{folder, u"50 .wav files"_s, u"idinfo.txt"_s, u"0 raters"_s}));
        // Loading writes to neither file.
        QCOMPARE(readAll(idFile), bytes);
        QCOMPARE(readAll(earlierFolder + u"idinfo.txt"_s), earlierFile);

        // Rate refuses the identification of the other folder; a new one is saved and rated.
        run->messages.shown.clear();
        run->trigger("RateMenu");
        if (!refusal.isEmpty()) {
            // The identification kept from the earlier folder does not match the new folder, so
            // Rate refuses and opens no window.
            QCOMPARE(shown(*run),
                     QStringList{exclamation(u"ID directory does not match .wav directory.\r\n"
                                             "Check Identify menu."_s)});
            QVERIFY(!run->parl->rateForm());
        }
        run->messages.shown.clear();
        run->trigger("IdentifyMenu");
        fillIdFields(*run, {u"New Child"_s, u"03/03/2020"_s, u"Dr. New"_s, u"03/07/2026"_s});
        child<QPushButton>(&run->parl->idForm(), "SaveButton")->click();
        QCOMPARE(shown(*run),
                 QStringList{plain(u"ID info has been saved to file: \r\n"_s + idFile)});
        // The next Identify writes a complete file over the bad one, and Rate then opens without a
        // message.
        QCOMPARE(readAll(idFile), QByteArray("===== IDInfo =====\r\n"
                                             "Child's Name:    New Child\r\n"
                                             "Date of Birth:   03/03/2020\r\n"
                                             "Examiner's Name: Dr. New\r\n"
                                             "Date of Test:    03/07/2026\r\n"));
        run->messages.shown.clear();
        run->trigger("RateMenu");
        QCOMPARE(shown(*run), QStringList());
        QVERIFY(run->parl->rateForm() && run->parl->rateForm()->isVisible());
    }

    void badRecording_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // When not 0, the recording is a sparse file of this many zero bytes instead.
        QTest::addColumn<qint64>("zeros");
        // The frames the player finds in the image; 0 when it is not a sound and stays silent.
        QTest::addColumn<qint64>("frames");

        // 22050 Hz, mono, 16-bit PCM: a 44-byte header, then 11025 frames of 2 bytes.
        const QByteArray ball = readAll(QStringLiteral(PARL_SAMPLE_DIR "/1_07_ball.wav"));
        // 44 + 2 × 11025 = 22094 bytes. Any other size means the sample changed and the offsets
        // below no longer hold.
        QCOMPARE(ball.size(), 44 + 2 * 11025);
        const auto patched = [&ball](qsizetype at, quint32 value) {
            QByteArray bytes = ball;
            // The value is written little-endian over the four bytes at that offset. Offset 4
            // holds the RIFF length and offset 40 the data length.
            for (int i = 0; i < 4; ++i)
                bytes[at + i] = char((value >> (8 * i)) & 0xff);
            return bytes;
        };
        QTest::newRow("cut in the header") << ball.left(30) << qint64(0) << qint64(0);
        // 1000 sample bytes are 500 two-byte frames. With 1001, the odd byte is half a sample and
        // still gives 500.
        QTest::newRow("cut in the samples") << ball.left(44 + 1000) << qint64(0) << qint64(500);
        QTest::newRow("cut inside a sample") << ball.left(44 + 1001) << qint64(0) << qint64(500);
        QTest::newRow("RIFF length beyond the file")
            << patched(4, 0xffffffff) << qint64(0) << qint64(11025);
        QTest::newRow("data length beyond the file")
            << patched(40, 0x7ffffffe) << qint64(0) << qint64(11025);
        QTest::newRow("data length of 4 GB")
            << patched(40, 0xffffffff) << qint64(0) << qint64(11025);
        // A data length of 200 bytes limits the sound to 100 frames, even though the file holds
        // 11025.
        QTest::newRow("data length short of the samples")
            << patched(40, 200) << qint64(0) << qint64(100);
        QTest::newRow("2 GB of zeros") << QByteArray() << (qint64(2048) * kMiB) << qint64(0);
    }

    // A recording that is cut short, lies about its length or is no sound at all loads whole;
    // Play hands it to the player as it is, and the word list is offered all the same.
    void badRecording()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, zeros);
        QFETCH(qint64, frames);
        const QString folder = sampleFolder(path(u"kid"_s));
        const QString spoiled = folder + u"1_07_ball.wav"_s;
        if (zeros == 0) {
            QVERIFY(writeFile(spoiled, bytes));
        } else {
            QFile sparse(spoiled);
            QVERIFY(sparse.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // resize on an empty file makes it 2 GiB of zeros without writing them.
            QVERIFY(sparse.resize(zeros));
        }

        auto run = rateIn(folder);
        QCOMPARE(shown(*run), QStringList());
        QVERIFY(run->parl->rateForm()->isVisible());
        QList<qint64> heard;
        // The hook runs while the fake player plays. It decodes the image just handed over and
        // records frames as samples divided by channels, or 0 if the image does not decode. For a
        // mono cut of 1000 bytes, that is 500 samples / 1 = 500.
        run->sound.whilePlaying = [&run, &heard] {
            const std::optional<platform::DecodedSound> sound =
                platform::decodeWave(run->sound.played.last());
            heard.append(sound ? qint64(sound->samples.size()) / sound->channels : 0);
        };
        playRow(*run, 7);
        QCOMPARE(run->sound.played.size(), 1);
        const QByteArray image = run->sound.played.first();
        if (zeros == 0) {
            // The player gets the file's bytes exactly, lying header included.
            QCOMPARE(image, bytes);
        } else {
            QCOMPARE(image.size(), zeros);
            const QByteArray zeroBlock(kMiB, '\0');
            // The 2 GiB image is compared with zeros in 2048 blocks of 1 MiB each.
            for (qint64 at = 0; at < zeros; at += kMiB)
                QVERIFY(std::memcmp(image.constData() + at, zeroBlock.constData(), kMiB) == 0);
        }
        QCOMPARE(heard, QList<qint64>{frames});
        QCOMPARE(offeredWords(*run), listWords(7));

        // The pick is taken and the next row plays its sound.
        auto* words = child<QListWidget>(run->parl->rateForm(), "WordListList");
        pickByKeyboard(words, u"ball"_s);
        // Column 2 of row 7 holds the picked word, so the keyboard pick was taken for the bad
        // recording.
        QCOMPARE(run->parl->rateForm()->gridModel().cell(7, 2), u"ball"_s);
        child<QPushButton>(run->parl->rateForm(), "PlayButton")->click();
        QCOMPARE(run->sound.played.size(), 2);
        QCOMPARE(run->sound.played.last(), readAll(folder + u"1_08_hat.wav"_s));
        // The good recording of row 8 decodes to a non-zero frame count, which shows the decode
        // hook works on real sound.
        QVERIFY(heard.last() > 0);
        QCOMPARE(offeredWords(*run), listWords(8));
    }

    void recordingNames_data()
    {
        // The bytes of the name on disk that takes the place of 1_07_ball.wav.
        QTest::addColumn<QByteArray>("name");
        // The message of Rate, with @FOLDER@ for the working folder; empty when accepted.
        QTest::addColumn<QString>("message");
        // The row line of the recording in a rating file, when accepted.
        QTest::addColumn<QByteArray>("ratingLine");
        // The recordings that the folder scan counts.
        QTest::addColumn<QString>("counted");
        const QString all = u"50 .wav files"_s;
        const QString oneShort = u"49 .wav files"_s;

        QTest::newRow("capitals outside ASCII")
            << QByteArray("1_07_B\xc3\x84LLE.wav") << QString()
            << QByteArray("1_07_B\xc3\x84LLE.wav       07 ball      I") << all;
        QTest::newRow("a blank inside the word")
            << QByteArray("1_07_big ball.wav") << QString()
            << QByteArray("1_07_big ball.wav    07 ball      I") << all;
        QTest::newRow("a blank before the extension")
            << QByteArray("1_07_ball .wav")
            << critical(u"Filename '1_07_ball .wav ' is not in the PARL word lists."_s)
            << QByteArray() << all;
        // Names are listed trimmed, so the file is then looked for without its blank.
        QTest::newRow("a leading blank")
            << QByteArray(" 1_07_ball.wav")
            << critical(u"Can't open WAV file: \r\n@FOLDER@1_07_ball.wav"_s) << QByteArray() << all;
        QTest::newRow("a trailing blank")
            << QByteArray("1_07_ball.wav ") << critical(u"Too few .wav files in directory"_s)
            << QByteArray() << oneShort;
        // A name that is no text cannot be opened by any name the program could hold, so the
        // folder listing passes over it.
        QTest::newRow("a byte that is not UTF-8 in the word")
            << QByteArray("1_07_b\xe4lle.wav") << critical(u"Too few .wav files in directory"_s)
            << QByteArray() << oneShort;
        QTest::newRow("a byte that is not UTF-8 in the extension")
            << QByteArray("1_07_ball.\xe4.wav") << critical(u"Too few .wav files in directory"_s)
            << QByteArray() << oneShort;
    }

    // Names with letters outside ASCII, blanks, or bytes that are no UTF-8: accepted and rated,
    // or refused with the program's message; with the name put right, Rate works again.
    void recordingNames()
    {
        QFETCH(QByteArray, name);
        QFETCH(QString, message);
        QFETCH(QByteArray, ratingLine);
        QFETCH(QString, counted);
        const QString lists = path(u"wordlists.txt"_s);
        // List 7's items 11 and 12 become "big ball" and a word with UTF-8 bytes, so names built
        // on them can be found in the lists.
        QVERIFY(writeFile(lists, withWord(withWord(shippedWordLists(), 7, 11, "big ball"), 7, 12,
                                          "b\xc3\xa4lle")));
        const QString folder = sampleFolder(path(u"kid"_s));
        const QString original = folder + u"1_07_ball.wav"_s;
        const QByteArray sound = readAll(original);
        // The folder is encoded the way Qt names files, and the test's bytes are appended as they
        // are. The POSIX open then makes a file whose name holds exactly those bytes.
        const QByteArray onDisk = QFile::encodeName(folder) + name;
        const int fd = ::open(onDisk.constData(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, sound.constData(), size_t(sound.size())), ssize_t(sound.size()));
        ::close(fd);
        // The original is removed, so the odd name is the folder's only recording for row 7.
        QVERIFY(QFile::remove(original));

        auto run = rateIn(folder, lists);
        // A name the listing passes over leaves 49 counted recordings, which is why Rate then
        // finds too few.
        QCOMPARE(run->main().panelText(2), counted);
        RateForm* window = run->parl->rateForm();
        if (!message.isEmpty()) {
            QCOMPARE(shown(*run), QStringList{QString(message).replace(u"@FOLDER@"_s, folder)});
            QVERIFY(window->isVisible());
            // After the refusal, no sound image is held for row 7.
            QVERIFY(run->parl->waves().image(7).isEmpty());

            // Put right, the folder is rated.
            QCOMPARE(::unlink(onDisk.constData()), 0);
            QVERIFY(writeFile(original, sound));
            run->messages.shown.clear();
            run->trigger("RateMenu");
            QCOMPARE(shown(*run), QStringList());
            window = run->parl->rateForm();
        }
        QCOMPARE(shown(*run), QStringList());
        playRow(*run, 7);
        QCOMPARE(run->sound.played.last(), sound);
        QCOMPARE(offeredWords(*run).size(), 12);
        if (ratingLine.isEmpty())
            return;

        // The name stays as it is on disk in the grid and in the rating file.
        QCOMPARE(QFile::encodeName(window->gridModel().cell(7, 0)), name);
        rateAllRows(*run, [](int) { return false; });
        score(*run);
        saveRating(*run, u"Rater"_s);
        const QList<QByteArray> lines = readAll(folder + u"Rater.prl"_s).split('\n');
        // Row 1 of the recordings sits at line index 10 of the rating file, so row 7 is at index
        // 16. The line ends in the CR left by splitting on '\n'.
        QCOMPARE(lines.value(10 + 6), ratingLine + '\r');
    }

    void folderGoneBeforeRatingSave_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("moved away") << false;
        QTest::newRow("made read-only") << true;
    }

    // The working folder goes away between Rate and Save: the save fails with its message and
    // changes nothing; with the folder back, Score and Save again write the file.
    void folderGoneBeforeRatingSave()
    {
        QFETCH(bool, readOnly);
        const QString folder = sampleFolder(path(u"kid"_s));
        const QString earlierFile = folder + u"Earlier.prl"_s;
        // Earlier.prl has the name the rating will be saved under, so the failed save would have
        // had to replace it.
        QVERIFY(writeFile(earlierFile, "# an earlier rating\r\n"));
        const QByteArray idBytes = readAll(folder + u"idinfo.txt"_s);
        const QStringList files = QDir(folder).entryList(QDir::Files);

        auto run = rateIn(folder);
        QCOMPARE(shown(*run), QStringList());
        // Only row 3 is wrong: 49 of 50 right gives the 98% checked after the folder is back.
        rateAllRows(*run, [](int row) { return row == 3; });
        score(*run);
        {
            FolderTakenAway away(folder, readOnly);
            // The test goes on only if the folder really refuses a new file, whichever way it was
            // taken away.
            QVERIFY(away.holds());
            saveRating(*run, u"Earlier"_s);
            QCOMPARE(shown(*run),
                     QStringList{plain(u"Can't open rating file: \r\n"_s + earlierFile)});
            QCOMPARE(run->messages.questions, QStringList());
            QVERIFY(run->parl->rateForm()->isVisible());
            QVERIFY(child<QPushButton>(run->parl->rateForm(), "ScoreButton")->isEnabled());
            // The rater count still shows Earlier.prl as the one rater.
            QCOMPARE(panels(*run),
                     (QStringList{folder, u"50 .wav files"_s, u"idinfo.txt"_s, u"1 rater"_s}));
        }
        QCOMPARE(readAll(earlierFile), QByteArray("# an earlier rating\r\n"));
        QCOMPARE(readAll(folder + u"idinfo.txt"_s), idBytes);
        // The same file list shows that no temporary or partial file was left behind.
        QCOMPARE(QDir(folder).entryList(QDir::Files), files);

        run->messages.shown.clear();
        // After the failed save, Score is pressed again before the second Save.
        score(*run);
        saveRating(*run, u"Earlier"_s);
        QCOMPARE(shown(*run),
                 QStringList{
                     plain(u"Intelligibility score has been saved to file: \r\n"_s + earlierFile)});
        QCOMPARE(run->messages.questions, QStringList{u"Print rating?"_s});
        const QByteArray saved = readAll(earlierFile);
        QVERIFY(saved.startsWith("# Child's Name:    Sample Child\r\n"));
        QVERIFY(saved.contains("\r\n* Intelligibility: 98%\r\n"));
        QCOMPARE(run->main().panelText(4), u"1 rater"_s);
        // A successful save hides the rating window; after the failure it stayed visible.
        QVERIFY(!run->parl->rateForm()->isVisible());
    }

    void folderGoneBeforeIdentifySave_data() { folderGoneBeforeRatingSave_data(); }

    // The working folder goes away while the identification window is open: Save fails with its
    // message and the window stays; with the folder back, Save writes the file.
    void folderGoneBeforeIdentifySave()
    {
        QFETCH(bool, readOnly);
        const QString folder = sampleFolder(path(u"kid"_s));
        const QString idFile = folder + u"idinfo.txt"_s;
        QVERIFY(writeFile(folder + u"Earlier.prl"_s, "# an earlier rating\r\n"));
        const QByteArray idBytes = readAll(idFile);
        const QStringList files = QDir(folder).entryList(QDir::Files);

        auto run = startWith(QStringLiteral(PARL_WORDLISTS), folder);
        run->trigger("BrowseBrowseMenu");
        run->trigger("IdentifyMenu");
        const QStringList next = {u"Next Child"_s, u"06/06/2021"_s, u"Dr. Next"_s, u"03/07/2026"_s};
        fillIdFields(*run, next);
        auto* save = child<QPushButton>(&run->parl->idForm(), "SaveButton");
        {
            FolderTakenAway away(folder, readOnly);
            QVERIFY(away.holds());
            save->click();
            QCOMPARE(shown(*run), QStringList{plain(u"Can't create IDinfo file: \r\n"_s + idFile)});
            QVERIFY(run->parl->idForm().isVisible());
            // The identification in effect still names the file on disk, unchanged by the failed
            // save.
            QCOMPARE(run->parl->idForm().idStatusText(), idFile);
            QCOMPARE(panels(*run),
                     (QStringList{folder, u"50 .wav files"_s, u"idinfo.txt"_s, u"1 rater"_s}));
        }
        QCOMPARE(readAll(idFile), idBytes);
        QCOMPARE(readAll(folder + u"Earlier.prl"_s), QByteArray("# an earlier rating\r\n"));
        QCOMPARE(QDir(folder).entryList(QDir::Files), files);

        run->messages.shown.clear();
        save->click();
        QCOMPARE(shown(*run),
                 QStringList{plain(u"ID info has been saved to file: \r\n"_s + idFile)});
        QVERIFY(!run->parl->idForm().isVisible());
        QCOMPARE(readAll(idFile), QByteArray("===== IDInfo =====\r\n"
                                             "Child's Name:    Next Child\r\n"
                                             "Date of Birth:   06/06/2021\r\n"
                                             "Examiner's Name: Dr. Next\r\n"
                                             "Date of Test:    03/07/2026\r\n"));
        // The saved identification is accepted by Rate, which opens its window.
        run->trigger("RateMenu");
        QVERIFY(run->parl->rateForm()->isVisible());
    }

    // The disk fills while a rating file is written over an earlier one: the earlier file stays,
    // the failure is shown, nothing is reported saved; once there is room, Save works.
    void diskFullWhileSavingRatingFile()
    {
        const QString folder = sampleFolder(path(u"kid"_s));
        const QString ratingFile = folder + u"Ann.prl"_s;
        auto run = rateIn(folder);
        rateAllRows(*run, [](int row) { return row % 5 == 0; });
        score(*run);
        saveRating(*run, u"Ann"_s);
        const QByteArray earlier = readAll(ratingFile);
        QVERIFY(earlier.contains("* Intelligibility: 80%\r\n"));
        // The earlier file is checked to be over 1024 bytes, so the limit of 512 passed below
        // falls short of a full rating file.
        QVERIFY(earlier.size() > 1024);

        run->trigger("RateMenu");
        rateAllRows(*run, [](int) { return false; });
        score(*run);
        const QStringList report = inChildWithFileSizeLimit(512, [&] {
            QStringList seen;
            run->messages.shown.clear();
            run->messages.questions.clear();
            saveRating(*run, u"Ann"_s);
            seen << shown(*run) << run->messages.questions;
            seen << (readAll(ratingFile) == earlier ? u"earlier file kept"_s : u"file changed"_s);
            seen << run->main().panelText(4);
            seen << (child<QPushButton>(run->parl->rateForm(), "ScoreButton")->isEnabled()
                         ? u"Score enabled"_s
                         : u"Score disabled"_s);
            // With the limit lifted, the same rating is scored and saved again in the same run.
            liftFileSizeLimit();
            run->messages.shown.clear();
            run->messages.questions.clear();
            score(*run);
            saveRating(*run, u"Ann"_s);
            seen << shown(*run) << run->messages.questions;
            return seen;
        });
        const QStringList expected = {
            plain(u"Can't write to rating file: \r\n"_s + ratingFile),
            u"earlier file kept"_s,
            u"1 rater"_s,
            u"Score enabled"_s,
            plain(u"Intelligibility score has been saved to file: \r\n"_s + ratingFile),
            u"Print rating?"_s,
        };
        QCOMPARE(report, expected);
        QVERIFY(readAll(ratingFile).contains("* Intelligibility: 100%\r\n"));
        // Ann.prl is the only rating file, so the failed write left no second or temporary .prl
        // behind.
        QCOMPARE(QDir(folder).entryList({u"*.prl"_s}, QDir::Files), QStringList{u"Ann.prl"_s});
    }

    // The disk fills while idinfo.txt is written over an earlier one: the earlier file stays, the
    // failure is shown and the window stays open; once there is room, Save works.
    void diskFullWhileSavingIdInfo()
    {
        const QString folder = sampleFolder(path(u"kid"_s));
        const QString idFile = folder + u"idinfo.txt"_s;
        const QByteArray earlier = readAll(idFile);
        auto run = startWith(QStringLiteral(PARL_WORDLISTS), folder);
        run->trigger("BrowseBrowseMenu");
        run->trigger("IdentifyMenu");
        fillIdFields(*run, {u"Next Child"_s, u"06/06/2021"_s, u"Dr. Next"_s, u"03/07/2026"_s});
        auto* save = child<QPushButton>(&run->parl->idForm(), "SaveButton");

        // The limit of 64 is smaller than the five lines of the new identification, so the write
        // fails partway.
        const QStringList report = inChildWithFileSizeLimit(64, [&] {
            QStringList seen;
            save->click();
            seen << shown(*run);
            seen << (readAll(idFile) == earlier ? u"earlier file kept"_s : u"file changed"_s);
            seen << (run->parl->idForm().isVisible() ? u"window open"_s : u"window closed"_s);
            liftFileSizeLimit();
            run->messages.shown.clear();
            save->click();
            seen << shown(*run);
            seen << (run->parl->idForm().isVisible() ? u"window open"_s : u"window closed"_s);
            return seen;
        });
        const QStringList expected = {
            plain(u"Can't write to IDInfo file: \r\n"_s + idFile),
            u"earlier file kept"_s,
            u"window open"_s,
            plain(u"ID info has been saved to file: \r\n"_s + idFile),
            u"window closed"_s,
        };
        QCOMPARE(report, expected);
        QVERIFY(readAll(idFile).contains("Child's Name:    Next Child\r\n"));
        // idinfo.txt is the only .txt file, so no temporary copy was left next to it.
        QCOMPARE(QDir(folder).entryList({u"*.txt"_s}, QDir::Files), QStringList{u"idinfo.txt"_s});
    }
};

// Expands to the test program's main function for HostileInputTest.
PARL_QTEST_MAIN(HostileInputTest)
#include "test_hostile.moc"
