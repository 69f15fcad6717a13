/*
 * Each handle keeps a machine pointer that is non-null only while it holds something. Moving takes
 * the pointer out of the source, and giving up the hold clears it, so one hold is given back once
 * however often release, remove, restore or the destructor runs. HookedHandler joins two of them:
 * it installs an entry, then hooks a vector to it, and undoes the two in reverse order.
 */
#include "platform/machine/handles.h"

#include <utility>

namespace platform::machine {

std::optional<Allocation> Allocation::allocate(Machine& machine, std::uint16_t paragraphs) {
    const std::optional<std::uint16_t> segment = machine.allocate(paragraphs);
    if (!segment)
        return std::nullopt;
    return Allocation(machine, *segment);
}

Allocation::Allocation(Allocation&& other) noexcept
    : machine_(std::exchange(other.machine_, nullptr)), segment_(other.segment_) {}

Allocation& Allocation::operator=(Allocation&& other) noexcept {
    // Without this test a self-move would give up the hold and keep nothing.
    if (this != &other) {
        release();
        machine_ = std::exchange(other.machine_, nullptr);
        segment_ = other.segment_;
    }
    return *this;
}

Allocation::~Allocation() {
    release();
}

void Allocation::release() {
    // The pointer is cleared before the call, so a later release or the destructor finds null and
    // does nothing.
    if (Machine* machine = std::exchange(machine_, nullptr))
        machine->release(segment_);
}

std::optional<InstalledEntry> InstalledEntry::install(Machine& machine, InterruptHandler handler,
                                                      void* context) {
    const std::optional<FarPtr> where = machine.install_entry(handler, context);
    if (!where)
        return std::nullopt;
    return InstalledEntry(machine, *where);
}

InstalledEntry::InstalledEntry(InstalledEntry&& other) noexcept
    : machine_(std::exchange(other.machine_, nullptr)), where_(other.where_) {}

InstalledEntry& InstalledEntry::operator=(InstalledEntry&& other) noexcept {
    if (this != &other) {
        remove();
        machine_ = std::exchange(other.machine_, nullptr);
        where_ = other.where_;
    }
    return *this;
}

InstalledEntry::~InstalledEntry() {
    remove();
}

void InstalledEntry::remove() {
    if (Machine* machine = std::exchange(machine_, nullptr))
        machine->remove_entry(where_);
}

std::optional<VectorHook> VectorHook::hook_chosen(Machine& machine, FarPtr entry,
                                                  const Machine::VectorChooser& choose) {
    const Machine::HookedVector hooked = machine.hook_chosen_vector(entry, choose);
    // Number 0 means that no vector was picked, so vector 0 cannot be hooked this way.
    if (hooked.number == 0)
        return std::nullopt;
    return VectorHook(machine, hooked.number, hooked.saved);
}

VectorHook::VectorHook(VectorHook&& other) noexcept
    : machine_(std::exchange(other.machine_, nullptr)),
      number_(other.number_),
      saved_(other.saved_) {}

VectorHook& VectorHook::operator=(VectorHook&& other) noexcept {
    if (this != &other) {
        restore();
        machine_ = std::exchange(other.machine_, nullptr);
        number_ = other.number_;
        saved_ = other.saved_;
    }
    return *this;
}

VectorHook::~VectorHook() {
    restore();
}

void VectorHook::restore() {
    if (Machine* machine = std::exchange(machine_, nullptr))
        machine->restore_vector(number_, saved_);
}

HookedHandler::Result HookedHandler::hook(Machine& machine, InterruptHandler handler, void* context,
                                          const Machine::VectorChooser& choose) {
    std::optional<InstalledEntry> entry = InstalledEntry::install(machine, handler, context);
    if (!entry)
        return {std::nullopt, Failure::no_entry};
    // Done before choosing, so that vectors left hooked by ended programs hold their earlier
    // values again when `choose` looks for a free one.
    machine.reclaim_dead_owners();
    std::optional<VectorHook> hook = VectorHook::hook_chosen(machine, entry->where(), choose);
    // On this way out `entry` still holds the installed entry, and its destructor removes it.
    if (!hook)
        return {std::nullopt, Failure::no_vector};
    return {HookedHandler(std::move(*entry), std::move(*hook)), Failure::none};
}

void HookedHandler::unhook() {
    // The vector goes first: in the other order a call could come through it to an entry already
    // removed.
    hook_.restore();
    entry_.remove();
}

}  // namespace platform::machine
