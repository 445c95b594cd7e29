/*
 * Shows a modal dialog with a "k of n" bar and a Cancel button while recordings are read. open
 * sets the bar's range, ties the dialog's rejection to the caller's cancel callback and shows it
 * through Modal. setRead moves the bar, and close ends the dialog as accepted. The dialog is made
 * with the object and deleted with it, taking its bar, label and button with it.
 */
#include "readingprogresswindow.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace rating {

ReadingProgressWindow::ReadingProgressWindow(platform::Modal& modal, QWidget* over)
    : m_modal(modal), m_window(new QDialog(over)), m_bar(new QProgressBar(m_window))
{
    m_window->setObjectName(u"ReadingProgress"_s);
    m_window->setWindowTitle(u"parl"_s);
    m_window->setWindowModality(Qt::ApplicationModal);
    m_bar->setObjectName(u"ReadingBar"_s);
    m_bar->setFormat(u"%v of %m"_s);
    m_bar->setMinimumWidth(260);
    auto* cancel = new QPushButton(u"Cancel"_s, m_window);
    cancel->setObjectName(u"CancelButton"_s);
    QObject::connect(cancel, &QPushButton::clicked, m_window, &QDialog::reject);
    auto* layout = new QVBoxLayout(m_window);
    layout->addWidget(new QLabel(u"Reading recordings"_s, m_window));
    layout->addWidget(m_bar);
    layout->addWidget(cancel, 0, Qt::AlignRight);
}

ReadingProgressWindow::~ReadingProgressWindow()
{
    // The dialog is the parent of the bar, label, button and layout, so this one delete frees them
    // all.
    delete m_window;
}

void ReadingProgressWindow::open(int total, std::function<void()> cancel)
{
    m_bar->setRange(0, total);
    m_bar->setValue(0);
    // Cancel, Escape and the close box all reject the window.
    QObject::connect(m_window, &QDialog::rejected, m_window, std::move(cancel));
    m_modal.showModal(m_window);
}

void ReadingProgressWindow::setRead(int count)
{
    m_bar->setValue(count);
}

void ReadingProgressWindow::close()
{
    // Only a visible dialog is ended, so close before open or after a cancel does nothing.
    if (m_window->isVisible())
        m_window->done(QDialog::Accepted);
}

} // namespace rating
