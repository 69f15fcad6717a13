# What system code may include: the one list the include check
# (cmake/check_includes.cmake) holds every source of the system folders to,
# in the host build and in the DOS build.
#
# A system source includes its own folders' headers (VS_SYSTEM_FOLDERS),
# base/, the standard headers below and the interface headers of platform/
# listed here, each with the targets that offer it: `host`, `dos` (the
# 16-bit DOS target), `dos32` (the 32-bit one). An
# interface header names only other listed headers. Anything else of
# platform/ (the machine, the driver stand-in's host side, the display) is
# how the host implements an interface and stays behind it.
#
# A new interface: list its header here with the targets whose platform
# layer implements it; a target that does not offer it yet fails the check
# for every source it compiles that includes the header.

# The folders of system code. base/ holds what needs nothing of the host: it
# includes only base/ and standard headers.
set(VS_SYSTEM_FOLDERS base catalogue device launcher screen menu panel vsrun)

set(VS_SYSTEM_INTERFACES
  # Ending the program early, with the exit steps (the same source on both).
  "platform/program_end.h host dos dos32"
  # The link to the driver, the game and whole files.
  "platform/link/driver_link.h host dos dos32"
  "platform/link/event_entry.h host"
  "platform/link/game_link.h host dos"
  "platform/link/read_file.h host dos dos32"
  # DOS drives, paths, files, environment, country: dos_files.h and the
  # parts it gathers, the streams of settings files, the console's text.
  "platform/dos/dos_files.h host dos dos32"
  "platform/dos/dos_country.h host dos dos32"
  "platform/dos/dos_drives.h host dos dos32"
  "platform/dos/dos_file.h host dos dos32"
  "platform/dos/dos_search.h host dos dos32"
  "platform/dos/byte_stream.h host dos dos32"
  "platform/dos/console_charset.h host dos dos32"
  "platform/dos/file_failures.h host dos dos32"
  # Child programs.
  "platform/machine/programs.h host dos dos32"
  # Drawing, and the console keyboard and leaving of the graphical programs.
  "platform/graphics/bgi.h host dos32"
  "platform/graphics/input.h host dos32")

# The C and C++ standard headers system code may include (<csignal> is a
# host header: signals belong to platform/).
set(VS_STANDARD_HEADERS
  algorithm any array atomic barrier bit bitset charconv chrono codecvt compare complex
  concepts condition_variable coroutine deque exception execution filesystem format
  forward_list fstream functional future initializer_list iomanip ios iosfwd iostream istream
  iterator latch limits list locale map memory memory_resource mutex new numbers numeric
  optional ostream queue random ranges ratio regex scoped_allocator semaphore set
  shared_mutex source_location span sstream stack stdexcept stop_token streambuf string
  string_view syncstream system_error thread tuple type_traits typeindex typeinfo
  unordered_map unordered_set utility valarray variant vector version
  cassert cctype cerrno cfenv cfloat cinttypes climits clocale cmath csetjmp cstdarg cstddef
  cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype)

# What the DOS targets' C++ library lacks of them: streams and locales,
# threads and locks, file systems, exceptions and run-time types.
set(VS_STANDARD_HEADERS_NOT_ON_DOS
  barrier clocale codecvt condition_variable exception execution filesystem fstream future
  iomanip ios iostream istream latch locale mutex ostream regex semaphore shared_mutex
  sstream stdexcept stop_token streambuf syncstream thread typeindex typeinfo)

# Host headers, found wherever they are included: POSIX, Linux, SDL, libpng,
# X11. The build also stops them by cmake/host_guard.
set(VS_HOST_HEADERS
  "unistd\\.h|sys/[a-z_]+\\.h|fcntl\\.h|signal\\.h|csignal|dirent\\.h|pthread\\.h|poll\\.h|spawn\\.h|dlfcn\\.h|linux/|SDL|png\\.h|X11/")
