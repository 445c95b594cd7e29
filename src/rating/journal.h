#pragma once

#include "rating/ratingrun.h"
#include "wordlists/wordlists.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace rating {

// A fast fingerprint of bytes already in memory (XXH3, 64 bits) as 16 hex digits.
QString contentHash(QByteArrayView bytes);

// The fingerprint of the word list table as it was loaded: every cell and the items shown. The
// table, not the file, because the file may be large and only what was loaded is rated against.
QString wordListsHash(const wordlists::WordLists& lists);

struct JournalRecording
{
    QString name;
    qint64 size = 0;
    QString hash;

    bool operator==(const JournalRecording&) const = default;
};

// What a journal says about its run, written as its first line.
struct JournalHeader
{
    QString programVersion;
    QString folder;
    // In grid order.
    QList<JournalRecording> recordings;
    QString wordListHash;
    QDateTime startedAt;

    // The same recordings (names, order, sizes, contents) rated with the same word lists.
    bool ratesTheSameAs(const JournalHeader& other) const
    {
        return recordings == other.recordings && wordListHash == other.wordListHash;
    }
};

struct Journal
{
    JournalHeader header;
    QList<RecordedPick> picks;
    // The length of its whole lines: what stays when it goes on after a crash.
    qint64 wholeLinesBytes = 0;
};

// The user's state folder for the program: $XDG_STATE_HOME/parl, else ~/.local/state/parl.
QString stateFolder();

// The journal of a working folder inside stateFolder: one file per folder, named by a hash of
// the folder's path, so no name of the shared folder needs escaping.
QString journalPath(const QString& stateFolder, const QString& workingFolder);

// One line each, ended by LF: JSON objects.
QByteArray journalHeaderLine(const JournalHeader& header);
QByteArray journalPickLine(const RecordedPick& pick, const QString& evaluation);

// The ISO 8601 form, with its offset, of a moment in the local time.
QString isoTimeWithOffset(const QDateTime& time);

// Reads a journal that this program wrote. A last line cut short by a crash is left out; any
// other damage, a file that is not a regular one or one too large to be a journal gives nothing.
std::optional<Journal> readJournal(const QString& path);

// The bounded reader behind readJournal, over bytes in memory.
std::optional<Journal> parseJournal(QByteArrayView bytes);

// A journal file being written: created with its header, then one durable line per pick.
class JournalFile
{
public:
    JournalFile() = default;
    ~JournalFile();
    JournalFile(const JournalFile&) = delete;
    JournalFile& operator=(const JournalFile&) = delete;

    // Creates (or empties) the file at path and writes the lines; false with error() set.
    bool create(const QString& path, const QByteArray& lines);
    // Opens an existing file to go on with, keeping its first `length` bytes; false with error()
    // set.
    bool openAt(const QString& path, qint64 length);
    // Appends one line and waits until it is on the disk; false with error() set.
    bool append(const QByteArray& line);
    // Closes and deletes the file.
    void remove();

    bool isOpen() const { return m_fd >= 0; }
    QString path() const { return m_path; }
    QString error() const { return m_error; }

private:
    bool writeAll(const QByteArray& bytes);
    bool fail();
    void close();

    int m_fd = -1;
    QString m_path;
    QString m_error;
};

} // namespace rating
