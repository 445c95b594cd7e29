/*
 * Qt Test suite for IDForm, the window where a child's name, date of birth, examiner's name and
 * date of test are entered and saved to idinfo.txt in the session's working folder. Each test
 * starts from a fresh temporary folder holding folders a and b, a session whose working folder is
 * a, a message recorder, and a status line whose panel 3 reads "Child not identified.". A
 * successful save or load puts the file in effect: idStatusText holds its full path and panel 3
 * its file name. The tests drive the form through its buttons, keys, LoadIDInfoFile and
 * resetForNewChild, then check the messages shown, visibility, record() and both status texts.
 */
#include "identification/idform.h"
#include "identification/idinfo.h"
#include "session/session.h"
#include "support/fakes.h"
#include "support/qtest_main.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <memory>

using namespace Qt::StringLiterals;
using identification::IDForm;
using identification::IDRecord;
using Icon = platform::Messages::Icon;

// Lets IDRecord be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(IDRecord)

namespace {

// The child that loadFirstChild saves and loads. The fields are in the order name, date of birth,
// examiner's name, date of test.
const IDRecord kFirstChild{u"Ann Lee"_s, u"05/14/2019"_s, u"Dr. Ray"_s, u"03/07/2026"_s};
// Panel 3's text while no ID file is in effect; init sets it and resetForNewChild must bring it
// back.
const QString kNotIdentified = u"Child not identified."_s;

// Object names in the order Tab should visit them; tabOrderFollowsTheForm also expects Tab to wrap
// from the last back to the first.
const QStringList kTabOrder{u"ChildsNameText"_s, u"DOBText"_s,    u"ExaminersNameText"_s,
                            u"DOTText"_s,        u"SaveButton"_s, u"CancelButton"_s};

} // namespace

class TestIDForm : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void saveWarnsAboutTheFirstBlankField_data();
    void saveWarnsAboutTheFirstBlankField();
    void saveWritesTheFileAndPutsItInEffect();
    void saveReplacesTheFileInEffectWithoutAsking();
    void failedSaveKeepsWindowOpenAndStateUnchanged();
    void enterSavesOnlyFromTheFocusedButton();
    void cancel_data();
    void cancel();
    void focusGoesToChildsNameOnEveryShow();
    void tabOrderFollowsTheForm();
    void loadFillsFieldsAndPutsTheFileInEffect();
    void failedLoadKeepsThePreviousChild_data();
    void failedLoadKeepsThePreviousChild();
    void resetForNewChildKeepsOnlyTodayAsDateOfTest();

private:
    QString folder(const QString& name) const;
    void writeFile(const QString& path, const QByteArray& bytes) const;
    void fill(const IDRecord& record);
    void loadFirstChild();
    QLineEdit* field(const QString& name) const;
    QPushButton* button(const QString& name) const;
    void showActive();
    void expectOnlyMessage(const QString& text, Icon icon);

    // A new folder for each test, so files from one test never reach the next.
    std::unique_ptr<QTemporaryDir> m_dir;
    fakes::RecordingMessages m_messages;
    fakes::MemoryStatusLine m_status;
    // Built over m_status in init; the form keeps using it to find the working folder.
    std::unique_ptr<session::Session> m_session;
    std::unique_ptr<IDForm> m_form;
};

// The session is made over the status line before the form, because the form is constructed with
// the session and the message recorder.
void TestIDForm::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir(m_dir->path()).mkdir(u"a"_s));
    QVERIFY(QDir(m_dir->path()).mkdir(u"b"_s));
    m_messages = {};
    m_status.panels = {{3, kNotIdentified}};
    m_session = std::make_unique<session::Session>(m_status);
    m_session->setWorkingFolder(folder(u"a"_s));
    m_form = std::make_unique<IDForm>(m_messages, *m_session);
}

// The form goes first because it was built over the session. The folder goes last, so its files
// are removed only after nothing uses them.
void TestIDForm::cleanup()
{
    m_form.reset();
    m_session.reset();
    m_dir.reset();
}

// Ends in '/', because tests append "idinfo.txt" straight onto it and set it as the working
// folder.
QString TestIDForm::folder(const QString& name) const
{
    return m_dir->filePath(name) + u'/';
}

// A failing QVERIFY here returns from this helper only; the test is still marked failed.
void TestIDForm::writeFile(const QString& path, const QByteArray& bytes) const
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Sets each line edit's text directly, without typing, so no key handling runs.
void TestIDForm::fill(const IDRecord& record)
{
    field(u"ChildsNameText"_s)->setText(record.childsName);
    field(u"DOBText"_s)->setText(record.dateOfBirth);
    field(u"ExaminersNameText"_s)->setText(record.examinersName);
    field(u"DOTText"_s)->setText(record.dateOfTest);
}

