// A CMOUSE directory of a test's own: drive M: is a temporary directory and
// CMOUSE names its MOUSE folder, both undone (with the DOS layer's state)
// when the object goes.
#pragma once

#include <cstdlib>
#include <filesystem>

#include "platform/dos/dos_files.h"
#include "tests/common/temp_dir.h"

class CmouseDrive {
  public:
    CmouseDrive() {
        ::setenv("VSDOS_DRIVE_M", dir_.path().c_str(), 1);
        std::filesystem::create_directory(mouse_dir());
        ::setenv("CMOUSE", "M:\\MOUSE", 1);
        platform::dos::reset_state();
    }
    ~CmouseDrive() {
        ::unsetenv("CMOUSE");
        ::unsetenv("VSDOS_DRIVE_M");
        platform::dos::reset_state();
    }
    CmouseDrive(const CmouseDrive&) = delete;
    CmouseDrive& operator=(const CmouseDrive&) = delete;

    const std::filesystem::path& root() const { return dir_.path(); }
    std::filesystem::path mouse_dir() const { return dir_.path() / "MOUSE"; }

  private:
    TempDir dir_;
};
