#pragma once

#include <QObject>

namespace zelvaro {

// Whether the launch has finished. The tray popup shows its pages only once it is true.
// Every change emits isReadyChanged() after it takes effect.
class ZelvaReady : public QObject {
    Q_OBJECT
  public:
    explicit ZelvaReady(QObject* parent = nullptr);
    // The process-wide flag, made on first use.
    static ZelvaReady& shared();

    bool isReady() const { return isReady_; }
    void setReady(bool ready);

  signals:
    void isReadyChanged();

  private:
    bool isReady_ = false;
};

}  // namespace zelvaro
