#pragma once

#include "panel/studyrunner.h"
#include "platform/messages.h"
#include "platform/savefilepicker.h"

#include <QDialog>
#include <QWidget>
#include <functional>

class QTableWidget;

namespace panel {

// The children's means on a 0 to 100 axis, each with its raters' range.
class StudyChartView : public QWidget
{
public:
    StudyChartView(const QList<StudyChild>& children, QWidget* parent);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QList<StudyChild>& m_children;
};

struct StudyServices
{
    platform::Messages& messages;
    platform::SaveFilePicker& saveFilePicker;
    // Opens the panel window of a child's folder.
    std::function<void(const QString& folder)> openPanel;
};

// "PARL - Study": the children of a study, their figures and the study's reliability. It shows
// no target word but names folders and raters: an examiner's window, opened from the main
// window only.
class StudyForm : public QDialog
{
public:
    StudyForm(StudyResult result, const StudyServices& services, QWidget* parent = nullptr);

    const StudyResult& result() const { return m_result; }
    void exportCsv();
    void openChild(int row);

private:
    QWidget* figuresBox();
    QTableWidget* childTable();
    QWidget* buttons();

    StudyResult m_result;
    StudyServices m_services;
};

} // namespace panel
