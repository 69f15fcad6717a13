/*
 * Gives DOS-style code its files on a POSIX host: drive-letter paths become host paths, and the
 * current directories, file searches, whole-file replacement and country settings sit beside or on
 * top of that. A path passes through parse, which fills in the current drive, then resolve_parsed,
 * which looks up one component at a time on the host, then join, which builds the string handed to
 * the system calls. Drive roots are read from the environment at each use, while the current drive
 * and the other drives' directories live in one process-wide DriveState. A replacement must go
 * from begin through the writes to commit, because until commit its File still owns the temporary
 * name and deletes that file on closing.
 */
#include "platform/dos/dos_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "base/text.h"
#include "platform/dos/dos_path.h"
#include "platform/unique_fd.h"

namespace platform::dos {
namespace {

namespace fs = std::filesystem;

using base::ascii_lower;
using base::equals_ignoring_case;

// Host directory of a drive (1 = A:), made absolute and canonical where it
// exists; nullopt for a drive with no mapping.
std::optional<std::string> drive_root(int drive) {
    // Callers rely on this range check: they index DriveState::directories with a drive number
    // only after drive_root has accepted it.
    if (drive < 1 || drive > drive_count) {
        return std::nullopt;
    }
    std::string name = "VSDOS_DRIVE_";
    // Drive 4 gives 'A' + 3, so the variable read is VSDOS_DRIVE_D.
    name += static_cast<char>('A' + drive - 1);
    const char* value = std::getenv(name.c_str());
    std::string root;
    // An empty value counts as unset: C: then falls back to "/" and another drive has no mapping.
    if (value != nullptr && *value != '\0') {
        root = value;
    } else if (drive == 3) {
        root = "/";
    } else {
        return std::nullopt;
    }
    std::error_code error;
    // Symbolic links are resolved because components_below compares paths as text, and the working
    // directory reported by the host has its links resolved too. The weak form accepts a root that
    // does not exist yet.
    fs::path path = fs::weakly_canonical(fs::absolute(root, error), error);
    if (error) {
        return std::nullopt;
    }
    std::string text = path.lexically_normal().string();
    // "/games/" becomes "/games", so that drive_holding compares true lengths; the size test keeps
    // the root "/" from becoming empty.
    while (text.size() > 1 && text.back() == '/') {
        text.pop_back();
    }
    return text;
}

// Adds a separator only where one is lacking: "/" with GAMES gives "/GAMES", and "/srv/c" with
// GAMES and DOOM gives "/srv/c/GAMES/DOOM". Without components the root comes back unchanged.
std::string join(const std::string& root, const std::vector<std::string>& components) {
    std::string path = root;
    for (const auto& component : components) {
        if (path.empty() || path.back() != '/') {
            path += '/';
        }
        path += component;
    }
    return path;
}

// Fails, for example, when the working directory has been deleted; state() then picks C: and
// directory_components reports the drive's root.
std::optional<std::string> host_working_directory() {
    std::error_code error;
    fs::path cwd = fs::current_path(error);
    if (error) {
        return std::nullopt;
    }
    return cwd.string();
}

// Components of `host_path` below `root`, nullopt when it lies outside.
std::optional<std::vector<std::string>> components_below(const std::string& root,
                                                         const std::string& host_path) {
    // This works on the text alone, without touching the disk. Below "/srv/c", the path
    // "/srv/c/GAMES" gives GAMES, while "/srv/cd" gives "../cd" and is refused, so sharing leading
    // characters is not enough.
    fs::path relative = fs::path(host_path).lexically_relative(root);
    if (relative.empty()) {
        return std::nullopt;
    }
    std::vector<std::string> components;
    for (const auto& part : relative) {
        std::string text = part.string();
        if (text == "..") {
            return std::nullopt;
        }
        // Equal paths give ".", which is dropped: the root itself is an empty list, distinct from
        // the nullopt of a path outside.
        if (!text.empty() && text != ".") {
            components.push_back(text);
        }
    }
    return components;
}

// The drive whose host directory holds `host_path` most closely (the
// longest root wins, then the lowest letter); 0 when none does.
int drive_holding(const std::string& host_path) {
    int best = 0;
    std::size_t best_length = 0;
    for (int drive = 1; drive <= drive_count; ++drive) {
        auto root = drive_root(drive);
        if (!root || !components_below(*root, host_path)) {
            continue;
        }
        // The strict comparison lets the lowest letter keep a tie. With C: on "/" and D: on
        // "/srv/games", the path "/srv/games/x" is held by both, and D: wins with length 10
        // against 1.
        if (best == 0 || root->size() > best_length) {
            best = drive;
            best_length = root->size();
        }
    }
    return best;
}

// What DOS keeps: the current drive, and the current directory of every other
// drive. The current drive's directory is the host working directory itself,
// so that child processes inherit it.
struct DriveState {
    // Cleared by reset_state so that the next state() call sets the drive up again, which a plain
    // static initialiser would do only once.
    bool initialised = false;
    int current = 3;
    // Indexed by drive number, so slot 0 stays unused. Each entry lists the components below the
    // drive's root, empty for the root itself. The slot of the current drive may be out of date;
    // directory_components does not read it.
    std::array<std::vector<std::string>, drive_count + 1> directories{};
};

// The functions here reach the shared state through this call, so the first one to run fixes the
// current drive from the host working directory.
DriveState& state() {
    static DriveState drives;
    if (!drives.initialised) {
        drives.initialised = true;
        auto cwd = host_working_directory();
        int drive = cwd ? drive_holding(*cwd) : 0;
        drives.current = drive == 0 ? 3 : drive;
    }
    return drives;
}

std::vector<std::string> directory_components(int drive) {
    DriveState& drives = state();
    // Only a drive that is not current has its directory remembered here; for the current one it
    // is worked out from the host working directory, which also picks up a chdir made elsewhere in
    // the process.
    if (drive != drives.current) {
        return drives.directories[static_cast<std::size_t>(drive)];
    }
    auto root = drive_root(drive);
    auto cwd = host_working_directory();
    if (root && cwd) {
        if (auto below = components_below(*root, *cwd)) {
            return *below;
        }
    }
    // A working directory outside the drive's root, possible when C: was chosen because no drive
    // held it, counts as the root of the drive.
    return {};
}

// Host name in `directory` that matches `component`: the exact spelling when
// it exists, else the first in byte order that equals it ignoring case.
std::optional<std::string> match_component(const std::string& directory,
                                           const std::string& component) {
    std::string exact = join(directory, {component});
    struct stat info {};
    // The exact spelling is tried first, which also saves reading the directory. lstat does not
    // follow links, so a link whose target is gone still counts as an existing name.
    if (::lstat(exact.c_str(), &info) == 0) {
        return component;
    }
    const UniqueDir dir(::opendir(directory.c_str()));
    // A component that is a file rather than a directory fails here, which ends the resolution of
    // any path that goes on below it.
    if (!dir) {
        return std::nullopt;
    }
    std::optional<std::string> best;
    while (const dirent* entry = ::readdir(dir.get())) {
        std::string_view name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        // readdir gives names in no fixed order, so the smallest is kept to make the result
        // repeatable: for "game.ini", "GAME.INI" beats "Game.ini" because 'A' sorts before 'a'.
        if (equals_ignoring_case(name, component) && (!best || name < *best)) {
            best = std::string(name);
        }
    }
    return best;
}

// The path parsed, on the current drive when it names none.
std::optional<DosPath> parse(std::string_view dos_path) {
    auto parsed = parse_dos_path(dos_path);
    // Drive 0 means the path named none. It is replaced here, so resolve_parsed gets a real drive
    // number.
    if (parsed && parsed->drive == 0) {
        parsed->drive = state().current;
    }
    return parsed;
}

// The result of a walk, kept in parts: join turns root and components into the host path, while
// change_directory stores the components in the slot of the drive.
struct Resolved {
    int drive = 0;
    std::string root;
    std::vector<std::string> components;  // host spellings below the root
};

// Resolves every component; with `keep_last_new`, a last component that does
// not exist keeps the spelling given.
std::optional<Resolved> resolve_parsed(const DosPath& parsed, bool keep_last_new) {
    auto root = drive_root(parsed.drive);
    if (!root) {
        return std::nullopt;
    }
    Resolved resolved{parsed.drive, *root, {}};
    // "D:SAVE" starts at D:'s own current directory even while another drive is current; "D:\SAVE"
    // starts with an empty list, at the root.
    if (!parsed.absolute) {
        resolved.components = directory_components(parsed.drive);
    }
    for (std::size_t i = 0; i < parsed.components.size(); ++i) {
        const std::string& component = parsed.components[i];
        if (component == ".") {
            continue;
        }
        if (component == "..") {
            // ".." drops the last component from the list and does nothing at the root, so
            // "C:\..\..\X" is X in the root of C:. After a symbolic link it leads back to the
            // directory that holds the link, not to the parent of the link's target.
            if (!resolved.components.empty()) {
                resolved.components.pop_back();
            }
            continue;
        }
        // Each lookup uses the host spellings already found, so a wrongly cased directory early in
        // the path does not spoil the later ones.
        auto match = match_component(join(resolved.root, resolved.components), component);
        if (!match) {
            // Only the final component may be new. For "SAVES\NEW.DAT" a missing NEW.DAT is kept
            // as spelt, but a missing SAVES fails.
            bool last = i + 1 == parsed.components.size();
            if (!(keep_last_new && last)) {
                return std::nullopt;
            }
            match = component;
        }
        resolved.components.push_back(*match);
    }
    return resolved;
}

bool is_directory(const std::string& host_path) {
    struct stat info {};
    // stat follows links, so a link to a directory counts as one; a path that cannot be examined
    // does not.
    return ::stat(host_path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// DOS wildcards: '*' any run of characters, '?' any one, case ignored.
bool wildcard_match(std::string_view pattern, std::string_view name) {
    std::size_t p = 0;
    std::size_t n = 0;
    // Position of the latest '*' in the pattern, with star_name the place in the name where the
    // text after it is being tried. On a mismatch the star takes one more character and matching
    // resumes behind it. With "*.ini" and "a.b.ini", the first dot matches but 'i' fails on 'b';
    // the star grows until the second dot, where the rest fits. Earlier stars need no second try,
    // since the latest one can take up any extra characters.
    std::size_t star = std::string_view::npos;
    std::size_t star_name = 0;
    while (n < name.size()) {
        if (p < pattern.size() &&
            (pattern[p] == '?' || ascii_lower(pattern[p]) == ascii_lower(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            star_name = n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++star_name;
        } else {
            return false;
        }
    }
    // Stars left over at the end of the name match nothing, so "GAME*" finds GAME.
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

// As on DOS, "NAME.*" also finds a file NAME without extension.
bool dos_name_match(std::string_view pattern, std::string_view name) {
    if (wildcard_match(pattern, name)) {
        return true;
    }
    // "README.*" fails on README above because its dot has no counterpart, so the pattern is tried
    // again as "README". A name that contains a dot gets no second try. "*.*" finds README this
    // way too, as "*".
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
        name.find('.') == std::string_view::npos) {
        return wildcard_match(pattern.substr(0, pattern.size() - 2), name);
    }
    return false;
}

std::optional<std::uint16_t> env_number(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) {
        return std::nullopt;
    }
    errno = 0;
    char* end = nullptr;
    // Base 0 also takes hexadecimal and octal, so "0x1B5" is 437 as well. strtoul reports overflow
    // only through errno, which is why errno is cleared beforehand.
    unsigned long number = std::strtoul(value, &end, 0);
    if (end == value || *end != '\0' || errno != 0 || number > 0xFFFF) {
        // A variable that is set but holds no number up to 0xFFFF gives 0, not nullopt, so in
        // country_info it still overrides the locale's value.
        return std::uint16_t{0};
    }
    return static_cast<std::uint16_t>(number);
}

// The keyboard is either empty or two letters: country_from_locale reads the second one whenever
// the first is present.
struct TerritoryInfo {
    const char* territory;
    std::uint16_t country;
    std::uint16_t code_page;
    const char* keyboard;  // the keyboard driver's two-letter layout code
};

// DOS country codes, the usual DOS code page and keyboard layout per
// territory. The US layout needs no keyboard driver, so its word is 0.
constexpr TerritoryInfo territories[] = {
    {"US", 1, 437, ""},     {"CA", 2, 863, "CF"},   {"GB", 44, 850, "UK"}, {"IE", 353, 850, "UK"},
    {"AU", 61, 437, ""},    {"NZ", 64, 437, ""},    {"JP", 81, 932, "JP"}, {"DE", 49, 850, "GR"},
    {"AT", 43, 850, "GR"},  {"CH", 41, 850, "SG"},  {"FR", 33, 850, "FR"}, {"BE", 32, 850, "BE"},
    {"NL", 31, 850, "NL"},  {"LU", 352, 850, "FR"}, {"IT", 39, 850, "IT"}, {"ES", 34, 850, "SP"},
    {"PT", 351, 860, "PO"}, {"BR", 55, 850, "BR"},  {"MX", 52, 850, "LA"}, {"AR", 54, 850, "LA"},
    {"DK", 45, 865, "DK"},  {"NO", 47, 865, "NO"},  {"SE", 46, 850, "SV"}, {"FI", 358, 850, "SU"},
    {"IS", 354, 861, "IS"}, {"PL", 48, 852, "PL"},  {"CZ", 42, 852, "CZ"}, {"SK", 42, 852, "SL"},
    {"HU", 36, 852, "HU"},  {"RU", 7, 866, "RU"},   {"GR", 30, 737, "GK"}, {"TR", 90, 857, "TR"},
    {"IL", 972, 862, "HE"}, {"KR", 82, 949, "KO"},  {"CN", 86, 936, "CH"}, {"TW", 886, 950, "TW"},
};

std::string locale_name() {
    // This is the POSIX order of precedence, in which an empty variable counts as unset and the
    // next one is asked.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            return value;
        }
    }
    return "";
}

// The C and POSIX locales (also what an unset locale means) are the US
// conventions, so a machine without a locale gets the US country rather
// than none, and an English catalogue beats one that merely shares a code page.
bool is_posix_locale(const std::string& locale) {
    // The rfind from position 0 is a prefix test; it accepts names such as "C.UTF-8".
    return locale.empty() || locale == "C" || locale == "POSIX" || locale.rfind("C.", 0) == 0;
}

CountryInfo country_from_locale() {
    std::string locale = locale_name();
    if (is_posix_locale(locale)) {
        return {1, 437, 0};
    }
    std::size_t underscore = locale.find('_');
    // Two characters must follow the underscore. "de_DE.UTF-8" gives "DE"; a bare "de" names no
    // territory and gets a default CountryInfo, as does a territory missing from the table.
    if (underscore == std::string::npos || locale.size() < underscore + 3) {
        return {};
    }
    std::string territory = locale.substr(underscore + 1, 2);
    for (const auto& entry : territories) {
        if (equals_ignoring_case(territory, entry.territory)) {
            CountryInfo info;
            info.country = entry.country;
            info.code_page = entry.code_page;
            if (entry.keyboard[0] != '\0') {
                // The first letter goes into the low byte: "GR" is 0x47 and 0x52, which makes
                // 0x5247.
                info.keyboard = static_cast<std::uint16_t>(
                    static_cast<unsigned char>(entry.keyboard[0]) |
                    (static_cast<unsigned char>(entry.keyboard[1]) << 8));
            }
            return info;
        }
    }
    return {};
}

}  // namespace

std::optional<std::string> resolve(std::string_view dos_path) {
    auto parsed = parse(dos_path);
    if (!parsed) {
        return std::nullopt;
    }
    auto resolved = resolve_parsed(*parsed, false);
    if (!resolved) {
        return std::nullopt;
    }
    std::string host = join(resolved->root, resolved->components);
    // A trailing separator asks for a directory, so "GAMES\" is not found when GAMES is a file.
    if (parsed->trailing_separator && !is_directory(host)) {
        return std::nullopt;
    }
    return host;
}

std::optional<std::string> resolve_for_create(std::string_view dos_path) {
    auto parsed = parse(dos_path);
    // A bare drive, a root or a path ending in a separator names no file that could be created.
    if (!parsed || parsed->components.empty() || parsed->trailing_separator) {
        return std::nullopt;
    }
    const std::string& last = parsed->components.back();
    // resolve_parsed consumes these two without adding a component, so the result would be a
    // directory instead of a new file.
    if (last == "." || last == "..") {
        return std::nullopt;
    }
    auto resolved = resolve_parsed(*parsed, true);
    if (!resolved) {
        return std::nullopt;
    }
    return join(resolved->root, resolved->components);
}

std::optional<std::string> dos_path_of(std::string_view host_path) {
    std::error_code error;
    // The path is tidied as text only: links in it stay, so a path that reaches a drive's
    // directory through a link is not recognised as lying below it.
    fs::path absolute = fs::absolute(fs::path(host_path), error).lexically_normal();
    if (error) {
        return std::nullopt;
    }
    int drive = drive_holding(absolute.string());
    if (drive == 0) {
        return std::nullopt;
    }
    // Both dereferences hold because drive_holding has just found this drive with the same root
    // and the same path.
    auto components = components_below(*drive_root(drive), absolute.string());
    return dos_path_text(drive, *components);
}

std::string running_program_path() {
    std::array<char, PATH_MAX> buffer{};
    // readlink writes no terminating NUL, so the string below is built from the returned length.
    // When the link cannot be read, the result is an empty string.
    ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0) {
        return "";
    }
    std::string host(buffer.data(), static_cast<std::size_t>(length));
    if (auto dos = dos_path_of(host)) {
        return *dos;
    }
    // No drive holds the program (C: is mapped elsewhere): give its directory
    // the last free drive letter, as SUBST would, so its own files stay
    // reachable by DOS path.
    for (int drive = drive_count; drive > 3; --drive) {
        // The search runs from the last letter down to D:, so A:, B: and C: are never taken, even
        // when they have no mapping.
        if (!drive_root(drive)) {
            std::string name = "VSDOS_DRIVE_";
            name += static_cast<char>('A' + drive - 1);
            ::setenv(name.c_str(), fs::path(host).parent_path().c_str(), 1);
            // Setting the variable is all a mapping needs, since drive_root reads the environment
            // afresh: the program is now found directly below the new drive, and child processes
            // inherit the letter.
            return dos_path_of(host).value_or(host);
        }
    }
    return host;
}

int current_drive() {
    return state().current;
}

bool set_current_drive(int drive) {
    DriveState& drives = state();
    auto root = drive_root(drive);
    if (!root) {
        return false;
    }
    if (drive == drives.current) {
        return true;
    }
    // This must be read before the chdir, because the directory of the current drive exists only
    // as the host working directory and would be lost.
    std::vector<std::string> leaving = directory_components(drives.current);
    std::vector<std::string> target = drives.directories[static_cast<std::size_t>(drive)];
    if (::chdir(join(*root, target).c_str()) != 0) {
        // The remembered directory may have gone since it was stored; the drive then opens at its
        // root. If that fails too, neither the working directory nor the state has changed.
        target.clear();
        if (::chdir(root->c_str()) != 0) {
            return false;
        }
    }
    // The state changes only after a successful chdir, so the current drive and the working
    // directory stay in step.
    drives.directories[static_cast<std::size_t>(drives.current)] = leaving;
    drives.current = drive;
    drives.directories[static_cast<std::size_t>(drive)] = target;
    return true;
}

std::optional<std::string> current_directory(int drive) {
    if (drive == 0) {
        drive = state().current;
    }
    if (!drive_root(drive)) {
        return std::nullopt;
    }
    return dos_path_text(drive, directory_components(drive));
}

bool change_directory(std::string_view dos_path) {
    auto parsed = parse(dos_path);
    if (!parsed) {
        return false;
    }
    auto resolved = resolve_parsed(*parsed, false);
    if (!resolved) {
        return false;
    }
    std::string host = join(resolved->root, resolved->components);
    if (!is_directory(host)) {
        return false;
    }
    DriveState& drives = state();
    // For the current drive the chdir is the only record. For another drive the directory is just
    // stored, and set_current_drive enters it later.
    if (resolved->drive == drives.current) {
        return ::chdir(host.c_str()) == 0;
    }
    drives.directories[static_cast<std::size_t>(resolved->drive)] = resolved->components;
    return true;
}

void reset_state() {
    // Only the remembered state is reset: the host working directory stays where it is, and the
    // second state() call picks the drive from it at once.
    DriveState& drives = state();
    drives = DriveState{};
    state();
}

std::optional<std::string> get_env(std::string_view name) {
    // getenv needs a terminating NUL, which a string_view does not promise. A variable set to
    // nothing gives an empty string, not nullopt.
    std::string key(name);
    const char* value = std::getenv(key.c_str());
    if (value == nullptr) {
        return std::nullopt;
    }
    return std::string(value);
}

// The File owns the stream from here on, and a non-empty path names a file that close() deletes.
File::File(std::FILE* stream, std::string remove_on_close)
    : stream_(stream), remove_on_close_(std::move(remove_on_close)) {}

File::File(File&& other) noexcept
    : stream_(other.stream_), remove_on_close_(std::move(other.remove_on_close_)) {
    // With no stream, close() on the moved-from File returns at once, so the stream is closed once
    // and the temporary file is not deleted early.
    other.stream_ = nullptr;
    other.remove_on_close_.clear();
}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        // The stream held so far is closed first, and its temporary file deleted with it; the
        // result of that close is dropped.
        close();
        stream_ = other.stream_;
        remove_on_close_ = std::move(other.remove_on_close_);
        other.stream_ = nullptr;
        other.remove_on_close_.clear();
    }
    return *this;
}

