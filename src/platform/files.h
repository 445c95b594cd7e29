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

// Reads a text file line by line, without holding more of it than one line: UTF-8, or
// Windows-1252 when the file is not valid UTF-8 as a whole; lines ended by CR LF or LF alone.
class TextLineReader
{
public:
    explicit TextLineReader(const QString& path);

    // False when the file cannot be opened.
    bool open();

    // The next line without its line end; nothing after the last one.
    std::optional<QString> readLine();

private:
    QFile m_file;
    bool m_windows1252 = false;
    QStringDecoder m_utf8{QStringDecoder::Utf8};
};

// The lines of a text file as TextLineReader reads them. Empty when the file cannot be opened.
std::optional<QStringList> readTextLines(const QString& path);

// A small text already in memory, decoded and split into lines as TextLineReader reads a file:
// for readers of many small files, where one read per file is much faster than a read per line.
QString decodeText(QByteArrayView bytes);
// The lines of a decoded text, without their line ends, as views into it.
QList<QStringView> lineViews(const QString& text);
QStringList textLines(QByteArrayView bytes);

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
