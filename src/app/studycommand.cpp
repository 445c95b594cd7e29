/*
 * Runs Panel > Study...: picks a root folder, studies it in the background, and shows the result
 * in a modal study window whose folders can open a panel.
 */
#include "panel/studyrunner.h"
#include "parlapp.h"

using namespace Qt::StringLiterals;

namespace app {

void ParlApp::study()
{
    const QString root = m_services.folderPicker.pickFolder(&m_main);
    if (root.isEmpty())
        return;
    QString reason;
    std::optional<panel::StudyResult> result = panel::runStudyInBackground(root, &m_main, &reason);
    if (!result) {
        // Cancelled, or a root that cannot be read, which is said.
        if (!reason.isEmpty())
            m_services.messages.show(u"Can't read folder: \r\n%1\r\n%2"_s.arg(root, reason),
                                     platform::Messages::Icon::Critical);
        return;
    }
    // Replacing m_studyForm destroys any earlier study window; the result is moved into the new
    // one.
    m_studyForm = std::make_unique<panel::StudyForm>(
        std::move(*result),
        panel::StudyServices{m_services.messages, m_services.saveFilePicker,
                             [this](const QString& folder) { showPanel(folder); }},
        &m_main);
    m_services.modal.showModal(m_studyForm.get());
}

} // namespace app
