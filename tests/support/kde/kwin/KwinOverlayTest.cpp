// The KDE backend's layer-shell windows in a headless KWin. Qt connects to its compositor when
// the application is made, so this program is KWin's session program: started by hand, it
// starts a KWin that runs it again, and hands back that run's result.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QBackingStore>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "FakeInput.h"
#include "KwinSession.h"
#include "overlay/views/QtOverlayViews.h"
#include "platform/kde/KdeBackend.h"
#include "platform/kde/KdeDesktopSession.h"
#include "platform/kde/KdeLayerShellWindow.h"
#include "platform/kde/KdeLayerShellWindowing.h"
#include "platform/qt/QtCoordinates.h"
#include "platform/qt/QtWindowContent.h"

namespace zelvaro {
namespace {

using test::FakeInput;
using test::KwinSession;

constexpr const char* insideVariable = "ZELVARO_OVERLAY_TEST_RESULT";
constexpr const char* argumentsVariable = "ZELVARO_OVERLAY_TEST_ARGUMENTS";
constexpr unsigned escapeKey = 1;

// One window as KWin stacks it, lowest first.
struct KwinWindow {
    qint64 pid = 0;
    QString resourceClass;
    QRect frame;
    bool active = false;
};

// Receives what the listing script reads of KWin's stacking order.
class StackingListener : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "dev.zelvaro.OverlayTest")
  public:
    std::vector<KwinWindow> windows;
    bool received = false;

  public Q_SLOTS:
    Q_SCRIPTABLE void stacking(const QString& json) {
        windows.clear();
        for (const auto& v : QJsonDocument::fromJson(json.toUtf8()).array()) {
            const QJsonObject o = v.toObject();
            windows.push_back(
                {o[QStringLiteral("pid")].toInteger(),
                 o[QStringLiteral("resourceClass")].toString(),
                 QRect(o[QStringLiteral("x")].toInt(), o[QStringLiteral("y")].toInt(),
                       o[QStringLiteral("width")].toInt(), o[QStringLiteral("height")].toInt()),
                 o[QStringLiteral("active")].toBool()});
        }
        received = true;
    }
};

const char* listingScript = R"(
var list = [];
var windows = workspace.stackingOrder;
for (var i = 0; i < windows.length; ++i) {
    var w = windows[i];
    if (w.deleted) continue;
    var g = w.frameGeometry;
    list.push({pid: w.pid, resourceClass: String(w.resourceClass), x: g.x, y: g.y,
               width: g.width, height: g.height, active: w.active});
}
callDBus("dev.zelvaro.OverlayTest", "/Stacking", "dev.zelvaro.OverlayTest", "stacking",
         JSON.stringify(list));
)";

QDBusMessage scripting(const QString& method, const QVariantList& arguments = {}) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(QStringLiteral("org.kde.KWin"), QStringLiteral("/Scripting"),
                                       QStringLiteral("org.kde.kwin.Scripting"), method);
    call.setArguments(arguments);
    return call;
}

// A view that fills itself with one translucent colour and counts the keys it is given.
class FilledView : public QWidget {
  public:
    int escapes = 0;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), QColor(40, 120, 220, 90));
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape) ++escapes;
    }
};

// Counts the pointer moves and keeps the presses that reach a view, before the window's own
// handling of them.
class PointerWatcher : public QObject {
  public:
    int moves = 0;
    std::vector<QPoint> presses;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseMove) ++moves;
        if (event->type() == QEvent::MouseButtonPress)
            presses.push_back(static_cast<QMouseEvent*>(event)->position().toPoint());
        return false;
    }
};

std::unique_ptr<WindowContent> filledContent() {
    return std::make_unique<QtWindowContent>(
        [](bool, NativeWindowLayer*) -> QWidget* { return new FilledView; });
}

WindowSettings overlaySettings(const Frame& frame) {
    WindowSettings s;
    s.contentRect = frame;
    s.title = "Zelva Section";
    s.level = sectionOverlayLevel;
    s.ignoresMouseEvents = true;
    return s;
}