// Folder a holds the first child's file, loaded and in effect.
void TestIDForm::loadFirstChild()
{
    // std::nullopt from saveIDInfoFile means the file was written. The list of shown messages is
    // cleared afterwards, so expectOnlyMessage sees only what the test itself causes.
    QCOMPARE(identification::saveIDInfoFile(folder(u"a"_s) + u"idinfo.txt"_s, kFirstChild),
             std::nullopt);
    QVERIFY(m_form->LoadIDInfoFile());
    QCOMPARE(m_form->record(), kFirstChild);
    m_messages.shown.clear();
}

QLineEdit* TestIDForm::field(const QString& name) const
{
    // Finds the widget by object name. Q_ASSERT stops only debug builds when the name is absent.
    auto* found = m_form->findChild<QLineEdit*>(name);
    Q_ASSERT(found);
    return found;
}

QPushButton* TestIDForm::button(const QString& name) const
{
    auto* found = m_form->findChild<QPushButton*>(name);
    Q_ASSERT(found);
    return found;
}

// Waits until the window is active, because focus and key clicks are checked against
// QApplication::focusWidget.
void TestIDForm::showActive()
{
    m_form->show();
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
}

// Requires exactly one message, so a second warning or a later confirmation would also fail the
// check.
void TestIDForm::expectOnlyMessage(const QString& text, Icon icon)
{
    QCOMPARE(m_messages.shown.size(), 1);
    QCOMPARE(m_messages.shown.first().text, text);
    QVERIFY(m_messages.shown.first().icon == icon);
}

// Each row leaves some field blank or only spaces. The warning names the first such field in form
// order: "birth empty" also blanks the examiner and the test date, yet only the date of birth is
// named.
void TestIDForm::saveWarnsAboutTheFirstBlankField_data()
{
    QTest::addColumn<IDRecord>("entered");
    QTest::addColumn<QString>("warning");

    const QString name = u"Child's name is missing."_s;
    const QString birth = u"Date of Birth is missing."_s;
    const QString examiner = u"Examiner's name is missing."_s;
    const QString test = u"Date of Test is missing."_s;
    QTest::newRow("all blank") << IDRecord{} << name;
    QTest::newRow("name of blanks") << IDRecord{u"   "_s, u"x"_s, u"x"_s, u"x"_s} << name;
    QTest::newRow("birth empty") << IDRecord{u"Ann"_s, {}, {}, {}} << birth;
    QTest::newRow("birth of blanks") << IDRecord{u"Ann"_s, u"  "_s, u"x"_s, u"x"_s} << birth;
    QTest::newRow("examiner empty") << IDRecord{u"Ann"_s, u"x"_s, {}, u"x"_s} << examiner;
    QTest::newRow("test of blanks") << IDRecord{u"Ann"_s, u"x"_s, u"Ray"_s, u" "_s} << test;
}

// After the warning nothing is written and nothing is put in effect, and the window stays open for
// the user to correct it.
void TestIDForm::saveWarnsAboutTheFirstBlankField()
{
    QFETCH(IDRecord, entered);
    QFETCH(QString, warning);
    m_form->show();
    fill(entered);

    button(u"SaveButton"_s)->click();

    expectOnlyMessage(warning, Icon::Exclamation);
    QVERIFY(m_form->isVisible());
    QVERIFY(!QFile::exists(folder(u"a"_s) + u"idinfo.txt"_s));
    QCOMPARE(m_form->idStatusText(), QString());
    QCOMPARE(m_status.panelText(3), kNotIdentified);
}

// The values are saved trimmed, but record() still holds the text as entered (" Ann Lee "). On
// success the message ends with "\r\n" and the full path, idStatusText gets that path, panel 3
// only the file name, and the window hides.
void TestIDForm::saveWritesTheFileAndPutsItInEffect()
{
    // Dates are free text, and the working folder's text is trimmed.
    m_session->setWorkingFolder(u"  "_s + folder(u"a"_s) + u" "_s);
    const IDRecord entered{u" Ann Lee "_s, u"spring 2019"_s, u"Dr. Ray"_s, u"7.3.26"_s};
    const QString path = folder(u"a"_s) + u"idinfo.txt"_s;
    m_form->show();
    fill(entered);

    button(u"SaveButton"_s)->click();

    expectOnlyMessage(u"ID info has been saved to file: \r\n"_s + path, Icon::None);
    QCOMPARE(m_form->idStatusText(), path);
    QCOMPARE(m_status.panelText(3), u"idinfo.txt"_s);
    QVERIFY(!m_form->isVisible());
    QCOMPARE(m_form->record(), entered);
    QCOMPARE(identification::readIDInfoFile(path).record,
             (IDRecord{u"Ann Lee"_s, u"spring 2019"_s, u"Dr. Ray"_s, u"7.3.26"_s}));
}