// A failed last flush goes unreported here, so a writer that needs to know must call close()
// itself.
File::~File() {
    close();
}

namespace {

// A file to read opened without waiting (a FIFO would block the open) and
// taken only when it is a regular file: a FIFO or a device such as /dev/zero
// is a file that cannot be opened.
std::FILE* open_regular(const std::string& host, int access, const char* flags) {
    UniqueFd fd(::open(host.c_str(), access | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!fd) {
        return nullptr;
    }
    struct stat info {};
    // The check is made on the open descriptor, so it concerns the very file that will be read,
    // even if the name has changed hands since.
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return nullptr;
    }
    ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
    // fdopen takes the descriptor over only when it succeeds; otherwise fd still owns it and
    // closes it on return.
    std::FILE* stream = ::fdopen(fd.get(), flags);
    if (stream != nullptr) {
        fd.release();  // the stream closes it
    }
    return stream;
}

}  // namespace

std::optional<File> File::open(std::string_view dos_path, Mode mode) {
    // Writing and appending may create the file, so only its directory must exist; the other two
    // modes need the file itself.
    bool creates = mode == Mode::write || mode == Mode::append;
    auto host = creates ? resolve_for_create(dos_path) : resolve(dos_path);
    if (!host || is_directory(*host)) {
        return std::nullopt;
    }
    const char* flags = "rb";
    switch (mode) {
        case Mode::read:
            flags = "rb";
            break;
        case Mode::write:
            flags = "wb";
            break;
        case Mode::append:
            flags = "ab";
            break;
        case Mode::read_write:
            flags = "r+b";
            break;
    }
    std::FILE* stream = nullptr;
    if (mode == Mode::read || mode == Mode::read_write) {
        stream = open_regular(*host, mode == Mode::read ? O_RDONLY : O_RDWR, flags);
    } else {
        stream = std::fopen(host->c_str(), flags);
    }
    if (stream == nullptr) {
        return std::nullopt;
    }
    return File(stream, "");
}