WindowSettings editorSettings(const Frame& frame) {
    WindowSettings s;
    s.contentRect = frame;
    s.title = "Zelva Editor Section";
    s.level = sectionEditorLevel;
    s.borderless = false;
    s.movableByBackground = true;
    s.acceptsKeys = true;
    return s;
}

std::string text(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) +
           "x" + std::to_string(r.height());
}

// KWin with Zelvaro's backend connected, as the program has it: this process owns Zelvaro's
// bus name, and its windowing is the backend's.
class KwinOverlayTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(
            QDBusConnection::sessionBus().registerService(QStringLiteral("dev.zelvaro.Zelvaro")));
        ASSERT_TRUE(QDBusConnection::sessionBus().registerService(
            QStringLiteral("dev.zelvaro.OverlayTest")));
    }

    void SetUp() override {
        ASSERT_TRUE(QDBusConnection::sessionBus().registerObject(
            QStringLiteral("/Stacking"), &listener, QDBusConnection::ExportScriptableSlots));
        backend = std::make_unique<KdeBackend>(
            QDBusConnection::sessionBus(), QString::fromStdString(KdeDesktopSession::scriptFile()));
        backend->fill(platform);
        std::string error;
        ASSERT_TRUE(backend->connect(error)) << error;
        ASSERT_TRUE(KwinSession::waitFor([this] { return !platform.screens->screens().empty(); }))
            << "the script reported no outputs";
        ASSERT_TRUE(backend->windowingHostsQtViews());
        windowing = backend->windowing();
        ASSERT_NE(windowing, nullptr);
        ASSERT_TRUE(input.connect(qgetenv("WAYLAND_DISPLAY").constData(), error)) << error;
        ASSERT_TRUE(scriptDir.isValid());
        QFile script(scriptDir.filePath(QStringLiteral("list.js")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(listingScript);
    }
    void TearDown() override {
        for (auto& client : clients) {
            client->kill();
            client->waitForFinished();
        }
        clients.clear();
        windows.clear();
        backend.reset();
        QDBusConnection::sessionBus().unregisterObject(QStringLiteral("/Stacking"));
    }

    PlatformWindow& make(const WindowSettings& settings) {
        windows.push_back(windowing->createWindow(settings, filledContent()));
        return *windows.back();
    }

    // KWin's stacking order now, lowest first.
    std::vector<KwinWindow> stacking() {
        listener.received = false;
        const QString name = QStringLiteral("zelvaro-test-list");
        QDBusConnection::sessionBus().call(scripting(QStringLiteral("unloadScript"), {name}));
        const QDBusReply<int> id = QDBusConnection::sessionBus().call(scripting(
            QStringLiteral("loadScript"), {scriptDir.filePath(QStringLiteral("list.js")), name}));
        EXPECT_TRUE(id.isValid() && id.value() >= 0) << id.error().message().toStdString();
        QDBusConnection::sessionBus().call(scripting(QStringLiteral("start")));
        EXPECT_TRUE(KwinSession::waitFor([this] { return listener.received; }))
            << "the listing script did not answer";
        return listener.windows;
    }
    // The frames of this process's surfaces, lowest first.
    std::vector<QRect> ownSurfaces() {
        std::vector<QRect> frames;
        for (const KwinWindow& w : stacking())
            if (w.pid == ::getpid()) frames.push_back(w.frame);
        return frames;
    }
    // Waits until this process's surfaces are those frames, lowest first.
    ::testing::AssertionResult surfacesBecome(const std::vector<QRect>& expected) {
        std::vector<QRect> seen;
        if (KwinSession::waitFor([&] { return (seen = ownSurfaces()) == expected; }, 5000))
            return ::testing::AssertionSuccess();
        std::string list;
        for (const QRect& r : seen) list += " [" + text(r) + "]";
        return ::testing::AssertionFailure() << "KWin has the surfaces" << list;
    }

    // Starts an xterm of that X geometry and waits until KWin shows it; its frame.
    QRect openXterm(const QString& geometry) {
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QStringLiteral("xterm"), {QStringLiteral("-geometry"), geometry});
        process->waitForStarted();
        const qint64 pid = process->processId();
        clients.push_back(std::move(process));
        QRect frame;
        KwinSession::waitFor(
            [&] {
                for (const KwinWindow& w : stacking())
                    if (w.pid == pid && w.frame.width() > 50) frame = w.frame;
                return !frame.isNull();
            },
            20000);
        EXPECT_FALSE(frame.isNull()) << "xterm showed no window";
        return frame;
    }
    std::optional<KwinWindow> windowOf(qint64 pid) {
        for (const KwinWindow& w : stacking())
            if (w.pid == pid) return w;
        return std::nullopt;
    }
    // A drag by hand from `from`, in steps each handled by the view `watcher` watches before
    // the next comes.
    void dragBy(const PointerWatcher& watcher, QPoint from, int dx, int dy) {
        input.moveTo(from.x(), from.y());
        input.button(FakeInput::leftButton, true);
        for (int i = 1; i <= 10; ++i) {
            const int before = watcher.moves;
            input.moveTo(from.x() + dx * i / 10.0, from.y() + dy * i / 10.0);
            if (!KwinSession::waitFor([&] { return watcher.moves > before; }, 5000)) break;
        }
        input.button(FakeInput::leftButton, false);
    }
    void click(double x, double y) {
        input.moveTo(x, y);
        input.button(FakeInput::leftButton, true);
        input.button(FakeInput::leftButton, false);
    }

    StackingListener listener;
    QTemporaryDir scriptDir;
    std::unique_ptr<KdeBackend> backend;
    Platform platform;
    Windowing* windowing = nullptr;
    FakeInput input;
    std::vector<std::unique_ptr<PlatformWindow>> windows;
    std::vector<std::unique_ptr<QProcess>> clients;
};

