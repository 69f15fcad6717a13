// The machine's allocation and hook tables in the bookkeeping area: which
// process owns which paragraphs and which vectors, so that what a program
// that has ended held can be taken back.
#include <unistd.h>

#include <cstring>

#include "platform/machine/machine.h"
#include "platform/machine/machine_internal.h"

namespace platform::machine {

using namespace detail;

namespace {

// A block of a program that has ended is free again. A driver event handler
// inside it goes with it, so that the driver never calls whatever a later
// program puts there.
void drop_dead_block(AllocationRecord& record) {
    DriverState& driver = bookkeeping().driver;
    const std::uint32_t begin = std::uint32_t{record.segment} * 16;
    const std::uint32_t end = begin + std::uint32_t{record.paragraphs} * 16;
    const std::uint32_t handler = driver.core.event_entry.linear();
    if (!driver.core.event_entry.is_null() && handler >= begin && handler < end) {
        driver.core.event_entry = {};
        driver.core.event_mask = 0;
    }
    record = AllocationRecord{};
}

// Records the hook so a dead owner's vector can be put back; the caller holds
// the lock.
void record_hook(int number, FarPtr entry, FarPtr saved) {
    for (auto& hook : bookkeeping().hooks) {
        if (hook.used == 0) {
            hook.vector = static_cast<std::uint16_t>(number & 0xFF);
            hook.owner = self_owner();
            hook.entry = entry;
            hook.saved = saved;
            hook.used = 1;
            return;
        }
    }
}

// A vector pointing at an entry that its owner removed (hooks undone out of
// order leave such vectors) goes back to what the hook that installed that
// entry saved, else to null. The caller holds the lock.
void repair_stale_vectors(Machine& machine) {
    auto removed = [&](FarPtr target) {
        const std::uint32_t at = target.linear();
        return !target.is_null() && at + 2 <= memory_size_bytes &&
               machine.read8(at) == removed_entry_marker && machine.read8(at + 1) == 'V';
    };
    for (int number = 0; number < 256; ++number) {
        const FarPtr target = machine.vector(number);
        if (!removed(target))
            continue;
        FarPtr repaired;
        for (const auto& hook : bookkeeping().hooks)
            if (hook.used != 0 && hook.vector == number && hook.entry == target &&
                !removed(hook.saved))
                repaired = hook.saved;
        machine.set_vector(number, repaired);
    }
}

}  // namespace

std::optional<std::uint16_t> Machine::allocate(std::uint16_t paragraphs) {
    if (paragraphs == 0)
        return std::nullopt;
    Lock lock;
    auto& table = bookkeeping().allocations;
    for (auto& record : table)  // what dead programs held is free again
        if (record.paragraphs != 0 && !owner_alive(record.owner))
            drop_dead_block(record);
    AllocationRecord* slot = nullptr;
    for (auto& record : table) {
        if (record.paragraphs == 0) {
            slot = &record;
            break;
        }
    }
    if (slot == nullptr)
        return std::nullopt;
    std::uint32_t start = first_program_segment;
    bool moved = true;
    while (moved) {  // first fit: move past every allocation that overlaps
        moved = false;
        for (const auto& record : table) {
            if (record.paragraphs == 0)
                continue;
            const std::uint32_t begin = record.segment;
            const std::uint32_t end = begin + record.paragraphs;
            if (start < end && begin < start + paragraphs) {
                start = end;
                moved = true;
            }
        }
    }
    if (start + paragraphs > end_program_segment)
        return std::nullopt;
    slot->segment = static_cast<std::uint16_t>(start);
    slot->paragraphs = paragraphs;
    slot->owner = state_.file.self;
    std::memset(state_.file.bytes + start * 16, 0, std::size_t{paragraphs} * 16);
    return slot->segment;
}

void Machine::release(std::uint16_t segment) {
    Lock lock;
    for (auto& record : bookkeeping().allocations) {
        if (record.paragraphs != 0 && record.segment == segment &&
            record.owner == state_.file.self) {
            record = AllocationRecord{};
            return;
        }
    }
}

void Machine::hook_vector(int number, FarPtr entry, FarPtr saved) {
    Lock lock;
    record_hook(number, entry, saved);
    set_vector(number, entry);
}

std::optional<FarPtr> Machine::hook_free_vector(int number, FarPtr entry) {
    constexpr std::uint8_t iret_opcode = 0xCF;
    Lock lock;
    const FarPtr saved = vector(number);
    if (!saved.is_null() && byte_at_vector(number) != iret_opcode)
        return std::nullopt;
    record_hook(number, entry, saved);
    set_vector(number, entry);
    return saved;
}

Machine::HookedVector Machine::hook_chosen_vector(FarPtr entry, const VectorChooser& choose) {
    std::optional<FarPtr> claimed;
    const int number = choose([&](int candidate) {
        claimed = hook_free_vector(candidate, entry);
        return claimed.has_value();
    });
    if (number == 0)
        return {};
    if (claimed)
        return {number, *claimed};
    const FarPtr saved = vector(number);
    hook_vector(number, entry, saved);
    return {number, saved};
}

void Machine::restore_vector(int number, FarPtr saved) {
    Lock lock;
    // Only the hook that saved `saved` is undone: an earlier hook of this
    // process on the same vector stays recorded.
    auto ours = [&](const HookRecord& hook) {
        return hook.used != 0 && hook.vector == (number & 0xFF) && hook.owner == state_.file.self;
    };
    bool matched = false;
    for (auto& hook : bookkeeping().hooks) {
        if (ours(hook) && hook.saved == saved) {
            hook = HookRecord{};
            matched = true;
        }
    }
    for (auto& hook : bookkeeping().hooks)
        if (!matched && ours(hook))
            hook = HookRecord{};
    set_vector(number, saved);
}

void Machine::reclaim_dead_owners() {
    Lock lock;
    Bookkeeping& book = bookkeeping();
    for (auto& hook : book.hooks) {
        if (hook.used == 0 || owner_alive(hook.owner))
            continue;
        if (vector(hook.vector) == hook.entry) {
            set_vector(hook.vector, hook.saved);
        } else {
            // Hooked over by a later program: let that hook restore what this one saved.
            for (auto& later : book.hooks)
                if (&later != &hook && later.used != 0 && later.vector == hook.vector &&
                    later.saved == hook.entry)
                    later.saved = hook.saved;
        }
        // Its socket file goes too, unless a later process got the same pid
        // and listens there now.
        if (process_start_time(static_cast<pid_t>(hook.owner.pid)) == 0)
            unlink(socket_path_for(hook.owner.pid).c_str());
        hook = HookRecord{};
    }
    for (auto& record : book.allocations) {
        if (record.paragraphs != 0 && !owner_alive(record.owner)) {
            // Only a block inside the program area is wiped: a damaged
            // record is just dropped.
            const std::uint32_t begin = record.segment;
            const std::uint32_t end = begin + record.paragraphs;
            if (begin >= first_program_segment && end <= end_program_segment)
                std::memset(state_.file.bytes + begin * 16, 0, std::size_t{record.paragraphs} * 16);
            drop_dead_block(record);
        }
    }
    repair_stale_vectors(*this);
}

}  // namespace platform::machine
