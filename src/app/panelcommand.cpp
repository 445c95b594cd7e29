#include "panel/folderpanel.h"
#include "parlapp.h"
#include "waitcursor.h"

namespace app {

void ParlApp::panelFolder()
{
    const QString folder = m_session.workingFolder().trimmed();
    if (!folder.isEmpty())
        showPanel(folder);
}

// Owned by the main window even when a study opens it, so it never outlives its parent.
void ParlApp::showPanel(const QString& folder)
{
    panel::FolderPanel summary;
    {
        WaitCursor hourglass;
        summary = panel::summariseFolder(folder);
    }
    m_panelForm = std::make_unique<panel::PanelForm>(
        std::move(summary),
        panel::PanelServices{m_services.messages, m_services.printer, m_services.saveFilePicker},
        &m_main);
    m_services.modal.showModal(m_panelForm.get());
}

} // namespace app