std::optional<File> File::temporary() {
    // tmpfile() unlinks the file at once: it goes when closed, even after a crash.
    std::FILE* stream = std::tmpfile();
    if (stream == nullptr) {
        return std::nullopt;
    }
    return File(stream, "");
}

std::size_t File::read(void* buffer, std::size_t count) {
    return stream_ == nullptr ? 0 : std::fread(buffer, 1, count, stream_);
}

std::optional<std::string> File::read_all() {
    if (stream_ == nullptr) {
        return std::nullopt;
    }
    std::string contents;
    char buffer[4096];
    // Reads from the current position. A rest of 10000 bytes comes as 4096, 4096 and 1808, and the
    // next count of 0 ends the loop.
    while (const std::size_t count = std::fread(buffer, 1, sizeof buffer, stream_)) {
        contents.append(buffer, count);
    }
    // A count of 0 means either end of file or an error. The error flag is sticky, so an earlier
    // failure on the stream also gives nullopt.
    if (std::ferror(stream_) != 0) {
        return std::nullopt;
    }
    return contents;
}

std::size_t File::write(const void* buffer, std::size_t count) {
    return stream_ == nullptr ? 0 : std::fwrite(buffer, 1, count, stream_);
}

bool File::write_text(std::string_view text) {
    return write(text.data(), text.size()) == text.size();
}