// Saving over the file already in effect asks nothing (no questions recorded) and replaces its
// content with the edited record.
void TestIDForm::saveReplacesTheFileInEffectWithoutAsking()
{
    loadFirstChild();
    m_form->show();
    field(u"ChildsNameText"_s)->setText(u"Ann Lee-Park"_s);

    button(u"SaveButton"_s)->click();

    QVERIFY(m_messages.questions.isEmpty());
    QVERIFY(!m_form->isVisible());
    IDRecord expected = kFirstChild;
    expected.childsName = u"Ann Lee-Park"_s;
    QCOMPARE(identification::readIDInfoFile(folder(u"a"_s) + u"idinfo.txt"_s).record, expected);
}

// Pointing the working folder at a folder that does not exist makes the save fail at creating the
// file. The window stays open with the edits kept, while the status strip and panel 3 still show
// the first child's file.
void TestIDForm::failedSaveKeepsWindowOpenAndStateUnchanged()
{
    loadFirstChild();
    const QString pathA = m_form->idStatusText();
    const QString missingFolder = folder(u"missing"_s);
    m_session->setWorkingFolder(missingFolder);
    const IDRecord edited{u"Bo"_s, u"01/02/2020"_s, u"Dr. Kim"_s, u"03/08/2026"_s};
    m_form->show();
    fill(edited);

    button(u"SaveButton"_s)->click();

    expectOnlyMessage(u"Can't create IDinfo file: \r\n"_s + missingFolder + u"idinfo.txt"_s,
                      Icon::None);
    QVERIFY(m_form->isVisible());
    QCOMPARE(m_form->record(), edited);
    QCOMPARE(m_form->idStatusText(), pathA);
    QCOMPARE(m_status.panelText(3), u"idinfo.txt"_s);
}

// Return in a line edit neither saves nor closes; only Return on the focused Save button saves,
// shows the confirmation and hides the window.
void TestIDForm::enterSavesOnlyFromTheFocusedButton()
{
    showActive();
    fill(kFirstChild);
    field(u"DOTText"_s)->setFocus();

    QTest::keyClick(field(u"DOTText"_s), Qt::Key_Return);
    QVERIFY(m_messages.shown.isEmpty());
    QVERIFY(m_form->isVisible());

    button(u"SaveButton"_s)->setFocus();
    QTest::keyClick(button(u"SaveButton"_s), Qt::Key_Return);
    QCOMPARE(m_messages.shown.size(), 1);
    QVERIFY(m_messages.shown.first().text.startsWith(u"ID info has been saved to file: "_s));
    QVERIFY(!m_form->isVisible());
}

// Three ways of closing times two starting states gives six rows.
void TestIDForm::cancel_data()
{
    QTest::addColumn<bool>("fileInEffect");
    QTest::addColumn<QString>("how");

    for (const QString& how : {u"button"_s, u"Escape"_s, u"close box"_s}) {
        QTest::addRow("no file, %s", qPrintable(how)) << false << how;
        QTest::addRow("file in effect, %s", qPrintable(how)) << true << how;
    }
}

// Without a file in effect, resetForNewChild gives a known starting record. After cancelling, the
// edits stay when a file is in effect. Otherwise the record is all empty, including the date of
// test that the reset had filled. Neither status text changes.
void TestIDForm::cancel()
{
    QFETCH(bool, fileInEffect);
    QFETCH(QString, how);
    if (fileInEffect)
        loadFirstChild();
    else
        m_form->resetForNewChild(u"03/07/2026"_s);
    const QString strip = m_form->idStatusText();
    const QString panel3 = m_status.panelText(3);
    showActive();
    const IDRecord edited{u"Bo"_s, u"01/02/2020"_s, u"Dr. Kim"_s, u"03/08/2026"_s};
    fill(edited);

    if (how == u"button"_s)
        button(u"CancelButton"_s)->click();
    else if (how == u"Escape"_s)
        QTest::keyClick(field(u"DOBText"_s), Qt::Key_Escape);
    else
        m_form->close();

    QVERIFY(!m_form->isVisible());
    QVERIFY(m_messages.shown.isEmpty());
    QCOMPARE(m_form->record(), fileInEffect ? edited : IDRecord{});
    QCOMPARE(m_form->idStatusText(), strip);
    QCOMPARE(m_status.panelText(3), panel3);
}

