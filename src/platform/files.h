#pragma once

#include <QFile>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <QVarLengthArray>
#include <dirent.h>
#include <memory>
#include <optional>

namespace platform {

// True when path names a regular file (or a link to one) whose length can be read.
bool FileExists(const QString& path);

// An open folder listing, closed when it goes.
struct DirCloser
{
    void operator()(DIR* dir) const { closedir(dir); }
};
using Dir = std::unique_ptr<DIR, DirCloser>;

// The kind of a folder's entry as lstat tells it (DT_REG, DT_DIR, DT_LNK), asking the file system
// only when the listing does not say; DT_UNKNOWN for any other kind or when it cannot be told.
unsigned char entryType(DIR* dir, const dirent* entry);

// Names of the regular, non-hidden files of folder that match wildcard, ignoring case, each
// trimmed of blanks. Empty when the folder cannot be listed.
QStringList listMatchingFiles(const QString& folder, const QString& wildcard);

// pattern is a folder path followed by a wildcard, such as folder + "*.prl".
int CountFiles(const QString& pattern);

// The most of one line a reader holds, line end included; the rest of a longer line is skipped.
constexpr qsizetype kMaxLineBytes = 64 * 1024;

// Reads a text file line by line, without holding more of it than a bounded piece of one line:
// UTF-8, or Windows-1252 when the file is not valid UTF-8; lines ended by CR LF or LF alone.
class TextLineReader
{
public:
    explicit TextLineReader(const QString& path);

    // False when the file cannot be opened or is no regular file (a folder, a FIFO, a device).
    bool open();

    // The next line without its line end, cut to kMaxLineBytes; nothing after the last one.
    std::optional<QString> readLine();

    // Whether the line readLine() gave last was longer than kMaxLineBytes and was cut.
    bool lineWasCut() const { return m_restToSkip; }

private:
    bool skipRestOfLine();

    QFile m_file;
    bool m_windows1252 = false;
    bool m_restToSkip = false;
    QStringDecoder m_utf8{QStringDecoder::Utf8};
};

// The lines of a text file as TextLineReader reads them, long ones cut. Empty when the file cannot
// be opened.
std::optional<QStringList> readTextLines(const QString& path);

// A small text already in memory, decoded and split into lines as TextLineReader reads a file:
// for readers of many small files, where one read per file is much faster than a read per line.
QString decodeText(QByteArrayView bytes);
// The lines of a decoded text, without their line ends, as views into it; a rating file's
// sixty and more fit without a heap allocation.
using LineViews = QVarLengthArray<QStringView, 64>;
LineViews lineViews(QStringView text);
QStringList textLines(QByteArrayView bytes);

enum class SaveError
{
    None,
    Create,
    Write
};

// The longest file name (in UTF-8 bytes) the file systems the program meets accept.
constexpr qsizetype kMaxFileNameBytes = 255;
// What a save adds to a file name for its temporary file: "." before, ".parl-XXXXXX.tmp" after.
constexpr qsizetype kTemporaryNameExtraBytes = 17;

// How many names a kept copy may take, and the bytes the longest suffix, " (100)", adds.
constexpr int kReplacedCopyNames = 100;
constexpr qsizetype kReplacedCopySuffixBytes = 6;

// Where a save keeps the file it replaces: folder/stem + extension, or, when that name is
// taken, folder/stem + " (2)" + extension and so on. The folder is made when missing.
struct ReplacedCopy
{
    QString folder;
    QString stem;
    QString extension;
};

// The one way the program writes a file: the new content goes to a temporary file beside the
// target and replaces it only when every step succeeded, each checked (create, every write, the
// sync of the data, the close, the rename, the sync of the folder); on failure the temporary
// file is gone and the old file stays as it was. Temporary files that an interrupted save of the
// program left in the folder are removed by the next save there.
class SafeSave
{
public:
    // With keepReplaced, the file that the save replaces is kept there, never lost: if it cannot
    // be kept, nothing is replaced and the save fails as Create.
    explicit SafeSave(const QString& path, std::optional<ReplacedCopy> keepReplaced = {});
    ~SafeSave();
    SafeSave(const SafeSave&) = delete;
    SafeSave& operator=(const SafeSave&) = delete;

    // Create: the temporary file cannot be made.
    SaveError open();
    // Write: a byte could not be written; the save is then abandoned.
    SaveError write(QByteArrayView bytes);
    // Puts the file in place; Write when any step of it failed, Create when the replaced file
    // could not be kept.
    SaveError commit();

private:
    class Placement;

    // False when no temporary file can be made; true with m_fd open, or closed when the name
    // was taken meanwhile.
    bool createLockedTemporary(const QByteArray& name);
    SaveError fail(SaveError error);
    void removeTemporary();

    QByteArray m_path;
    QByteArray m_folder;
    QByteArray m_temporary;
    std::optional<ReplacedCopy> m_keepReplaced;
    int m_fd = -1;
    // A second descriptor of the temporary file that holds its lock until the save ends, so no
    // other save takes it for a left-over one.
    int m_lockFd = -1;
    bool m_failed = false;
};

// Saves bytes as a whole through SafeSave.
SaveError saveBytes(const QString& path, QByteArrayView bytes,
                    std::optional<ReplacedCopy> keepReplaced = {});

// Writes lines in UTF-8, each followed by CR LF, through SafeSave.
SaveError saveTextLines(const QString& path, const QStringList& lines,
                        std::optional<ReplacedCopy> keepReplaced = {});

} // namespace platform
