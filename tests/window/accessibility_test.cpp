// What the window tells a screen reader as the session goes: each new status text and each
// new guidance is raised as a notification shown in the status bar, which the reader speaks
// whether or not the keyboard is there.

#include <QAccessible>
#include <QLabel>
#include <QStatusBar>
#include <vector>

#include "session/guidance.h"
#include "session/status_texts.h"
#include "window_fixture.h"

namespace velmora::test {
namespace {

struct Raised {
    QString panel;
    QAccessible::Event type;
    QString name;  // the panel's accessible name as the event goes out
};

std::vector<Raised>* g_raised = nullptr;

void CatchEvent(QAccessibleEvent* event) {
    if (g_raised == nullptr || event->object() == nullptr) {
        return;
    }
    QAccessibleInterface* iface = event->accessibleInterface();
    g_raised->push_back({event->object()->objectName(), event->type(),
                         iface != nullptr ? iface->text(QAccessible::Name) : QString()});
}

class SpokenStatus : public WindowTest {
protected:
    void SetUp() override {
        // Qt hands events on only while its bridge to a screen reader's bus is up: the test
        // entry that starts one says so (screen_reader_bus.sh); elsewhere these are skipped.
        if (!qEnvironmentVariableIsSet("VELMORA_SCREEN_READER_BUS")) {
            GTEST_SKIP() << "needs the accessibility bus: run as window_tests.ToAScreenReader";
        }
        WindowTest::SetUp();
        ASSERT_TRUE(RunUntil([] { return QAccessible::isActive(); }))
            << "Qt's bridge to the accessibility bus did not come up";
        g_raised = &raised;
        QAccessible::installUpdateHandler(CatchEvent);
    }
    void TearDown() override {
        if (g_raised == nullptr) {
            return;
        }
        QAccessible::installUpdateHandler(nullptr);
        g_raised = nullptr;
        WindowTest::TearDown();
    }

    // The panels' show events, the ones a screen reader speaks a notification on.
    std::vector<std::pair<QString, QString>> Shown() const {
        std::vector<std::pair<QString, QString>> shown;
        for (const Raised& r : raised) {
            if (r.type == QAccessible::ObjectShow) {
                shown.emplace_back(r.panel, r.name);
            }
        }
        return shown;
    }

    std::vector<Raised> raised;
};

using Pairs = std::vector<std::pair<QString, QString>>;

TEST_F(WindowTest, BothStatusPanelsAreNotificationsInTheStatusBar) {
    for (const char* name : {"StatusPanel", "GuidancePanel"}) {
        QAccessibleInterface* panel = QAccessible::queryAccessibleInterface(Find<QLabel>(name));
        ASSERT_NE(panel, nullptr) << name;
        EXPECT_EQ(panel->role(), QAccessible::Notification) << name;
        ASSERT_NE(panel->parent(), nullptr) << name;
        EXPECT_EQ(panel->parent()->role(), QAccessible::StatusBar) << name;
    }
}

TEST_F(SpokenStatus, EachNewStatusAndGuidanceIsShownToTheReaderOnce) {
    form->SetStatusText(status::Key(status::kScanning));
    form->SetGuidance(guidance::Text(guidance::kSwitchPhoneOn));
    form->SetGuidance(guidance::Text(guidance::kSwitchPhoneOn));  // the same: nothing new
    form->SetStatusText(status::Key(status::kServiceReady));
    form->SetGuidance({});  // nothing to speak
    form->SetGuidance(guidance::StoredAndChecked(42));
    const Pairs expected{
        {QStringLiteral("StatusPanel"), QStringLiteral("Scanning...")},
        {QStringLiteral("GuidancePanel"), QStringLiteral("Switch the phone on now.")},
        {QStringLiteral("StatusPanel"), QStringLiteral("Service mode ready.")},
        {QStringLiteral("GuidancePanel"), QStringLiteral("Contrast 42 stored and checked.")},
    };
    EXPECT_EQ(Shown(), expected);
}

TEST_F(SpokenStatus, AGuidanceCutToFitIsSpokenWhole) {
    const QString longGuidance = QStringLiteral(
        "A guidance much longer than the status bar is wide, so that the panel shows it cut "
        "with an ellipsis at its end.");
    form->SetGuidance(longGuidance);
    ASSERT_NE(Find<QLabel>("GuidancePanel")->text(), longGuidance);
    EXPECT_EQ(Shown(), (Pairs{{QStringLiteral("GuidancePanel"), longGuidance}}));
}

}  // namespace
}  // namespace velmora::test
