#pragma once

#include <QObject>

namespace zelvaro {

// Whether the launch has finished. The tray popup shows its pages only once it is true.
// Every change emits willChange() before it takes effect and isReadyChanged() after.
class ZelvaReady : public QObject {
    Q_OBJECT
  public:
    explicit ZelvaReady(QObject* parent = nullptr);
    // The process-wide flag, made on first use.
    static ZelvaReady& shared();

    bool isReady() const { return isReady_; }
    void setReady(bool ready);

  signals:
    void willChange();
    void isReadyChanged();

  private:
    bool isReady_ = false;
};

}  // namespace zelvaro