// Focus is moved to the date of test before cancelling, to show that the next show still starts at
// the child's name.
void TestIDForm::focusGoesToChildsNameOnEveryShow()
{
    showActive();
    QCOMPARE(QApplication::focusWidget(), field(u"ChildsNameText"_s));

    field(u"DOTText"_s)->setFocus();
    QCOMPARE(QApplication::focusWidget(), field(u"DOTText"_s));
    button(u"CancelButton"_s)->click();
    QVERIFY(!m_form->isVisible());

    showActive();
    QCOMPARE(QApplication::focusWidget(), field(u"ChildsNameText"_s));
}

// Starting at the first field, one Tab per name visits six widgets. The expected list is kTabOrder
// plus its first name again, seven in all, so Tab from CancelButton must wrap to ChildsNameText.
void TestIDForm::tabOrderFollowsTheForm()
{
    showActive();
    QStringList visited{QApplication::focusWidget()->objectName()};
    for (qsizetype i = 0; i < kTabOrder.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.append(QApplication::focusWidget()->objectName());
    }

    QCOMPARE(visited, kTabOrder + QStringList{kTabOrder.first()});
}

// A file written by hand in the saved layout loads with no message shown and is put in effect as
// saving would.
void TestIDForm::loadFillsFieldsAndPutsTheFileInEffect()
{
    const QString path = folder(u"a"_s) + u"idinfo.txt"_s;
    writeFile(path, "===== IDInfo =====\r\nChild's Name:    Ann Lee\r\n"
                    "Date of Birth:   05/14/2019\r\nExaminer's Name: Dr. Ray\r\n"
                    "Date of Test:    03/07/2026\r\n");

    QVERIFY(m_form->LoadIDInfoFile());

    QVERIFY(m_messages.shown.isEmpty());
    QCOMPARE(m_form->record(), kFirstChild);
    QCOMPARE(m_form->idStatusText(), path);
    QCOMPARE(m_status.panelText(3), u"idinfo.txt"_s);
}

// Each row names the start of the message expected for pointing the form at folder b. A missing
// file cannot be opened; an empty file or a header with one line cannot be read; a lowercase
// header is refused as not of the format.
void TestIDForm::failedLoadKeepsThePreviousChild_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QString>("message");

    QTest::newRow("missing") << QByteArray() << false << u"Can't open IDInfo file: "_s;
    QTest::newRow("empty") << QByteArray() << true << u"Can't read IDInfo file: "_s;
    QTest::newRow("wrong header") << QByteArray("idinfo\r\na\r\nb\r\nc\r\nd\r\n") << true
                                  << u"IFile not of IDInfo format: "_s;
    QTest::newRow("short") << QByteArray("IDInfo\r\nChild's Name: Bo\r\n") << true
                           << u"Can't read IDInfo file: "_s;
}

// loadFirstChild puts folder a's file in effect first, so the checks show that a failed load from
// b keeps a's child, path and panel text. The message is the prefix, "\r\n", then b's path.
void TestIDForm::failedLoadKeepsThePreviousChild()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, exists);
    QFETCH(QString, message);
    loadFirstChild();
    const QString pathA = m_form->idStatusText();
    const QString pathB = folder(u"b"_s) + u"idinfo.txt"_s;
    if (exists)
        writeFile(pathB, bytes);
    m_session->setWorkingFolder(folder(u"b"_s));

    QVERIFY(!m_form->LoadIDInfoFile());

    expectOnlyMessage(message + u"\r\n"_s + pathB, Icon::None);
    QCOMPARE(m_form->record(), kFirstChild);
    QCOMPARE(m_form->idStatusText(), pathA);
    QCOMPARE(m_status.panelText(3), u"idinfo.txt"_s);
}

// Everything but the date of test is cleared, and with no file in effect panel 3 goes back to
// "Child not identified.".
void TestIDForm::resetForNewChildKeepsOnlyTodayAsDateOfTest()
{
    loadFirstChild();

    m_form->resetForNewChild(u"03/09/2026"_s);

    QCOMPARE(m_form->record(), (IDRecord{{}, {}, {}, u"03/09/2026"_s}));
    QCOMPARE(m_form->idStatusText(), QString());
    QCOMPARE(m_status.panelText(3), kNotIdentified);
}

PARL_QTEST_MAIN(TestIDForm)
#include "test_idform.moc"