TEST_F(KwinOverlayTest, SectionsLandExactlyWhereAskedAndFollowEachChange) {
    // Three columns of the 1440×900 output, in global coordinates (y up).
    const std::vector<Frame> columns{{0, 0, 480, 900}, {480, 0, 480, 900}, {960, 0, 480, 900}};
    for (const Frame& f : columns) make(overlaySettings(f)).show();
    EXPECT_TRUE(surfacesBecome({{0, 0, 480, 900}, {480, 0, 480, 900}, {960, 0, 480, 900}}));
    // Translucent: their windows were made asking for alpha, without which Qt tells KWin the
    // whole surface is opaque. (It must be asked before the window is made.)
    for (auto& w : windows) {
        QWindow* surface = static_cast<KdeLayerShellWindow&>(*w).widget()->windowHandle();
        ASSERT_NE(surface, nullptr);
        EXPECT_TRUE(surface->requestedFormat().hasAlpha());
    }

    // Moved and resized while shown; a frame off the output's corner keeps its place too.
    windows[1]->setFrame({500, 300, 300, 200});
    windows[2]->setFrame({1439 - 100, 0, 100, 1});
    EXPECT_TRUE(surfacesBecome({{0, 0, 480, 900}, {500, 400, 300, 200}, {1339, 899, 100, 1}}));
    EXPECT_EQ(windows[1]->frame(), (Frame{500, 300, 300, 200}));

    // Hidden, they are gone; shown again, they come back where they were.
    for (auto& w : windows) w->hide();
    EXPECT_TRUE(surfacesBecome({}));
    windows[1]->show();
    EXPECT_TRUE(surfacesBecome({{500, 400, 300, 200}}));
    windows[1]->close();
    EXPECT_TRUE(surfacesBecome({}));
    EXPECT_FALSE(windows[1]->isVisible());
}

