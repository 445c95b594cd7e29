/*
 * Builds the About dialog: a bold text block, the program icon and an OK button, placed at
 * designed twip positions converted to pixels. aboutLayout takes the size the text label asks for
 * and grows the block and the box by any excess, so the constructor must set the label's font and
 * text before calling it. placeOnFirstShow moves the box vertically once, centring it on the main
 * window's client height while keeping its x. OK only hides the dialog, so the same object and its
 * place survive between showings.
 */
#include "aboutbox.h"

#include "platform/twips.h"
#include "programicon.h"

#include <QLabel>
#include <QPushButton>
#include <cmath>

namespace app {

namespace {

// The box's designed place and size in twips; left and top give its position in the constructor,
// width and height its designed size in aboutLayout.
constexpr int kLeftTwips = 1965;
constexpr int kTopTwips = 1740;
constexpr int kWidthTwips = 4680;
constexpr int kHeightTwips = 3705;

} // namespace

// Lines are joined with CRLF and end with one; the constructor turns CRLF into LF and trims, so
// only the inner "  " lines show as blank lines.
QString AboutBox::text()
{
    const QStringList lines = {
        QStringLiteral("PARL v 1"),
        QStringLiteral("  "),
        QStringLiteral("The PARL project"),
        QStringLiteral("Speech intelligibility rating"),
        QStringLiteral("for clinics and research labs"),
        QStringLiteral("Questions and reports:"),
        QStringLiteral("through the project's issue tracker"),
        QStringLiteral("  "),
        QStringLiteral("Oct 4, 2001"),
    };
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// Example: if the block came to 270x145 pixels and the text needed 300x140, wider is 30 and taller
// 0; the box and block widen by 30, OK moves right 15 and not down, and the picture stays put.
AboutLayout aboutLayout(QSize textNeeds)
{
    AboutLayout layout{
        platform::twipsToPixels(kLeftTwips, kTopTwips, kWidthTwips, kHeightTwips).size(),
        platform::twipsToPixels(360, 240, 480, 480), platform::twipsToPixels(360, 840, 4095, 2175),
        platform::twipsToPixels(2040, 3120, 735, 375)};
    // Only an excess counts: a smaller need leaves the designed layout, so nothing ever shrinks.
    const int wider = std::max(0, textNeeds.width() - layout.textBlock.width());
    const int taller = std::max(0, textNeeds.height() - layout.textBlock.height());
    layout.box += QSize(wider, taller);
    layout.textBlock.setSize(layout.textBlock.size() + QSize(wider, taller));
    // Half the extra width keeps the button centred under the widened block; all the extra height
    // keeps it below the taller one.
    layout.okButton.translate(wider / 2, taller);
    return layout;
}

AboutBox::AboutBox(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("PARL - About"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    auto* block = new QLabel(this);
    block->setObjectName(QStringLiteral("AboutText"));
    QFont bold = block->font();
    // Font and text are set before sizeHint is read below, since the layout grows by what this
    // font needs.
    bold.setPointSizeF(9.75);
    bold.setBold(true);
    block->setFont(bold);
    block->setAutoFillBackground(true);
    block->setStyleSheet(QStringLiteral("background-color: #d4d0c8;"));
    block->setContentsMargins(2, 2, 2, 2);
    block->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    block->setTextFormat(Qt::PlainText);
    block->setText(QString(text()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).trimmed());

    // Where the desktop's font is larger than the designed one, the block and the box grow.
    const AboutLayout layout = aboutLayout(block->sizeHint());
    // The position comes from the designed left and top; the size is the possibly grown box.
    setGeometry(QRect(platform::twipsToPixels(kLeftTwips, kTopTwips, 0, 0).topLeft(), layout.box));
    // Locks the grown size so the user cannot resize the box.
    setFixedSize(size());
    block->setGeometry(layout.textBlock);

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("AboutPicture"));
    picture->setGeometry(layout.picture);
    // The pixmap is drawn at the label's size, so the geometry above must come first.
    picture->setPixmap(programIcon().pixmap(picture->size()));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setGeometry(layout.okButton);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::hide);
}

// Example: a client height of 6000 twips and a box 4000 twips tall give top 3000 - 2000 = 1000; a
// 3000-twip client gives -500, clamped to 0.
void AboutBox::placeOnFirstShow(int mainClientHeightTwips)
{
    if (m_placed)
        return;
    m_placed = true;
    const int outerHeightTwips = platform::pixelsToTwips(frameGeometry().height());
    const int top = int(std::lround(mainClientHeightTwips / 2.0 - outerHeightTwips / 2.0));
    move(x(), platform::twipsToPixels(std::max(top, 0)));
}

} // namespace app
