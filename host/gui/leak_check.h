#pragma once
// What a Qt program of the sanitizer build does so that the leak check at its
// end sees only its own leaks. TAVRO_LEAK_CHECKED is 1 in a build that checks
// for leaks (g++ and clang say so apart), 0 otherwise; the calls below do
// nothing then.
//
// Qt's global thread pool converts and scales large images on threads of its
// own, made when first needed. When the application goes, the pool waits for
// its threads and deletes them, but a thread it waited for may still be on its
// way out when the program ends: the data Qt keeps for that thread (allocated
// by the thread that made it) is then now and then reported as leaked, though
// it is Qt's and freed as the thread ends. start_qt_thread_pool() makes all
// the pool's threads at start, with the leak check off for what that
// allocates, and keeps them until the application goes, so that no thread is
// made later with the check on.
#include <QSemaphore>
#include <QThreadPool>

#include <memory>

#if defined(__SANITIZE_ADDRESS__)
#define TAVRO_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVRO_LEAK_CHECKED 1
#endif
#endif
#ifndef TAVRO_LEAK_CHECKED
#define TAVRO_LEAK_CHECKED 0
#endif
#if TAVRO_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

namespace orvana::gui {

// Call once the application is made (QCoreApplication or a derived one).
inline void start_qt_thread_pool() {
#if TAVRO_LEAK_CHECKED
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setExpiryTimeout(-1);
    const int count = pool->maxThreadCount();
    // Every task waits until all have started, so that each has a thread of
    // its own; then they end and their threads stay in the pool. The
    // semaphores live as long as the last task that holds them: a task may
    // still be inside a release when this function returns.
    struct Gates {
        QSemaphore started;
        QSemaphore go;
        QSemaphore ended;
    };
    const auto gates = std::make_shared<Gates>();
    {
        __lsan::ScopedDisabler qt_owns_it;
        for (int i = 0; i < count; ++i) {
            pool->start([gates] {
                gates->started.release();
                gates->go.acquire();
                gates->ended.release();
            });
        }
    }
    gates->started.acquire(count);
    gates->go.release(count);
    gates->ended.acquire(count);
#endif
}

} // namespace orvana::gui
