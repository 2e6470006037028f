#pragma once

#include <QObject>
#include <memory>

class QSocketNotifier;

namespace zelvaro {

// Turns SIGTERM, SIGINT and SIGHUP (a session ending, Control-C, the terminal closing) into a
// normal quit, so that the termination handlers run. The handler only writes to a pipe that the
// event loop watches.
class TerminationSignals : public QObject {
    Q_OBJECT
  public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

  private:
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace zelvaro
