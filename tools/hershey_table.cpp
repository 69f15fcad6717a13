// Converts a Hershey ".jhf" stroke font into the small stroked font of
// platform/graphics/font_tables.h, scaled to its native metrics (cap height
// 6 units above the baseline, about 6 units of advance). Besides the ASCII
// characters it composes the German letters of code page 850 from the same
// strokes: the umlauts are their base letters with two copies of the dot of
// "i" above them, and sharp s is the capital B with its upper left corner
// rounded, the form the code page's own bitmap fonts give it.
//
// usage: hershey_table INPUT.jhf OUTPUT.cpp
#include <cmath>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int ascii_count = 95;
constexpr int first_ascii = 32;
constexpr int table_size = 256;
constexpr double hershey_baseline = 9;
constexpr double hershey_cap_height = 21;  // from the baseline up to y = -12
constexpr double small_units_per_x = 6.0 / 19.0;
constexpr double small_units_per_y = 6.0 / hershey_cap_height;
constexpr int subunits = 16;

struct Vertex {
    double x = 0, y = 0;  // Hershey units, y downwards
    bool pen_up = false;
};
struct Glyph {
    double left = 0, right = 0;
    std::vector<Vertex> vertices;
};

int coordinate(char c) {
    return c - 'R';
}

// Records are "NNNNNCCC" then CCC coordinate pairs; long records wrap lines.
bool read_glyphs(const std::string& text, std::vector<Glyph>& glyphs) {
    std::size_t pos = 0;
    while (glyphs.size() < ascii_count) {
        while (pos < text.size() && (text[pos] == '\n' || text[pos] == '\r')) ++pos;
        if (pos + 8 > text.size())
            return false;
        const int pairs = std::stoi(text.substr(pos + 5, 3));
        pos += 8;
        std::string chars;
        while (static_cast<int>(chars.size()) < 2 * pairs && pos < text.size()) {
            if (text[pos] != '\n' && text[pos] != '\r')
                chars.push_back(text[pos]);
            ++pos;
        }
        if (static_cast<int>(chars.size()) != 2 * pairs || pairs < 1)
            return false;
        Glyph glyph;
        glyph.left = coordinate(chars[0]);
        glyph.right = coordinate(chars[1]);
        bool pen_up = true;
        for (int i = 1; i < pairs; ++i) {
            if (chars[2 * i] == ' ' && chars[2 * i + 1] == 'R') {
                pen_up = true;
                continue;
            }
            glyph.vertices.push_back(
                {double(coordinate(chars[2 * i])), double(coordinate(chars[2 * i + 1])), pen_up});
            pen_up = false;
        }
        glyphs.push_back(glyph);
    }
    return true;
}

const Glyph& ascii(const std::vector<Glyph>& glyphs, char c) {
    return glyphs[static_cast<std::size_t>(c - first_ascii)];
}

// The first stroke of "i" is its dot.
std::vector<Vertex> dot_of_i(const std::vector<Glyph>& glyphs) {
    std::vector<Vertex> dot;
    for (const Vertex& v : ascii(glyphs, 'i').vertices) {
        if (v.pen_up && !dot.empty())
            break;
        dot.push_back(v);
    }
    return dot;
}

// The base letter with two dots centred at dot_y, dot_spread either side of
// the glyph's middle.
Glyph with_diaeresis(const std::vector<Glyph>& glyphs, char base, double dot_y, double dot_spread) {
    Glyph glyph = ascii(glyphs, base);
    const std::vector<Vertex> dot = dot_of_i(glyphs);
    const double dot_x = (dot.front().x + dot[2].x) / 2, dot_centre_y = (dot[1].y + dot[3].y) / 2;
    const double middle = (glyph.left + glyph.right) / 2;
    for (double side : {-1.0, 1.0})
        for (const Vertex& v : dot)
            glyph.vertices.push_back(
                {v.x - dot_x + middle + side * dot_spread, v.y - dot_centre_y + dot_y, v.pen_up});
    return glyph;
}

