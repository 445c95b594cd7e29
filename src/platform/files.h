#pragma once

#include <QFile>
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

enum class SaveError
{
    None,
    Create,
    Write
};

// Writes lines in UTF-8, each followed by CR LF. An existing file is replaced only when every
// byte was written and committed; on failure it stays as it was.
SaveError saveTextLines(const QString& path, const QStringList& lines);

} // namespace platform
