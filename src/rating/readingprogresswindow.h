#pragma once

#include "platform/modal.h"
#include "rating/readingprogress.h"

#include <QDialog>

class QProgressBar;

namespace rating {

// "Reading recordings", k of n, with Cancel, over the main window. It names no recording: a
// rater may be the one who waits.
class ReadingProgressWindow : public ReadingProgress
{
public:
    ReadingProgressWindow(platform::Modal& modal, QWidget* over);
    ~ReadingProgressWindow() override;
    ReadingProgressWindow(const ReadingProgressWindow&) = delete;
    ReadingProgressWindow& operator=(const ReadingProgressWindow&) = delete;

    void open(int total, std::function<void()> cancel) override;
    void setRead(int count) override;
    void close() override;

private:
    platform::Modal& m_modal;
    QDialog* m_window;
    QProgressBar* m_bar;
};

} // namespace rating