TEST_F(KwinOverlayTest, ASurfaceIsOnTheOutputThatHoldsItsCentre) {
    const QList<QScreen*> outputs = QGuiApplication::screens();
    ASSERT_EQ(outputs.size(), 2);
    ASSERT_EQ(platform.screens->screens().size(), 2u);
    // KWin's virtual outputs have no EDID: they are told apart by connector.
    EXPECT_EQ(platform.screens->screens()[0].connector, "Virtual-0");
    EXPECT_EQ(platform.screens->screens()[1].connector, "Virtual-1");
    const QRect second = outputs[1]->geometry();
    ASSERT_NE(second.topLeft(), QPoint(0, 0));
    const QRect onSecond(second.x() + 40, second.y() + 30, 300, 200);
    PlatformWindow& section = make(overlaySettings(QtCoordinates::fromQt(onSecond)));
    section.show();
    EXPECT_TRUE(surfacesBecome({onSecond}));
    // Moved while shown to the first output, and back across the border between them.
    section.setFrame(QtCoordinates::fromQt({100, 100, 300, 200}));
    EXPECT_TRUE(surfacesBecome({{100, 100, 300, 200}}));
    const QRect across(second.x() - 100, second.y() + 10, 300, 200);
    section.setFrame(QtCoordinates::fromQt(across));
    EXPECT_TRUE(surfacesBecome({across}));
    // A window the user moves spans the output that holds it.
    PlatformWindow& editor = make(editorSettings(QtCoordinates::fromQt(onSecond)));
    editor.show();
    EXPECT_TRUE(surfacesBecome({across, second}));
}

TEST_F(KwinOverlayTest, TheOverlayStaysAboveADraggedWindowAndClicksPassThroughIt) {
    const QRect below = openXterm(QStringLiteral("60x20+100+100"));
    const qint64 belowPid = clients.back()->processId();
    const QRect other = openXterm(QStringLiteral("60x20+800+400"));
    const qint64 otherPid = clients.back()->processId();
    ASSERT_FALSE(below.isNull());
    ASSERT_FALSE(other.isNull());
    click(other.center().x(), other.center().y());
    ASSERT_TRUE(KwinSession::waitFor(
        [&] {
            const auto w = windowOf(otherPid);
            return w && w->active;
        },
        5000));

    // A section over the lower xterm's middle takes no click: the xterm below it does.
    const QRect section(below.x() + 20, below.y() + 40, 200, 120);
    PlatformWindow& window = make(overlaySettings(QtCoordinates::fromQt(section)));
    window.show();
    ASSERT_TRUE(surfacesBecome({section}));
    click(section.center().x(), section.center().y());
    EXPECT_TRUE(KwinSession::waitFor(
        [&] {
            const auto w = windowOf(belowPid);
            return w && w->active;
        },
        5000))
        << "the click did not reach the window below the section";

    // KWin raises the window it moves; the section stays above it through the drag, and one
    // shown while KWin moves the window comes above it too.
    const double grabX = other.center().x();
    const double grabY = other.y() + 12;  // the title bar
    input.moveTo(grabX, grabY);
    input.button(FakeInput::leftButton, true);
    for (int i = 1; i <= 5; ++i) input.moveTo(grabX - 60.0 * i, grabY - 30.0 * i);
    const QRect later(900, 100, 300, 200);
    make(overlaySettings(QtCoordinates::fromQt(later))).show();
    ASSERT_TRUE(surfacesBecome({section, later}));
    for (int i = 6; i <= 10; ++i) input.moveTo(grabX - 60.0 * i, grabY - 30.0 * i);
    std::vector<KwinWindow> order = stacking();
    input.button(FakeInput::leftButton, false);
    std::size_t dragged = order.size();
    std::vector<std::size_t> overlay;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (order[i].pid == otherPid) dragged = i;
        if (order[i].pid == ::getpid()) overlay.push_back(i);
    }
    ASSERT_LT(dragged, order.size());
    ASSERT_EQ(overlay.size(), 2u);
    EXPECT_GT(overlay[0], dragged);
    EXPECT_GT(overlay[1], dragged);
    EXPECT_NE(order[dragged].frame.topLeft(), other.topLeft()) << "the drag did not move it";
}

TEST_F(KwinOverlayTest, HigherLevelsStayAboveWindowsShownLater) {
    const Frame frame{100, 100, 300, 300};
    PlatformWindow& top = make(overlaySettings(frame));
    top.setStackingLevel(editorBarLevel);
    top.show();
    PlatformWindow& lower = make(overlaySettings({120, 120, 300, 300}));
    lower.show();
    const QRect topRect = QtCoordinates::toQt(frame);
    const QRect lowerRect = QtCoordinates::toQt({120, 120, 300, 300});
    EXPECT_TRUE(surfacesBecome({lowerRect, topRect}));
}

