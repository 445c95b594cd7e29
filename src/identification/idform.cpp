/*
 * Builds the identification dialog, sized in twips, from four fields, Save and Cancel buttons and
 * a status strip. Each edit of a field pushes the whole record into the session, so the session
 * always holds what the fields show. The strip holds the path of the idinfo.txt in effect, and
 * markFileInEffect and markNoFileInEffect keep it and the session's identification file in step.
 * Save checks the fields, writes the file and closes; Cancel empties the fields only when no file
 * is in effect.
 */
#include "idform.h"

#include "platform/messages.h"
#include "platform/twips.h"
#include "session/session.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace identification {

namespace {

// Lengths in twips.
constexpr int kNameFieldWidth = 3600;
constexpr int kDateFieldWidth = 1440;
constexpr int kButtonWidth = 1215;
constexpr int kMargin = 180;
constexpr int kSpacing = 90;
constexpr int kStripPadding = 60;
constexpr int kStripInset = 30;

int px(int twips)
{
    return platform::twipsToPixels(twips);
}

// A sunken status panel whose text stays the whole path while a path too long for the window
// is shown with its middle elided, so the file name stays in view.
class StatusStrip : public QLabel
{
public:
    explicit StatusStrip(QWidget* parent) : QLabel(parent)
    {
        setObjectName(u"IDStatusBarre"_s);
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setTextFormat(Qt::PlainText);
    }

    // The preferred size is the minimum, whose width is 0, so a long path never widens the
    // fixed-size window; the layout stretches the strip to the window's width.
    QSize sizeHint() const override { return minimumSizeHint(); }
    QSize minimumSizeHint() const override
    {
        // One line of text high, plus the frame at top and bottom and the padding.
        return {0, fontMetrics().height() + 2 * frameWidth() + px(kStripPadding)};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        drawFrame(&painter);
        const int padding = px(kStripPadding);
        // Padding is taken off the left and right only; the text is elided to the width left,
        // while the tooltip set with the text keeps the whole path.
        const QRect area = contentsRect().adjusted(padding, 0, -padding, 0);
        painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(text(), Qt::ElideMiddle, area.width()));
    }
};

QLineEdit* makeField(const QString& name, int widthTwips, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setFixedWidth(px(widthTwips));
    return field;
}

QPushButton* makeButton(const QString& name, const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // No default button: Enter in a field must not save a half-finished form.
    button->setAutoDefault(false);
    button->setMinimumWidth(px(kButtonWidth));
    return button;
}

enum class FieldKind
{
    Text,
    Date
};

// A labelled field; a date field has its format hint right beside it.
void addFieldRow(QGridLayout* grid, int row, const QString& caption, QLineEdit* field,
                 FieldKind kind)
{
    auto* label = new QLabel(caption);
    label->setBuddy(field);
    grid->addWidget(label, row, 0);
    auto* line = new QHBoxLayout;
    line->setSpacing(px(kSpacing));
    line->addWidget(field);
    if (kind == FieldKind::Date)
        line->addWidget(new QLabel(u"(MM/DD/YYYY)"_s));
    line->addStretch();
    grid->addLayout(line, row, 1);
}

} // namespace

IDForm::IDForm(platform::Messages& messages, session::Session& session, QWidget* parent)
    : QDialog(parent), m_messages(messages), m_session(session),
      m_childsName(makeField(u"ChildsNameText"_s, kNameFieldWidth, this)),
      m_dateOfBirth(makeField(u"DOBText"_s, kDateFieldWidth, this)),
      m_examinersName(makeField(u"ExaminersNameText"_s, kNameFieldWidth, this)),
      m_dateOfTest(makeField(u"DOTText"_s, kDateFieldWidth, this)),
      m_save(makeButton(u"SaveButton"_s, u"Save"_s, this)),
      m_cancel(makeButton(u"CancelButton"_s, u"Cancel"_s, this)), m_idStatus(new StatusStrip(this))
{
    setWindowTitle(u"PARL - Identification"_s);
    QFont f = font();
    f.setPointSizeF(8.25);
    setFont(f);

    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(px(kSpacing));
    fields->setVerticalSpacing(px(kSpacing));
    addFieldRow(fields, 0, fieldLabel(Field::ChildsName), m_childsName, FieldKind::Text);
    addFieldRow(fields, 1, fieldLabel(Field::DateOfBirth), m_dateOfBirth, FieldKind::Date);
    addFieldRow(fields, 2, fieldLabel(Field::ExaminersName), m_examinersName, FieldKind::Text);
    addFieldRow(fields, 3, fieldLabel(Field::DateOfTest), m_dateOfTest, FieldKind::Date);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(px(kSpacing));
    buttons->addStretch();
    buttons->addWidget(m_save);
    buttons->addWidget(m_cancel);

    auto* form = new QVBoxLayout;
    form->setContentsMargins(px(kMargin), px(kMargin), px(kMargin), px(kMargin));
    form->setSpacing(px(2 * kSpacing));
    form->addLayout(fields);
    form->addLayout(buttons);

    auto* window = new QVBoxLayout(this);
    window->setContentsMargins(0, 0, 0, 0);
    window->setSpacing(0);
    // The window takes its layout's size hint and cannot be resized by the user.
    window->setSizeConstraint(QLayout::SetFixedSize);
    window->addLayout(form);
    auto* strip = new QVBoxLayout;
    strip->setContentsMargins(px(kStripInset), 0, px(kStripInset), px(kStripInset));
    strip->addWidget(m_idStatus);
    window->addLayout(strip);

    // Tab follows the entry order of the fields, then Save, then Cancel.
    setTabOrder(m_childsName, m_dateOfBirth);
    setTabOrder(m_dateOfBirth, m_examinersName);
    setTabOrder(m_examinersName, m_dateOfTest);
    setTabOrder(m_dateOfTest, m_save);
    setTabOrder(m_save, m_cancel);

    connect(m_save, &QPushButton::clicked, this, &IDForm::save);
    connect(m_cancel, &QPushButton::clicked, this, &IDForm::reject);
    for (QLineEdit* field : {m_childsName, m_dateOfBirth, m_examinersName, m_dateOfTest})
        connect(field, &QLineEdit::textChanged, this,
                [this] { m_session.setIdentification(record()); });
    // Loaded after the connections, so the session receives the same record back.
    setRecord(m_session.identification());
    setIdStatus(m_session.identificationFile());
}

