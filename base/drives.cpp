/*
 * Maps drive letters and numbers onto a Linux system: 3 (C) is the root folder, and numbers from 4
 * (D) are the optical drives in device order. The letter functions convert to or from these
 * numbers, and the device list is read afresh on each call, so a number can move when drives come
 * or go.
 */
#include "base/drives.h"

#include <fcntl.h>
#include <linux/cdrom.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr int RootDrive = 3;   // C
constexpr int FirstOptical = 4; // D
constexpr int LastDrive = 32;

// The optical drives' device names (sr0, sr1, ...) in number order.
std::vector<std::string> optical_drives(const char* block_folder) {
    std::vector<std::pair<unsigned long, std::string>> found;
    std::error_code error;
    // With the error code, an unreadable folder ends the loop instead of throwing, and counts as
    // having no drives.
    for (std::filesystem::directory_iterator entries(block_folder, error), end;
         !error && entries != end; entries.increment(error)) {
        const std::string name = entries->path().filename().string();
        // The length limit leaves at most six digits, so stoul can't overflow.
        if (name.size() < 3 || name.compare(0, 2, "sr") != 0 ||
            name.find_first_not_of("0123456789", 2) != std::string::npos || name.size() > 8)
            continue;
        found.emplace_back(std::stoul(name.substr(2)), name);
    }
    // Sorting by number puts sr2 before sr10, which sorting by name would not.
    std::sort(found.begin(), found.end());
    std::vector<std::string> names;
    for (auto& [number, name] : found)
        names.push_back(std::move(name));
    return names;
}

bool holds_disc(const std::string& device) {
    // O_NONBLOCK lets the drive open without a disc, so that its status can be asked.
    const int handle = ::open(("/dev/" + device).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (handle < 0) return false;
    const int status = ::ioctl(handle, CDROM_DRIVE_STATUS, CDSL_CURRENT);
    ::close(handle);
    return status == CDS_DISC_OK;
}

} // namespace

bool drive_nb_ready(int drive) {
    if (drive == RootDrive) {
        struct stat root {};
        return ::stat("/", &root) == 0 && S_ISDIR(root.st_mode);
    }
    if (drive < FirstOptical || drive > LastDrive) return false;
    const std::vector<std::string> optical = optical_drives("/sys/block");
    // The index counts the drives present: with sr0 and sr2, drive 5 is sr2.
    const size_t index = size_t(drive - FirstOptical);
    return index < optical.size() && holds_disc(optical[index]);
}

bool drive_ready(char letter) {
    if (letter >= 'a' && letter <= 'z') letter = char(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'Z') return false;
    return drive_nb_ready(letter - 'A' + 1);
}

bool find_cd_rom(char& letter) {
    return find_cd_rom_in("/sys/block", letter);
}

bool find_cd_rom_in(const char* block_folder, char& letter) {
    if (!block_folder || optical_drives(block_folder).empty()) return false;
    // The first optical drive is D whatever its device number, and no disc is needed; on failure
    // the letter stays unchanged.
    letter = char('A' + FirstOptical - 1);
    return true;
}
