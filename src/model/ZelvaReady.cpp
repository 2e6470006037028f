/*
 * Holds one flag and emits its signal only when a write changes the value, after storing it.
 */
#include "model/ZelvaReady.h"

namespace zelvaro {

ZelvaReady::ZelvaReady(QObject* parent) : QObject(parent) {}

ZelvaReady& ZelvaReady::shared() {
    static ZelvaReady ready;
    return ready;
}

void ZelvaReady::setReady(bool ready) {
    if (ready == isReady_) {
        return;
    }
    isReady_ = ready;
    emit isReadyChanged();
}

}  // namespace zelvaro
