// Game type -> block layout, and the handler behind make_handler(): it holds
// one handler per family and, on each call, serves the family of the game
// type the settings hold at that moment (the settings file may change the
// type after the handler was made).
#include "launcher/control_handler.h"

#include <array>

#include "device/block_bytes.h"
#include "launcher/handler_families.h"

namespace launcher {
namespace {

// Its block size of 0 is the mark of "no block". The family still reads as doom by default, so
// callers must test the size before they look at the family.
constexpr FamilyLayout no_layout{};
// Builds a layout from the block's own description, so size and vector position are stated in one
// place; only the family and the stack need are added here.
constexpr FamilyLayout layout_for(Family family, const base::control_block::Layout& block,
                                  bool needs_handler_stack) {
    return {.family = family,
            .block_size_bytes = block.size_bytes,
            .vector_offset = block.vector_at,
            .vector_width_bytes = block.vector_width_bytes,
            .needs_handler_stack = needs_handler_stack};
}
constexpr FamilyLayout doom_layout = layout_for(Family::doom, base::control_block::doom, false);
constexpr FamilyLayout heretic_layout =
    layout_for(Family::heretic, base::control_block::heretic, false);
constexpr FamilyLayout dark_layout = layout_for(Family::dark, base::control_block::dark, false);
constexpr FamilyLayout build_layout = layout_for(Family::build, base::control_block::build, true);
constexpr FamilyLayout quake_layout = layout_for(Family::quake, base::control_block::quake, false);
constexpr FamilyLayout descent_layout =
    layout_for(Family::descent, base::control_block::descent, true);

// Indexed by the numeric GameType, so the order must follow that enumeration: entry 0 has no
// block, 1 and 2 share doom, 3 and 4 heretic, and 6 and 9 to 11 build. If game_type_count grows
// without a new entry here, the array ends in null pointers that family_layout would dereference.
constexpr std::array<const FamilyLayout*, game_type_count> layouts{
    &no_layout,    &doom_layout,  &doom_layout,    &heretic_layout, &heretic_layout, &dark_layout,
    &build_layout, &quake_layout, &descent_layout, &build_layout,   &build_layout,   &build_layout};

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
    const auto index = static_cast<std::int16_t>(type);
    // Catches negative values before the conversion to size_t, where -1 would turn into a huge
    // index. The result refers to a constant, so it stays valid for the whole run.
    if (index < 0 || index >= game_type_count)
        return no_layout;
    return *layouts[static_cast<std::size_t>(index)];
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
