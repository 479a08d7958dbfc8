#pragma once
// The host's project file (".orv"): a zip archive of named entries. The
// plug-ins keep their entries there under names of their own
// ("reports/exporter.xml"); the host keeps the list of the project's model
// files in the entry "orvana/models.txt", one UTF-8 path per line, in load
// order. A path is written relative to the project file's folder when the
// model lies in that folder or below it, and in full otherwise; relative
// paths are read against the project file's folder.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/api/automation.h"

namespace orvana::api {

// The host's own entry; the plug-ins may not write it.
inline constexpr std::string_view models_entry_name = "orvana/models.txt";

struct ProjectContent {
    std::vector<std::string> models;               // full paths, in load order
    std::vector<Automation::ProjectEntry> entries; // the plug-ins' entries, in archive order
};

// Whether the path names a project file (extension ".orv", any case).
bool is_project_path(std::string_view path);

// What a project file may hold once inflated: each entry, and all entries
// together, at most 256 MiB (the plug-ins' entries are a few KiB).
inline constexpr uint64_t max_project_bytes = uint64_t(256) << 20;
// An entry of more than 1 MiB may inflate to at most 200 times its stored
// size: text and XML stay far below that, only a compression bomb (zeros,
// about 1000 to 1) comes near deflate's limit.
inline constexpr uint64_t max_plain_ratio_from = uint64_t(1) << 20;
inline constexpr uint64_t max_compression_ratio = 200;

// Reads the whole project file. False with the reason when it is not a zip
// archive, an entry cannot be read whole or is damaged (wrong check sum, or
// more bytes than its header says), an entry or all of them are larger than
// max_project_bytes or an entry is compressed like a bomb, or it names no
// model file. Sizes are checked before anything is inflated, and no entry is
// inflated past its stated size, so memory stays within the limit.
bool read_project_file(const std::string& path, ProjectContent& content, std::string& error);

// Writes the project file: the models entry first, then the plug-ins'
// entries, each deflated. The archive is written to a new temporary file in
// the same folder and renamed over path only when it was written whole; on
// failure path stays as it was and error says why.
bool write_project_file(const std::string& path, const ProjectContent& content, std::string& error);

} // namespace orvana::api
