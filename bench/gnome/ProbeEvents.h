#pragma once

#include <QObject>
#include <cstdint>
#include <optional>

namespace zelvaro::bench {

// The benchmark probe's signals, each a time on the shared monotonic clock in microseconds.
class ProbeEvents : public QObject {
    Q_OBJECT

  public:
    std::optional<std::int64_t> sectionsPainted;
    std::optional<std::int64_t> frameReached;

    void clear() {
        sectionsPainted.reset();
        frameReached.reset();
    }

  public Q_SLOTS:
    void onSectionsPainted(qlonglong at) { sectionsPainted = at; }
    void onFrameReached(qlonglong at) { frameReached = at; }
};

}  // namespace zelvaro::bench