bool File::seek(std::int64_t offset) {
    return stream_ != nullptr && offset >= 0 &&
           ::fseeko(stream_, static_cast<off_t>(offset), SEEK_SET) == 0;
}

std::int64_t File::tell() const {
    // -1 stands both for a closed File and for a stream that has no position.
    return stream_ == nullptr ? -1 : static_cast<std::int64_t>(::ftello(stream_));
}

bool File::close() {
    if (stream_ == nullptr) {
        return true;
    }
    // The flag must be read before fclose ends the stream. It brings back an earlier failed write
    // that a clean fclose would hide.
    bool ok = std::ferror(stream_) == 0;
    // fclose stands first so that it runs even after an error; the stream is gone whatever it
    // returns. A second close() finds no stream and returns true, so only the first result tells
    // of a failure.
    ok = std::fclose(stream_) == 0 && ok;
    stream_ = nullptr;
    if (!remove_on_close_.empty()) {
        std::remove(remove_on_close_.c_str());
        remove_on_close_.clear();
    }
    return ok;
}

namespace {

// The name create_beside gives a new version of `file_name` written by
// process `pid`: ".<file_name>.<pid>-<counter>.new".
std::string new_version_name(const std::string& file_name, pid_t pid, unsigned counter) {
    // "DOOM.INI" written by process 1234 with counter 0 gives ".DOOM.INI.1234-0.new". The leading
    // dot also keeps the name out of find_files. writer_of takes this form apart again, so the two
    // must change together.
    return "." + file_name + "." + std::to_string(pid) + "-" + std::to_string(counter) + ".new";
}

// The number spelt by `digits` as std::to_string spells it (no sign, no
// leading zero); nullopt for anything else.
template <typename Number>
std::optional<Number> whole_number(std::string_view digits) {
    // Being strict limits the cleanup to names new_version_name can produce: "0" passes, while
    // "007", "+7", trailing characters and numbers too large for the type do not.
    if (digits.empty() || (digits.size() > 1 && digits.front() == '0'))
        return std::nullopt;
    Number value{};
    const char* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, value);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

// The writer's pid in `name` when it is the name of a new version of
// `file_name` (see new_version_name); nullopt for every other name.
std::optional<pid_t> writer_of(std::string_view name, std::string_view file_name) {
    constexpr std::string_view suffix = ".new";
    // Counts the leading dot, the name and the dot after it. For ".DOOM.INI.1234-0.new", 20
    // characters long, the prefix is 10 and the suffix 4, which leaves "1234-0" as the middle. The
    // length test comes first so that the indexing stays within the name.
    const std::size_t prefix_size = file_name.size() + 2;
    if (name.size() <= prefix_size + suffix.size() || name[0] != '.' ||
        name.substr(1, file_name.size()) != file_name || name[prefix_size - 1] != '.' ||
        name.substr(name.size() - suffix.size()) != suffix)
        return std::nullopt;
    const std::string_view middle =
        name.substr(prefix_size, name.size() - prefix_size - suffix.size());
    const std::size_t dash = middle.find('-');
    if (dash == std::string_view::npos || !whole_number<unsigned>(middle.substr(dash + 1)))
        return std::nullopt;
    const auto pid = whole_number<pid_t>(middle.substr(0, dash));
    // kill treats 0 and negative numbers as process groups, so only a positive pid may reach
    // process_exists.
    if (!pid || *pid <= 0)
        return std::nullopt;
    return pid;
}

// Whether a process `pid` may exist: only "no such process" says it does not.
bool process_exists(pid_t pid) {
    // Signal 0 delivers nothing and only checks. A process of another user fails with EPERM and
    // counts as existing, as does a new process that has been given the same pid.
    return ::kill(pid, 0) == 0 || errno != ESRCH;
}

// Removes the new versions of `target` that writers which no longer exist
// (killed while they wrote) left beside it. Best effort: what cannot be
// removed stays, and the rewrite goes on.
void remove_abandoned_versions(const fs::path& target) {
    const std::string directory = target.parent_path().string();
    const std::string file_name = target.filename().string();
    const UniqueDir dir(::opendir(directory.c_str()));
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir.get())) {
        const auto writer = writer_of(entry->d_name, file_name);
        if (!writer || process_exists(*writer))
            continue;
        const std::string path = join(directory, {entry->d_name});
        struct stat info {};
        // lstat looks at the entry itself, so a symbolic link with a matching name is left alone.
        if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
            ::unlink(path.c_str());
    }
}

