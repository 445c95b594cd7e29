#pragma once

#include "identification/idinfo.h"
#include "platform/statusline.h"

#include <QString>

namespace session {

// The main window's status panels, by what they show.
enum StatusPanel : int
{
    kFolderPanel = 1,
    kRecordingCountPanel = 2,
    kIdentificationPanel = 3,
    kRaterCountPanel = 4
};

// Count, then the singular or the plural unit ("1 rater", "0 raters").
QString countText(int count, const QString& singular, const QString& plural);
QString recordingCountText(int count);
QString raterCountText(int count);

// The working folder and the identification in effect. It outlives every window; the status
// line shows it, and the identification window edits its record.
class Session
{
public:
    explicit Session(platform::StatusLine& status);

    // The folder being rated, ending in "/"; empty before the first Browse.
    QString workingFolder() const { return m_folder; }
    void setWorkingFolder(const QString& folder);

    void showRecordingCount(int count);
    void showRaterCount(int count);

    // The identification fields as they stand, saved or not.
    const identification::IDRecord& identification() const { return m_record; }
    void setIdentification(const identification::IDRecord& record) { m_record = record; }

    // The identification file in effect, or empty when the child is not identified.
    QString identificationFile() const { return m_idFile; }
    void setIdentificationFile(const QString& path);
    void clearIdentificationFile();

private:
    platform::StatusLine& m_status;
    QString m_folder;
    identification::IDRecord m_record;
    QString m_idFile;
};

} // namespace session