// B's strokes are its stem, then the upper bowl from the stem's top, then the
// lower bowl. The stem now bends into the upper bowl instead of meeting it.
std::optional<Glyph> sharp_s(const std::vector<Glyph>& glyphs) {
    const Glyph& b = ascii(glyphs, 'B');
    if (b.vertices.size() < 4 || !b.vertices[2].pen_up)
        return std::nullopt;
    const Vertex top = b.vertices[0], foot = b.vertices[1];
    Glyph glyph{b.left, b.right, {}};
    glyph.vertices.push_back({foot.x, foot.y, true});
    glyph.vertices.push_back({top.x, top.y + 3, false});
    glyph.vertices.push_back({top.x + 1, top.y + 1, false});
    glyph.vertices.push_back({top.x + 3, top.y, false});
    for (std::size_t i = 3; i < b.vertices.size(); ++i) glyph.vertices.push_back(b.vertices[i]);
    return glyph;
}

bool build_table(const std::vector<Glyph>& glyphs, std::vector<std::optional<Glyph>>& table) {
    table.assign(table_size, std::nullopt);
    for (int i = 0; i < ascii_count; ++i) table[first_ascii + i] = glyphs[i];
    constexpr double lower_dot_y = -12, upper_dot_y = -17;
    constexpr double lower_spread = 3, upper_spread = 4;
    const struct {
        int code;
        char base;
        bool capital;
    } umlauts[] = {{0x84, 'a', false}, {0x94, 'o', false}, {0x81, 'u', false},
                   {0x8E, 'A', true},  {0x99, 'O', true},  {0x9A, 'U', true}};
    for (const auto& u : umlauts)
        table[u.code] = with_diaeresis(glyphs, u.base, u.capital ? upper_dot_y : lower_dot_y,
                                       u.capital ? upper_spread : lower_spread);
    table[0xE1] = sharp_s(glyphs);
    return table[0xE1].has_value() && dot_of_i(glyphs).size() >= 4;
}

long native_subunits(double value) {
    return std::lround(value * subunits);
}

std::string generate(const std::vector<std::optional<Glyph>>& table) {
    std::ostringstream out, points;
    out << "// Generated by tools/hershey_table; do not edit.\n"
           "#include \"platform/graphics/font_tables.h\"\n\nnamespace bgi::fonts {\n\n"
           "const StrokeGlyph small_glyphs[glyph_count] = {\n";
    const Glyph& space = *table[' '];
    int point_index = 0;
    for (const auto& entry : table) {
        const Glyph& glyph = entry ? *entry : space;
        const std::size_t count = entry ? glyph.vertices.size() : 0;
        const long advance = std::lround((glyph.right - glyph.left) * small_units_per_x);
        out << "    {" << advance << ", " << point_index << ", " << count << "},\n";
        for (std::size_t i = 0; i < count; ++i) {
            const Vertex& v = glyph.vertices[i];
            points << "    {" << native_subunits((v.x - glyph.left) * small_units_per_x) << ", "
                   << native_subunits((hershey_baseline - v.y) * small_units_per_y) << ", "
                   << (v.pen_up ? "true" : "false") << "},\n";
            ++point_index;
        }
    }
    out << "};\n\nconst StrokePoint small_points[] = {\n"
        << points.str() << "};\n\n}  // namespace bgi::fonts\n";
    return out.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: hershey_table INPUT.jhf OUTPUT.cpp\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::vector<Glyph> glyphs;
    if (!in || !read_glyphs(buffer.str(), glyphs)) {
        std::cerr << "hershey_table: cannot read 95 glyphs from " << argv[1] << "\n";
        return 1;
    }
    std::vector<std::optional<Glyph>> table;
    if (!build_table(glyphs, table)) {
        std::cerr << "hershey_table: the B or i of " << argv[1]
                  << " has not the expected strokes\n";
        return 1;
    }
    std::ofstream file(argv[2], std::ios::binary);
    file << generate(table);
    return file ? 0 : 1;
}