// Creates a new, empty file beside `target` under a hidden name of its own.
std::optional<std::pair<UniqueFd, std::string>> create_beside(const fs::path& target) {
    // Shared by the whole process, so two replacements of the same file open at once get different
    // names.
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name =
            new_version_name(target.filename().string(), ::getpid(), counter++);
        const std::string path = (target.parent_path() / name).string();
        // O_EXCL makes a name already in use fail with EEXIST instead of opening that file; the
        // next attempt has a higher counter. Staying in the target's directory keeps the later
        // rename within one file system.
        UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (fd) {
            return std::make_pair(std::move(fd), path);
        }
        if (errno != EEXIST) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// Makes a finished rename durable; the rename itself has already happened.
void sync_directory(const fs::path& directory) {
    const UniqueFd fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd) {
        ::fsync(fd.get());
    }
}

}  // namespace

std::optional<FileReplacement> FileReplacement::begin(std::string_view dos_path) {
    auto host = resolve_for_create(dos_path);
    if (!host) {
        return std::nullopt;
    }
    fs::path target(*host);
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists) {
        std::error_code error;
        // Following links here makes the rename replace the file a link names, not the link, and
        // puts the temporary file beside that real file.
        target = fs::canonical(target, error);
        // A rename needs write permission on the directory only, so without the access test a
        // read-only file would be replaced.
        if (error || !S_ISREG(old.st_mode) || ::access(target.c_str(), W_OK) != 0) {
            return std::nullopt;
        }
    }
    // The target must be final by now, because both the cleanup and the new file use its directory
    // and name.
    remove_abandoned_versions(target);
    auto created = create_beside(target);
    if (!created) {
        return std::nullopt;
    }
    auto& [fd, temporary_path] = *created;
    std::FILE* stream = nullptr;
    // The old permission bits are set before any contents are written. A target that did not exist
    // keeps 0666 less the umask. A failed fchmod leaves the stream null and ends in the cleanup
    // below.
    if (!exists || ::fchmod(fd.get(), old.st_mode & 07777) == 0) {
        stream = ::fdopen(fd.get(), "wb");
    }
    if (stream == nullptr) {
        ::unlink(temporary_path.c_str());
        return std::nullopt;  // the descriptor closes with `created`
    }
    fd.release();  // the stream closes it
    // From here on the File deletes the temporary file when it is closed or destroyed, unless
    // commit takes the name away first.
    return FileReplacement(File(stream, temporary_path), target.string());
}