TEST_F(KwinOverlayTest, AnEditorSectionIsDraggedByItsBodyAndEdgesAndTakesKeysWhenClicked) {
    const QRect start(300, 200, 400, 300);
    PlatformWindow& window = make(editorSettings(QtCoordinates::fromQt(start)));
    window.show();
    // Its surface spans the output; only its view takes input.
    ASSERT_TRUE(surfacesBecome({{0, 0, KwinSession::width, KwinSession::height}}));
    auto* view = static_cast<FilledView*>(static_cast<KdeLayerShellWindow&>(window).widget());
    PointerWatcher watcher;
    view->installEventFilter(&watcher);

    dragBy(watcher, start.center(), 200, 100);
    const QRect moved = start.translated(200, 100);
    EXPECT_EQ(window.frame(), QtCoordinates::fromQt(moved));
    // By its right edge: only that edge follows.
    // KWin has the new input region once it has read what this process sent before.
    ownSurfaces();
    dragBy(watcher, {moved.right() - 1, moved.center().y()}, 50, 30);
    const QRect wider = moved.adjusted(0, 0, 50, 0);
    EXPECT_EQ(window.frame(), QtCoordinates::fromQt(wider));
    ownSurfaces();

    // KWin sends presses where the view now is, and only there: the clicks beside it and at
    // its old place come before the one inside, and none of them reached it.
    watcher.presses.clear();
    click(start.x() + 10, start.y() + 10);
    click(wider.right() + 5, wider.bottom() + 5);
    click(wider.x() + 20, wider.y() + 30);
    ASSERT_TRUE(KwinSession::waitFor([&] { return !watcher.presses.empty(); }, 5000));
    EXPECT_EQ(watcher.presses, std::vector<QPoint>{QPoint(20, 30)});

    // The click gave it the keyboard.
    input.key(escapeKey, true);
    input.key(escapeKey, false);
    EXPECT_TRUE(KwinSession::waitFor([&] { return view->escapes == 1; }, 5000))
        << "the editor section was not given the key";
}

TEST_F(KwinOverlayTest, TheEditorsWindowsShareTheirOutputsSurfaceInLevelOrder) {
    const QRect output(0, 0, KwinSession::width, KwinSession::height);
    const QRect barRect(400, 300, 300, 100);
    const QRect sectionRect(350, 250, 400, 300);
    PlatformWindow& bar = make(editorSettings(QtCoordinates::fromQt(barRect)));
    bar.setStackingLevel(editorBarLevel);
    bar.show();
    // A section shown after the bar stays below it.
    PlatformWindow& section = make(editorSettings(QtCoordinates::fromQt(sectionRect)));
    section.show();
    EXPECT_TRUE(surfacesBecome({output}));
    PointerWatcher onBar;
    PointerWatcher onSection;
    static_cast<KdeLayerShellWindow&>(bar).widget()->installEventFilter(&onBar);
    static_cast<KdeLayerShellWindow&>(section).widget()->installEventFilter(&onSection);
    click(barRect.x() + 30, barRect.y() + 40);
    click(sectionRect.x() + 10, sectionRect.y() + 20);
    ASSERT_TRUE(KwinSession::waitFor([&] { return !onSection.presses.empty(); }, 5000));
    EXPECT_EQ(onBar.presses, std::vector<QPoint>{QPoint(30, 40)});
    EXPECT_EQ(onSection.presses, std::vector<QPoint>{QPoint(10, 20)});

    // The surface goes with the last of its windows.
    section.hide();
    EXPECT_TRUE(surfacesBecome({output}));
    bar.hide();
    EXPECT_TRUE(surfacesBecome({}));
    bar.show();
    EXPECT_TRUE(surfacesBecome({output}));
}

