// sdl_echo: the floor the idle and latency figures of the window benchmark
// are held against. A window of the size the programs open at scale 1,
// drawn as they draw (a streaming texture copied to the renderer), that
// sleeps in SDL_WaitEvent and changes its colour on each key. Ends when its
// window is closed or on SIGTERM.
#include <SDL.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int width = 640, height = 480;

void show(SDL_Renderer* renderer, SDL_Texture* texture, std::uint32_t rgb) {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) == 0) {
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) +
                                                         std::ptrdiff_t(y) * pitch);
            for (int x = 0; x < width; ++x) row[x] = 0xFF000000u | rgb;
        }
        SDL_UnlockTexture(texture);
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
}

}  // namespace

int main(int, char**) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    SDL_Window* window = SDL_CreateWindow("sdl_echo", SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, width, height, 0);
    SDL_Renderer* renderer = window != nullptr ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    SDL_Texture* texture = renderer != nullptr
                               ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                   SDL_TEXTUREACCESS_STREAMING, width, height)
                               : nullptr;
    if (texture == nullptr)
        return 1;
    const std::uint32_t colours[2] = {0x0000AA, 0xAAAAAA};
    int shown = 0;
    show(renderer, texture, colours[shown]);
    SDL_Event event;
    while (SDL_WaitEvent(&event) != 0) {
        if (event.type == SDL_QUIT)
            break;
        if (event.type == SDL_KEYDOWN) {
            shown = 1 - shown;
            show(renderer, texture, colours[shown]);
        } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
            show(renderer, texture, colours[shown]);
        }
    }
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
