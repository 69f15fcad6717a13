// The PNG module: pictures written through libpng's simplified interface.
#include "platform/graphics/png_module.h"

#include <png.h>

#include <cstring>

namespace bgi::detail {

// Describes the picture in libpng's simplified image record and writes it to the open file,
// colour-mapped when there are colour map entries and as plain RGB otherwise.
extern "C" [[gnu::visibility("default")]] bool vsuite_write_png(std::FILE* file,
                                                                const PngPicture& picture) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    const bool indexed = picture.colormap_entries > 0;
    image.format = indexed ? PNG_FORMAT_RGB_COLORMAP : PNG_FORMAT_RGB;
    image.colormap_entries = indexed ? static_cast<png_uint_32>(picture.colormap_entries) : 0;
    // A row stride of 0 tells libpng that the rows are packed without padding; the colour map is
    // passed only for indexed pictures.
    const bool ok = png_image_write_to_stdio(&image, file, 0, picture.pixels, 0,
                                             indexed ? picture.colormap : nullptr) != 0;
    png_image_free(&image);
    return ok;
}

}  // namespace bgi::detail
