// DOS-style file services over the host file system, in one include:
// drives and paths (dos_drives.h), files (dos_file.h), directory search
// (dos_search.h) and country data (dos_country.h).
#pragma once

#include "platform/dos/dos_country.h"
#include "platform/dos/dos_drives.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/dos_search.h"
