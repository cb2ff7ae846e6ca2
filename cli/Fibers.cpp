/*
 * Runs several pieces of work in turns on one thread by switching ucontext stacks. RunAll resumes
 * the fibers that are due, one after the other; control returns to it when a fiber sleeps or its
 * work ends. The pointer current_ is set only around such a switch, and the clock installed by
 * RunAll uses it to decide between giving way and really sleeping.
 */
#include "cli/Fibers.h"

#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <limits>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
// AddressSanitizer has to be told of each stack switch, before and after it, or it takes the other
// stack for an error.
#define LANVERO_FIBER_ASAN 1
#endif

namespace lanvero::cli {

namespace {

// Enough for the command's deepest path: a reply wait that dispatches a socket
// notification through the event loop into a parser.
constexpr std::size_t kStackBytes = 1u << 20;

std::size_t PageSize() {
    const long page = ::sysconf(_SC_PAGESIZE);
    return page > 0 ? static_cast<std::size_t>(page) : 4096u;
}

}  // namespace

// Held by unique_ptr, so its address stays the same when the list grows; Enter and the saved
// contexts rely on that.
struct FiberScheduler::Fiber {
    std::function<void()> work;
    ucontext_t context{};
    // The mapping: one guard page below the stack, so that an overflow faults.
    void* mapping = nullptr;
    std::size_t mappingBytes = 0;
    void* stack = nullptr;
    std::size_t stackBytes = 0;
    bool started = false;
    bool done = false;
    int64_t wakeAt = 0;
    void* fakeStack = nullptr;  // the sanitizer's, while switched out