TEST_F(KwinOverlayTest, TheEditorBarIsCentredOnTheScreenUnderThePointer) {
    // KWin tells where the pointer is at the end of a drag: one onto the second output.
    const QRect xterm = openXterm(QStringLiteral("60x20+100+100"));
    ASSERT_FALSE(xterm.isNull());
    const QPoint grab(xterm.center().x(), xterm.y() + 12);
    input.moveTo(grab.x(), grab.y());
    input.button(FakeInput::leftButton, true);
    for (int i = 1; i <= 10; ++i) input.moveTo(grab.x() + 150.0 * i, grab.y() + 20.0 * i);
    input.button(FakeInput::leftButton, false);
    ASSERT_TRUE(KwinSession::waitFor([&] { return platform.pointer->mouseLocation().x > 1440; }))
        << "KWin did not report the drag's end";

    PlatformWindow& bar = make(editorSettings({0, 0, 400, 60}));
    bar.setStackingLevel(editorBarLevel);
    bar.show();
    bar.center();
    EXPECT_EQ(bar.frame(), (Frame{1440 + 520, 420, 400, 60}));
    const QRect second = QGuiApplication::screens()[1]->geometry();
    EXPECT_TRUE(surfacesBecome({second}));
    EXPECT_EQ(static_cast<KdeLayerShellWindow&>(bar).widget()->geometry(),
              QRect(520, 420, 400, 60));
}

// The hovered section is drawn brighter, read in the pixels each section's surface was last
// given: its window's backing store, the shared-memory buffer Qt hands KWin. (KWin's own
// output cannot be read here: its screenshots need OpenGL.)
TEST_F(KwinOverlayTest, TheHoveredSectionIsDrawnBrighterOnItsSurface) {
    QtOverlayViews views;
    const QRect rects[] = {{100, 100, 400, 300}, {600, 100, 400, 300}};
    std::vector<std::shared_ptr<SectionViewState>> states;
    for (int i = 0; i < 2; ++i) {
        states.push_back(std::make_shared<SectionViewState>());
        windows.push_back(windowing->createWindow(overlaySettings(QtCoordinates::fromQt(rects[i])),
                                                  views.sectionView(i + 1, states.back())));
        windows.back()->show();
    }
    ASSERT_TRUE(surfacesBecome({rects[0], rects[1]}));
    // The fill's opacity inside the border, away from the number's circle; none before a
    // buffer was drawn.
    const auto fillAlpha = [&](int i) -> int {
        QWidget* view = static_cast<KdeLayerShellWindow&>(*windows[i]).widget();
        QBackingStore* store = view ? view->backingStore() : nullptr;
        const auto* image = store ? dynamic_cast<const QImage*>(store->paintDevice()) : nullptr;
        if (!image || image->isNull()) return -1;
        return qAlpha(image->pixel(20, image->height() / 2));
    };
    ASSERT_TRUE(KwinSession::waitFor([&] { return fillAlpha(0) > 0 && fillAlpha(1) > 0; }))
        << "no section drew its surface";
    EXPECT_EQ(fillAlpha(0), fillAlpha(1));
    const int plain = fillAlpha(0);

    for (const int hovered : {0, 1}) {
        states[static_cast<std::size_t>(1 - hovered)]->setHighlighted(false);
        states[static_cast<std::size_t>(hovered)]->setHighlighted(true);
        EXPECT_TRUE(KwinSession::waitFor(
            [&] { return fillAlpha(hovered) > plain && fillAlpha(1 - hovered) == plain; }, 5000))
            << "section " << hovered + 1 << " hovered: fill opacities " << fillAlpha(0) << " and "
            << fillAlpha(1) << ", unhovered " << plain;
    }
}

