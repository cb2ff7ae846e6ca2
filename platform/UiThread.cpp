#include "platform/UiThread.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <atomic>

namespace lanvero {

namespace {

// Enough for any real burst of replies; a handler that keeps re-posting itself
// must not hold the reply wait for ever.
constexpr int kMaxPumpPasses = 10000;

std::atomic<int> g_pendingPosts{0};
std::atomic<unsigned> g_notifications{0};

// Queued calls are delivered to this object, which lives on the UI thread and
// goes away with the application object.
QObject* PostTarget() {
    static QPointer<QObject> target;
    if (!target) {
        QCoreApplication* app = QCoreApplication::instance();
        target = new QObject(app);
        // Calls still queued for a target that is gone are never run.
        QObject::connect(target, &QObject::destroyed, [] { g_pendingPosts = 0; });
        if (!app) qWarning("lanvero: work posted before the application object exists");
    }
    return target;
}

}  // namespace

void PostToUiThread(std::function<void()> fn) {
    ++g_pendingPosts;
    QMetaObject::invokeMethod(
        PostTarget(),
        [fn = std::move(fn)]() {
            --g_pendingPosts;
            if (fn) fn();
        },
        Qt::QueuedConnection);
}

void PumpMessages() {
    if (!QCoreApplication::instance()) return;
    for (int pass = 0; pass < kMaxPumpPasses; ++pass) {
        const unsigned before = g_notifications.load();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (g_pendingPosts.load() == 0 && g_notifications.load() == before) break;
    }
}

int PendingPosts() { return g_pendingPosts.load(); }

void NoteSocketNotification() { ++g_notifications; }

}  // namespace lanvero