bool FileReplacement::commit() {
    std::FILE* stream = file_.stream();
    // fflush hands the buffered bytes to the system and fsync puts them on disk. Both come before
    // the rename, so the target's name never moves to contents that a crash could still lose. A
    // second commit finds no stream and returns false.
    if (stream == nullptr || std::fflush(stream) != 0 || std::ferror(stream) != 0 ||
        ::fsync(::fileno(stream)) != 0) {
        return false;  // the File removes the temporary file when it goes
    }
    // The name is taken out of the File before close(), which would otherwise delete the very file
    // about to be renamed. From here on a failure has to unlink it by hand.
    const std::string temporary_path = std::move(file_.remove_on_close_);
    file_.remove_on_close_.clear();
    if (!file_.close() || std::rename(temporary_path.c_str(), target_host_path_.c_str()) != 0) {
        ::unlink(temporary_path.c_str());
        return false;
    }
    sync_directory(fs::path(target_host_path_).parent_path());
    return true;
}

bool replace_file(std::string_view dos_path, std::string_view contents) {
    auto replacement = FileReplacement::begin(dos_path);
    // Each step runs only if the one before succeeded. After a failure the replacement goes out of
    // scope and its File deletes the temporary file.
    return replacement && replacement->file().write_text(contents) && replacement->commit();
}

