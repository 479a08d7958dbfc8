#pragma once
// library::Library: the template library and the selector library. Each
// holds two collections of items of its kind: the program library, read-only
// items shipped in the plug-in's data folder, and the user library, items the
// user saved, in a folder under the user's roaming application data. Every
// item is one XML file named after its GUID in braces with upper-case digits,
// a dot and the library's extension.
//
// Only the user library changes, and only through addItem, replaceItem,
// renameItem and deleteItem. Files are written through a temporary file in
// the same folder and renamed (library::Object::saveToFile), and
// replaceItem writes the new file before it removes the old one, so a
// failed write loses nothing; an item whose file cannot be removed stays.
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/date_time.h"
#include "base/exception.h"
#include "base/wide_string.h"
#include "platform/win/guid.h"

namespace objects {
class Info;
}

namespace library {

// A library folder that cannot be read; the message and path are the
// folder's path. An Exception of the class library, as every failure that
// a command shows to the user.
class CantLoadFromPathException : public Exception {
public:
    explicit CantLoadFromPathException(const UnicodeString& path);
    UnicodeString path;
};

// A failed write into the user library; the message names the file.
class CantSaveException : public std::runtime_error {
public:
    explicit CantSaveException(const UnicodeString& path);
};

// An item file that could not be removed: it stays in the folder, and so
// does the item. The message names the file and the system's reason.
class CantDeleteException : public std::runtime_error {
public:
    CantDeleteException(const UnicodeString& path, const std::string& reason);
    UnicodeString path;
    UnicodeString reason;
};

// Orders GUIDs by their 16 bytes as they lie in memory.
struct GuidComparator {
    bool operator()(const win::GUID& a, const win::GUID& b) const {
        return std::memcmp(&a, &b, sizeof(win::GUID)) < 0;
    }
};

// The plain names of the folder's files whose extension is the given one
// (without regard to ASCII case), in name order. Throws
// CantLoadFromPathException when the folder cannot be read.
void findFiles(const UnicodeString& folder, const UnicodeString& extension,
               std::vector<UnicodeString>& names);
// The GUID of a file name: the name without folder and extension in braced
// registry form; false when it is not one.
bool guidOfFile(const UnicodeString& path, win::GUID& guid);
// folder + "/" + the braced GUID + "." + extension.
UnicodeString itemPath(const UnicodeString& folder, const win::GUID& guid,
                       const UnicodeString& extension);
// Removes the file; a failure is not reported.
void removeFile(const UnicodeString& path);
// Removes the file; a file that is not there counts as removed. Throws
// CantDeleteException when it stays.
void deleteFile(const UnicodeString& path);

template <class T> class Library {
public:
    // Each collection owns its items.
    using Map = std::map<win::GUID, std::unique_ptr<T>, GuidComparator>;

    explicit Library(objects::Info& info) : info(info) {}
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    // Keeps the extension and the user path, then loads the program folder
    // and the user folder.
    void load(const UnicodeString& programPath, const UnicodeString& userPath,
              const UnicodeString& ext) {
        extension = ext;
        fileMask = u"*." + ext;
        userPath_ = userPath;
        loadPathToMap(programItems, programPath);
        loadPathToMap(userItems, userPath);
    }

    void loadPathToMap(Map& items, const UnicodeString& path) {
        std::vector<UnicodeString> names;
        findFiles(path, extension, names);
        for (const UnicodeString& name : names)
            loadFile(path + u"/" + name, items);
    }

    // A file whose name is no GUID, or whose XML does not read, is skipped.
    void loadFile(const UnicodeString& path, Map& items) {
        win::GUID guid{};
        if (!guidOfFile(path, guid)) return;
        auto item = std::make_unique<T>();
        item->guid = guid;
        if (!item->loadFromFile(path)) return;
        item->guid = guid;
        items[guid] = std::move(item);
    }

    // A copy of the source saved into the user library under the source's
    // GUID. Throws CantSaveException, keeping nothing, when the file cannot
    // be written.
    T* addItem(const T& source) {
        auto item = std::make_unique<T>();
        item->copyFrom(source);
        UnicodeString path = itemPath(userPath_, item->guid, extension);
        if (!item->saveToFile(path)) throw CantSaveException(path);
        std::unique_ptr<T>& slot = userItems[item->guid];
        slot = std::move(item);
        return slot.get();
    }

    // The old item takes the source's content and GUID. The new file is
    // written first; only then the old file goes. When the write fails,
    // CantSaveException is thrown and the old item and its file stay as they
    // were. An item of the user library stays the same object under its new
    // GUID; for any other item (a program item) the user library gets a copy
    // of its own, so that no item is ever held by both collections.
    void replaceItem(T* oldItem, const T& source) {
        auto staged = std::make_unique<T>();
        staged->copyFrom(source);
        UnicodeString newPath = itemPath(userPath_, staged->guid, extension);
        if (!staged->saveToFile(newPath)) throw CantSaveException(newPath);
        win::GUID oldGuid = oldItem->guid;
        if (std::memcmp(&oldGuid, &staged->guid, sizeof(win::GUID)) != 0)
            removeFile(itemPath(userPath_, oldGuid, extension));
        std::unique_ptr<T> owned;
        auto found = userItems.find(oldGuid);
        if (found != userItems.end() && found->second.get() == oldItem) {
            owned = std::move(found->second);
            userItems.erase(found);
        }
        oldItem->copyFrom(source);
        if (!owned) {
            owned = std::make_unique<T>();
            owned->copyFrom(source);
        }
        const win::GUID guid = owned->guid;
        userItems[guid] = std::move(owned);
    }

    // The user library's item takes the name and its file is written anew
    // (through a temporary file, replacing the old one whole); it is
    // stamped with the time of the change. When the write fails,
    // CantSaveException is thrown and the item and its file stay as they
    // were.
    void renameItem(T* item, const UnicodeString& name) {
        const UnicodeString oldName = item->name;
        const TDateTime oldStamp = item->timeStamp;
        item->name = name;
        item->timeStamp = date_time_now();
        const UnicodeString path = itemPath(userPath_, item->guid, extension);
        if (!item->saveToFile(path)) {
            item->name = oldName;
            item->timeStamp = oldStamp;
            throw CantSaveException(path);
        }
    }

    // Removes the item's file and, when the user library holds it, frees
    // it. A file that cannot be removed throws CantDeleteException and the
    // item stays: it would come back at the next load otherwise.
    void deleteItem(T* item) {
        deleteFile(itemPath(userPath_, item->guid, extension));
        auto found = userItems.find(item->guid);
        if (found != userItems.end() && found->second.get() == item) userItems.erase(found);
    }

    const UnicodeString& userPath() const { return userPath_; }

    UnicodeString extension;
    UnicodeString fileMask;
    objects::Info& info;
    Map programItems;
    Map userItems;
    typename Map::iterator programPosition = programItems.end();
    typename Map::iterator userPosition = userItems.end();

private:
    UnicodeString userPath_;
};

} // namespace library
