/*
 * Maps DOS paths to host paths and back. A path is parsed, given the current drive when it names
 * none, matched component by component against the host directories below the drive's root, and
 * joined into a host path. Drive roots are read from the environment at each use, so a mapping set
 * while the program runs counts at once. One process-wide DriveState, filled on first use from the
 * host working directory, holds the current drive and the other drives' directories; for the
 * current drive the working directory itself is the record, so changing it elsewhere moves the DOS
 * directory too.
 */
#include "platform/dos/dos_drives.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>

#include "base/text.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/host_path.h"
#include "platform/unique_fd.h"

namespace platform::dos {

namespace detail {

// A slash goes in only where the path lacks one: root "/" with GAMES and DOOM gives "/GAMES/DOOM",
// and no components give the root unchanged.
std::string join(const std::string& root, const std::vector<std::string>& components) {
    std::string path = root;
    for (const auto& component : components) {
        if (path.empty() || path.back() != '/')
            path += '/';
        path += component;
    }
    return path;
}

bool is_directory(const std::string& host_path) {
    struct stat info {};
    return ::stat(host_path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

namespace {

// As many links as the kernel follows in one path lookup.
constexpr int max_links_followed = 40;

// Pushes the components of `path` onto `pending` so that the first comes
// off the back first.
void push_components(std::vector<std::string>& pending, std::string_view path) {
    // Components are collected in order and appended reversed: "a/b" leaves b below a on the
    // stack, so a is popped first. Empty parts, from a leading or doubled slash, are dropped.
    std::vector<std::string> components;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (end > start)
            components.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    pending.insert(pending.end(), components.rbegin(), components.rend());
}

// Never goes above the root: "/a/b" becomes "/a", while "/a" and "/" both become "/".
void drop_last_component(std::string& path) {
    const std::size_t slash = path.rfind('/');
    path.resize(slash == 0 || slash == std::string::npos ? 1 : slash);
}

std::optional<std::string> link_target(const std::string& link) {
    std::array<char, PATH_MAX> buffer{};
    const ssize_t length = ::readlink(link.c_str(), buffer.data(), buffer.size());
    // readlink cuts a long target without an error, so a completely filled buffer is refused as
    // possibly cut. An empty target is refused too, which lets real_path look at its first
    // character.
    if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size())
        return std::nullopt;
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

}  // namespace

// Walks the path with a stack of components still to visit, while `resolved` holds the link-free
// part already walked. A link's target is pushed onto the stack in place of the link, so links
// inside targets are followed the same way. With MissingTail::kept, components from the first
// missing one on are taken as spelled.
std::optional<std::string> real_path(const std::string& host_path, MissingTail missing) {
    std::vector<std::string> pending;
    if (host_path.empty() || host_path.front() != '/') {
        std::array<char, PATH_MAX> cwd{};
        if (::getcwd(cwd.data(), cwd.size()) == nullptr)
            return std::nullopt;
        // The working directory is pushed last so that its components are walked before those of
        // the relative path.
        push_components(pending, host_path);
        push_components(pending, cwd.data());
    } else {
        push_components(pending, host_path);
    }
    std::string resolved = "/";
    bool exists = true;  // every component so far exists
    int links = 0;
    while (!pending.empty()) {
        const std::string part = std::move(pending.back());
        pending.pop_back();
        if (part == ".")
            continue;
        if (part == "..") {
            drop_last_component(resolved);
            continue;
        }
        std::string next = join(resolved, {part});
        struct stat info {};
        // `info` is filled only while `exists` holds; after the first missing component no further
        // lstat is made and the link test below is skipped. Errors other than a missing component,
        // such as a refused permission, give no path even when a missing tail is allowed.
        if (exists && ::lstat(next.c_str(), &info) != 0) {
            if (missing == MissingTail::refused || (errno != ENOENT && errno != ENOTDIR))
                return std::nullopt;
            exists = false;
        }
        if (exists && S_ISLNK(info.st_mode)) {
            const std::optional<std::string> target = link_target(next);
            // The count covers the whole walk, so links that point at each other end in nullopt
            // instead of looping forever.
            if (!target || ++links > max_links_followed)
                return std::nullopt;
            // A relative target continues from the directory holding the link, since the link's
            // own name was not added to `resolved`: /a/l pointing to ../b leads to /b.
            if (target->front() == '/')
                resolved.erase(1);  // back to the root
            push_components(pending, *target);
            continue;
        }
        resolved = std::move(next);
    }
    return resolved;
}

}  // namespace detail

namespace {

namespace fs = std::filesystem;

using base::equals_ignoring_case;
using detail::is_directory;
using detail::join;

// Host directory of a drive (1 = A:), made absolute and canonical where it
// exists; nullopt for a drive with no mapping.
std::optional<std::string> drive_root(int drive) {
    // This range check also protects the callers that index DriveState::directories by drive
    // number after a successful drive_root.
    if (drive < 1 || drive > drive_count)
        return std::nullopt;
    std::string name = "VSDOS_DRIVE_";
    name += static_cast<char>('A' + drive - 1);
    const char* value = std::getenv(name.c_str());
    std::string root;
    if (value != nullptr && *value != '\0')
        root = value;
    else if (drive == 3)
        root = "/";
    else
        return std::nullopt;
    // Links are resolved because the roots are compared as text with the working directory, which
    // the host reports without links. A root that does not exist yet still counts as a mapping.
    return detail::real_path(root, detail::MissingTail::kept);
}

std::optional<std::string> host_working_directory() {
    std::error_code error;
    fs::path cwd = fs::current_path(error);
    if (error)
        return std::nullopt;
    return cwd.string();
}

// Components of `host_path` below `root`, nullopt when it lies outside.
std::optional<std::vector<std::string>> components_below(const std::string& root,
                                                         const std::string& host_path) {
    // The comparison is by whole components, so /home/dos2 is not below /home/dos. The root itself
    // gives "." and thus an empty list, which is distinct from the nullopt for a path outside.
    fs::path relative = fs::path(host_path).lexically_relative(root);
    if (relative.empty())
        return std::nullopt;
    std::vector<std::string> components;
    for (const auto& part : relative) {
        std::string text = part.string();
        if (text == "..")
            return std::nullopt;
        if (!text.empty() && text != ".")
            components.push_back(text);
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
        if (!root || !components_below(*root, host_path))
            continue;
        // Only a strictly longer root replaces the best one, which leaves a tie with the lower
        // letter. With C: at "/" and D: at /home/dos, the path /home/dos/games belongs to D:.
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
    bool initialised = false;
    int current = 3;
    // Indexed by drive number, so element 0 is unused. The current drive's element may be out of
    // date and is not read while that drive is current.
    std::array<std::vector<std::string>, drive_count + 1> directories{};
};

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
    if (drive != drives.current)
        return drives.directories[static_cast<std::size_t>(drive)];
    // A working directory outside the drive's root, possible when no drive holds it and C: is
    // assumed, counts as the root of the drive.
    auto root = drive_root(drive);
    auto cwd = host_working_directory();
    if (root && cwd) {
        if (auto below = components_below(*root, *cwd))
            return *below;
    }
    return {};
}

// Host name in `directory` that matches `component`: the exact spelling when
// it exists, else the first in byte order that equals it ignoring case.
std::optional<std::string> match_component(const std::string& directory,
                                           const std::string& component) {
    std::string exact = join(directory, {component});
    struct stat info {};
    // lstat lets a link whose target is missing match by its own name.
    if (::lstat(exact.c_str(), &info) == 0)
        return component;
    const UniqueDir dir(::opendir(directory.c_str()));
    if (!dir)
        return std::nullopt;
    std::optional<std::string> best;
    while (const dirent* entry = ::readdir(dir.get())) {
        std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        // readdir gives names in no fixed order, so the whole directory is read and the lowest
        // name kept: for "readme", README wins over Readme because 'E' sorts before 'e'.
        if (equals_ignoring_case(name, component) && (!best || name < *best))
            best = std::string(name);
    }
    return best;
}

// The path parsed, on the current drive when it names none.
std::optional<DosPath> parse(std::string_view dos_path) {
    auto parsed = parse_dos_path(dos_path);
    if (parsed && parsed->drive == 0)
        parsed->drive = state().current;
    return parsed;
}

struct Resolved {
    int drive = 0;
    std::string root;
    std::vector<std::string> components;  // host spellings below the root
};

// Resolves every component; with `keep_last_new`, a last component that does
// not exist keeps the spelling given.
std::optional<Resolved> resolve_parsed(const DosPath& parsed, bool keep_last_new) {
    auto root = drive_root(parsed.drive);
    if (!root)
        return std::nullopt;
    Resolved resolved{parsed.drive, *root, {}};
    // "D:FILE" starts at the directory remembered for D:, even while another drive is current.
    if (!parsed.absolute)
        resolved.components = directory_components(parsed.drive);
    for (std::size_t i = 0; i < parsed.components.size(); ++i) {
        const std::string& component = parsed.components[i];
        if (component == ".")
            continue;
        if (component == "..") {
            // At the root ".." has no effect, so a path cannot climb out of the drive's host
            // directory this way.
            if (!resolved.components.empty())
                resolved.components.pop_back();
            continue;
        }
        auto match = match_component(join(resolved.root, resolved.components), component);
        if (!match) {
            // Only the last component may be new; a missing one before it fails in either mode.
            bool last = i + 1 == parsed.components.size();
            if (!(keep_last_new && last))
                return std::nullopt;
            match = component;
        }
        resolved.components.push_back(*match);
    }
    return resolved;
}

}  // namespace

std::optional<std::string> resolve(std::string_view dos_path) {
    auto parsed = parse(dos_path);
    if (!parsed)
        return std::nullopt;
    auto resolved = resolve_parsed(*parsed, false);
    if (!resolved)
        return std::nullopt;
    std::string host = join(resolved->root, resolved->components);
    // "GAMES\" must name a directory, so a file called GAMES does not resolve when the separator
    // is there.
    if (parsed->trailing_separator && !is_directory(host))
        return std::nullopt;
    return host;
}

std::optional<std::string> resolve_for_create(std::string_view dos_path) {
    CreateRefusal ignored{};
    return resolve_for_create(dos_path, ignored);
}

std::optional<std::string> resolve_for_create(std::string_view dos_path, CreateRefusal& refusal) {
    // Set first so that the early returns below carry this reason. It also stays set on success,
    // so callers should read `refusal` only when no path came back.
    refusal = CreateRefusal::no_directory;
    auto parsed = parse(dos_path);
    if (!parsed)
        return std::nullopt;
    const bool names_directory = parsed->components.empty() || parsed->trailing_separator ||
                                 parsed->components.back() == "." ||
                                 parsed->components.back() == "..";
    if (names_directory) {
        const std::optional<std::string> named = resolve(dos_path);
        if (named && is_directory(*named))
            refusal = CreateRefusal::names_a_directory;
        return std::nullopt;
    }
    auto resolved = resolve_parsed(*parsed, true);
    if (!resolved)
        return std::nullopt;
    return join(resolved->root, resolved->components);
}

std::optional<std::string> dos_path_of(std::string_view host_path) {
    std::error_code error;
    // Dots are removed from the text alone, without looking at the disk: /home/a/../b becomes
    // /home/b.
    fs::path absolute = fs::absolute(fs::path(host_path), error).lexically_normal();
    if (error)
        return std::nullopt;
    int drive = drive_holding(absolute.string());
    if (drive == 0)
        return std::nullopt;
    // drive_holding has just found this drive with the same path, so both optionals hold a value.
    auto components = components_below(*drive_root(drive), absolute.string());
    return dos_path_text(drive, *components);
}

std::string running_program_path() {
    std::array<char, PATH_MAX> buffer{};
    ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0)
        return "";
    std::string host(buffer.data(), static_cast<std::size_t>(length));
    if (auto dos = dos_path_of(host))
        return *dos;
    // No drive holds the program (C: is mapped elsewhere): give its directory
    // the last free drive letter, as SUBST would, so its own files stay
    // reachable by DOS path.
    for (int drive = drive_count; drive > 3; --drive) {
        // A drive whose variable is empty counts as free too. Once the variable is set, the second
        // dos_path_of finds the new mapping because drive_root reads the environment afresh.
        if (!drive_root(drive)) {
            std::string name = "VSDOS_DRIVE_";
            name += static_cast<char>('A' + drive - 1);
            ::setenv(name.c_str(), fs::path(host).parent_path().c_str(), 1);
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
    if (!root)
        return false;
    if (drive == drives.current)
        return true;
    // Must come before chdir: the directory of the drive being left is known only from the working
    // directory.
    std::vector<std::string> leaving = directory_components(drives.current);
    std::vector<std::string> target = drives.directories[static_cast<std::size_t>(drive)];
    // The remembered directory may have gone since it was stored; the drive then starts at its
    // root. If that fails as well, the state is still untouched and the old drive stays current.
    if (::chdir(join(*root, target).c_str()) != 0) {
        target.clear();
        if (::chdir(root->c_str()) != 0)
            return false;
    }
    drives.directories[static_cast<std::size_t>(drives.current)] = leaving;
    drives.current = drive;
    drives.directories[static_cast<std::size_t>(drive)] = target;
    return true;
}

std::optional<std::string> current_directory(int drive) {
    if (drive == 0)
        drive = state().current;
    // Turns away unmapped and out-of-range numbers before directory_components uses the number as
    // an index.
    if (!drive_root(drive))
        return std::nullopt;
    return dos_path_text(drive, directory_components(drive));
}

bool change_directory(std::string_view dos_path) {
    auto parsed = parse(dos_path);
    if (!parsed)
        return false;
    auto resolved = resolve_parsed(*parsed, false);
    if (!resolved)
        return false;
    std::string host = join(resolved->root, resolved->components);
    if (!is_directory(host))
        return false;
    DriveState& drives = state();
    // On the current drive the process itself moves; for another drive only the components are
    // stored, and the process goes there when set_current_drive selects it.
    if (resolved->drive == drives.current)
        return ::chdir(host.c_str()) == 0;
    drives.directories[static_cast<std::size_t>(resolved->drive)] = resolved->components;
    return true;
}

void reset_state() {
    DriveState& drives = state();
    // The fresh DriveState has `initialised` false, so the call below works out the current drive
    // again. The host working directory is not changed.
    drives = DriveState{};
    state();
}

std::optional<std::string> get_env(std::string_view name) {
    // getenv needs a terminated string, which a string_view does not promise. A variable set to
    // nothing gives an empty string, not nullopt.
    std::string key(name);
    const char* value = std::getenv(key.c_str());
    if (value == nullptr)
        return std::nullopt;
    return std::string(value);
}

}  // namespace platform::dos