// Keeps a pointer to the caller's File, which must stay alive and in place while lines are read.
LineReader::LineReader(File& file, std::size_t max_chars) : file_(&file), max_chars_(max_chars) {}

// Keeps a view, not a copy, so the text must outlive the reader. next() uses it when there is no
// File.
LineReader::LineReader(std::string_view contents, std::size_t max_chars)
    : contents_(contents), max_chars_(max_chars) {}

bool LineReader::next_from_contents(std::string& piece) {
    piece.clear();
    // A limit of 0 would take nothing and report success for ever.
    if (contents_.empty() || max_chars_ == 0) {
        return false;
    }
    std::size_t length = 0;
    while (length < contents_.size() && length < max_chars_) {
        // The line feed is counted before the loop stops, so it belongs to the piece. With a limit
        // of 4, "abcdef\nx" comes as "abcd", "ef\n" and "x".
        if (contents_[length++] == '\n') {
            break;
        }
    }
    // fgets stores a NUL it reads, so the piece ends there.
    const std::string_view chunk = contents_.substr(0, length);
    piece.assign(chunk.substr(0, chunk.find('\0')));
    // The whole chunk is consumed even when a NUL cut the piece short, so the text between the NUL
    // and the end of the chunk is skipped, as with fgets.
    contents_.remove_prefix(length);
    return true;
}

