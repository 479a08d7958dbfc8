/*
 * Saves and loads library items as XML. Both saves build the whole document in memory through the
 * derived write before any byte goes out. Both loads gather all bytes, bounded by
 * TXMLDocument::MaxSize, before loadFromXML parses them and hands the root to the derived read.
 * The reason for a failed load stays in loadFailure, where showLoadError picks it up.
 */
#include "report/library/object.h"

#include <sys/stat.h>

#include <ctime>
#include <istream>
#include <iterator>
#include <ostream>
#include <string>

#include "base/file_replace.h"
#include "platform/win/code_page.h"
#include "report/utils/messages.h"

namespace library {

namespace {

// The file's modification time (of a link's target) in local time.
bool modification_time(const UnicodeString& path, TDateTime& time) {
    struct stat status {};
    if (stat(win::wide_to_utf8(path).c_str(), &status) != 0) return false;
    tm local{};
    localtime_r(&status.st_mtim.tv_sec, &local);
    // tm_gmtoff is the local offset from UTC in seconds, daylight saving included: with 7200,
    // 10:00 UTC becomes 12:00.
    const double seconds = double(status.st_mtim.tv_sec) + double(local.tm_gmtoff) +
                           double(status.st_mtim.tv_nsec) / 1e9;
    time = unix_to_date_time(seconds);
    return true;
}

bool read_file(const UnicodeString& path, std::string& bytes) {
    FILE* file = std::fopen(win::wide_to_utf8(path).c_str(), "rb");
    if (!file) return false;
    bytes.clear();
    char buffer[65536];
    bool ok = true;
    for (;;) {
        const size_t got = std::fread(buffer, 1, sizeof buffer, file);
        if (got == 0) {
            // Zero bytes can mean the end of the file or a read error; ferror tells them apart.
            ok = !std::ferror(file);
            break;
        }
        // Tested before the append, so bytes never passes the limit; a file of exactly MaxSize is
        // still accepted.
        if (bytes.size() + got > TXMLDocument::MaxSize) {
            ok = false; // too large for a library item
            break;
        }
        bytes.append(buffer, got);
    }
    std::fclose(file);
    return ok;
}

} // namespace

Object::Object() : timeStamp(date_time_now()) {
    win::create_guid(guid);
}

std::unique_ptr<TXMLDocument> Object::createDocumentToSave() const {
    auto document = std::make_unique<TXMLDocument>();
    document->CreateDocumentElement(getClassName());
    return document;
}

bool Object::saveToFile(const UnicodeString& path) const {
    try {
        const std::unique_ptr<TXMLDocument> document = createDocumentToSave();
        write(document->DocumentElement());
        const std::string bytes = document->SaveToXML();
        return replace_file(path.c_str(), bytes.data(), bytes.size());
    } catch (const std::exception&) {
        return false;
    }
}

bool Object::saveToStream(std::ostream& stream) const {
    try {
        const std::unique_ptr<TXMLDocument> document = createDocumentToSave();
        write(document->DocumentElement());
        const std::string bytes = document->SaveToXML();
        stream.write(bytes.data(), std::streamsize(bytes.size()));
        return bool(stream);
    } catch (const std::exception&) {
        return false;
    }
}

bool Object::loadFromFile(const UnicodeString& path) {
    // Set in advance, because the early returns below leave before loadFromXML can record a
    // result.
    loadFailure = LoadFailure::Unreadable;
    std::string bytes;
    try {
        if (!read_file(path, bytes)) return false;
    } catch (const std::exception&) {
        return false;
    }
    if (!loadFromXML(bytes)) return false;
    // The result is ignored: when the time cannot be read, the item still counts as loaded and
    // keeps its earlier stamp.
    modification_time(path, timeStamp);
    return true;
}

bool Object::loadFromStream(std::istream& stream) {
    loadFailure = LoadFailure::Unreadable;
    std::string bytes;
    try {
        char buffer[65536];
        // A short last read sets the fail state, so gcount decides whether its bytes are still
        // taken: 70000 bytes arrive as 65536 and then 4464.
        while (stream.read(buffer, sizeof buffer) || stream.gcount() > 0) {
            if (bytes.size() + size_t(stream.gcount()) > TXMLDocument::MaxSize) return false;
            bytes.append(buffer, size_t(stream.gcount()));
        }
        // Reaching the end also leaves the stream failed, so bad alone marks a real read error.
        if (stream.bad()) return false;
    } catch (const std::exception&) {
        return false;
    }
    return loadFromXML(bytes);
}

bool Object::loadFromXML(const std::string& bytes) {
    try {
        TXMLDocument document;
        document.LoadFromXML(bytes);
        read(document.DocumentElement());
        // Reached only when the derived read returns normally; if it throws, the load counts as
        // failed.
        loadFailure = LoadFailure::None;
        return true;
    } catch (const EXMLDocTooDeep&) {
        loadFailure = LoadFailure::NestedTooDeep;
    } catch (const std::exception&) {
        loadFailure = LoadFailure::Unreadable;
    }
    return false;
}

void showLoadError(cpp::PluginBase& plugin, const Object& item, const char* key,
                   const UnicodeString& path) {
    // Judges by the item's latest load, so call this before loading the item again.
    if (item.loadFailure == LoadFailure::NestedTooDeep)
        utils::showError(plugin, "message.NestedTooDeep", {int64_t(TXMLDocument::MaxDepth), path});
    else
        utils::showError(plugin, key, path);
}

} // namespace library
