// Game type -> block layout, from the game table (base/games.h), and the
// handler behind make_handler(): it holds one handler per family and, on
// each call, serves the family of the game type the settings hold at that
// moment (the settings file may change the type after the handler was made).
#include "launcher/control_handler.h"

#include <array>

#include "device/block_bytes.h"
#include "launcher/handler_families.h"

namespace launcher {
namespace {

constexpr FamilyLayout no_layout{};
constexpr FamilyLayout layout_for(Family family) {
    const base::games::FamilyFacts& facts = base::games::facts_of(family);
    return {.family = family,
            .block_size_bytes = facts.layout->size_bytes,
            .vector_offset = facts.layout->vector.at,
            .vector_width_bytes = facts.layout->vector.width_bytes,
            .needs_handler_stack = facts.needs_handler_stack};
}

// Indexed by base::games::Family.
constexpr auto family_layouts = [] {
    std::array<FamilyLayout, base::games::family_count> layouts{};
    for (std::size_t i = 0; i < layouts.size(); ++i)
        layouts[i] = layout_for(static_cast<Family>(i));
    return layouts;
}();

// Holds a handler for every family from the start and chooses among them by reading the settings
// anew in prefill and poll. A changed game type therefore takes effect at the next call without
// building a new object.
class FamilyDispatch final : public ControlHandler {
  public:
    FamilyDispatch(const LaunchSettings& settings, device::DeviceReader& reader)
        : settings_(settings),
          doom_(settings, reader),
          dark_(settings, reader),
          build_(settings, reader),
          quake_(settings, reader),
          descent_(settings, reader) {}

    void prefill(std::span<std::uint8_t> block, device::DeviceKind kind) const override {
        const FamilyLayout& layout = family_layout(settings_.game_type);
        // A block shorter than the layout is left untouched, as is the block of a type that has no
        // layout.
        if (layout.block_size_bytes == 0 || block.size() < layout.block_size_bytes)
            return;
        switch (layout.family) {
            case Family::dark:
                DarkHandler::prefill(block);
                break;
            case Family::build:
                BuildHandler::prefill(block);
                break;
            case Family::quake:
                QuakeHandler::prefill(block, kind);
                break;
            // These families have no fixed contents, so the block stays as the caller zeroed it.
            case Family::doom:
            case Family::heretic:
            case Family::descent:
                break;
        }
    }

    void reset() override {
        doom_.reset();
        build_.reset();
        quake_.reset();
        descent_.reset();
    }

    void poll(std::span<std::uint8_t> block) override {
        const FamilyLayout& layout = family_layout(settings_.game_type);
        // Without this test a type with no layout would fall into the doom case, the default
        // family.
        if (layout.block_size_bytes == 0)
            return;
        switch (layout.family) {
            case Family::doom:
            // Heretic has its own block layout but shares the doom handler, which fills both.
            case Family::heretic:
                doom_.poll(block);
                break;
            case Family::dark:
                dark_.poll(block);
                break;
            case Family::build:
                build_.poll(block);
                break;
            case Family::quake:
                quake_.poll(block);
                break;
            case Family::descent:
                descent_.poll(block);
                break;
        }
    }

  private:
    // Kept as a reference, not a copy, since later changes to the game type must be seen here.
    const LaunchSettings& settings_;
    DoomFamilyHandler doom_;
    DarkHandler dark_;
    BuildHandler build_;
    QuakeHandler quake_;
    DescentHandler descent_;
};

}  // namespace

const FamilyLayout& family_layout(GameType type) {
    if (!base::games::is_game(static_cast<int>(type)))
        return no_layout;
    return family_layouts[static_cast<std::size_t>(base::games::game_row(type).family)];
}

void write_vector_number(std::span<std::uint8_t> block, const FamilyLayout& layout,
                         std::int32_t vector) {
    // The whole field must fit: offset 8 with width 4 needs at least 12 bytes, else nothing is
    // written.
    if (block.size() < layout.vector_offset + layout.vector_width_bytes)
        return;
    // A width of 0 matches neither test, so the block stays unchanged.
    if (layout.vector_width_bytes == 4)
        device::block::store32(block, layout.vector_offset, vector);
    if (layout.vector_width_bytes == 2)
        device::block::store16(block, layout.vector_offset, vector);
}

std::unique_ptr<ControlHandler> make_handler(const LaunchSettings& settings,
                                             device::DeviceReader& reader) {
    return std::make_unique<FamilyDispatch>(settings, reader);
}

}  // namespace launcher
