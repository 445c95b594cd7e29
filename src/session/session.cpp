/*
 * Keeps the working folder and the identification file path, and writes each change to its
 * numbered panel of the status line it holds by reference. The count helpers add a singular or
 * plural unit to a number.
 */
#include "session.h"

using namespace Qt::StringLiterals;

namespace session {

// Only a count of exactly 1 takes the singular, so countText(0, " rater", " raters") gives "0
// raters".
QString countText(int count, const QString& singular, const QString& plural)
{
    return QString::number(count) + (count == 1 ? singular : plural);
}

QString recordingCountText(int count)
{
    return countText(count, u" .wav file"_s, u" .wav files"_s);
}

QString raterCountText(int count)
{
    return countText(count, u" rater"_s, u" raters"_s);
}

Session::Session(platform::StatusLine& status) : m_status(status) {}

void Session::setWorkingFolder(const QString& folder)
{
    m_folder = folder;
    m_status.setPanelText(kFolderPanel, folder);
}

void Session::showRecordingCount(int count)
{
    m_status.setPanelText(kRecordingCountPanel, recordingCountText(count));
}

void Session::showRaterCount(int count)
{
    m_status.setPanelText(kRaterCountPanel, raterCountText(count));
}

void Session::setIdentificationFile(const QString& path)
{
    m_idFile = path;
    m_status.setPanelText(kIdentificationPanel, u"idinfo.txt"_s);
}

void Session::clearIdentificationFile()
{
    m_idFile.clear();
    m_status.setPanelText(kIdentificationPanel, u"Child not identified."_s);
}

} // namespace session
