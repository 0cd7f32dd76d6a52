#pragma once

#include <QObject>
#include <initializer_list>
#include <memory>

class QSocketNotifier;

namespace velmora::phone {

// Turns POSIX signals into a Qt signal on the event loop: the handler only writes the
// signal's number into a pipe, which the loop reads.
class SignalPipe : public QObject {
    Q_OBJECT

public:
    explicit SignalPipe(QObject* parent = nullptr);
    ~SignalPipe() override;

    bool Watch(std::initializer_list<int> signals_, QString& error);

signals:
    void Caught(int signal);

private:
    void OnReadable();

    std::unique_ptr<QSocketNotifier> m_notifier;
};

}  // namespace velmora::phone
