#pragma once

#include <QString>

namespace platform {

// The main window's numbered status panels (1 to 4): a view of the session, never read back.
class StatusLine
{
public:
    virtual ~StatusLine() = default;
    virtual QString panelText(int panel) const = 0;
    virtual void setPanelText(int panel, const QString& text) = 0;
};

} // namespace platform
