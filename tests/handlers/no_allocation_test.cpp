// Polls must not touch the heap: global operator new is replaced in this
// executable by one that counts while a poll runs.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "driver_rig.h"
#include "handler_rig.h"
#include "launcher/handler_stack.h"

namespace {
// Counts heap allocations made during polls, by replacing the global new operators for the whole
// executable. The counter moves only while the flag is on, so each test builds its rig first,
// switches the flag on around the polls and off again before the checks. Reading the count with
// exchange(0) also clears it for the next round. The first test proves that the counting works at
// all; without it, the zeros expected by the others would mean little.
std::atomic<bool> counting{false};
std::atomic<int> allocations{0};

void* allocate(std::size_t size) {
    if (counting)
        ++allocations;
    // malloc(0) may return null, which would look like a failure here, so an empty request asks
    // for one byte.
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
// The nothrow forms cannot go through allocate, because an exception leaving a noexcept function
// ends the program. They return null on failure instead.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (counting)
        ++allocations;
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    if (counting)
        ++allocations;
    return std::malloc(size == 0 ? 1 : size);
}
// The replaced new operators hand out malloc memory, so each delete form has to give it back with
// free, the sized ones included.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace handler_test {
namespace {

TEST(NoAllocation, CountingNewSeesAnAllocation) {
    counting = true;
    auto* p = new int(1);
    counting = false;
    delete p;
    EXPECT_EQ(allocations.exchange(0), 1);
}

TEST(NoAllocation, EveryGameAndDevicePollsWithoutTheHeap) {
    const auto stack = launcher::HandlerStack::allocate();
    ASSERT_TRUE(stack);
    // Game type 0 is left out; the loop covers each value from 1 up to the count.
    for (int t = 1; t < launcher::game_type_count; ++t) {
        for (const DeviceKind kind : {DeviceKind::striker, DeviceKind::gyrox}) {
            const auto type = static_cast<GameType>(t);
            Rig rig(type, kind);
            if (launcher::family_layout(type).family == launcher::Family::build) {
                device::block::store16(rig.block, 102, 1);  // the game's command word
            }
            DeviceReading r;
            // The rig's own allocations, its handler and block among them, are already done here
            // and so are not counted.
            counting = true;
            for (int i = 0; i < 200; ++i) {
                r.x = static_cast<std::int16_t>(i * 97 - 9000);
                r.y = static_cast<std::int16_t>(9000 - i * 89);
                r.z = static_cast<std::int16_t>(i * 83 - 8192);
                r.pitch = static_cast<std::int16_t>(i * 41 - 4100);
                r.roll = static_cast<std::int16_t>(4100 - i * 43);
                r.yaw = static_cast<std::int16_t>(i % 50 - 25);
                // The product is taken before the mask. Since 7 is odd, the 200 polls give 200
                // different patterns of the nine button bits.
                r.buttons = static_cast<std::int16_t>(i * 7 & 0x1FF);
                rig.poll(r);
            }
            counting = false;
            // A poll that returned before reading the device would pass the heap check without
            // doing its work, so the reads are counted too.
            EXPECT_EQ(rig.reader.reads, 200) << t;
            EXPECT_EQ(allocations.exchange(0), 0) << "game type " << t << " kind " << int(kind);
        }
    }
}

// The whole poll as the launcher runs it for the game: the handler, the
// driver read through interrupt 0x33 and the reading from machine memory.
TEST(NoAllocation, PollsOnTheRealDriverPathWithoutTheHeap) {
    const auto stack = launcher::HandlerStack::allocate();
    ASSERT_TRUE(stack);
    for (int t = 1; t < launcher::game_type_count; ++t) {
        const auto type = static_cast<GameType>(t);
        DriverRig rig(type, DeviceKind::striker);
        ASSERT_TRUE(rig.ready()) << t;
        rig.handler->poll(rig.block);  // the first read allocates the driver's buffer
        counting = true;
        for (int i = 0; i < 200; ++i) {
            // This call runs while counting is on, so an allocation of its own would fail the test
            // as well.
            platform::mousedrv::set_reading_field("roll", i * 43 - 4100);
            rig.handler->poll(rig.block);
        }
        counting = false;
        EXPECT_EQ(allocations.exchange(0), 0) << "game type " << t;
    }
}

}  // namespace
}  // namespace handler_test