bool LineReader::next(std::string& piece) {
    if (file_ == nullptr) {
        return next_from_contents(piece);
    }
    // One byte more than the limit, for the NUL that fgets appends; fgets takes its size as an
    // int, hence the INT_MAX test.
    std::vector<char> buffer(max_chars_ + 1, '\0');
    std::FILE* stream = file_->stream();
    if (stream == nullptr || buffer.size() > INT_MAX ||
        std::fgets(buffer.data(), static_cast<int>(buffer.size()), stream) == nullptr) {
        piece.clear();
        return false;
    }
    piece.assign(buffer.data());
    return true;
}

std::vector<FoundFile> find_files(std::string_view dos_pattern) {
    std::size_t split = dos_pattern.find_last_of("\\/");
    std::string_view name_pattern = dos_pattern;
    std::string directory_part;
    if (split != std::string_view::npos) {
        // The separator stays with the directory, so "\*.INI" searches the root "\" and not an
        // empty path.
        directory_part = std::string(dos_pattern.substr(0, split + 1));
        name_pattern = dos_pattern.substr(split + 1);
    } else if (dos_pattern.size() >= 2 && dos_pattern[1] == ':') {
        // "D:*.WAD" searches D:'s current directory.
        directory_part = std::string(dos_pattern.substr(0, 2));
        name_pattern = dos_pattern.substr(2);
    }
    if (name_pattern.empty()) {
        return {};
    }
    std::optional<std::string> directory =
        directory_part.empty() ? resolve(".") : resolve(directory_part);
    if (!directory) {
        return {};
    }
    std::vector<FoundFile> found;
    const UniqueDir dir(::opendir(directory->c_str()));
    if (!dir) {
        return {};
    }
    while (const dirent* entry = ::readdir(dir.get())) {
        std::string_view name = entry->d_name;
        // Skips "." and ".." together with hidden names, among them the temporary files of a
        // FileReplacement.
        if (name.empty() || name.front() == '.' || !dos_name_match(name_pattern, name)) {
            continue;
        }
        struct stat info {};
        // stat follows links, so a link to a regular file is listed; directories and names that
        // vanish during the search are left out.
        if (::stat(join(*directory, {std::string(name)}).c_str(), &info) != 0 ||
            !S_ISREG(info.st_mode)) {
            continue;
        }
        auto size = static_cast<std::uint64_t>(info.st_size);
        // The size field has 32 bits, so a larger file, say of 5 GB, is reported as 0xFFFFFFFF
        // rather than wrapped to a small number.
        found.push_back({std::string(name),
                         static_cast<std::uint32_t>(std::min<std::uint64_t>(size, 0xFFFFFFFFu))});
    }
    // readdir order is arbitrary; byte order makes the result repeatable and puts "B" before "a".
    std::sort(found.begin(), found.end(),
              [](const FoundFile& a, const FoundFile& b) { return a.name < b.name; });
    return found;
}

CountryInfo country_info() {
    // The locale supplies all the values, then each variable replaces just its own:
    // VSDOS_CODEPAGE=437 under de_DE leaves country 49 and the GR layout in place.
    CountryInfo info = country_from_locale();
    if (auto value = env_number("VSDOS_COUNTRY")) {
        info.country = *value;
    }
    if (auto value = env_number("VSDOS_CODEPAGE")) {
        info.code_page = *value;
    }
    if (auto value = env_number("VSDOS_KEYBOARD")) {
        info.keyboard = *value;
    }
    return info;
}

}  // namespace platform::dos
