/*
 * Checks session::Session's status-line bookkeeping: the count texts use the singular only for
 * exactly one, each setter writes its own panel, and clearing the identification file shows "Child
 * not identified.". The getters return the state the session stores, not whatever text the panels
 * happen to hold.
 */
#include "session/session.h"
#include "support/fakes.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(CountText, SingularOnlyForOne)
{
    // 0 and 11 stay plural, so only a count of exactly one is singular, not any number ending in
    // 1.
    const std::tuple<int, QString, QString> cases[] = {
        {0, u"0 raters"_s, u"0 .wav files"_s},
        {1, u"1 rater"_s, u"1 .wav file"_s},
        {2, u"2 raters"_s, u"2 .wav files"_s},
        {11, u"11 raters"_s, u"11 .wav files"_s},
    };
    for (const auto& [count, raters, recordings] : cases) {
        EXPECT_EQ(session::raterCountText(count), raters);
        EXPECT_EQ(session::recordingCountText(count), recordings);
    }
}

TEST(Session, StatusPanelsShowWhatItHolds)
{
    fakes::MemoryStatusLine status;
    session::Session s(status);
    s.setWorkingFolder(u"/data/kid/"_s);
    s.showRecordingCount(50);
    s.showRaterCount(1);
    s.setIdentificationFile(u"/data/kid/idinfo.txt"_s);
    // The identification panel shows only the file name, while identificationFile() keeps the full
    // path.
    const QMap<int, QString> shown = {{session::kFolderPanel, u"/data/kid/"_s},
                                      {session::kRecordingCountPanel, u"50 .wav files"_s},
                                      {session::kIdentificationPanel, u"idinfo.txt"_s},
                                      {session::kRaterCountPanel, u"1 rater"_s}};
    EXPECT_EQ(status.panels, shown);
    EXPECT_EQ(s.workingFolder(), u"/data/kid/"_s);
    EXPECT_EQ(s.identificationFile(), u"/data/kid/idinfo.txt"_s);

    s.clearIdentificationFile();
    EXPECT_EQ(status.panels.value(session::kIdentificationPanel), u"Child not identified."_s);
    EXPECT_TRUE(s.identificationFile().isEmpty());
}

TEST(Session, StateIsNeverReadBackFromThePanels)
{
    fakes::MemoryStatusLine status;
    session::Session s(status);
    s.setWorkingFolder(u"/data/kid/"_s);
    // Overwriting the panel text must not change what workingFolder() returns.
    status.panels[session::kFolderPanel] = u"/elsewhere/"_s;
    EXPECT_EQ(s.workingFolder(), u"/data/kid/"_s);
}

} // namespace
