#include "shell/frontend/input_monitor.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "board/invariant.h"

namespace {

// Bytes read and not yet taken wait in a buffer of this size that comes with the program:
// reading never allocates, so the input cannot fail for want of memory once the engine
// runs. A flood of input while the engine thinks fills it and then waits in the pipe;
// nothing is dropped.
constexpr std::size_t QUEUE_SIZE = MONITOR_QUEUE_BYTES;
// The most the reader reads at once.
constexpr std::size_t READ_CHUNK = 4096;
// The longest piece a taker waits for: the buffer holds it beside what has been taken.
constexpr std::size_t LONGEST_PIECE = QUEUE_SIZE / 2;
// The reader needs little stack; a small one still starts when memory is tight.
constexpr std::size_t READER_STACK = 256 * 1024;

struct InputMonitor {
    std::mutex lock;
    std::condition_variable changed;  // bytes arrived, bytes were taken, or the reader ended
    // The bytes read and not yet taken are queue[queue_start, queue_end). Takers move the
    // start; only the reader moves the end or the bytes, so it may read into the free end
    // of the buffer without the lock.
    std::size_t queue_start = 0;
    std::size_t queue_end = 0;
    bool ended = false;     // the reader saw the end of input (or a read error)
    bool stopping = false;  // monitor_stop asks the reader to finish
    bool running = false;
    // Without a reader thread (it could not be started) the line reader reads itself.
    bool direct = false;
    pthread_t reader_thread{};
    int fd = 0;
    int wake_pipe[2] = {-1, -1};  // a byte here wakes the reader from poll
    bool exit_handler_set = false;
};

InputMonitor monitor;
char queue[QUEUE_SIZE];

std::size_t queued() { return monitor.queue_end - monitor.queue_start; }
const char* unread() { return queue + monitor.queue_start; }

// With the lock held, by the reader: the room at the end of the buffer for the next read.
// The waiting bytes move to the front once no more of them wait than have been taken, so
// that moving them costs no more than taking them did; the reader therefore pauses only
// while more than half the buffer waits.
std::size_t make_room() {
    const std::size_t waiting = queued();
    if (monitor.queue_start >= waiting) {
        std::memmove(queue, unread(), waiting);
        monitor.queue_start = 0;
        monitor.queue_end = waiting;
    }
    return std::min(QUEUE_SIZE - monitor.queue_end, READ_CHUNK);
}

// Reads until the end of input, a read error or a stop request, queueing every byte.
void* reader_loop(void*) {
    for (;;) {
        char* free_end;
        std::size_t room;
        {
            std::unique_lock<std::mutex> guard(monitor.lock);
            while (!monitor.stopping && (room = make_room()) == 0) monitor.changed.wait(guard);
            if (monitor.stopping) break;
            free_end = queue + monitor.queue_end;
        }
        pollfd fds[2] = {{monitor.fd, POLLIN, 0}, {monitor.wake_pipe[0], POLLIN, 0}};
        int ready = poll(fds, 2, -1);
        if (ready < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[1].revents) break;  // stop request
        if (!fds[0].revents) continue;
        ssize_t got = read(monitor.fd, free_end, room);
        if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        // End of input; a read error that is not transient counts as one too, since it
        // would only repeat.
        if (got <= 0) break;
        std::lock_guard<std::mutex> guard(monitor.lock);
        monitor.queue_end += std::size_t(got);
        monitor.changed.notify_all();
    }
    std::lock_guard<std::mutex> guard(monitor.lock);
    monitor.ended = true;
    monitor.changed.notify_all();
    return nullptr;
}

bool start_reader() {
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return false;
    pthread_attr_setstacksize(&attributes, READER_STACK);
    bool started = pthread_create(&monitor.reader_thread, &attributes, reader_loop, nullptr) == 0;
    pthread_attr_destroy(&attributes);
    return started;
}

// Direct reading, with the lock held: one blocking read of fd into the queue. The takers
// ask for more only while fewer bytes wait than they may take, at most half the buffer,
// so there is room.
void read_directly() {
    for (;;) {
        const std::size_t room = make_room();
        invariant(room > 0, "room > 0", "monitor");
        ssize_t got = read(monitor.fd, queue + monitor.queue_end, room);
        if (got > 0) {
            monitor.queue_end += std::size_t(got);
            return;
        }
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd fds = {monitor.fd, POLLIN, 0};
            poll(&fds, 1, -1);
            continue;
        }
        monitor.ended = true;
        return;
    }
}

// With the lock held: whether the next unread line can be judged by a taker with a
// buffer of `size` bytes: it is complete (at the end of input the last bytes count as
// one), or already too long for the buffer, so that it will never be taken.
bool next_line_known(std::size_t size) {
    const std::size_t look = std::min(queued(), size);
    return std::memchr(unread(), '\n', look) != nullptr || look == size ||
           (monitor.ended && queued() > 0);
}

