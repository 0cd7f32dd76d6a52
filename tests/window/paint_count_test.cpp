// The window paints once as it opens: no second paint from a change made after the first
// (the system's ports joining the chooser, the activation, a font or a layout pass).

#include <QWindow>

#include "window/port_chooser.h"
#include "window_fixture.h"

namespace velmora::test {
namespace {

class PaintCounter final : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            ++paints;
        }
        return QObject::eventFilter(watched, event);
    }
};

TEST_F(WindowTest, OpensWithOnePaint) {
    // A USB adapter present: nothing about it may change the window once it has painted.
    form->portChooser().setSystemPortSource([] {
        return QList<SerialPortFacts>{{QStringLiteral("/dev/ttyUSB0"), {}, {}, true}};
    });
    PaintCounter counter;
    form->installEventFilter(&counter);
    ShowActive();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // Whatever the opening queued runs now: posted events, zero timers, deferred deletes.
    for (int round = 0; round < 10; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    EXPECT_EQ(counter.paints, 1);
}

}  // namespace
}  // namespace velmora::test
