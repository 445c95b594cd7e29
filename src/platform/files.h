#pragma once

#include <QFile>
#include <QSaveFile>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <optional>

namespace platform {

// True when path names a regular file (or a link to one) whose length can be read.
bool FileExists(const QString& path);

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

enum class SaveError
{
    None,
    Create,
    Write
};

// The one way the program writes a file: the new content goes to a temporary file beside the
// target and replaces it only when every step succeeded; on failure the old file stays as it was.
class SafeSave
{
public:
    explicit SafeSave(const QString& path);
    ~SafeSave();
    SafeSave(const SafeSave&) = delete;
    SafeSave& operator=(const SafeSave&) = delete;

    // Create: the temporary file cannot be made.
    SaveError open();
    // Write: a byte could not be written; the save is then abandoned.
    SaveError write(QByteArrayView bytes);
    // Puts the file in place; Write when any step of it failed.
    SaveError commit();

private:
    QSaveFile m_file;
    bool m_failed = false;
};

// Saves bytes as a whole through SafeSave.
SaveError saveBytes(const QString& path, QByteArrayView bytes);

// Writes lines in UTF-8, each followed by CR LF, through SafeSave.
SaveError saveTextLines(const QString& path, const QStringList& lines);

} // namespace platform