// With the lock held: takes the next unread line into buf when it is complete, fits and
// is urgent.
bool take_urgent_locked(UrgentLine urgent, char* buf, std::size_t size) {
    if (!next_line_known(size)) return false;
    const char* begin = unread();
    const void* feed = std::memchr(begin, '\n', std::min(queued(), size));
    const std::size_t length =
        feed ? std::size_t(static_cast<const char*>(feed) - begin) : queued();
    if (length >= size) return false;
    std::memcpy(buf, begin, length);
    buf[length] = 0;
    if (!urgent(buf)) return false;
    monitor.queue_start += feed ? length + 1 : length;
    monitor.changed.notify_all();
    return true;
}

}  // namespace

bool monitor_take_urgent(UrgentLine urgent, char* buf, int size) {
    if (size <= 0) return false;
    std::lock_guard<std::mutex> guard(monitor.lock);
    return take_urgent_locked(urgent, buf, std::min(std::size_t(size), LONGEST_PIECE));
}

bool monitor_wait_urgent(UrgentLine urgent, char* buf, int size) {
    if (size <= 0) return false;
    const std::size_t fits = std::min(std::size_t(size), LONGEST_PIECE);
    std::unique_lock<std::mutex> guard(monitor.lock);
    while (!next_line_known(fits) && !monitor.ended) {
        if (monitor.direct) {
            read_directly();
        } else {
            monitor.changed.wait(guard);
        }
    }
    return take_urgent_locked(urgent, buf, fits);
}

bool monitor_line_waiting(int size) {
    if (size <= 0) return false;
    std::lock_guard<std::mutex> guard(monitor.lock);
    return next_line_known(std::min(std::size_t(size), LONGEST_PIECE));
}

bool monitor_input_ended() {
    std::lock_guard<std::mutex> guard(monitor.lock);
    return monitor.ended && queued() == 0;
}

void monitor_stop() {
    std::unique_lock<std::mutex> guard(monitor.lock);
    if (monitor.direct) {
        monitor.direct = false;
        monitor.ended = true;
        return;
    }
    if (!monitor.running) return;
    monitor.stopping = true;
    monitor.changed.notify_all();
    guard.unlock();
    char wake = 1;
    [[maybe_unused]] ssize_t written = write(monitor.wake_pipe[1], &wake, 1);
    pthread_join(monitor.reader_thread, nullptr);
    close(monitor.wake_pipe[0]);
    close(monitor.wake_pipe[1]);
    monitor.wake_pipe[0] = monitor.wake_pipe[1] = -1;
    guard.lock();
    monitor.running = false;
    monitor.ended = true;  // what is queued stays readable, nothing more comes
}

void monitor_start(int fd, bool with_thread) {
    monitor_stop();
    std::lock_guard<std::mutex> guard(monitor.lock);
    monitor.queue_start = monitor.queue_end = 0;
    monitor.ended = false;
    monitor.stopping = false;
    monitor.fd = fd;
    // A closed descriptor is an input that has ended. It must not be polled: the wake-up
    // pipe made next would take its number, and the reader would wait on its own pipe.
    if (fcntl(fd, F_GETFD) == -1) {
        monitor.ended = true;
        return;
    }
    if (!with_thread || pipe(monitor.wake_pipe) != 0) {
        // Without a wake-up pipe the thread could not be stopped: read directly.
        monitor.direct = true;
        return;
    }
    fcntl(monitor.wake_pipe[0], F_SETFD, FD_CLOEXEC);
    fcntl(monitor.wake_pipe[1], F_SETFD, FD_CLOEXEC);
    if (!start_reader()) {
        close(monitor.wake_pipe[0]);
        close(monitor.wake_pipe[1]);
        monitor.wake_pipe[0] = monitor.wake_pipe[1] = -1;
        monitor.direct = true;
        return;
    }
    monitor.running = true;
    // The thread must be joined before the process ends, whichever way it ends.
    if (!monitor.exit_handler_set) {
        monitor.exit_handler_set = true;
        std::atexit(monitor_stop);
    }
}

bool monitor_has_reader() {
    std::lock_guard<std::mutex> guard(monitor.lock);
    return monitor.running;
}

int monitor_read_line(char* buf, int size) {
    if (size <= 1) {
        if (size == 1) buf[0] = 0;
        return 0;
    }
    bool start = false;
    {
        std::lock_guard<std::mutex> guard(monitor.lock);
        start = !monitor.running && !monitor.ended && !monitor.direct;
    }
    if (start) monitor_start(0);

    const std::size_t limit = std::min(std::size_t(size - 1), LONGEST_PIECE);
    std::unique_lock<std::mutex> guard(monitor.lock);
    std::size_t take = 0;
    auto line_complete = [&] {
        std::size_t have = queued();
        std::size_t look = have < limit ? have : limit;
        if (const void* feed = std::memchr(unread(), '\n', look)) {
            take = std::size_t(static_cast<const char*>(feed) - unread()) + 1;
            return true;
        }
        take = look;
        return have >= limit || monitor.ended;
    };
    if (monitor.direct) {
        while (!line_complete()) read_directly();
    } else {
        monitor.changed.wait(guard, line_complete);
    }
    std::memcpy(buf, unread(), take);
    buf[take] = 0;
    monitor.queue_start += take;
    monitor.changed.notify_all();
    return int(take);
}