TEST_F(KwinOverlayTest, ZelvarosOwnViewsWorkOnLayerSurfaces) {
    QtOverlayViews views;
    int saves = 0;
    int cancels = 0;
    EditorActions actions;
    actions.onSave = [&] { ++saves; };
    actions.onCancel = [&] { ++cancels; };

    // A section of the drag overlay.
    const QRect sectionRect(100, 100, 400, 300);
    windows.push_back(
        windowing->createWindow(overlaySettings(QtCoordinates::fromQt(sectionRect)),
                                views.sectionView(1, std::make_shared<SectionViewState>())));
    windows.back()->show();
    ASSERT_TRUE(surfacesBecome({sectionRect}));
    windows.back()->hide();
    ASSERT_TRUE(surfacesBecome({}));

    // The editor: a section and the bar on their output's stage.
    const QRect editorRect(200, 200, 400, 300);
    windows.push_back(windowing->createWindow(editorSettings(QtCoordinates::fromQt(editorRect)),
                                              views.editorSectionView(
                                                  1, [] {}, actions)));
    PlatformWindow& editor = *windows.back();
    WindowSettings barSettings = editorSettings({0, 0, 400, 100});
    barSettings.level = editorBarLevel;
    windows.push_back(windowing->createWindow(barSettings, views.editorBar(actions)));
    PlatformWindow& bar = *windows.back();
    editor.show();
    bar.show();
    bar.setFrame(QtCoordinates::fromQt({700, 500, 400, 100}));
    ASSERT_TRUE(surfacesBecome({{0, 0, KwinSession::width, KwinSession::height}}));

    // Escape in the clicked section cancels; the bar's Save button saves.
    click(editorRect.x() + 40, editorRect.y() + 200);
    input.key(escapeKey, true);
    input.key(escapeKey, false);
    EXPECT_TRUE(KwinSession::waitFor([&] { return cancels == 1; }, 5000))
        << "Escape did not reach the editor section";
    QToolButton* save = nullptr;
    for (auto* button :
         static_cast<KdeLayerShellWindow&>(bar).widget()->findChildren<QToolButton*>())
        if (button->text() == QStringLiteral("Save")) save = button;
    ASSERT_NE(save, nullptr);
    const QPoint onSave =
        QPoint(700, 500) +
        save->mapTo(static_cast<KdeLayerShellWindow&>(bar).widget(), save->rect().center());
    click(onSave.x(), onSave.y());
    EXPECT_TRUE(KwinSession::waitFor([&] { return saves == 1; }, 5000))
        << "the click did not reach the bar's Save button";
    EXPECT_EQ(cancels, 1);
}

}  // namespace
}  // namespace zelvaro

namespace {

// Runs this program again as the session program of a headless KWin; that run's result.
int runInKwin(int argc, char** argv) {
    char resultTemplate[] = "/tmp/zelvaro-overlay-result-XXXXXX";
    const int fd = ::mkstemp(resultTemplate);
    if (fd < 0) return 1;
    ::close(fd);
    std::string arguments;
    for (int i = 1; i < argc; ++i) arguments += std::string(argv[i]) + '\n';
    ::setenv(zelvaro::insideVariable, resultTemplate, 1);
    ::setenv(zelvaro::argumentsVariable, arguments.c_str(), 1);
    char self[4096] = {};
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return 1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::unsetenv("WAYLAND_DISPLAY");
        ::unsetenv("DISPLAY");
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::execlp("kwin_wayland", "kwin_wayland", "--virtual", "--xwayland", "--width", "1440",
                 "--height", "900", "--output-count", "2", "--socket", "zelvaro-kwin-overlay",
                 "--no-lockscreen", "--no-global-shortcuts", "--exit-with-session", self, nullptr);
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::ifstream result(resultTemplate);
    int code = -1;
    result >> code;
    ::unlink(resultTemplate);
    if (code < 0) {
        std::fprintf(stderr, "KWin (status %d) ended before the tests did\n", status);
        return 1;
    }
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    const char* resultFile = std::getenv(zelvaro::insideVariable);
    if (!resultFile) return runInKwin(argc, argv);
    std::vector<std::string> arguments{argv[0]};
    const std::string passed = std::getenv(zelvaro::argumentsVariable)
                                   ? std::getenv(zelvaro::argumentsVariable)
                                   : std::string();
    for (std::size_t start = 0, end; (end = passed.find('\n', start)) != std::string::npos;
         start = end + 1)
        arguments.push_back(passed.substr(start, end - start));
    std::vector<char*> pointers;
    for (auto& a : arguments) pointers.push_back(a.data());
    int count = static_cast<int>(pointers.size());
    qputenv("QT_QPA_PLATFORM", "wayland");
    QApplication app(count, pointers.data());
    ::testing::InitGoogleTest(&count, pointers.data());
    const int code = RUN_ALL_TESTS();
    std::ofstream(resultFile) << code;
    return code;
}

#include "KwinOverlayTest.moc"
