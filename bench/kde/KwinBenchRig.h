#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QPointF>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FakeInput.h"
#include "KwinSession.h"

namespace zelvaro::bench {

// A headless KWin of its own with one Wayland window to drag (gtk4-demo), the benchmark's
// KWin script (probe.js) and, on demand, the installed Zelvaro. Input goes in as a user's,
// through KWin's fake-input protocol.
class KwinBenchRig : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "dev.zelvaro.KwinBench1")
  public:
    struct Config {
        QString zelvaro;
        QString probeScript;
        // The layout, as UserLayouts.json holds it, and the size of each of its sections.
        QString layouts;
        QSize sectionSize;
    };
    // CPU in milliseconds of one drag, from its first timed motion until KWin and Zelvaro
    // are at rest after the last.
    struct DragCpu {
        double kwinMs = 0;
        double zelvaroMs = 0;
        // How long the motions took: longer than asked when KWin lags behind the reports.
        double motionMs = 0;
    };

    explicit KwinBenchRig(Config config);
    ~KwinBenchRig() override;
    KwinBenchRig(const KwinBenchRig&) = delete;
    KwinBenchRig& operator=(const KwinBenchRig&) = delete;

    // KWin, the probe, the input and the window; Zelvaro too when asked. False, with `error`
    // set, when a part did not come up.
    bool start(bool withZelvaro, std::string& error);
    void stop();

    // A title-bar drag of `steps` motions, one every 1000/`rateHz` ms, sweeping across the
    // screen and back, with Control held from before the first when asked; none when the
    // window did not move.
    std::optional<DragCpu> drag(int rateHz, int steps, bool control, std::string& error);

    // Control pressed `presses` times during one drag, the pointer moving on at 125 Hz (or
    // at rest): for each, the milliseconds from the key sent until KWin had added the last of
    // `sections` surfaces of Zelvaro's; none for a press that did not show them all within a
    // second.
    std::vector<std::optional<double>> overlayShows(int presses, std::size_t sections,
                                                    bool pointerMoving, std::string& error);

    qint64 zelvaroPid() const { return zelvaro_ ? zelvaro_->processId() : 0; }
    // Zelvaro's windows KWin shows now that are not sections, described.
    std::string otherZelvaroWindows() const;
    QString log() const;

  public slots:
    // Called by the probe.
    Q_NOREPLY void report(const QString& json);

  private:
    struct Window {
        QString id;
        qint64 pid = 0;
        bool normal = false;
        QString caption;
        QRect frame;
    };
    bool beginDrag(std::string& error);
    void endDrag();
    // The sections of Zelvaro's KWin shows now.
    std::size_t zelvaroWindows() const;

    Config config_;
    QTemporaryDir home_;
    std::unique_ptr<test::KwinSession> kwin_;
    std::unique_ptr<test::FakeInput> input_;
    std::unique_ptr<QProcess> zelvaro_;
    QString zelvaroOutput_;
    qint64 clientPid_ = 0;
    std::vector<Window> windows_;
    // KWin's clock (ms since the epoch) at the latest addition of a window of Zelvaro's.
    double lastZelvaroAdded_ = 0;
    int movesStarted_ = 0;
    int movesFinished_ = 0;
    QPointF pointer_;
};

}  // namespace zelvaro::bench
