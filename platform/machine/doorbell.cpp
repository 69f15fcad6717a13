// The doorbell between a caller and an entry's owner (doorbell.h): the
// caller writes its request into its slot and rings the owner's bell; the
// owner, asleep on the bell, runs the request and wakes the caller, which
// spins a little before it sleeps, since most handlers answer within
// microseconds. A caller never sleeps for long without looking at the
// connection's socket, whose hang-up says the owner has gone; it then also
// rings again, since another caller may have set the shared bell back to
// the value the owner sleeps on, and gives up at its deadline.
#include "platform/machine/doorbell.h"

#include <fcntl.h>
#include <linux/futex.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/machine/machine_internal.h"

namespace platform::machine::detail {
namespace {

using Clock = std::chrono::steady_clock;

// How long a caller spins for its reply before it sleeps, and how long it
// then sleeps at most between looks at the owner.
constexpr auto spin_before_sleep = std::chrono::microseconds(50);
constexpr auto owner_check = std::chrono::milliseconds(20);

using Word = std::atomic_ref<std::uint32_t>;

// A futex word in memory shared with other processes: 0 when woken (or the
// word had changed), else the error (ETIMEDOUT, EINTR).
int futex_wait(std::uint32_t& word, std::uint32_t expected, const timespec* timeout,
               bool shared = true) {
    // The shared form is needed for words in the doorbell pages, which each process maps at its
    // own address; the private form serves words that only threads of one process use.
    const int op = shared ? FUTEX_WAIT : FUTEX_WAIT_PRIVATE;
    if (syscall(SYS_futex, &word, op, expected, timeout, nullptr, 0) == 0)
        return 0;
    // EAGAIN means the word no longer held `expected`, so the change came before the sleep. It
    // counts as a wake, and callers have to read the word again in any case.
    return errno == EAGAIN ? 0 : errno;
}

// Wakes one waiter at most.
void futex_wake(std::uint32_t& word, bool shared = true) {
    syscall(SYS_futex, &word, shared ? FUTEX_WAKE : FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

void cpu_relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// A deadline already past gives a negative span, which becomes zero because the kernel refuses a
// negative timeout. 1.5 s becomes 1 s and 500,000,000 ns.
timespec as_timespec(std::chrono::nanoseconds span) {
    if (span.count() < 0)
        span = std::chrono::nanoseconds(0);
    return {static_cast<time_t>(span.count() / 1'000'000'000),
            static_cast<long>(span.count() % 1'000'000'000)};
}

void ring(DoorbellHeader& header, DoorbellSlot& slot) {
    Word(header.bell).fetch_add(1);
    if (Word(slot.owner_sleeping).load() != 0)
        futex_wake(header.bell);
}

// The owner has closed the connection, or ended.
bool owner_has_gone(int socket_fd, const Owner& owner, bool look_at_process) {
    pollfd p{socket_fd, POLLIN, 0};
    // Nothing comes on a doorbell connection after its grant: readable is its end.
    if (poll(&p, 1, 0) != 0)
        return true;
    // Catches an owner that ended while another process, such as a child it forked, still holds
    // its end of the socket open.
    return look_at_process && !owner_alive(owner);
}

SharedPage map_page(int fd) {
    void* at = mmap(nullptr, doorbell_page_bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (at == MAP_FAILED)
        return {};
    return SharedPage(at);
}

constexpr int page_seals = F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL;

// A page in memory of its own, sealed at its size; `fd` gets its descriptor.
SharedPage make_page(const char* name, UniqueFd& fd) {
    fd.reset(memfd_create(name, MFD_CLOEXEC | MFD_ALLOW_SEALING));
    if (!fd || ftruncate(fd.get(), static_cast<off_t>(doorbell_page_bytes)) != 0 ||
        fcntl(fd.get(), F_ADD_SEALS, page_seals) != 0)
        return {};
    return map_page(fd.get());
}

// A page passed by an owner: of the size granted, and sealed so that no
// other holder can cut it short under this process's mapping.
SharedPage map_passed_page(int fd) {
    struct stat info {};
    if (fstat(fd, &info) != 0 || info.st_size != static_cast<off_t>(doorbell_page_bytes) ||
        (fcntl(fd, F_GET_SEALS) & page_seals) != page_seals)
        return {};
    return map_page(fd);
}

bool send_grant(int socket_fd, const DoorbellGrant& grant, const int (&page_fds)[2]) {
    iovec part{const_cast<DoorbellGrant*>(&grant), sizeof grant};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof page_fds)] = {};
    if (page_fds[0] >= 0) {
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        cmsghdr* header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = SOL_SOCKET;
        header->cmsg_type = SCM_RIGHTS;
        header->cmsg_len = CMSG_LEN(sizeof page_fds);
        std::memcpy(CMSG_DATA(header), page_fds, sizeof page_fds);
    }
    return sendmsg(socket_fd, &message, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof grant);
}

bool send_refusal(int socket_fd) {
    return send_grant(socket_fd, DoorbellGrant{}, {-1, -1});
}

// The descriptors passed with a message; every one passed is owned, and
// those beyond `fds` are closed.
template <std::size_t N>
std::size_t passed_fds(msghdr& message, UniqueFd (&fds)[N]) {
    std::size_t passed = 0;
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr;
         header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS)
            continue;
        const std::size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (std::size_t i = 0; i < count; ++i, ++passed) {
            int fd = -1;
            std::memcpy(&fd, CMSG_DATA(header) + i * sizeof(int), sizeof(int));
            UniqueFd owned(fd);
            if (passed < N)
                fds[passed] = std::move(owned);
        }
    }
    return passed;
}

// Waits until `fd` is readable or `deadline` passes; false at the deadline.
bool readable_by(int fd, Clock::time_point deadline) {
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd p{fd, POLLIN, 0};
        const int ready =
            poll(&p, 1, static_cast<int>(std::clamp<long long>(left.count(), 0, INT_MAX)));
        if (ready >= 0)
            return ready > 0;
        if (errno != EINTR)
            return true;  // the read that follows fails
    }
}

}  // namespace

// Unset or any value other than `socket` means the doorbell.
TransportKind chosen_transport() {
    const char* named = std::getenv("VSDOS_TRANSPORT");
    return named != nullptr && std::strcmp(named, "socket") == 0 ? TransportKind::socket
                                                                 : TransportKind::doorbell;
}

SharedPage::SharedPage(SharedPage&& other) noexcept : at_(std::exchange(other.at_, nullptr)) {}

SharedPage& SharedPage::operator=(SharedPage&& other) noexcept {
    if (this != &other) {
        if (at_ != nullptr)
            munmap(at_, doorbell_page_bytes);
        at_ = std::exchange(other.at_, nullptr);
    }
    return *this;
}

SharedPage::~SharedPage() {
    if (at_ != nullptr)
        munmap(at_, doorbell_page_bytes);
}

// ---- the caller's side ----

DoorbellLine::Answer DoorbellLine::ask(int socket_fd, Clock::time_point deadline,
                                       std::optional<DoorbellLine>& line) {
    line.reset();
    const DoorbellAsk request;
    if (send(socket_fd, &request, sizeof request, MSG_NOSIGNAL) !=
        static_cast<ssize_t>(sizeof request))
        return Answer::closed;
    if (!readable_by(socket_fd, deadline))
        return Answer::no_answer;
    DoorbellGrant grant;
    iovec part{&grant, sizeof grant};
    alignas(cmsghdr) char control[CMSG_SPACE(4 * sizeof(int))] = {};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t got = -1;
    do {
        got = recvmsg(socket_fd, &message, MSG_CMSG_CLOEXEC | MSG_DONTWAIT);
    } while (got < 0 && errno == EINTR);
    UniqueFd page_fds[2];
    const std::size_t passed = passed_fds(message, page_fds);
    if (got != static_cast<ssize_t>(sizeof grant) || grant.magic != doorbell_magic)
        return Answer::closed;
    if (grant.slot == no_slot || grant.bytes != doorbell_page_bytes || passed != 2)
        return Answer::refused;
    SharedPage bell = map_passed_page(page_fds[0].get());
    SharedPage slot = map_passed_page(page_fds[1].get());
    if (!bell || !slot)
        return Answer::refused;
    line = DoorbellLine(std::move(bell), std::move(slot));
    return Answer::granted;
}

DoorbellLine::Outcome DoorbellLine::call(int socket_fd, const Owner& owner, std::uint16_t index,
                                         Registers& regs, CallStatus& status,
                                         Clock::time_point deadline) {
    DoorbellSlot& slot = slot_.slot();
    const std::uint32_t seq = ++last_seq_;
    slot.index = index;
    slot.regs = regs;
    Word(slot.request_seq).store(seq, std::memory_order_release);
    ring(bell_.header(), slot);

    const auto replied = [&] { return Word(slot.reply_seq).load() == seq; };
    const auto went = [&] {
        return Word(slot.taken_seq).load() == seq ? Outcome::lost : Outcome::not_taken;
    };
    const auto spin_until = Clock::now() + spin_before_sleep;
    bool answered = false;
    do {
        for (int i = 0; i < 64 && !answered; ++i) {
            answered = replied();
            cpu_relax();
        }
    } while (!answered && Clock::now() < spin_until);
    if (!answered) {
        if (owner_has_gone(socket_fd, owner, false) && !replied())
            return went();
        Word sleeping(slot.caller_sleeping);
        sleeping.store(1);
        auto next_look = Clock::now() + owner_check;
        for (;;) {
            const std::uint32_t now = Word(slot.reply_seq).load();
            if (now == seq)
                break;
            const timespec left = as_timespec(next_look - Clock::now());
            futex_wait(slot.reply_seq, now, &left);
            // A signal may end the wait early: the owner is looked at by the clock.
            if (replied() || Clock::now() < next_look)
                continue;
            if (owner_has_gone(socket_fd, owner, true) && !replied()) {
                sleeping.store(0);
                return went();
            }
            if (Clock::now() >= deadline && !replied()) {
                sleeping.store(0);
                return Outcome::no_reply;
            }
            ring(bell_.header(), slot);
            next_look = Clock::now() + owner_check;
        }
        sleeping.store(0);
    }
    const std::uint16_t answer = slot.status;
    status = answer <= static_cast<std::uint16_t>(CallStatus::reentered)
                 ? static_cast<CallStatus>(answer)
                 : CallStatus::bad_entry;
    if (status == CallStatus::ok)
        regs = slot.regs;
    return Outcome::answered;
}

// ---- the owner's side ----

// A thread that waits in ppoll on the owner's fds while the owner sleeps on
// its bell, and rings the bell when one is ready or a signal came. It starts
// with every signal blocked; during its poll it takes the mask the owner's
// wait asked for, so that the signals that interrupt the wait come to it.
class FdWatcher {
  public:
    // On a failure started_ stays false, which usable() reports and DoorbellOwner::create turns
    // into a null result.
    explicit FdWatcher(DoorbellHeader& header) : header_(header), creator_(getpid()) {
        stop_fd_.reset(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
        if (!stop_fd_)
            return;
        sigset_t all, before;
        sigfillset(&all);
        // A new thread inherits its creator's signal mask, so everything is blocked around
        // pthread_create and the creator's own mask is put back after it.
        pthread_sigmask(SIG_SETMASK, &all, &before);
        started_ = pthread_create(&thread_, nullptr, &FdWatcher::thread_main, this) == 0;
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
    }
    ~FdWatcher() {
        if (!started_)
            return;
        if (creator_ != getpid()) {
            // A forked child: the thread is the parent's alone.
            pthread_detach(thread_);
            return;
        }
        // The thread must be out of ppoll first, since a phase change alone does not wake it
        // there.
        stop();
        Word(phase_).store(quitting);
        futex_wake(phase_, false);
        pthread_join(thread_, nullptr);
    }
    FdWatcher(const FdWatcher&) = delete;
    FdWatcher& operator=(const FdWatcher&) = delete;

    bool usable() const { return started_; }

    // Call only while the phase is idle: the thread reads fds_ and mask_ without a lock once it
    // sees `polling`, whose release store publishes them.
    void watch(const std::vector<int>& fds, const sigset_t* mask) {
        fds_.clear();
        for (int fd : fds) fds_.push_back({fd, POLLIN, 0});
        fds_.push_back({stop_fd_.get(), POLLIN, 0});
        masked_ = mask != nullptr;
        if (masked_)
            mask_ = *mask;
        Word(phase_).store(polling, std::memory_order_release);
        futex_wake(phase_, false);
    }
    // True from watch() until stop(), also after the thread has reported.
    bool watching() const { return Word(phase_).load() != idle; }
    bool reported() const { return Word(phase_).load() == reported_phase; }

    // Ends a watch; true when a signal interrupted it.
    bool stop() {
        Word phase(phase_);
        // Makes stop_fd_ readable, which ends the ppoll, then waits for the thread to leave
        // `polling`; from then on it no longer touches fds_ or interrupted_.
        if (phase.load() == polling) {
            const std::uint64_t one = 1;
            if (write(stop_fd_.get(), &one, sizeof one) < 0) {
            }
            for (std::uint32_t now = phase.load(); now == polling; now = phase.load())
                futex_wait(phase_, now, nullptr, false);
        }
        // Clears the count, which would otherwise end the next watch at once. The descriptor is
        // non-blocking, so this returns even when nothing was written.
        std::uint64_t drained = 0;
        if (read(stop_fd_.get(), &drained, sizeof drained) < 0) {
        }
        const bool interrupted = interrupted_;
        interrupted_ = false;
        if (phase.load() == reported_phase)
            phase.store(idle);
        return interrupted;
    }

  private:
    // The owner moves idle to polling in watch(), the thread polling to reported_phase, and stop()
    // reported_phase back to idle; quitting is set by the destructor alone.
    enum : std::uint32_t { idle, polling, reported_phase, quitting };

    static void* thread_main(void* self) {
        static_cast<FdWatcher*>(self)->run();
        return nullptr;
    }

    void run() {
        Word phase(phase_);
        for (;;) {
            std::uint32_t now = phase.load(std::memory_order_acquire);
            if (now == quitting)
                return;
            if (now != polling) {
                futex_wait(phase_, now, nullptr, false);
                continue;
            }
            // ppoll swaps the mask in and out as one step with the wait. Without a mask every
            // signal stays blocked, so none interrupts it.
            const int ready = ppoll(fds_.data(), fds_.size(), nullptr, masked_ ? &mask_ : nullptr);
            interrupted_ = ready < 0 && errno == EINTR;
            std::uint32_t expected = polling;
            phase.compare_exchange_strong(expected, reported_phase);
            futex_wake(phase_, false);
            // Rung after the phase has changed: an owner about to sleep either sees reported_phase
            // or finds the bell moved on from the value it read.
            Word(header_.bell).fetch_add(1);
            futex_wake(header_.bell);
        }
    }

    DoorbellHeader& header_;
    UniqueFd stop_fd_;
    std::vector<pollfd> fds_;  // written by the owner only while the phase is idle
    sigset_t mask_{};
    bool masked_ = false;
    // Written by the thread before it leaves `polling` and read by the owner after that.
    bool interrupted_ = false;
    mutable std::uint32_t phase_ = idle;  // read through atomic_ref from const members too
    // A fork copies this object but not the thread, so the destructor compares process IDs before
    // it joins.
    pid_t creator_ = 0;
    pthread_t thread_{};
    bool started_ = false;
};

std::unique_ptr<DoorbellOwner> DoorbellOwner::create() {
    UniqueFd fd;
    SharedPage bell = make_page("vsdos-doorbell-bell", fd);
    if (!bell)
        return nullptr;
    std::unique_ptr<DoorbellOwner> owner(new DoorbellOwner(std::move(fd), std::move(bell)));
    owner->watcher_ = std::make_unique<FdWatcher>(owner->bell_.header());
    if (!owner->watcher_->usable())
        return nullptr;
    return owner;
}

DoorbellOwner::DoorbellOwner(UniqueFd bell_fd, SharedPage bell)
    : bell_fd_(std::move(bell_fd)), bell_(std::move(bell)), slots_(doorbell_slots) {}

DoorbellOwner::~DoorbellOwner() = default;

int DoorbellOwner::grant(int socket_fd, std::uint32_t version) {
    std::size_t i = 0;
    while (i < slots_.size() && (slots_[i].used || slots_[i].busy)) ++i;
    UniqueFd slot_fd;
    SharedPage page;
    if (i < slots_.size() && version == doorbell_version)
        page = make_page("vsdos-doorbell-slot", slot_fd);
    if (!page) {
        send_refusal(socket_fd);
        return -1;
    }
    DoorbellGrant grant;
    grant.slot = static_cast<std::uint32_t>(i);
    grant.bytes = doorbell_page_bytes;
    if (!send_grant(socket_fd, grant, {bell_fd_.get(), slot_fd.get()}))
        return -1;
    slots_[i] = SlotState{};
    slots_[i].page = std::move(page);
    slots_[i].used = true;
    return static_cast<int>(i);
}

void DoorbellOwner::free_slot(int slot) {
    if (slot < 0 || static_cast<std::size_t>(slot) >= slots_.size())
        return;
    SlotState& state = slots_[static_cast<std::size_t>(slot)];
    state.used = false;
    if (!state.busy)
        state.page = SharedPage{};
}

bool DoorbellOwner::has_slots() const {
    for (const SlotState& s : slots_)
        if (s.used)
            return true;
    return false;
}

int DoorbellOwner::serve_slots(Runner run) {
    int ran = 0;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        if (!slots_[i].used || slots_[i].busy)
            continue;
        DoorbellSlot& slot = slots_[i].page.slot();
        const std::uint32_t seq = Word(slot.request_seq).load(std::memory_order_acquire);
        if (seq == slots_[i].served_seq)
            continue;
        slots_[i].busy = true;
        Word(slot.taken_seq).store(seq);
        const std::uint16_t index = slot.index;
        Registers regs = slot.regs;
        CallStatus status = CallStatus::ok;
        run(index, regs, status);
        slots_[i].busy = false;
        ++ran;
        // A caller that left while its request ran gets no reply, and its
        // page goes now.
        if (!slots_[i].used) {
            slots_[i].page = SharedPage{};
            continue;
        }
        slots_[i].served_seq = seq;
        slot.status = static_cast<std::uint16_t>(status);
        slot.regs = regs;
        Word(slot.reply_seq).store(seq);
        if (Word(slot.caller_sleeping).load() != 0)
            futex_wake(slot.reply_seq);
    }
    return ran;
}

void DoorbellOwner::watch(const std::vector<int>& fds, const sigset_t* mask) {
    watcher_->watch(fds, mask);
}

bool DoorbellOwner::watching() const {
    return watcher_->watching();
}

bool DoorbellOwner::watch_reported() const {
    return watcher_->reported();
}

bool DoorbellOwner::stop_watching() {
    return watcher_->stop();
}

// Tells each caller, in its own page, whether a ring must wake the owner.
void DoorbellOwner::set_sleeping(bool sleeping) {
    for (const SlotState& state : slots_)
        if (state.used)
            Word(state.page.slot().owner_sleeping).store(sleeping ? 1 : 0);
}

bool DoorbellOwner::sleep(std::optional<Clock::time_point> deadline, Runner run) {
    DoorbellHeader& header = bell_.header();
    set_sleeping(true);
    const std::uint32_t rung = Word(header.bell).load();
    // What rang before the bell was read runs now; what rings later wakes the sleep.
    if (serve_slots(run) > 0 || watch_reported()) {
        set_sleeping(false);
        return true;
    }
    timespec left{};
    if (deadline) {
        left = as_timespec(*deadline - Clock::now());
        if (left.tv_sec == 0 && left.tv_nsec == 0) {
            set_sleeping(false);
            return true;
        }
    }
    const int result = futex_wait(header.bell, rung, deadline ? &left : nullptr);
    set_sleeping(false);
    return result != EINTR;
}

}  // namespace platform::machine::detail
