// The handles that give back what a program holds on the machine.
#include "platform/machine/handles.h"

#include <functional>
#include <optional>
#include <utility>

#include "tests/machine/harness.h"

namespace {

using platform::machine::Allocation;
using platform::machine::FarPtr;
using platform::machine::HookedHandler;
using platform::machine::InstalledEntry;
using platform::machine::Machine;
using platform::machine::Registers;
using platform::machine::VectorHook;
using namespace machine_test;

Machine& open_machine() {
    std::string error;
    Machine* m = Machine::open(error);
    EXPECT_NE(m, nullptr) << error;
    return *m;
}

// Counts its calls in the int that context points to and sets AX, so a test can see that the
// handler ran and that its registers came back.
void count_call(Registers& regs, void* context) {
    ++*static_cast<int*>(context);
    regs.ax = 0x1234;
}

// Always picks `number`, as a user-named vector is taken whatever it holds.
platform::machine::Machine::VectorChooser always(int number) {
    // Ignores the test for a free vector that the chooser is handed, so a vector in use can be
    // picked too.
    return [number](const std::function<bool(int)>&) { return number; };
}

TEST_F(MachineTest, AllocationIsReleasedWhenItsHandleGoesAndNotTwiceWhenMoved) {
    Machine& m = open_machine();
    std::uint16_t first = 0;
    {
        std::optional<Allocation> block = Allocation::allocate(m, 4);
        ASSERT_TRUE(block);
        first = block->segment();
        Allocation moved = std::move(*block);
        // If the move had left the segment in the old handle, this would release the block that
        // `moved` still holds, and the allocation below would be given it.
        block.reset();  // the moved-from handle holds nothing
        EXPECT_EQ(moved.segment(), first);
        const auto other = m.allocate(4);
        ASSERT_TRUE(other);
        EXPECT_NE(*other, first);  // still held by `moved`
        m.release(*other);
    }
    const auto again = m.allocate(4);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, first);  // given back: first fit finds it free
    m.release(*again);
    // An allocation of nothing gives an empty handle.
    EXPECT_FALSE(Allocation::allocate(m, 0));
}

TEST_F(MachineTest, EntryIsRemovedAndVectorRestoredWhenTheirHandlesGo) {
    Machine& m = open_machine();
    const FarPtr before{0x0070, 0x0003};
    m.set_vector(0x62, before);
    int calls = 0;
    FarPtr where;
    {
        std::optional<InstalledEntry> entry = InstalledEntry::install(m, count_call, &calls);
        ASSERT_TRUE(entry);
        where = entry->where();
        // The hook is made after the entry, so it goes first at the end of the scope: the vector
        // is restored before the entry it points to is removed.
        std::optional<VectorHook> hook = VectorHook::hook_chosen(m, where, always(0x62));
        ASSERT_TRUE(hook);
        EXPECT_EQ(hook->number(), 0x62);
        EXPECT_EQ(hook->saved(), before);
        EXPECT_EQ(m.vector(0x62), where);
        Registers regs;
        EXPECT_EQ(m.raise(0x62, regs), platform::machine::CallStatus::ok);
        EXPECT_EQ(calls, 1);
        VectorHook kept = std::move(*hook);
        hook.reset();
        EXPECT_EQ(m.vector(0x62), where);  // moving did not restore it
    }
    EXPECT_EQ(m.vector(0x62), before);
    Registers regs;
    // The address is still known but nothing is installed there any more, so the call is refused
    // instead of running the handler.
    EXPECT_EQ(m.call(where, regs), platform::machine::CallStatus::bad_entry);
    // A chooser that answers 0 has found no vector, so nothing is hooked.
    EXPECT_FALSE(VectorHook::hook_chosen(m, where, always(0)));
}

TEST_F(MachineTest, HookedHandlerRestoresTheVectorThenRemovesTheEntry) {
    Machine& m = open_machine();
    // The vector starts as null, so finding it null at the end shows that it was put back.
    m.set_vector(0x63, FarPtr{});
    int calls = 0;
    FarPtr entry;
    {
        // One handle holds both the entry and the vector; the second result tells which step
        // failed.
        auto [hooked, failure] = HookedHandler::hook(m, count_call, &calls, always(0x63));
        ASSERT_EQ(failure, HookedHandler::Failure::none);
        ASSERT_TRUE(hooked);
        EXPECT_EQ(hooked->vector(), 0x63);
        entry = hooked->entry();
        Registers regs;
        EXPECT_EQ(m.raise(0x63, regs), platform::machine::CallStatus::ok);
        EXPECT_EQ(regs.ax, 0x1234);
    }
    EXPECT_TRUE(m.vector(0x63).is_null());
    Registers regs;
    EXPECT_EQ(m.call(entry, regs), platform::machine::CallStatus::bad_entry);
    EXPECT_EQ(calls, 1);

    auto [none, why] = HookedHandler::hook(m, count_call, &calls, always(0));
    EXPECT_FALSE(none);
    EXPECT_EQ(why, HookedHandler::Failure::no_vector);
    // The failed hook above must not keep a paragraph either. If it did, first fit could not give
    // the earlier entry's segment here.
    const auto first = m.allocate(1);  // the entry's paragraph was given back
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, entry.segment);
    m.release(*first);
}

}  // namespace