    ~Fiber() { Release(); }
    // Can run twice: RunAll releases a finished fiber early, and the destructor comes by again
    // later. Clearing the pointer prevents a second unmap.
    void Release() {
        if (mapping) ::munmap(mapping, mappingBytes);
        mapping = nullptr;
        stack = nullptr;
    }
};

struct FiberScheduler::Scheduler {
    ucontext_t context{};
    void* fakeStack = nullptr;
    const void* bottom = nullptr;  // the scheduler's own stack, as the sanitizer sees it
    std::size_t size = 0;
};

class FiberScheduler::YieldingClock final : public Clock {
public:
    explicit YieldingClock(FiberScheduler& scheduler) : s_(scheduler) {}
    int64_t NowMs() override { return s_.base_.NowMs(); }
    void SleepMs(int ms) override {
        if (s_.current_) {
            s_.SleepInFiber(ms);
        } else {
            s_.base_.SleepMs(ms);
        }
    }

private:
    FiberScheduler& s_;
};

FiberScheduler::FiberScheduler(Clock& base)
    : base_(base), scheduler_(std::make_unique<Scheduler>()) {}

FiberScheduler::~FiberScheduler() = default;

void FiberScheduler::Spawn(std::function<void()> work) {
    auto fiber = std::make_unique<Fiber>();
    fiber->work = std::move(work);
    fibers_.push_back(std::move(fiber));
}

void FiberScheduler::Enter(unsigned high, unsigned low) {
    // makecontext passes int arguments only, so the pointer arrives as two 32-bit halves.
    auto* self = reinterpret_cast<FiberScheduler*>((static_cast<uintptr_t>(high) << 32) |
                                                   static_cast<uintptr_t>(low));
    Fiber* fiber = self->current_;
#ifdef LANVERO_FIBER_ASAN
    // Null, as a stack entered for the first time has no saved state. The call also records the
    // scheduler's stack bounds, which the switches back need.
    __sanitizer_finish_switch_fiber(nullptr, &self->scheduler_->bottom, &self->scheduler_->size);
#endif
    try {
        fiber->work();
    } catch (...) {
        // Nothing may unwind past the fiber's first frame.
        std::terminate();
    }
    // Set before the switch, since RunAll reads it to free the stack; the fiber cannot unmap the
    // stack it is standing on.
    fiber->done = true;
#ifdef LANVERO_FIBER_ASAN
    // A null first argument tells the sanitizer that this fiber ends and its fake stack can go.
    __sanitizer_start_switch_fiber(nullptr, self->scheduler_->bottom, self->scheduler_->size);
#endif
    ::swapcontext(&fiber->context, &self->scheduler_->context);
    std::abort();  // a finished fiber is never resumed
}

void FiberScheduler::SleepInFiber(int ms) {
    Fiber* fiber = current_;
    // A negative time counts as zero. Even then the fiber gives way, and is resumed in the next
    // pass at the earliest.
    fiber->wakeAt = base_.NowMs() + std::max(ms, 0);
#ifdef LANVERO_FIBER_ASAN
    __sanitizer_start_switch_fiber(&fiber->fakeStack, scheduler_->bottom, scheduler_->size);
#endif
    ::swapcontext(&fiber->context, &scheduler_->context);
#ifdef LANVERO_FIBER_ASAN
    __sanitizer_finish_switch_fiber(fiber->fakeStack, &scheduler_->bottom, &scheduler_->size);
#endif
}

void FiberScheduler::RunAll() {
    YieldingClock clock(*this);
    Clock& previous = ActiveClock();
    UseClock(&clock);

    auto resume = [this](Fiber& fiber) {
        // The stack is mapped at the first resume, so a fiber that has only been added costs no
        // stack.
        if (!fiber.started) {
            const std::size_t page = PageSize();
            fiber.mappingBytes = kStackBytes + page;
            fiber.mapping = ::mmap(nullptr, fiber.mappingBytes, PROT_READ | PROT_WRITE,
                                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
            if (fiber.mapping == MAP_FAILED) std::abort();
            ::mprotect(fiber.mapping, page, PROT_NONE);
            // Stacks grow downwards here, so the guard page is at the low end and the usable part
            // starts one page up.
            fiber.stack = static_cast<char*>(fiber.mapping) + page;
            fiber.stackBytes = kStackBytes;
            ::getcontext(&fiber.context);
            fiber.context.uc_stack.ss_sp = fiber.stack;
            fiber.context.uc_stack.ss_size = fiber.stackBytes;
            // No successor context: Enter leaves by switching and does not return.
            fiber.context.uc_link = nullptr;
            const auto self = reinterpret_cast<uintptr_t>(this);
            ::makecontext(&fiber.context, reinterpret_cast<void (*)()>(&FiberScheduler::Enter), 2,
                          static_cast<unsigned>(self >> 32),
                          static_cast<unsigned>(self & 0xFFFFFFFFu));
            fiber.started = true;
        }
        current_ = &fiber;
#ifdef LANVERO_FIBER_ASAN
        __sanitizer_start_switch_fiber(&scheduler_->fakeStack, fiber.stack, fiber.stackBytes);
#endif
        ::swapcontext(&scheduler_->context, &fiber.context);
#ifdef LANVERO_FIBER_ASAN
        __sanitizer_finish_switch_fiber(scheduler_->fakeStack, nullptr, nullptr);
#endif
        current_ = nullptr;
        if (fiber.done) fiber.Release();
    };

    for (;;) {
        const int64_t now = base_.NowMs();
        int live = 0;
        int64_t next = std::numeric_limits<int64_t>::max();
        for (const auto& fiber : fibers_) {
            if (fiber->done) continue;
            if (fiber->wakeAt <= now) resume(*fiber);
            // Asked again because the fiber may just have finished; it then counts neither as live
            // nor for the next wake time.
            if (fiber->done) continue;
            ++live;
            next = std::min(next, fiber->wakeAt);
        }
        mostAtOnce_ = std::max(mostAtOnce_, live);
        if (live == 0) break;
        // Read anew, as the fibers themselves took time: with the next wake at 1500 and the clock
        // now at 1200, 300 ms remain. If that time has passed, the next pass starts at once.
        const int64_t after = base_.NowMs();
        if (next > after) base_.SleepMs(static_cast<int>(next - after));
    }
    // The yielding clock is a local of this function, so the earlier one has to be back before it
    // goes.
    UseClock(&previous);
}

}  // namespace lanvero::cli
