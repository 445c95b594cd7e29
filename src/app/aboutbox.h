#pragma once

#include <QDialog>
#include <QRect>
#include <QSize>

namespace app {

// The About box's controls in pixels, relative to the box.
struct AboutLayout
{
    QSize box;
    QRect picture;
    QRect textBlock;
    QRect okButton;
};

// The designed layout where the text needs no more room than its block; else the block grows to
// what the text needs, and the box with it, the OK button staying centred below the block.
AboutLayout aboutLayout(QSize textNeeds);

// "PARL - About": name, version, makers and date; OK hides it, and it keeps its place.
class AboutBox : public QDialog
{
    Q_OBJECT

public:
    explicit AboutBox(QWidget* parent = nullptr);

    // Places the box on its first showing only, by the main window's client height.
    void placeOnFirstShow(int mainClientHeightTwips);

    static QString text();

private:
    bool m_placed = false;
};

} // namespace app