bool IDForm::LoadIDInfoFile()
{
    const QString path = idInfoFile();
    const IDInfoReadResult result = readIDInfoFile(path);
    // The fields are set only after a successful read, so a failed load leaves the form and the
    // session as they were.
    if (!result.record) {
        m_messages.show(result.failure, platform::Messages::Icon::None);
        return false;
    }
    setRecord(*result.record);
    markFileInEffect(path);
    return true;
}

void IDForm::resetForNewChild(const QString& today)
{
    // In IDRecord's order: child's name, date of birth and examiner's name empty, date of test
    // today.
    setRecord({{}, {}, {}, today});
    markNoFileInEffect();
}

IDRecord IDForm::record() const
{
    return {m_childsName->text(), m_dateOfBirth->text(), m_examinersName->text(),
            m_dateOfTest->text()};
}

QString IDForm::idStatusText() const
{
    return m_idStatus->text();
}

void IDForm::reject()
{
    // A blank status means no file is in effect; emptying the fields also empties the session's
    // record through textChanged, while with a file in effect the edits stay.
    if (m_idStatus->text().trimmed().isEmpty()) {
        setRecord({});
        markNoFileInEffect();
    }
    QDialog::reject();
}

void IDForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Each showing starts in the first field, wherever the focus was when the window was hidden.
    m_childsName->setFocus(Qt::OtherFocusReason);
}

void IDForm::keyPressEvent(QKeyEvent* event)
{
    // Every other key, Escape included, goes to QDialog, which rejects on Escape.
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        QDialog::keyPressEvent(event);
        return;
    }
    // Enter presses only the button that has the focus.
    if (auto* button = qobject_cast<QPushButton*>(focusWidget()))
        button->click();
}

void IDForm::save()
{
    const IDRecord entered = record();
    // The fields are checked before the file is touched; a warning leaves the window open.
    if (const std::optional<QString> warning = missingFieldWarning(entered)) {
        m_messages.show(*warning, platform::Messages::Icon::Exclamation);
        return;
    }
    const QString path = idInfoFile();
    if (const std::optional<QString> failure = saveIDInfoFile(path, entered)) {
        m_messages.show(*failure, platform::Messages::Icon::None);
        return;
    }
    // The message comes before the strip and the session are updated; accept then hides the
    // window.
    m_messages.show(savedMessage(path), platform::Messages::Icon::None);
    markFileInEffect(path);
    accept();
}

void IDForm::setRecord(const IDRecord& record)
{
    m_childsName->setText(record.childsName);
    m_dateOfBirth->setText(record.dateOfBirth);
    m_examinersName->setText(record.examinersName);
    m_dateOfTest->setText(record.dateOfTest);
}

void IDForm::setIdStatus(const QString& path)
{
    m_idStatus->setText(path);
    m_idStatus->setToolTip(path);
}

void IDForm::markFileInEffect(const QString& path)
{
    setIdStatus(path);
    // The strip and the session change together, so idStatusText always names the session's
    // identification file.
    m_session.setIdentificationFile(path);
}

void IDForm::markNoFileInEffect()
{
    setIdStatus({});
    m_session.clearIdentificationFile();
}

QString IDForm::idInfoFile() const
{
    // The name is appended to the trimmed working folder with no separator added.
    return idInfoPath(m_session.workingFolder());
}

} // namespace identification
